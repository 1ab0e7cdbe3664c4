#include "host/shell/gtk/window.hpp"

#include <vector>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include "host/context/web_address.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/bridge_script.hpp"
#include "host/shell/gtk/drop_list.hpp"
#include "host/shell/gtk/foreign_destroy.hpp"
#include "host/shell/gtk/page_services.hpp"
#include "host/shell/gtk/window_background.hpp"
#include "host/shell/gtk/zoom.hpp"
#include "host/shell/navigation_rule.hpp"

namespace horalia::shell {
namespace {

// Sizes and positions are answered in physical pixels: device-independent ones times the scale.
std::string json_monitor(GdkMonitor* monitor) {
  if (monitor == nullptr) return "null";
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return "{\"name\":" + (model ? json_quote(model) : std::string("null")) +
         ",\"position\":" + json_point(area.x * scale, area.y * scale) +
         ",\"size\":" + json_size(area.width * scale, area.height * scale) +
         ",\"scaleFactor\":" + std::to_string(scale) + "}";
}

bool prefers_dark_theme() {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings == nullptr) return false;
  gboolean prefer_dark = FALSE;
  gchar* theme_name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
               &theme_name, nullptr);
  GCharPtr name(theme_name);
  if (prefer_dark) return true;
  if (!name) return false;
  std::string_view text(name.get());
  return text.ends_with("-dark") || text.ends_with(":dark");
}

// Dropped files as JSON {"paths": [...]} (drop_list.hpp). The list is read as the bytes it is:
// the toolkit's own reader insists on UTF-8, warns on stderr and drops the whole list when a
// source sends raw bytes.
std::string dropped_paths(GtkSelectionData* data) {
  gint length = 0;
  const guchar* bytes = gtk_selection_data_get_data_with_length(data, &length);
  if (bytes == nullptr || length <= 0 || gtk_selection_data_get_format(data) != 8)
    return dropped_paths_json({});
  return dropped_paths_json(
      std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
}

// The bridge's way to send on this engine: the message handler with reply, whose postMessage
// returns a promise of the reply; bound now, before any page script could replace it.
std::string message_handler_transport() {
  return R"js(  const handler = window.webkit && window.webkit.messageHandlers &&
    window.webkit.messageHandlers[)js" +
         json_quote(kMessageHandlerName) + R"js(];
  if (!handler) return;
  const send = handler.postMessage.bind(handler);)js";
}

}  // namespace

GtkShellWindow::GtkShellWindow(const WindowSettings& settings, GtkWindowOwner& owner)
    : settings_(settings),
      owner_(owner),
      start_address_(start_address(owner.context(), settings)),
      bridge_key_(new_bridge_key()),
      bridge_services_(bridge_services(owner)) {
  const std::string origin = app_origin(owner_.context());

  // The bridge: one message handler with reply, and the script that exposes it, injected only
  // into the top frame of pages of the application's own origin.
  content_.reset(webkit_user_content_manager_new());
  g_signal_connect(
      content_.get(),
      (std::string("script-message-with-reply-received::") + kMessageHandlerName).c_str(),
      G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content_.get(), kMessageHandlerName, nullptr);
  const std::string script_text = bridge_script(settings_.label, window_labels(owner_.context()),
                                                bridge_key_, message_handler_transport());
  const std::string allowed = user_script_pattern(origin);
  const char* allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(script_text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(content_.get(), script);
  webkit_user_script_unref(script);

  GObjectPtr<WebKitSettings> web_settings(webkit_settings_new());
  // The clipboard is the page's to write, never to read. The copy buttons write it in answer to
  // the user's click, which is all the engine asks for; the setting that would let any script at
  // it at any time also lets script paste, and stays off.
  webkit_settings_set_javascript_can_access_clipboard(web_settings.get(), FALSE);
  turn_off_page_services(web_settings.get());
  // One small, mostly still page: painting it in software without compositing layers halves
  // the web process's memory and makes each frame of the turning button rims far cheaper than
  // compositing it (through GL, in software where there is no GPU).
  webkit_settings_set_hardware_acceleration_policy(web_settings.get(),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  if (settings_.user_agent) {
    webkit_settings_set_user_agent(web_settings.get(), settings_.user_agent->c_str());
  }

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, settings_.title.c_str());
  gtk_window_set_default_size(window, settings_.size.width, settings_.size.height);
  GdkGeometry geometry{};
  geometry.min_width = settings_.min_size.width;
  geometry.min_height = settings_.min_size.height;
  auto hints = GDK_HINT_MIN_SIZE;
  if (settings_.max_size) {
    geometry.max_width = settings_.max_size->width;
    geometry.max_height = settings_.max_size->height;
    hints = static_cast<GdkWindowHints>(hints | GDK_HINT_MAX_SIZE);
  }
  gtk_window_set_geometry_hints(window, nullptr, &geometry, hints);
  gtk_window_set_resizable(window, settings_.resizable);
  gtk_window_set_decorated(window, settings_.decorated);
  gtk_window_set_deletable(window, settings_.closable);
  gtk_window_set_keep_above(window, settings_.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, settings_.skip_taskbar);
  gtk_window_set_focus_on_map(window, settings_.focused);
  gtk_window_set_accept_focus(window, TRUE);
  if (settings_.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  if (settings_.position) gtk_window_move(window, settings_.position->x, settings_.position->y);
  if (settings_.maximized) gtk_window_maximize(window);
  if (settings_.fullscreen) gtk_window_fullscreen(window);
  if (settings_.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *settings_.theme == Theme::dark, nullptr);
  }
  // Before on_destroy: the web view is still there to end its process.
  g_signal_connect(window_, "destroy", G_CALLBACK(on_closing), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  end_like_closed_when_destroyed_elsewhere(window_);

  web_view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", owner_.web_context(), "user-content-manager",
      content_.get(), "settings", web_settings.get(), nullptr));
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(web_view_, "load-failed", G_CALLBACK(on_load_failed), this);
  refuse_page_services(web_view_);
  show_background_until_painted(window_, web_view_, settings_.background);
  watch_web_process();
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
  attach_zoom(window_, web_view_);

  if (settings_.host_takes_file_drops) {
    // The web view would navigate to a dropped file and lose the page; the window takes drops.
    gtk_drag_dest_unset(GTK_WIDGET(web_view_));
    static const GtkTargetEntry targets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_dest_set(window_, GTK_DEST_DEFAULT_ALL, targets, 1, GDK_ACTION_COPY);
    g_signal_connect(window_, "drag-data-received", G_CALLBACK(on_drag_data_received), this);
  }
}

