#include "host/shell/bridge_json.hpp"

#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace horalia::shell {
namespace {

// Copies the value of one member of the outermost object to a writer, as the reader meets it.
class MemberCopier : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MemberCopier> {
 public:
  explicit MemberCopier(std::string_view name) : name_(name) {}

  bool Null() {
    return copy([&] { return out_.Null(); });
  }
  bool Bool(bool value) {
    return copy([&] { return out_.Bool(value); });
  }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    // As written; the writer's own RawNumber would quote it.
    return copy([&] { return out_.RawValue(text, length, rapidjson::kNumberType); });
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (state_ == State::inside && !is_unicode_text(std::string_view(text, length))) {
      state_ = State::invalid;
      return false;
    }
    return copy([&] { return out_.String(text, length); });
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (state_ == State::inside) {
      if (!is_unicode_text(std::string_view(text, length))) {
        state_ = State::invalid;
        return false;
      }
      return out_.Key(text, length);
    }
    if (state_ == State::before && depth_ == 1 && std::string_view(text, length) == name_) {
      state_ = State::inside;
    }
    return true;
  }
  bool StartObject() {
    return open([&] { return out_.StartObject(); });
  }
  bool EndObject(rapidjson::SizeType) {
    return close([&] { return out_.EndObject(); });
  }
  bool StartArray() {
    return open([&] { return out_.StartArray(); });
  }
  bool EndArray(rapidjson::SizeType) {
    return close([&] { return out_.EndArray(); });
  }

  bool found() const { return state_ == State::after; }
  bool invalid() const { return state_ == State::invalid; }
  std::string json() const { return std::string(buffer_.GetString(), buffer_.GetSize()); }

 private:
  enum class State { before, inside, after, invalid };

  // A value at the member's own level ends the copy.
  template <class Write>
  bool copy(Write write) {
    if (state_ != State::inside) return true;
    if (!write()) return false;
    if (depth_ == 1) state_ = State::after;
    return true;
  }
  template <class Write>
  bool open(Write write) {
    if (state_ == State::inside && !write()) return false;
    ++depth_;
    return true;
  }
  template <class Write>
  bool close(Write write) {
    --depth_;
    return copy(write);
  }

  std::string_view name_;
  State state_ = State::before;
  int depth_ = 0;
  rapidjson::StringBuffer buffer_;
  rapidjson::Writer<rapidjson::StringBuffer> out_{buffer_};
};

}  // namespace

std::optional<std::string> member_json(std::string_view object_json, std::string_view name) {
  // Iterative, encoding checked, numbers handed over as their text.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag |
                              rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseNumbersAsStringsFlag;
  MemberCopier copier(name);
  rapidjson::MemoryStream bytes(object_json.data(), object_json.size());
  rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
  rapidjson::Reader reader;
  const rapidjson::ParseResult result = reader.Parse<kFlags>(in, copier);
  if (copier.invalid() || result.IsError()) return std::nullopt;
  return copier.found() ? copier.json() : std::string("null");
}

}  // namespace horalia::shell
