#pragma once

// The colour a window shows before its page has painted.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/context/context.hpp"

namespace horalia::shell {

// From the moment the window maps, its client area is `colour`: the X window's own background
// (what the server fills in before the toolkit draws), the toolkit window's and the web view's.
void show_background_until_painted(GtkWidget* window, WebKitWebView* view, Colour colour);

// The toolkit's own background again, for widgets of the toolkit's that take the web view's place
// (they are drawn in the theme's colours, which the page's background would hide).
void show_toolkit_background(GtkWidget* window);

}  // namespace horalia::shell
