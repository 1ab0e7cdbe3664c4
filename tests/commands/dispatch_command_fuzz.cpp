// libFuzzer target: any bytes as a call of dispatch_command. The first byte picks the command
// ('g' greet, 'c' convert_timestamp_to_date, anything else: the text up to the first newline is
// the command name); the rest is the argument text. Besides the sanitizers' checks, every answer
// must be one well-formed JSON string, the same on a second call, with the shape its command
// promises.
#include <rapidjson/encodings.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/commands/commands.hpp"

namespace {

// Collects the text of a JSON document that must be exactly one string.
struct SingleString : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, SingleString> {
  bool Default() { return false; }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (value) return false;
    value.emplace(text, length);
    return true;
  }
  std::optional<std::string> value;
};

void require(bool condition) {
  if (!condition) __builtin_trap();
}

std::string decode_answer(const std::string& json) {
  rapidjson::MemoryStream stream(json.data(), json.size());
  SingleString handler;
  rapidjson::Reader reader;
  require(json.find('\0') == std::string::npos);
  require(!reader.Parse<rapidjson::kParseValidateEncodingFlag>(stream, handler).IsError());
  require(handler.value.has_value());
  return *handler.value;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// "%Y-%m-%d %H:%M:%S" with a year of four digits, or a sign and four to six digits.
bool looks_like_date(std::string_view text) {
  if (text.size() < 19) return false;
  const std::string_view year = text.substr(0, text.size() - 15);
  const std::string_view rest = text.substr(year.size());
  if (year.size() != 4) {
    if (year.size() < 5 || year.size() > 7 || (year[0] != '+' && year[0] != '-')) return false;
  }
  for (std::size_t i = year.size() == 4 ? 0 : 1; i < year.size(); ++i) {
    if (!is_digit(year[i])) return false;
  }
  constexpr std::string_view kShape = "-dd-dd dd:dd:dd";
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    if (kShape[i] == 'd' ? !is_digit(rest[i]) : rest[i] != kShape[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  std::string_view command;
  std::string_view args;
  if (input[0] == 'g' || input[0] == 'c') {
    command = input[0] == 'g' ? "greet" : "convert_timestamp_to_date";
    args = input.substr(1);
  } else {
    const std::size_t newline = input.find('\n');
    command = input.substr(0, newline);
    args = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  }

  const horalia::Answer answer = horalia::dispatch_command(command, args);
  const std::string text = decode_answer(answer.json);
  const horalia::Answer again = horalia::dispatch_command(command, args);
  require(again.resolved == answer.resolved && again.json == answer.json);

  if (command == "greet") {
    if (answer.resolved) {
      require(text.starts_with("Hello, ") && text.ends_with("! You've been greeted from C++!"));
    } else {
      require(text.starts_with("invalid args `name` for command `greet`: "));
    }
  } else if (command == "convert_timestamp_to_date") {
    if (answer.resolved) {
      require(looks_like_date(text));
    } else {
      require(
          text.starts_with("invalid args `timestamp` for command `convert_timestamp_to_date`: ") ||
          (text.starts_with("timestamp ") &&
           text.ends_with(" is outside the representable range")));
    }
  } else {
    require(!answer.resolved && text.starts_with("command ") && text.ends_with(" not found"));
  }
  return 0;
}
