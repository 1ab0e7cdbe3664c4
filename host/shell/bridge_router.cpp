#include "host/shell/bridge_router.hpp"

#include <algorithm>
#include <exception>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "host/context/web_address.hpp"
#include "host/shell/bridge_json.hpp"
#include "host/shell/bridge_script.hpp"
#include "host/shell/mail_attachment.hpp"

namespace horalia::shell {
namespace {

// Iterative: a deeply nested message cannot exhaust the stack. Encoding checked: the page's
// strings arrive as UTF-8 and go on to the commands as such.
constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// Whether `posted` starts with `key`. Compared in full whatever the first difference, so timing
// tells nothing about the key.
bool carries_key(std::string_view posted, std::string_view key) {
  unsigned char difference = posted.size() < key.size() || key.empty() ? 1 : 0;
  for (std::size_t i = 0; i < key.size() && i < posted.size(); ++i) {
    difference |= static_cast<unsigned char>(posted[i] ^ key[i]);
  }
  return difference == 0;
}

}  // namespace

std::string json_bool(bool value) { return value ? "true" : "false"; }

std::string json_point(long long x, long long y) {
  return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
}

std::string json_size(long long width, long long height) {
  return "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) + "}";
}

namespace {

Answer resolve(std::string json) { return {true, std::move(json)}; }
Answer refuse(std::string_view reason) { return {false, json_quote(reason)}; }

// The reader takes a NUL byte for the end of the text; JSON text never holds one (a NUL in a
// string is written \u0000), so whatever came after it must not be overlooked.
bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

bool is_json(std::string_view text) {
  if (holds_nul(text)) return false;
  rapidjson::Document document;
  document.Parse<kParseFlags>(text.data(), text.size());
  return !document.HasParseError();
}

// The string member `name`, if the object has one.
std::optional<std::string_view> string_member(const rapidjson::Value& object, const char* name) {
  auto member = object.FindMember(name);
  if (member == object.MemberEnd() || !member->value.IsString()) return std::nullopt;
  return std::string_view(member->value.GetString(), member->value.GetStringLength());
}

Answer command_call(const rapidjson::Value& message, const BridgeServices& services) {
  auto command = string_member(message, "command");
  if (!command) return refuse("a command call needs the command's name");
  if (!is_unicode_text(*command)) return refuse("a command's name must be valid Unicode text");
  std::string_view args = "{}";
  if (message.HasMember("argsJson")) {
    auto text = string_member(message, "argsJson");
    if (!text) return refuse("a command's arguments must be JSON text");
    if (holds_nul(*text)) return refuse("a command's arguments must be JSON text");
    if (!is_unicode_text(*text)) return refuse("a command's arguments must be valid Unicode text");
    args = *text;
  }
  Answer answer;
  try {
    answer = services.commands(*command, args);
  } catch (const std::exception&) {
    return refuse("the command " + std::string(*command) + " failed");
  }
  // The page parses what it gets back; never hand it anything but one JSON value.
  if (!is_json(answer.json)) {
    return refuse("the command " + std::string(*command) + " gave no valid answer");
  }
  return answer;
}

Answer window_call(const rapidjson::Value& message, const BridgeServices& services) {
  auto label = string_member(message, "label");
  auto operation = string_member(message, "operation");
  if (!label || !operation) return refuse("a window call needs a window label and an operation");
  BridgeWindow* window = services.find_window(*label);
  if (window == nullptr) return refuse("there is no window labelled " + std::string(*label));

  const auto& allowed = services.context.configuration.security.window_changes;
  if (*operation == "setAlwaysOnTop" &&
      std::find(allowed.begin(), allowed.end(), "setAlwaysOnTop") != allowed.end()) {
    auto args = message.FindMember("args");
    if (args == message.MemberEnd() || !args->value.IsObject()) {
      return refuse("setAlwaysOnTop needs the argument onTop, a boolean");
    }
    auto on_top = args->value.FindMember("onTop");
    if (on_top == args->value.MemberEnd() || !on_top->value.IsBool()) {
      return refuse("setAlwaysOnTop needs the argument onTop, a boolean");
    }
    if (auto error = window->set_always_on_top(on_top->value.GetBool())) return refuse(*error);
    return resolve("null");
  }
  if (std::find(kWindowQueries.begin(), kWindowQueries.end(), *operation) != kWindowQueries.end()) {
    return resolve(window->query(*operation));
  }
  return refuse("the window operation " + std::string(*operation) + " is not allowed");
}

Answer open_call(const rapidjson::Value& message, const BridgeServices& services) {
  if (!services.context.configuration.security.open_links)
    return refuse("opening links is not allowed");
  auto address = string_member(message, "address");
  if (!address) return refuse("open needs an address");
  // What is checked must be exactly what is opened: text the pattern would read with
  // replacement characters, or that a C string would cut short at a NUL, is never handed on.
  // Opening a mail address starts a message; attaching the user's files to it is not opening.
  if (!is_unicode_text(*address) || address->find('\0') != std::string_view::npos ||
      !services.context.link_pattern.accepts(*address) || asks_to_attach_files(*address)) {
    return refuse("the address " + std::string(*address) + " may not be opened");
  }
  if (auto error = services.open_address(std::string(*address))) {
    return refuse("the address " + std::string(*address) + " could not be opened: " + *error);
  }
  return resolve("null");
}

Answer app_call(const rapidjson::Value& message, const BridgeServices& services) {
  auto operation = string_member(message, "operation");
  if (operation == "name") return resolve(json_quote(services.context.configuration.package_name));
  if (operation == "version") return resolve(json_quote(services.context.configuration.version));
  return refuse("the application operation " + std::string(operation.value_or("")) +
                " is not available");
}

// `text` is the message as the page wrote it: the payload goes on with its numbers as written.
Answer event_call(const rapidjson::Value& message, std::string_view text,
                  const BridgeServices& services) {
  auto operation = string_member(message, "operation");
  auto event = string_member(message, "event");
  if (operation != "emit" || !event || event->empty()) return refuse("emit needs an event name");
  if (!is_unicode_text(*event)) return refuse("an event's name must be valid Unicode text");
  std::optional<std::string> payload_json = member_json(text, "payload");
  if (!payload_json) return refuse("an event's payload must hold only valid Unicode text");
  services.emit(std::string(*event), *payload_json);
  return resolve("null");
}

}  // namespace

