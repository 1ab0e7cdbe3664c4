#include "host/shell/gtk/foreign_destroy.hpp"

#include <algorithm>
#include <vector>

#ifdef GDK_WINDOWING_X11
#include <X11/Xlibint.h>  // XESetWireToError
#include <gdk/gdkx.h>
#endif

namespace horalia::shell {

#ifdef GDK_WINDOWING_X11
namespace {

// GTK offers error traps only around requests the caller makes itself; the requests that fail
// here are GTK's and cairo's own, sent before the destruction is known. GDK's error handler ends
// the process on any error outside a trap, and GDK puts its handler back whenever it traps, so
// the errors are taken out before any handler sees them: Xlib's wire-to-error hook for the error
// codes that say a window or something drawn on it no longer exists.
// GDK's traps and its default of exiting: https://docs.gtk.org/gdk3/func.error_trap_push.html
using WireToError = Bool (*)(Display*, XErrorEvent*, xError*);

struct Watch {
  std::vector<Window> windows;  // our top-level X windows
  bool gone = false;            // one of them was destroyed elsewhere: the process is ending
  std::vector<std::pair<int, WireToError>> previous;  // the hooks replaced, by error code
};

Watch& watch() {
  static Watch instance;
  return instance;
}

bool is_ours(Window window) {
  const auto& windows = watch().windows;
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

Bool on_wire_error(Display* display, XErrorEvent* error, xError* wire) {
  // Errors can be read before the destruction event is handled: the first names the window.
  if (is_ours(error->resourceid)) watch().gone = true;
  // Once the window is gone, whatever still referred to it (its pixmaps and pictures, the focus
  // window) fails as the window ends; nothing of it is a fault of the program.
  if (watch().gone) return False;
  for (const auto& [code, hook] : watch().previous) {
    if (code == error->error_code && hook != nullptr) return hook(display, error, wire);
  }
  return True;
}

void hook_missing_resource_errors(Display* display) {
  std::vector<int> codes = {BadWindow, BadPixmap, BadDrawable, BadGC};
  int opcode = 0, first_event = 0, first_error = 0;
  // The drawing library's pictures of the window: RENDER's BadPicture.
  if (XQueryExtension(display, "RENDER", &opcode, &first_event, &first_error)) {
    codes.push_back(first_error + 1);
  }
  for (int code : codes) {
    watch().previous.emplace_back(code, XESetWireToError(display, code, on_wire_error));
  }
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
  GdkWindow* window =
      gdk_x11_window_lookup_for_display(gdk_display_get_default(), event->xdestroywindow.window);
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
    hook_missing_resource_errors(gdk_x11_display_get_xdisplay(gtk_widget_get_display(widget)));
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
