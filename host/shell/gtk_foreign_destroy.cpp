#include "host/shell/gtk_foreign_destroy.hpp"

#include <algorithm>
#include <vector>

#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

namespace horalia::shell {

#ifdef GDK_WINDOWING_X11
namespace {

// GTK offers error traps only around requests the caller makes itself; the requests that fail
// here are GTK's and cairo's own, sent before the destruction is known. So the process gets an X
// error handler that lets through nothing of GDK's behaviour except for these windows.
struct Watch {
  std::vector<Window> windows;  // our top-level X windows
  bool gone = false;            // one of them was destroyed elsewhere: the process is ending
  XErrorHandler toolkit_handler = nullptr;
};

Watch& watch() {
  static Watch instance;
  return instance;
}

bool is_ours(Window window) {
  const auto& windows = watch().windows;
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

int on_x_error(Display* display, XErrorEvent* error) {
  const bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
  // Errors can be read before the destruction event is handled: the first names the window.
  if (missing && is_ours(error->resourceid)) watch().gone = true;
  // Once the window is gone, whatever still referred to it (pixmaps, pictures, the focus
  // window) fails as the window ends; nothing of it is a fault of the program.
  if (watch().gone) return 0;
  return watch().toolkit_handler ? watch().toolkit_handler(display, error) : 0;
}

GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer) {
  auto* event = static_cast<XEvent*>(native);
  if (event->type != DestroyNotify || !is_ours(event->xdestroywindow.window)) {
    return GDK_FILTER_CONTINUE;
  }
  watch().gone = true;
  std::erase(watch().windows, event->xdestroywindow.window);
  // Kept from GDK, which would warn and tear the window down half-way; the widget is destroyed
  // in full instead, the way closing it does, from the main loop.
  GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(),
                                                        event->xdestroywindow.window);
  GtkWidget* widget = nullptr;
  if (window != nullptr) gdk_window_get_user_data(window, reinterpret_cast<gpointer*>(&widget));
  if (widget != nullptr) {
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
          gtk_widget_destroy(GTK_WIDGET(data));
          return G_SOURCE_REMOVE;
        },
        g_object_ref(widget), g_object_unref);
  }
  return GDK_FILTER_REMOVE;
}

void on_realize(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr || !GDK_IS_X11_WINDOW(window)) return;
  watch().windows.push_back(gdk_x11_window_get_xid(window));
  static bool installed = false;
  if (!installed) {
    installed = true;
    // GDK installed its handler when the display opened; it handles everything else.
    watch().toolkit_handler = XSetErrorHandler(on_x_error);
    gdk_window_add_filter(nullptr, on_x_event, nullptr);
  }
}

void on_unrealize(GtkWidget* widget, gpointer) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window != nullptr && GDK_IS_X11_WINDOW(window)) {
    std::erase(watch().windows, gdk_x11_window_get_xid(window));
  }
}

}  // namespace

void end_like_closed_when_destroyed_elsewhere(GtkWidget* window) {
  if (!GDK_IS_X11_DISPLAY(gtk_widget_get_display(window))) return;
  g_signal_connect(window, "realize", G_CALLBACK(on_realize), nullptr);
  g_signal_connect(window, "unrealize", G_CALLBACK(on_unrealize), nullptr);
  if (gtk_widget_get_realized(window)) on_realize(window, nullptr);
}

#else

void end_like_closed_when_destroyed_elsewhere(GtkWidget*) {}

#endif

}  // namespace horalia::shell
