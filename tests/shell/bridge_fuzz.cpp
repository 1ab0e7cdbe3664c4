// libFuzzer target: any bytes as what a page hands the host. The first byte picks the way in:
//   'd'  the rest is a dropped list of addresses (text/uri-list), read as the drop handler reads it
//   'r'  the rest is posted to the bridge as it stands: key, length, ":", message, or anything
//   'w'  the rest is posted on the Windows channel: "<call number> <key><length>:<message>"
//   else the rest is a bridge message, framed with the window's key and its true length
// Messages go through the product's own context and commands to a window that records what it is
// asked. Besides the sanitizers' checks, every answer and reply must be well-formed JSON, the
// same on a second call, and nothing without the key may reach a service.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/commands/commands.hpp"
#include "host/context/context.hpp"
#include "host/shell/bridge_json.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/gtk/drop_list.hpp"
#include "host/shell/win32/page_channel.hpp"

namespace horalia::shell {
namespace {

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
constexpr std::string_view kAppPage = "horalia://localhost/index.html";

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// One JSON value, well-formed UTF-8, no NUL: what the page and the web view can take.
rapidjson::Document parsed(const std::string& json) {
  require(json.find('\0') == std::string::npos);
  require(is_unicode_text(json));
  rapidjson::Document document;
  document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
      json.data(), json.size());
  require(!document.HasParseError());
  return document;
}

class RecordingWindow final : public horalia::shell::BridgeWindow {
 public:
  std::optional<std::string> set_always_on_top(bool) override {
    ++calls;
    return std::nullopt;
  }
  std::string query(std::string_view name) const override {
    ++calls;
    return name == "title" ? "\"Horalia\"" : "{\"width\":700,\"height\":670}";
  }
  mutable int calls = 0;
};

struct Bridge {
  Bridge() : context(std::move(*horalia::build_context(horalia::product_context_source()))) {}

  horalia::shell::BridgeServices services() {
    return {
        context,
        commands,
        [this](std::string_view label) -> horalia::shell::BridgeWindow* {
          return label == "main" ? &window : nullptr;
        },
        [this](const std::string&) -> std::optional<std::string> {
          ++served;
          return std::nullopt;
        },
        [this](const std::string&, const std::string& payload) {
          ++served;
          parsed(payload);
        },
    };
  }

  // The services touched so far: the window, the link opener, the events, the commands.
  int touched() const { return window.calls + served + commands_called; }

  horalia::Context context;
  RecordingWindow window;
  int served = 0;
  int commands_called = 0;
  horalia::shell::CommandHandler commands = [this](std::string_view command,
                                                   std::string_view args) {
    ++commands_called;
    return horalia::dispatch_command(command, args);
  };
};

// The answer to `posted`, checked; whether it was answered at all (resolved).
horalia::Answer answered(Bridge& bridge, std::string_view posted) {
  const horalia::Answer answer =
      horalia::shell::answer_posted(posted, kKey, kAppPage, bridge.services());
  const rapidjson::Document value = parsed(answer.json);
  if (!answer.resolved) require(value.IsString());
  const rapidjson::Document reply = parsed(horalia::shell::reply_text(answer));
  require(reply.IsObject() && reply["resolved"].IsBool() &&
          reply["resolved"].GetBool() == answer.resolved);
  return answer;
}

void check_posted(Bridge& bridge, std::string_view posted) {
  const int before = bridge.touched();
  const horalia::Answer answer = answered(bridge, posted);
  if (!posted.starts_with(kKey)) require(!answer.resolved && bridge.touched() == before);
  const horalia::Answer again = answered(bridge, posted);
  require(again.resolved == answer.resolved && again.json == answer.json);
}

void check_drop(std::string_view list) {
  const std::string json = horalia::shell::dropped_paths_json(list);
  const rapidjson::Document value = parsed(json);
  require(value.IsObject() && value.MemberCount() == 1 && value.HasMember("paths"));
  require(value["paths"].IsArray());
  for (const auto& path : value["paths"].GetArray()) require(path.IsString());
  require(horalia::shell::dropped_paths_json(list) == json);
}

void check_channel(Bridge& bridge, std::string_view posted) {
  const std::optional<horalia::shell::win32::PostedCall> call =
      horalia::shell::win32::posted_call(posted);
  if (!call) return;
  require(!call->number.empty() &&
          call->number.find_first_not_of("0123456789") == std::string::npos);
  const horalia::Answer answer = answered(bridge, call->text);
  const rapidjson::Document reply = parsed(
      horalia::shell::win32::reply_message(call->number, horalia::shell::reply_text(answer)));
  require(reply.IsObject() && reply["reply"].IsNumber() && reply["text"].IsString());
}

}  // namespace
}  // namespace horalia::shell

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace horalia::shell;
  static Bridge bridge;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.empty()) return 0;
  const std::string_view rest = input.substr(1);
  switch (input[0]) {
    case 'd':
      check_drop(rest);
      break;
    case 'r':
      check_posted(bridge, rest);
      break;
    case 'w':
      check_channel(bridge, rest);
      break;
    default: {
      std::string posted(kKey);
      posted += std::to_string(horalia::shell::utf16_length(rest));
      posted += ':';
      posted += rest;
      check_posted(bridge, posted);
    }
  }
  return 0;
}
