#pragma once

// What the web view would otherwise do on its own for a page: show dialogs (printing, alerts,
// file, colour and password pickers), ask for permissions, show notifications. The host grants
// the page none of these.

#include <webkit2/webkit2.h>

namespace horalia::shell {

// Refuses `view`'s dialogs and requests, each answered so that the page's script goes on.
void refuse_page_services(WebKitWebView* view);

}  // namespace horalia::shell
