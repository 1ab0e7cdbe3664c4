#pragma once

// What the web view would otherwise do on its own for a page: show dialogs (printing, alerts,
// file, colour and password pickers), ask for permissions, show notifications, make the window
// full screen, capture the camera, microphone or screen, speak. The host grants the page none of
// these.

#include <webkit2/webkit2.h>

namespace horalia::shell {

// Refuses `view`'s dialogs and requests, each answered so that the page's script goes on.
void refuse_page_services(WebKitWebView* view);

// Turns off in `settings` the engine's services that no page is granted: full screen, capture of
// the camera, microphone and screen, real-time media and speech; and a datalist's suggestions,
// which would hold the host's thread. The page finds them absent.
void turn_off_page_services(WebKitSettings* settings);

}  // namespace horalia::shell
