#pragma once

// The system web view's message channel carries the bridge: the page posts text and the host
// posts JSON back, with nothing that pairs a reply with its call. This is that pairing, around
// the shared bridge script, and the host's events on the same channel.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalia::shell::win32 {

// The document script. In every frame, window.print does nothing and requestFullscreen (with
// its prefixed forms) rejects, for good. In the top frame only, the shared bridge script for the
// window `window_label` with bridge `key`, sending over the message channel: each text posted as
// "<call number> <text>", its reply a promise of the text the host posts back for that number.
// With a `drop_notice`, files dropped on the top frame's document go to the host instead, all of
// them, posted as that notice with the files as the message's additional objects.
std::string page_channel_script(std::string_view window_label,
                                const std::vector<std::string>& labels, std::string_view key,
                                std::string_view drop_notice = {});

// What the channel posts for dropped files, for the window whose bridge has `key`: it starts
// with kDropNoticeStart, which no call ("<call number> <text>") does.
inline constexpr std::string_view kDropNoticeStart = "drop ";
std::string drop_notice(std::string_view key);

struct PostedCall {
  std::string number;     // decimal digits
  std::string_view text;  // what the bridge script posted: its key, then the message
};

// Splits what the page posted; nothing when it is not "<call number> <text>".
std::optional<PostedCall> posted_call(std::string_view posted);

// The JSON the host posts back for call `number` (empty: a sender that gave none) with the
// bridge's reply text.
std::string reply_message(std::string_view number, std::string_view reply_text);

// The JSON the host posts to hand the page one host event, {"event": name, "payload": value} as
// text, which the page receives as a "horalia-host-event" DOM event.
std::string event_message(std::string_view event_detail_json);

}  // namespace horalia::shell::win32