GtkShellWindow::~GtkShellWindow() {
  if (engine_failure_source_ != 0) g_source_remove(engine_failure_source_);
  if (restore_source_ != 0) g_source_remove(restore_source_);
  if (content_) g_signal_handlers_disconnect_by_data(content_.get(), this);
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    if (web_view_ != nullptr) g_signal_handlers_disconnect_by_data(web_view_, this);
    gtk_widget_destroy(window_);
  }
}

void GtkShellWindow::open() {
  webkit_web_view_load_uri(web_view_, start_address_.c_str());
  if (settings_.visible) {
    gtk_widget_show_all(window_);
    if (settings_.focused) {
      gtk_widget_grab_focus(GTK_WIDGET(web_view_));
      gtk_window_present(GTK_WINDOW(window_));
    }
  }
}

std::string_view GtkShellWindow::page_address() const {
  if (web_view_ == nullptr) return {};
  const char* uri = webkit_web_view_get_uri(web_view_);
  return uri == nullptr ? std::string_view() : std::string_view(uri);
}

void GtkShellWindow::deliver_event(const std::string& event, const std::string& payload_json) {
  if (web_view_ == nullptr || !is_app_page(page_address(), app_origin(owner_.context()))) return;
  const std::string message =
      "{\"event\":" + json_quote(event) + ",\"payload\":" + payload_json + "}";
  // The message travels as an argument of the function, never spliced into its source. The
  // engine takes no ownership of the arguments: a floating reference handed to it is never
  // sunk, and every event's text would stay in the host for good.
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&builder, "{sv}", "message", g_variant_new_string(message.c_str()));
  GVariantPtr arguments(g_variant_ref_sink(g_variant_builder_end(&builder)));
  static const std::string body = std::string("window.dispatchEvent(new CustomEvent(") +
                                  json_quote(kHostEventName) + ", { detail: message }));";
  webkit_web_view_call_async_javascript_function(web_view_, body.c_str(), -1, arguments.get(),
                                                 nullptr, nullptr, nullptr, finish_event, nullptr);
}

void GtkShellWindow::finish_event(GObject* view, GAsyncResult* result, gpointer) {
  // The call's result (true or false from dispatchEvent) is dropped once it is there.
  GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(view), result, nullptr));
}

std::optional<std::string> GtkShellWindow::set_always_on_top(bool on_top) {
  if (window_ == nullptr) return "the window is closed";
    // GTK 3 honours keep-above only on X11 (XWayland included); elsewhere it would be ignored
    // silently, and the page would show a pin that does nothing.
#ifdef GDK_WINDOWING_X11
  if (GDK_IS_X11_DISPLAY(gtk_widget_get_display(window_))) {
    gtk_window_set_keep_above(GTK_WINDOW(window_), on_top);
    return std::nullopt;
  }
#endif
  return "keeping the window on top needs an X11 display (XWayland)";
}

