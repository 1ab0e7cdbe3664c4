#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace horalia::shell {

// The name of the one script message handler that carries the bridge's messages.
inline constexpr const char* kMessageHandlerName = "horalia";

// The DOM event, dispatched on window, that carries the host's events to the page; its detail is
// JSON text {"event": name, "payload": value}.
inline constexpr const char* kHostEventName = "horalia-host-event";

// What the bridge script sends after the key, on its own, each time it is installed in a
// document; the framed messages of post always carry a length there instead.
inline constexpr const char* kInstalledNotice = "installed";

// A fresh random key for one window's bridge (see answer_posted): 32 hex digits.
std::string new_bridge_key();

// The user script that places window.__HORALIA_HOST__ before the page's own scripts run: the
// page's window label, all labels, and post(text), which returns a promise of the reply text.
// post sends each message framed as answer_posted reads it: `key`, the message's length in UTF-16
// units, ":", the message. The key stays in the script's closure.
// `transport` is the engine's way to send: statements run first in that closure which declare
// `send`, a function from one text to a promise of the host's reply text, taking everything they
// use before the page's scripts run; or which return where the document has no channel.
std::string bridge_script(std::string_view window_label, const std::vector<std::string>& labels,
                          std::string_view key, std::string_view transport);

}  // namespace horalia::shell
