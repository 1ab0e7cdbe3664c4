#include "host/commands/json_args.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

// RapidJSON (Debian's rapidjson-dev): widely used, header-only, and its SAX reader lets us read
// exactly what the commands need without building a document:
// - kParseIterativeFlag parses with an explicit heap stack, so nesting a million levels deep
//   cannot overflow the call stack;
// - kParseNumbersAsStringsFlag hands over each number token's own text, so integer, -0,
//   beyond-64-bit and fraction/exponent numbers are told apart here, not guessed from a double;
// - kParseValidateEncodingFlag rejects ill-formed UTF-8 inside strings.
// The text is read through a length-bounded MemoryStream; a NUL byte would read as the end of
// the input there, so it is refused before parsing. One known limit: the reader refuses as too
// big a number whose exponent alone passes 308, even when its value is finite (0e400), a text
// no page's JSON writer produces.
#include <rapidjson/allocators.h>
#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include "host/commands/json_number.hpp"

namespace horalia {

namespace {

using rapidjson::SizeType;

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseNumbersAsStringsFlag |
                                 rapidjson::kParseValidateEncodingFlag;

std::string at_offset(std::string_view what, std::size_t offset) {
  std::string problem(what);
  problem += " at offset ";
  problem += std::to_string(offset);
  return problem;
}

std::string_view describe(rapidjson::ParseErrorCode code) {
  switch (code) {
    case rapidjson::kParseErrorDocumentEmpty:
      return "expected a value";
    case rapidjson::kParseErrorDocumentRootNotSingular:
      return "unexpected text after the value";
    case rapidjson::kParseErrorValueInvalid:
      return "invalid value";
    case rapidjson::kParseErrorObjectMissName:
      return "expected a member name";
    case rapidjson::kParseErrorObjectMissColon:
      return "expected ':' after a member name";
    case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
      return "expected ',' or '}'";
    case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
      return "expected ',' or ']'";
    case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
      return "invalid \\u escape";
    case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
      return "unpaired surrogate in a \\u escape";
    case rapidjson::kParseErrorStringEscapeInvalid:
      return "invalid escape or unescaped control character in a string";
    case rapidjson::kParseErrorStringMissQuotationMark:
      return "unterminated string";
    case rapidjson::kParseErrorStringInvalidEncoding:
      return "invalid UTF-8 in a string";
    case rapidjson::kParseErrorNumberTooBig:
      return "number out of range";
    case rapidjson::kParseErrorNumberMissFraction:
      return "expected digits after '.'";
    case rapidjson::kParseErrorNumberMissExponent:
      return "expected digits in the exponent";
    default:
      return "syntax error";
  }
}

// Whether UTF-8 produced by the reader holds an encoded surrogate (ED A0..BF). Input strings are
// validated, but the reader lets a lone low-surrogate escape such as \uDC00 through as one.
bool holds_surrogate(const char* text, SizeType length) {
  for (SizeType i = 0; i + 1 < length; ++i) {
    if (text[i] == '\xED' && static_cast<unsigned char>(text[i + 1]) >= 0xA0) return true;
  }
  return false;
}

unsigned hex_value(std::string_view four_digits) {
  unsigned value = 0;
  for (char c : four_digits) {
    const unsigned digit = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
    value = value * 16 + digit;
  }
  return value;
}

// Where the lone low-surrogate escape lies in the JSON string token that ends (after its closing
// quote) at `string_end`. Only called for a token the reader has accepted.
std::size_t lone_surrogate_offset(std::string_view json, std::size_t string_end) {
  // The opening quote is the nearest one before the closing quote that no backslash escapes.
  std::size_t open = string_end - 1;
  for (;;) {
    open = json.rfind('"', open - 1);
    std::size_t backslashes = 0;
    while (backslashes < open && json[open - 1 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 0) break;
  }
  for (std::size_t at = open + 1; at < string_end;) {
    if (json[at] != '\\') {
      ++at;
    } else if (json[at + 1] != 'u') {
      at += 2;
    } else {
      const unsigned unit = hex_value(json.substr(at + 2, 4));
      if (unit >= 0xDC00 && unit <= 0xDFFF) return at;
      at += unit >= 0xD800 && unit <= 0xDBFF ? 12 : 6;  // a high surrogate comes in a pair
    }
  }
  return open;
}

// Follows the reader's events and keeps the value of one member of the top-level object.
class ArgumentFinder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ArgumentFinder> {
 public:
  ArgumentFinder(std::string_view json, std::string_view key, const rapidjson::MemoryStream& stream)
      : json_(json), key_(key), stream_(stream) {}

  bool Null() { return take(JsonNull{}); }
  bool Bool(bool value) { return take(value); }

  bool RawNumber(const char* token, SizeType length, bool /*copy*/) {
    std::optional<JsonValue> number = read_json_number({token, length});
    if (!number) return fail("number out of range", stream_.Tell() - length);
    return take(std::move(*number));
  }

  bool String(const char* text, SizeType length, bool /*copy*/) {
    if (holds_surrogate(text, length)) return fail_surrogate();
    if (!value_is_next_) return true;
    return take(std::string(text, length));
  }

  bool Key(const char* text, SizeType length, bool /*copy*/) {
    if (holds_surrogate(text, length)) return fail_surrogate();
    value_is_next_ = depth_ == 1 && std::string_view(text, length) == key_;
    return true;
  }

  bool StartObject() {
    if (depth_ == 0) top_is_object_ = true;
    return open(JsonMap{});
  }
  bool EndObject(SizeType /*members*/) { return close(); }
  bool StartArray() { return open(JsonSequence{}); }
  bool EndArray(SizeType /*items*/) { return close(); }

  bool top_is_object() const { return top_is_object_; }
  const std::optional<JsonValue>& value() const { return value_; }
  std::optional<JsonValue>& value() { return value_; }
  const std::string& problem() const { return problem_; }

 private:
  // Records a value when it is the one after the wanted key; the last occurrence wins.
  template <typename Value>
  bool take(Value&& value) {
    if (value_is_next_) {
      value_.emplace(std::forward<Value>(value));
      value_is_next_ = false;
    }
    return true;
  }

  // A container starts: it is the wanted value itself when it comes right after the key.
  template <typename Container>
  bool open(Container&& container) {
    const bool taken = take(std::forward<Container>(container));
    ++depth_;
    return taken;
  }
  bool close() {
    --depth_;
    return true;
  }

  bool fail(std::string_view what, std::size_t offset) {
    problem_ = at_offset(what, offset);
    return false;
  }

  bool fail_surrogate() {
    return fail(describe(rapidjson::kParseErrorStringUnicodeSurrogateInvalid),
                lone_surrogate_offset(json_, stream_.Tell()));
  }

  std::string_view json_;
  std::string_view key_;
  const rapidjson::MemoryStream& stream_;
  std::size_t depth_ = 0;
  bool top_is_object_ = false;
  bool value_is_next_ = false;
  std::optional<JsonValue> value_;
  std::string problem_;
};

ArgLookup malformed(std::string problem) {
  return {ArgLookup::Outcome::malformed, JsonNull{}, std::move(problem)};
}

// The text a page sends for a call with one integer argument, {"<key>":<integer>} with nothing
// else, read directly: the general reader costs several times the date conversion itself. The
// key needs no escaping, and only integers that surely fit 64 bits signed are taken here
// (at most 19 digits, no leading zero, not -0); every other text goes to the reader, which
// gives the same value for any text that matches.
std::optional<std::int64_t> compact_integer_member(std::string_view json, std::string_view key) {
  if (json.size() < key.size() + 6 || json[0] != '{' || json[1] != '"' ||
      json.substr(2, key.size()) != key || json.substr(2 + key.size(), 2) != "\":" ||
      json.back() != '}') {
    return std::nullopt;
  }
  std::string_view number = json.substr(key.size() + 4, json.size() - key.size() - 5);
  const bool negative = !number.empty() && number.front() == '-';
  if (negative) number.remove_prefix(1);
  if (number.empty() || number.size() > 19 || (number[0] == '0' && number.size() > 1)) {
    return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  for (const char c : number) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) return std::nullopt;
    magnitude = magnitude * 10 + digit;  // 19 digits stay below 2^64
  }
  constexpr auto kMaxSigned = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  if (negative) {
    if (magnitude == 0 || magnitude > kMaxSigned + 1) return std::nullopt;
    return static_cast<std::int64_t>(std::uint64_t{0} - magnitude);
  }
  if (magnitude > kMaxSigned) return std::nullopt;
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace

ArgLookup find_argument(std::string_view args_json, std::string_view key) {
  if (args_json.empty()) return {ArgLookup::Outcome::missing, JsonNull{}, {}};
  if (const std::optional<std::int64_t> integer = compact_integer_member(args_json, key)) {
    return {ArgLookup::Outcome::found, *integer, {}};
  }
  // The reader counts string lengths in 32 bits.
  if (args_json.size() >= std::numeric_limits<SizeType>::max()) {
    return malformed("text longer than 4 GiB");
  }
  if (const void* nul = std::memchr(args_json.data(), '\0', args_json.size())) {
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(nul) - args_json.data());
    return malformed(at_offset("NUL byte", offset));
  }

  rapidjson::MemoryStream stream(args_json.data(), args_json.size());
  ArgumentFinder finder(args_json, key, stream);
  // The reader's working stack starts in this buffer, so small argument objects cost no
  // allocation; bigger ones grow into heap chunks freed with the allocator.
  alignas(std::max_align_t) char first_chunk[512];
  rapidjson::MemoryPoolAllocator<> allocator(first_chunk, sizeof first_chunk);
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>>
      reader(&allocator, 256);
  const rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, finder);
  if (result.IsError()) {
    if (result.Code() == rapidjson::kParseErrorTermination) return malformed(finder.problem());
    return malformed(at_offset(describe(result.Code()), result.Offset()));
  }
  if (!finder.top_is_object() || !finder.value()) {
    return {ArgLookup::Outcome::missing, JsonNull{}, {}};
  }
  return {ArgLookup::Outcome::found, std::move(*finder.value()), {}};
}

}  // namespace horalia
