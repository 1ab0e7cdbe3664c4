#include "host/shell/gtk/zoom.hpp"

#include <cmath>

#include "host/shell/zoom_steps.hpp"

namespace horalia::shell {
namespace {

// Where a smooth (touchpad) scroll stands between two steps; a wheel notch is a whole unit.
constexpr const char* kScrollRestKey = "horalia-zoom-scroll-rest";

void step_zoom(WebKitWebView* view, int steps) {
  webkit_web_view_set_zoom_level(view,
                                 next_zoom_level(webkit_web_view_get_zoom_level(view), steps));
}

// The window sees keys before the web view does, so these never reach the page.
gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer view_pointer) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  // Shift is allowed: plus is a shifted key on many layouts.
  if ((modifiers & ~GDK_SHIFT_MASK) != GDK_CONTROL_MASK) return FALSE;
  auto* view = WEBKIT_WEB_VIEW(view_pointer);
  switch (event->keyval) {
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      step_zoom(view, 1);
      return TRUE;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
      step_zoom(view, -1);
      return TRUE;
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
    case GDK_KEY_KP_Insert:
      webkit_web_view_set_zoom_level(view, kDefaultZoomLevel);
      return TRUE;
    default:
      return FALSE;
  }
}

gboolean on_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer) {
  const auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if (modifiers != GDK_CONTROL_MASK) return FALSE;
  auto* view = WEBKIT_WEB_VIEW(widget);
  switch (event->direction) {
    case GDK_SCROLL_UP:
      step_zoom(view, 1);
      return TRUE;
    case GDK_SCROLL_DOWN:
      step_zoom(view, -1);
      return TRUE;
    case GDK_SCROLL_SMOOTH: {
      auto* rest = static_cast<double*>(g_object_get_data(G_OBJECT(view), kScrollRestKey));
      *rest -= event->delta_y;  // scrolling up zooms in
      const double whole = std::trunc(*rest);
      if (whole != 0) {
        *rest -= whole;
        step_zoom(view, static_cast<int>(whole));
      }
      return TRUE;
    }
    default:
      return TRUE;  // sideways with Ctrl: neither zoom nor scroll
  }
}

}  // namespace

void attach_zoom(GtkWidget* window, WebKitWebView* view) {
  g_object_set_data_full(G_OBJECT(view), kScrollRestKey, new double(0),
                         [](gpointer rest) { delete static_cast<double*>(rest); });
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_press), view);
  g_signal_connect(view, "scroll-event", G_CALLBACK(on_scroll), nullptr);
}

}  // namespace horalia::shell
