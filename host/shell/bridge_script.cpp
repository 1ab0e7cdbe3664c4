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
                          std::string_view key, std::string_view transport) {
  // The labels are compiled-in configuration, written as JSON literals; nothing the page sends
  // ever becomes script.
  std::string label_list = "[";
  for (const auto& label : labels) {
    if (label_list.size() > 1) label_list += ",";
    label_list += json_quote(label);
  }
  label_list += "]";

  // The transport takes what it sends with now, before any page script could replace it. The key
  // is a variable of this closure, not a literal inside post, so post's source text does not show
  // it.
  return std::string(R"js((() => {
  "use strict";
  const key = )js") +
         json_quote(key) + R"js(;
)js" + std::string(transport) +
         R"js(
  // Once per document: a document that takes the place of the page without a navigation (the
  // result of a javascript: address) is announced too, and the host brings its page back.
  send(key + )js" +
         json_quote(kInstalledNotice) + R"js();
  // The engine cannot hand a lone surrogate to the host as UTF-8; written as its escape it reaches
  // the host's own rules, which refuse it clearly. Every built-in used here is taken now, before
  // the page runs, and called through Reflect.apply: nothing is looked up on a prototype the page
  // could have replaced by the time it posts (no regular expressions, no array writes).
  const text = String;
  const apply = Reflect.apply;
  const isWellFormed = String.prototype.isWellFormed;
  const unitAt = String.prototype.charCodeAt;
  const slice = String.prototype.slice;
  const hexDigits = "0123456789abcdef";
  const escapeUnit = (unit) => "\\u" + hexDigits[(unit >> 12) & 15] + hexDigits[(unit >> 8) & 15] +
    hexDigits[(unit >> 4) & 15] + hexDigits[unit & 15];
  const escapeLoneSurrogates = (body) => {
    let out = "";
    let start = 0;
    for (let at = 0; at < body.length; at++) {
      const unit = apply(unitAt, body, [at]);
      if (unit < 0xd800 || unit > 0xdfff) continue;
      if (unit <= 0xdbff && at + 1 < body.length) {
        const next = apply(unitAt, body, [at + 1]);
        if (next >= 0xdc00 && next <= 0xdfff) {
          at++;
          continue;
        }
      }
      out = out + apply(slice, body, [start, at]) + escapeUnit(unit);
      start = at + 1;
    }
    return out + apply(slice, body, [start]);
  };
  const post = (message) => {
    let body = text(message);
    if (!apply(isWellFormed, body, [])) body = escapeLoneSurrogates(body);
    // The length in UTF-16 units lets the host tell a message the engine cut short from a whole one.
    return send(key + body.length + ":" + body);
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
