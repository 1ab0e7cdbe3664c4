#include "host/shell/bridge_script.hpp"

#include <random>

#include "host/shell/bridge_router.hpp"

namespace horalia::shell {

std::string new_bridge_key() {
  // The system's entropy source (getrandom on Linux), not a seeded sequence.
  std::random_device source;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 4; ++i) {
    const unsigned int word = source();
    for (int shift = 0; shift < 32; shift += 4) key += kDigits[(word >> shift) & 0xFu];
  }
  return key;
}

std::string bridge_script(std::string_view window_label, const std::vector<std::string>& labels,
                          std::string_view key) {
  // The labels are compiled-in configuration, written as JSON literals; nothing the page sends
  // ever becomes script.
  std::string label_list = "[";
  for (const auto& label : labels) {
    if (label_list.size() > 1) label_list += ",";
    label_list += json_quote(label);
  }
  label_list += "]";

  // postMessage is bound now, before any page script could replace it. The key is a variable of
  // this closure, not a literal inside post, so post's source text does not show it.
  return std::string(R"js((() => {
  "use strict";
  const key = )js") +
         json_quote(key) + R"js(;
  const handler = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers[)js" +
         json_quote(kMessageHandlerName) + R"js(];
  if (!handler) return;
  const send = handler.postMessage.bind(handler);
  // The engine cannot hand a lone surrogate to the host as UTF-8; written as its escape it reaches
  // the host's own rules, which refuse it clearly. The built-ins are taken before the page runs.
  const text = String;
  const apply = Reflect.apply;
  const isWellFormed = String.prototype.isWellFormed;
  const replace = String.prototype.replace;
  const loneSurrogate = /\p{Cs}/gu;
  const escaped = (unit) => "\\u" + unit.charCodeAt(0).toString(16);
  const post = (message) => {
    let body = text(message);
    if (!apply(isWellFormed, body, [])) body = apply(replace, body, [loneSurrogate, escaped]);
    return send(key + body);
  };
  Object.defineProperty(window, "__HORALIA_HOST__", {
    value: Object.freeze({
      windowLabel: )js" +
         json_quote(window_label) + R"js(,
      windowLabels: Object.freeze()js" +
         label_list + R"js(),
      post,
    }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
)js";
}

}  // namespace horalia::shell
