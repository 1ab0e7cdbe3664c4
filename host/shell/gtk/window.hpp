#pragma once

// One top-level GTK window with its WebKit web view, the page's end of the host bridge.

#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/context/context.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/engine_failure_budget.hpp"
#include "host/shell/gtk/gobject_ptr.hpp"
#include "host/shell/shell.hpp"
#include "host/shell/shell_core.hpp"

namespace horalia::shell {

// What a window needs of the application that owns it, beyond what every backend's needs: the
// web context all its views share.
class GtkWindowOwner : public WindowOwner {
 public:
  virtual WebKitWebContext* web_context() const = 0;
};

class GtkShellWindow final : public BridgeWindow {
 public:
  GtkShellWindow(const WindowSettings& settings, GtkWindowOwner& owner);
  ~GtkShellWindow() override;
  GtkShellWindow(const GtkShellWindow&) = delete;
  GtkShellWindow& operator=(const GtkShellWindow&) = delete;

  const std::string& label() const { return settings_.label; }

  // Shows the window and starts loading its page.
  void open();

  // Hands an event to the page, if the page is of the application's own origin.
  void deliver_event(const std::string& event, const std::string& payload_json);

  std::optional<std::string> set_always_on_top(bool on_top) override;
  std::string query(std::string_view name) const override;

 private:
  static gboolean on_message(WebKitUserContentManager* manager, JSCValue* value,
                             WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* drag, gint x, gint y,
                                    GtkSelectionData* data, guint info, guint time, gpointer self);
  static void on_destroy(GtkWidget* widget, gpointer self);
  static void finish_event(GObject* view, GAsyncResult* result, gpointer);
  static void reply_with(WebKitScriptMessageReply* reply, JSCValue* message,
                         const std::string& text);
  // The bridge script has been installed in a new document of the top frame.
  void bridge_installed();

  // The start page brought back after a document replaced it (window_restore.cpp): loaded again
  // until a load of it commits and its document announces the bridge, whatever the replacing
  // document does to stop those loads.
  void restore_start_page();
  void restored();
  void try_restoring();
  void restore_failed();
  void arm_restore_timer(guint delay_ms);
  static gboolean on_load_failed(WebKitWebView* view, WebKitLoadEvent event, gchar* address,
                                 GError* error, gpointer self);
  static gboolean on_restore_timer(gpointer self);

  // The web engine's processes (window_engine.cpp): a page whose process died starts afresh,
  // one that keeps dying gives way to a plain message, and closing ends them at once.
  void watch_web_process();
  static void on_web_process_terminated(WebKitWebView* view,
                                        WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean show_engine_failure(gpointer self);
  static void on_closing(GtkWidget* widget, gpointer self);

  bool may_navigate_to(const char* address) const;
  // What the web view shows now: the view's own text, valid until its address changes.
  std::string_view page_address() const;

  WindowSettings settings_;
  GtkWindowOwner& owner_;
  std::string start_address_;
  std::string bridge_key_;          // see answer_posted
  BridgeServices bridge_services_;  // made once: the owner outlives its windows
  bool awaiting_bridge_ = false;    // a load has committed whose document has not announced itself
  GObjectPtr<WebKitUserContentManager> content_;
  GtkWidget* window_ = nullptr;        // owned by GTK until its "destroy"
  WebKitWebView* web_view_ = nullptr;  // owned by window_
  EngineFailureBudget engine_failures_;
  guint engine_failure_source_ = 0;
  bool restoring_ = false;           // the start page is being brought back
  bool restore_progressed_ = false;  // the latest load of it has started
  bool restore_retry_due_ = false;   // the timer retries at once rather than checking progress
  bool fresh_process_started_ = false;
  guint restore_delay_ms_ = 0;  // how long a load of it may take to start
  guint restore_source_ = 0;
};

}  // namespace horalia::shell
