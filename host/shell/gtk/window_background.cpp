#include "host/shell/gtk/window_background.hpp"

#include <cstdint>
#include <cstdio>

namespace horalia::shell {
namespace {

// The style provider of the page's background, kept on the window until it gives way.
constexpr const char* kProviderKey = "horalia-page-background";

GdkRGBA rgba_of(Colour colour) {
  return {colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0};
}

// The X server fills a window with its own background when it maps, before the toolkit's first
// draw: that too is the page's colour. It rides in the closure's data, packed as 0xRRGGBB.
void fill_native_background(GtkWidget* window, gpointer packed) {
  const auto rgb = GPOINTER_TO_UINT(packed);
  const GdkRGBA rgba =
      rgba_of({static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
               static_cast<std::uint8_t>(rgb)});
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gdk_window_set_background_rgba(gtk_widget_get_window(window), &rgba);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

}  // namespace

void show_background_until_painted(GtkWidget* window, WebKitWebView* view, Colour colour) {
  const GdkRGBA rgba = rgba_of(colour);
  webkit_web_view_set_background_color(view, &rgba);

  char css[64];
  std::snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", colour.red,
                colour.green, colour.blue);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_set_data_full(G_OBJECT(window), kProviderKey, provider, g_object_unref);

  const unsigned packed =
      (unsigned{colour.red} << 16) | (unsigned{colour.green} << 8) | colour.blue;
  g_signal_connect_after(window, "realize", G_CALLBACK(fill_native_background),
                         GUINT_TO_POINTER(packed));
}

void show_toolkit_background(GtkWidget* window) {
  auto* provider =
      static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(window), kProviderKey));
  if (provider == nullptr) return;
  gtk_style_context_remove_provider(gtk_widget_get_style_context(window), provider);
  g_object_set_data(G_OBJECT(window), kProviderKey, nullptr);
}

}  // namespace horalia::shell
