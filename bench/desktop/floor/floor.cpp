// The floor: the least a GTK 3 + WebKitGTK program can do to show a page from
// its own scheme. It is what every start-up, memory and bridge figure of the
// desktop host is measured against, so it keeps WebKit's default settings and
// adds nothing else.
//
//   horalia_floor                   one 700x670 window showing one static page
//   horalia_floor --no-compositing  the same with the desktop host's own WebKit settings
//                                   that bear on start-up and memory: painted without
//                                   compositing layers, document-viewer cache model; the
//                                   like-for-like reference
//   horalia_floor --round-trip      the page times bare message-with-reply calls and
//                                   the program prints the figures as JSON, then quits

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "floor_pages.hpp"

namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GRef = std::unique_ptr<T, GObjectUnref>;

constexpr int kWidth = 700;
constexpr int kHeight = 670;

void answer_page(WebKitURISchemeRequest* request, gpointer) {
  std::string_view path = webkit_uri_scheme_request_get_path(request);
  const horalia::floor::Page* page = horalia::floor::page_for(path);
  if (page == nullptr) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no such page");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GRef<GInputStream> stream{
      g_memory_input_stream_new_from_data(page->body.data(), page->body.size(), nullptr)};
  // The MIME string outlives the request: it is compiled in.
  webkit_uri_scheme_request_finish(request, stream.get(), static_cast<gint64>(page->body.size()),
                                   page->mime.data());
}

// The bare reference call: the page's message comes back as the reply, untouched.
gboolean echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
              gpointer) {
  webkit_script_message_reply_return_value(reply, value);
  return TRUE;
}

// The page's final message: its figures as JSON text.
void report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  gchar* text = jsc_value_to_string(value);
  std::printf("%s\n", text);
  std::fflush(stdout);
  g_free(text);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const bool round_trip = argc > 1 && std::strcmp(argv[1], "--round-trip") == 0;
  const bool no_compositing = argc > 1 && std::strcmp(argv[1], "--no-compositing") == 0;

  WebKitWebContext* context = webkit_web_context_get_default();
  if (no_compositing) {
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  }
  webkit_web_context_register_uri_scheme(context, "floor", answer_page, nullptr, nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Floor");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  if (no_compositing) {
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  if (round_trip) {
    WebKitUserContentManager* content =
        webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    g_signal_connect(content, "script-message-with-reply-received::floor", G_CALLBACK(echo),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "floor",
                                                                           nullptr);
    g_signal_connect(content, "script-message-received::floorDone", G_CALLBACK(report), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "floorDone");
  }
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view),
                           round_trip ? "floor://app/round-trip.html" : "floor://app/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
