#pragma once

// Zooming the page from the keyboard and the wheel, as in a browser: Ctrl+plus, Ctrl+minus,
// Ctrl+0 and Ctrl+wheel. The web view offers the zoom level but no way to change it.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace horalia::shell {

// Lets the user zoom `view`, the content of `window`; lasts as long as the two widgets.
void attach_zoom(GtkWidget* window, WebKitWebView* view);

}  // namespace horalia::shell
