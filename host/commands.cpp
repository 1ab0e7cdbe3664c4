#include "host/commands.hpp"

#include <array>
#include <string>
#include <variant>

#include "host/found_text.hpp"
#include "host/json_args.hpp"
#include "host/json_text.hpp"
#include "host/utc_date_text.hpp"

namespace horalia {

namespace {

// Either the command's result text or the reason the call is rejected.
struct Outcome {
  bool resolved;
  std::string text;
};

struct Command {
  std::string_view name;
  std::string_view key;
  std::string_view expected;  // how an invalid-type text names the accepted value
  Outcome (*run)(const Command& command, JsonValue& argument);
};

Answer answer(bool resolved, std::string_view text) {
  Answer result{resolved, {}};
  append_json_string(result.json, text);
  return result;
}

std::string invalid_args(const Command& command, std::string_view detail) {
  std::string text = "invalid args `";
  text += command.key;
  text += "` for command `";
  text += command.name;
  text += "`: ";
  text += detail;
  return text;
}

Outcome invalid_type(const Command& command, const JsonValue& argument) {
  std::string detail = "invalid type: " + found_text(argument) + ", expected ";
  detail += command.expected;
  return {false, invalid_args(command, detail)};
}

Outcome greet(const Command& command, JsonValue& argument) {
  auto* name = std::get_if<std::string>(&argument);
  if (name == nullptr) return invalid_type(command, argument);
  std::string greeting = "Hello, ";
  greeting += *name;
  greeting += "! You've been greeted from C++!";
  return {true, std::move(greeting)};
}

Outcome convert(const Command& command, JsonValue& argument) {
  if (const auto* timestamp = std::get_if<std::int64_t>(&argument)) {
    const std::optional<UtcDateText> date = convert_timestamp_to_date(*timestamp);
    if (!date) {
      return {false,
              "timestamp " + std::to_string(*timestamp) + " is outside the representable range"};
    }
    return {true, std::string(date->view())};
  }
  if (const auto* too_large = std::get_if<std::uint64_t>(&argument)) {
    return {false, invalid_args(command, "invalid value: integer `" + std::to_string(*too_large) +
                                             "`, expected i64")};
  }
  return invalid_type(command, argument);
}

constexpr std::array kCommands = {
    Command{"greet", "name", "a borrowed string", greet},
    Command{"convert_timestamp_to_date", "timestamp", "i64", convert},
};

Answer run(const Command& command, std::string_view args_json) {
  ArgLookup lookup = find_argument(args_json, command.key);
  switch (lookup.outcome) {
    case ArgLookup::Outcome::malformed:
      return answer(false, invalid_args(command, "invalid JSON: " + lookup.problem));
    case ArgLookup::Outcome::missing: {
      std::string detail = "command ";
      detail += command.name;
      detail += " missing required key ";
      detail += command.key;
      return answer(false, invalid_args(command, detail));
    }
    case ArgLookup::Outcome::found:
      break;
  }
  const Outcome outcome = command.run(command, lookup.value);
  return answer(outcome.resolved, outcome.text);
}

}  // namespace

Answer dispatch_command(std::string_view command, std::string_view args_json) {
  for (const Command& known : kCommands) {
    if (command == known.name) return run(known, args_json);
  }
  std::string text = "command ";
  text += command;
  text += " not found";
  return answer(false, text);
}

}  // namespace horalia
