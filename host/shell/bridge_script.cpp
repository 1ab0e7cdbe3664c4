#include "host/shell/bridge_script.hpp"

#include "host/shell/bridge_router.hpp"

namespace horalia::shell {

std::string bridge_script(std::string_view window_label, const std::vector<std::string>& labels) {
  // The labels are compiled-in configuration, written as JSON literals; nothing the page sends
  // ever becomes script.
  std::string label_list = "[";
  for (const auto& label : labels) {
    if (label_list.size() > 1) label_list += ",";
    label_list += json_quote(label);
  }
  label_list += "]";

  // postMessage is bound now, before any page script could replace it.
  return std::string(R"js((() => {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers[)js") +
         json_quote(kMessageHandlerName) + R"js(];
  if (!handler) return;
  const send = handler.postMessage.bind(handler);
  const post = (text) => send(String(text));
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
