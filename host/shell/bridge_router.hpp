#pragma once

// What the host does with one message of the page's bridge: the message and its answer are JSON
// text, never script. Platform-neutral; the shell supplies the window and the link opener.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/commands/answer.hpp"
#include "host/context/context.hpp"
#include "host/shell/shell.hpp"
#include "host/text/json_quote.hpp"

namespace horalia::shell {

// The read-only window queries the page may make.
inline constexpr std::array<std::string_view, 17> kWindowQueries = {
    "scaleFactor",    "innerPosition",     "outerPosition", "innerSize", "outerSize",
    "isMaximized",    "isMinimized",       "isFullscreen",  "isFocused", "isDecorated",
    "isResizable",    "isVisible",         "title",         "theme",     "currentMonitor",
    "primaryMonitor", "availableMonitors",
};

// The part of a native window the bridge may touch.
class BridgeWindow {
 public:
  virtual ~BridgeWindow() = default;
  // Called on the main thread. An error text when the window system cannot do it.
  virtual std::optional<std::string> set_always_on_top(bool on_top) = 0;
  // The current value of one of kWindowQueries, as JSON text.
  virtual std::string query(std::string_view name) const = 0;
};

struct BridgeServices {
  const Context& context;
  const CommandHandler& commands;
  std::function<BridgeWindow*(std::string_view label)> find_window;
  // Hands an accepted address to the desktop's default handler; an error text if that failed.
  std::function<std::optional<std::string>(const std::string& address)> open_address;
  // Delivers an event to the pages of the application's own origin.
  std::function<void(const std::string& event, const std::string& payload_json)> emit;
};

// Whether a page at `page_address` may use the bridge: its origin must be `app_origin`.
bool is_app_page(std::string_view page_address, std::string_view app_origin);

// The pattern that limits the bridge's user script to pages of `origin`: "scheme://host/*". The
// web view's patterns cannot name a port, so in a development build the script may appear on
// other ports of the same host; answer_message still refuses them.
std::string user_script_pattern(std::string_view origin);

// The one answer to `message`, which the page sent from `page_address`.
Answer answer_message(std::string_view message, std::string_view page_address,
                      const BridgeServices& services);

// The one answer to what a frame posted to the bridge's message handler, which every frame can
// reach. The bridge script, injected into the top frame only, holds the window's `key` out of the
// page's sight and frames each message: the key, the message's length in UTF-16 units in decimal,
// ":", the message. Whatever comes without the key is another frame's (a sandboxed or foreign one)
// and gets no service; a message shorter or longer than its length says (the engine cuts a string
// short where it cannot convert it) is refused, never answered as the part that came.
Answer answer_posted(std::string_view posted, std::string_view key, std::string_view page_address,
                     const BridgeServices& services);

// Whether `posted` is the bridge script's notice that it has been installed in a new document:
// the key and kInstalledNotice, nothing else.
bool is_installed_notice(std::string_view posted, std::string_view key);

// How many UTF-16 units the UTF-8 `text` stands for: one per sequence, two for those past U+FFFF.
std::size_t utf16_length(std::string_view text);

// The answers of the window queries: true or false, {"x":…,"y":…} and {"width":…,"height":…}.
std::string json_bool(bool value);
std::string json_point(long long x, long long y);
std::string json_size(long long width, long long height);

// The text handed back to the page: {"resolved":true|false,"value":<answer JSON>}.
std::string reply_text(const Answer& answer);

}  // namespace horalia::shell
