#include "host/commands/commands.hpp"

#include <array>
#include <new>
#include <string>
#include <variant>

#include "host/commands/found_text.hpp"
#include "host/commands/json_args.hpp"
#include "host/commands/utc_date_text.hpp"
#include "host/text/json_quote.hpp"

namespace horalia {

namespace {

struct Command {
  std::string_view name;
  std::string_view key;
  std::string_view expected;  // how an invalid-type text names the accepted value
  Answer (*run)(const Command& command, const JsonValue& argument);
};

Answer resolve(std::string_view text) {
  Answer answer{true, {}};
  append_json_quoted(answer.json, text);
  return answer;
}

Answer reject(std::string_view text) {
  Answer answer{false, {}};
  append_json_quoted(answer.json, text);
  return answer;
}

Answer invalid_args(const Command& command, std::string_view detail) {
  std::string text = "invalid args `";
  text += command.key;
  text += "` for command `";
  text += command.name;
  text += "`: ";
  text += detail;
  return reject(text);
}

Answer invalid_type(const Command& command, const JsonValue& argument) {
  std::string detail = "invalid type: " + found_text(argument) + ", expected ";
  detail += command.expected;
  return invalid_args(command, detail);
}

Answer greet(const Command& command, const JsonValue& argument) {
  const auto* name = std::get_if<std::string>(&argument);
  if (name == nullptr) return invalid_type(command, argument);
  std::string greeting = "Hello, ";
  greeting += *name;
  greeting += "! You've been greeted from C++!";
  return resolve(greeting);
}

Answer convert(const Command& command, const JsonValue& argument) {
  if (const auto* timestamp = std::get_if<std::int64_t>(&argument)) {
    const std::optional<UtcDateText> date = convert_timestamp_to_date(*timestamp);
    if (!date) {
      return reject("timestamp " + std::to_string(*timestamp) +
                    " is outside the representable range");
    }
    // The date text needs no escaping: quote it directly, in one allocation.
    const std::string_view text = date->view();
    Answer answer{true, std::string(text.size() + 2, '"')};
    text.copy(answer.json.data() + 1, text.size());
    return answer;
  }
  if (const auto* too_large = std::get_if<std::uint64_t>(&argument)) {
    return invalid_args(
        command, "invalid value: integer `" + std::to_string(*too_large) + "`, expected i64");
  }
  return invalid_type(command, argument);
}

constexpr std::array kCommands = {
    Command{"greet", "name", "a borrowed string", greet},
    Command{"convert_timestamp_to_date", "timestamp", "i64", convert},
};

Answer run(const Command& command, std::string_view args_json) {
  const ArgLookup lookup = find_argument(args_json, command.key);
  switch (lookup.outcome) {
    case ArgLookup::Outcome::malformed:
      return invalid_args(command, "invalid JSON: " + lookup.problem);
    case ArgLookup::Outcome::missing: {
      std::string detail = "command ";
      detail += command.name;
      detail += " missing required key ";
      detail += command.key;
      return invalid_args(command, detail);
    }
    case ArgLookup::Outcome::found:
      break;
  }
  return command.run(command, lookup.value);
}

}  // namespace

Answer dispatch_command(std::string_view command, std::string_view args_json) {
  try {
    for (const Command& known : kCommands) {
      if (command == known.name) return run(known, args_json);
    }
    std::string text = "command ";
    text += command;
    text += " not found";
    return reject(text);
  } catch (const std::bad_alloc&) {
    // A huge name or argument text must not take the host down with it.
    return {false, "\"not enough memory to answer the call\""};
  }
}

}  // namespace horalia