bool is_installed_notice(std::string_view posted, std::string_view key) {
  return carries_key(posted, key) && posted.substr(key.size()) == kInstalledNotice;
}

bool is_app_page(std::string_view page_address, std::string_view app_origin) {
  auto origin = origin_of(page_address);
  return origin && *origin == app_origin;
}

std::string user_script_pattern(std::string_view origin) {
  std::string pattern(origin);
  const std::size_t host_start = pattern.find("://");
  const std::size_t colon = pattern.rfind(':');
  if (host_start != std::string::npos && colon > host_start + 2 && pattern.back() != ']' &&
      pattern.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
    pattern.erase(colon);
  }
  return pattern + "/*";
}

namespace {

// The answer to a message of a page already known to be the application's own.
Answer answer_app_message(std::string_view message, const BridgeServices& services) {
  if (holds_nul(message)) return refuse("the bridge message is not JSON: it holds a NUL byte");
  rapidjson::Document document;
  document.Parse<kParseFlags>(message.data(), message.size());
  if (document.HasParseError()) {
    return refuse(std::string("the bridge message is not JSON: ") +
                  rapidjson::GetParseError_En(document.GetParseError()));
  }
  if (!document.IsObject()) return refuse("the bridge message is not a JSON object");
  auto kind = string_member(document, "kind");
  if (kind == "command") return command_call(document, services);
  if (kind == "window") return window_call(document, services);
  if (kind == "open") return open_call(document, services);
  if (kind == "app") return app_call(document, services);
  if (kind == "event") return event_call(document, message, services);
  return refuse("the bridge offers no service " + std::string(kind.value_or("")));
}

}  // namespace

Answer answer_message(std::string_view message, std::string_view page_address,
                      const BridgeServices& services) {
  const std::string origin = app_origin(services.context);
  if (!is_app_page(page_address, origin)) {
    return refuse("the host bridge serves only pages of " + origin);
  }
  return answer_app_message(message, services);
}

Answer answer_posted(std::string_view posted, std::string_view key, std::string_view page_address,
                     const BridgeServices& services) {
  const std::string origin = app_origin(services.context);
  if (!is_app_page(page_address, origin)) {
    return refuse("the host bridge serves only pages of " + origin);
  }
  if (!carries_key(posted, key)) {
    return refuse("the host bridge serves only the top frame of pages of " + origin);
  }
  std::string_view frame = posted.substr(key.size());
  const std::size_t colon = frame.find(':');
  // Up to 10 digits: a length of 2^32 or more is no string the engine makes.
  if (colon == std::string_view::npos || colon == 0 || colon > 10 ||
      frame.substr(0, colon).find_first_not_of("0123456789") != std::string_view::npos) {
    return refuse("the bridge message has no length");
  }
  std::size_t length = 0;
  for (char digit : frame.substr(0, colon))
    length = length * 10 + static_cast<std::size_t>(digit - '0');
  const std::string_view message = frame.substr(colon + 1);
  if (utf16_length(message) != length) return refuse("the bridge message did not arrive whole");
  Answer answer = answer_app_message(message, services);
  // The web view takes only well-formed text; anything else would arrive as an empty reply.
  if (!is_unicode_text(answer.json)) return refuse("the host's answer was not valid Unicode text");
  return answer;
}

std::size_t utf16_length(std::string_view text) {
  std::size_t units = 0;
  for (char byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if ((value & 0xC0) != 0x80) ++units;  // not a continuation byte: a sequence starts
    if (value >= 0xF0) ++units;           // four bytes: a surrogate pair
  }
  return units;
}

std::string reply_text(const Answer& answer) {
  return std::string(answer.resolved ? R"({"resolved":true,"value":)"
                                     : R"({"resolved":false,"value":)") +
         answer.json + "}";
}

}  // namespace horalia::shell