std::string GtkShellWindow::query(std::string_view name) const {
  if (window_ == nullptr) return "null";
  GtkWindow* window = GTK_WINDOW(window_);
  GdkWindow* native = gtk_widget_get_window(window_);
  const int scale = gtk_widget_get_scale_factor(window_);
  const GdkWindowState state = native ? gdk_window_get_state(native) : GdkWindowState{};
  GdkDisplay* display = gtk_widget_get_display(window_);

  if (name == "scaleFactor") return std::to_string(scale);
  if (name == "innerPosition" || name == "outerPosition") {
    int x = 0, y = 0;
    if (native != nullptr && name == "innerPosition") gdk_window_get_origin(native, &x, &y);
    if (native != nullptr && name == "outerPosition") {
      GdkRectangle frame{};
      gdk_window_get_frame_extents(native, &frame);
      x = frame.x;
      y = frame.y;
    }
    return json_point(x * scale, y * scale);
  }
  if (name == "innerSize") {
    int width = native ? gdk_window_get_width(native) : 0;
    int height = native ? gdk_window_get_height(native) : 0;
    return json_size(width * scale, height * scale);
  }
  if (name == "outerSize") {
    GdkRectangle frame{};
    if (native != nullptr) gdk_window_get_frame_extents(native, &frame);
    return json_size(frame.width * scale, frame.height * scale);
  }
  if (name == "isMaximized") return json_bool(gtk_window_is_maximized(window));
  if (name == "isMinimized") return json_bool(state & GDK_WINDOW_STATE_ICONIFIED);
  if (name == "isFullscreen") return json_bool(state & GDK_WINDOW_STATE_FULLSCREEN);
  if (name == "isFocused") return json_bool(gtk_window_is_active(window));
  if (name == "isDecorated") return json_bool(gtk_window_get_decorated(window));
  if (name == "isResizable") return json_bool(gtk_window_get_resizable(window));
  if (name == "isVisible") return json_bool(gtk_widget_is_visible(window_));
  if (name == "title") {
    const char* title = gtk_window_get_title(window);
    return json_quote(title ? title : "");
  }
  if (name == "theme") return json_quote(prefers_dark_theme() ? "dark" : "light");
  if (name == "currentMonitor") {
    return json_monitor(native ? gdk_display_get_monitor_at_window(display, native) : nullptr);
  }
  if (name == "primaryMonitor") return json_monitor(gdk_display_get_primary_monitor(display));
  if (name == "availableMonitors") {
    std::string json = "[";
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
      if (i > 0) json += ",";
      json += json_monitor(gdk_display_get_monitor(display, i));
    }
    return json + "]";
  }
  return "null";
}

bool GtkShellWindow::may_navigate_to(const char* address) const {
  return address != nullptr && may_navigate(address, app_origin(owner_.context()), start_address_);
}

void GtkShellWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  window->restore_progressed_ = true;
  if (event != WEBKIT_LOAD_COMMITTED) return;
  // The bridge script announces itself in the document this load brings.
  window->awaiting_bridge_ = true;
  // A frame's inline content (about:srcdoc) is let through for every frame, since the engine does
  // not say which frame navigates; should the top frame take it, its page comes back.
  const std::string address(window->page_address());
  if (!may_show_in_top_frame(address, app_origin(window->owner_.context()),
                             window->start_address_)) {
    webkit_web_view_load_uri(view, window->start_address_.c_str());
  }
}

gboolean GtkShellWindow::on_message(WebKitUserContentManager*, JSCValue* value,
                                    WebKitScriptMessageReply* reply, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  // As bytes: a NUL in the text must not cut the message short. A string the engine cannot
  // convert (a lone surrogate where the bridge script did not escape it) comes as nothing.
  GBytesPtr bytes(jsc_value_is_string(value) ? jsc_value_to_string_as_bytes(value) : nullptr);
  std::string_view message;
  if (bytes) {
    gsize size = 0;
    const void* data = g_bytes_get_data(bytes.get(), &size);
    if (data != nullptr) message = std::string_view(static_cast<const char*>(data), size);
  }
  if (is_installed_notice(message, window->bridge_key_)) {
    window->bridge_installed();
    reply_with(reply, value, reply_text({true, "null"}));
    return TRUE;
  }
  // Bridge calls arrive on the main thread, so the window changes they ask for happen there.
  const Answer answer =
      answer_posted(message, window->bridge_key_, window->page_address(), window->bridge_services_);
  reply_with(reply, value, reply_text(answer));
  return TRUE;
}

void GtkShellWindow::reply_with(WebKitScriptMessageReply* reply, JSCValue* message,
                                const std::string& text) {
  GObjectPtr<JSCValue> result(jsc_value_new_string(jsc_value_get_context(message), text.c_str()));
  webkit_script_message_reply_return_value(reply, result.get());
}

void GtkShellWindow::bridge_installed() {
  if (awaiting_bridge_) {
    awaiting_bridge_ = false;
    restored();
    return;
  }
  // A new document with no load before it: a javascript: address replaced the page, its scripts
  // are gone, and nothing of the application would ever run again. The engine asks nobody before
  // following such an address, so the page comes back here instead.
  restore_start_page();
}

gboolean GtkShellWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Any frame: the web view never leaves the application's origin, whatever asks it to.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* address =
          webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (window->may_navigate_to(address)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      // What the web view cannot show would become a download: no file service.
      if (!webkit_response_policy_decision_is_mime_type_supported(
              WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void GtkShellWindow::on_drag_data_received(GtkWidget*, GdkDragContext*, gint, gint,
                                           GtkSelectionData* data, guint, guint, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  window->deliver_event("file-drop", dropped_paths(data));
}

void GtkShellWindow::on_destroy(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  window->window_ = nullptr;
  window->web_view_ = nullptr;
  window->owner_.window_destroyed();
}

}  // namespace horalia::shell
