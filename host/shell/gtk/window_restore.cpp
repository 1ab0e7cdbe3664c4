// Bringing the start page back after a document replaced it. The replacing document's script
// still runs while the start page loads, and window.stop() there cancels that load, often before
// the engine reports anything of it. So a load that has not started in a while, or that failed,
// is tried again; a document that cancels one loses its web process, where nothing of it can run.

#include <algorithm>

#include "host/shell/gtk/window.hpp"

namespace horalia::shell {
namespace {

// How long a load may take to start, at first: doubled with each attempt, so a busy computer
// gets time enough and a document that cancels loads costs no more than a few a second.
constexpr guint kFirstStartDelayMs = 250;
constexpr guint kLongestStartDelayMs = 4000;
// Between a failed load and the next.
constexpr guint kRetryDelayMs = 50;

}  // namespace

void GtkShellWindow::restore_start_page() {
  if (!restoring_) {
    restoring_ = true;
    fresh_process_started_ = false;
    restore_delay_ms_ = kFirstStartDelayMs;
  }
  try_restoring();
}

void GtkShellWindow::try_restoring() {
  if (web_view_ == nullptr) return;
  restore_progressed_ = false;
  webkit_web_view_load_uri(web_view_, start_address_.c_str());
  restore_retry_due_ = false;
  arm_restore_timer(restore_delay_ms_);
}

void GtkShellWindow::restored() {
  restoring_ = false;
  if (restore_source_ != 0) {
    g_source_remove(restore_source_);
    restore_source_ = 0;
  }
}

void GtkShellWindow::arm_restore_timer(guint delay_ms) {
  if (restore_source_ != 0) g_source_remove(restore_source_);
  restore_source_ = g_timeout_add(delay_ms, on_restore_timer, this);
}

void GtkShellWindow::restore_failed() {
  if (web_view_ == nullptr) return;
  restore_delay_ms_ = std::min(restore_delay_ms_ * 2, kLongestStartDelayMs);
  if (!fresh_process_started_) {
    fresh_process_started_ = true;
    // Ended by the host's own call, which the process watch lets pass without a reload.
    webkit_web_view_terminate_web_process(web_view_);
  }
  try_restoring();
}

gboolean GtkShellWindow::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*,
                                        gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  if (window->restoring_) {
    window->restore_retry_due_ = true;
    window->arm_restore_timer(kRetryDelayMs);
  }
  return FALSE;
}

gboolean GtkShellWindow::on_restore_timer(gpointer self) {
  auto* window = static_cast<GtkShellWindow*>(self);
  window->restore_source_ = 0;
  if (!window->restoring_) return G_SOURCE_REMOVE;
  if (window->restore_retry_due_ || !window->restore_progressed_) {
    window->restore_failed();
  } else {
    // Under way: the engine reports how it ends; checked again meanwhile all the same.
    window->restore_progressed_ = false;
    window->arm_restore_timer(window->restore_delay_ms_);
  }
  return G_SOURCE_REMOVE;
}

}  // namespace horalia::shell
