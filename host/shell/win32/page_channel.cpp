#include "host/shell/win32/page_channel.hpp"

#include "host/shell/bridge_router.hpp"
#include "host/shell/bridge_script.hpp"

namespace horalia::shell::win32 {
namespace {

// Beyond any count of calls one page makes, and exact in a JavaScript number.
constexpr std::size_t kMaxCallDigits = 15;

}  // namespace

std::string drop_notice(std::string_view key) {
  return std::string(kDropNoticeStart) + std::string(key);
}

// Dropped files, taken before the page's own handlers see them: the view would go to the first
// file and lose the page. Every getter the handlers use is taken now, before the page runs.
std::string drop_script(std::string_view notice) {
  if (notice.empty()) return {};
  return R"js(
  const postWithFiles = webview.postMessageWithAdditionalObjects;
  if (typeof postWithFiles === "function" && typeof DragEvent === "function") {
    const dropNotice = )js" +
         json_quote(notice) + R"js(;
    const getter = (type, name) => Object.getOwnPropertyDescriptor(type.prototype, name).get;
    const transferOf = getter(DragEvent, "dataTransfer");
    const typesOf = getter(DataTransfer, "types");
    const filesOf = getter(DataTransfer, "files");
    const prevent = Event.prototype.preventDefault;
    const listenOn = window.addEventListener.bind(window);
    const transferWithFiles = (event) => {
      const transfer = Reflect.apply(transferOf, event, []);
      if (!transfer) return null;
      const types = Reflect.apply(typesOf, transfer, []);
      for (let i = 0; i < types.length; i += 1) {
        if (types[i] === "Files") return transfer;
      }
      return null;
    };
    listenOn("dragover", (event) => {
      if (transferWithFiles(event)) Reflect.apply(prevent, event, []);
    }, true);
    listenOn("drop", (event) => {
      const transfer = transferWithFiles(event);
      if (!transfer) return;
      Reflect.apply(prevent, event, []);
      Reflect.apply(postWithFiles, webview, [dropNotice, Reflect.apply(filesOf, transfer, [])]);
    }, true);
  }
)js";
}

// The bridge's way to send on this engine: the message channel, with a call number on each text
// that the host's reply carries back. The host's events come on the same channel.
std::string channel_transport(std::string_view drop_notice) {
  return R"js(  const webview = window.chrome && window.chrome.webview;
  if (!webview) return;
  const postText = webview.postMessage.bind(webview);
  const listen = webview.addEventListener.bind(webview);
  const dispatch = window.dispatchEvent.bind(window);
  const HostEvent = CustomEvent;
  const Reply = Promise;
  const pending = new Map();
  const take = Map.prototype.get;
  const forget = Map.prototype.delete;
  const remember = Map.prototype.set;
  let calls = 0;
)js" + drop_script(drop_notice) +
         R"js(
  listen("message", (event) => {
    const data = event.data;
    if (data === null || typeof data !== "object") return;
    if (typeof data.reply === "number" && typeof data.text === "string") {
      const settle = Reflect.apply(take, pending, [data.reply]);
      if (settle === undefined) return;
      Reflect.apply(forget, pending, [data.reply]);
      settle(data.text);
    } else if (typeof data.event === "string") {
      dispatch(new HostEvent()js" +
         json_quote(kHostEventName) + R"js(, { detail: data.event }));
    }
  });
  const send = (text) => new Reply((resolve) => {
    calls += 1;
    Reflect.apply(remember, pending, [calls, resolve]);
    postText(calls + " " + text);
  });)js";
}

std::string page_channel_script(std::string_view window_label,
                                const std::vector<std::string>& labels, std::string_view key,
                                std::string_view drop_notice) {
  // Everything the channel uses is taken before the page's own scripts could replace it. A frame
  // gets no bridge: the host refuses whatever a frame posts.
  return std::string(R"js((() => {
  "use strict";
  // What the runtime would do for any page, frames included, and the window never: print (its
  // print preview, with a file dialog behind Save as PDF) and full screen. Both become
  // refusals the page cannot undo.
  const fix = (target, name, value) => {
    if (target && name in target) {
      Object.defineProperty(target, name, { value, writable: false, configurable: false });
    }
  };
  fix(window, "print", function print() {});
  if (typeof Window === "function" && Object.prototype.hasOwnProperty.call(Window.prototype, "print")) {
    fix(Window.prototype, "print", function print() {});
  }
  const NotAllowed = TypeError;
  const reject = Promise.reject.bind(Promise);
  const noFullScreen = function requestFullscreen() {
    return reject(new NotAllowed("full screen is not allowed"));
  };
  if (typeof Element === "function") {
    for (const name of ["requestFullscreen", "webkitRequestFullscreen", "webkitRequestFullScreen"]) {
      fix(Element.prototype, name, noFullScreen);
    }
  }
  if (typeof HTMLVideoElement === "function") {
    for (const name of ["webkitEnterFullscreen", "webkitEnterFullScreen"]) {
      fix(HTMLVideoElement.prototype, name, noFullScreen);
    }
  }
  if (window !== window.top) return;
)js") + bridge_script(window_label, labels, key, channel_transport(drop_notice)) +
         R"js(})();
)js";
}

std::optional<PostedCall> posted_call(std::string_view posted) {
  const std::size_t space = posted.find(' ');
  if (space == 0 || space == std::string_view::npos || space > kMaxCallDigits) return std::nullopt;
  const std::string_view number = posted.substr(0, space);
  if (number.find_first_not_of("0123456789") != std::string_view::npos || number[0] == '0') {
    return std::nullopt;
  }
  return PostedCall{std::string(number), posted.substr(space + 1)};
}

std::string reply_message(std::string_view number, std::string_view reply_text) {
  return "{\"reply\":" + (number.empty() ? std::string("null") : std::string(number)) +
         ",\"text\":" + json_quote(reply_text) + "}";
}

std::string event_message(std::string_view event_detail_json) {
  return "{\"event\":" + json_quote(event_detail_json) + "}";
}

}  // namespace horalia::shell::win32
