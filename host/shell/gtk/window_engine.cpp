// A window's web engine processes: the page's process may die (killed, crashed, out of memory);
// the window must never be left frozen on it, and closing the window must not wait for it.

#include <cstdio>

#include "host/shell/engine_failure_budget.hpp"
#include "host/shell/gtk/window.hpp"
#include "host/shell/gtk/window_background.hpp"

namespace horalia::shell {

void GtkShellWindow::watch_web_process() {
  g_signal_connect(web_view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   this);
}

void GtkShellWindow::on_web_process_terminated(WebKitWebView* view,
                                               WebKitWebProcessTerminationReason reason,
                                               gpointer self) {
  // Our own doing, on closing.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  auto* window = static_cast<GtkShellWindow*>(self);
  if (window->engine_failures_.spent_by_end(EngineFailureBudget::Clock::now())) {
    // The view goes away, which is not to happen inside its own signal.
    if (window->engine_failure_source_ == 0) {
      window->engine_failure_source_ = g_idle_add(show_engine_failure, window);
    }
    return;
  }
  // The screen starts afresh, as at start-up, in a new process.
  webkit_web_view_load_uri(view, window->start_address_.c_str());
}

gboolean GtkShellWindow::show_engine_failure(gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  window->engine_failure_source_ = 0;
  if (window->window_ == nullptr || window->web_view_ == nullptr) return G_SOURCE_REMOVE;
  std::fputs(give_up_line(window->engine_failures_.give_up_reason()).c_str(), stderr);
  std::fflush(stderr);
  g_signal_handlers_disconnect_by_data(window->web_view_, window);
  // Whatever the window does for the view (its zoom keys) goes with it.
  g_signal_handlers_disconnect_by_data(window->window_, window->web_view_);
  gtk_widget_destroy(GTK_WIDGET(window->web_view_));
  window->web_view_ = nullptr;
  show_toolkit_background(window->window_);
  GtkWidget* message = gtk_label_new(kEngineFailureText);
  gtk_label_set_justify(GTK_LABEL(message), GTK_JUSTIFY_CENTER);
  gtk_label_set_line_wrap(GTK_LABEL(message), TRUE);
  gtk_container_add(GTK_CONTAINER(window->window_), message);
  gtk_widget_show(message);
  return G_SOURCE_REMOVE;
}

void GtkShellWindow::on_closing(GtkWidget*, gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  // A web process busy with a flood of calls would notice the closed connection only seconds
  // later; nothing of the page is kept, so it is ended now.
  if (window->web_view_ != nullptr) webkit_web_view_terminate_web_process(window->web_view_);
}

}  // namespace horalia::shell
