#pragma once

// A top-level window that another X client destroys (xdotool windowclose, a window manager that
// takes its frames down with it) ends like a closed one: GTK 3 would warn that the window was
// "unexpectedly destroyed" and its default X error handler would end the process with status 1
// on the first request that still names the window.

#include <gtk/gtk.h>

namespace horalia::shell {

// Watches `window` (a GtkWindow not yet realized or already realized): when its X window is
// destroyed by someone else, the widget is destroyed as if it had been closed.
void end_like_closed_when_destroyed_elsewhere(GtkWidget* window);

}  // namespace horalia::shell
