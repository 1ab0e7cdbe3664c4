#pragma once

// One top-level Win32 window with its web engine, the page's end of the host bridge.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <windows.h>

#include <shellapi.h>

#include "host/context/context.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/engine_failure_budget.hpp"
#include "host/shell/shell.hpp"
#include "host/shell/shell_core.hpp"
#include "host/shell/win32/engine.hpp"

namespace horalia::shell::win32 {

// The window class every window of the application is made from (registered by the app).
inline constexpr const wchar_t* kWindowClass = L"HoraliaWindow";

// What a window needs of the application that owns it, beyond what every backend's needs: the
// engine runtime, and where a failed start goes.
class Win32WindowOwner : public WindowOwner {
 public:
  virtual EngineRuntime& runtime() = 0;
  // A window could not make its web view: the run ends with this error.
  virtual void start_failed(const std::string& diagnostic) = 0;
};

class Win32ShellWindow final : public BridgeWindow, public EngineClient {
 public:
  Win32ShellWindow(const WindowSettings& settings, Win32WindowOwner& owner);
  ~Win32ShellWindow() override;
  Win32ShellWindow(const Win32ShellWindow&) = delete;
  Win32ShellWindow& operator=(const Win32ShellWindow&) = delete;

  // The procedure of kWindowClass.
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  const std::string& label() const { return settings_.label; }

  // Makes the window and starts its web view; shows it. An error text if the window cannot be
  // made.
  std::optional<std::string> open();

  // Hands an event to the page, if the page is of the application's own origin.
  void deliver_event(const std::string& event, const std::string& payload_json);

  // BridgeWindow
  std::optional<std::string> set_always_on_top(bool on_top) override;
  std::string query(std::string_view name) const override;  // window_queries.cpp

  // EngineClient
  void engine_ready() override;
  void engine_failed(const std::string& diagnostic) override;
  std::string message_received(const PageMessage& message) override;
  ServedResource resource_requested(std::string_view address) override;
  bool navigation_starting(std::string_view address, bool top_frame) override;
  bool script_dialog_accepted(ScriptDialog dialog) override;
  bool permission_granted(PagePermission permission) override;
  void process_ended(ProcessEnd end) override;  // window_engine.cpp
  void page_unresponsive() override;            // window_engine.cpp
  void top_navigation_completed(bool succeeded) override;
  bool key_pressed(const KeyPress& key) override;
  void zoom_changed(double factor) override;

 private:
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  DWORD style() const;
  DWORD ex_style() const;
  void fit_client_to_dpi();
  void cover_monitor();
  void fit_engine();
  void follow_system_theme();
  void take_dropped_files(HDROP drop);
  void bridge_installed();
  // Loads the start page and awaits its document's bridge.
  void load_start_page();
  void set_zoom(double level);
  void minimised_changed(bool minimised);

  // The web engine (window_engine.cpp): made at open, made anew when its own process ends, and
  // replaced by a plain message when the page's processes keep ending.
  void start_engine();
  void restart_engine();
  // The page cannot come back: says why on standard error and shows a message instead.
  void give_up_engine(std::string reason);
  void paint_engine_failure();
  void fill_background(HDC context) const;

  WindowSettings settings_;
  Win32WindowOwner& owner_;
  std::string origin_;
  std::string start_address_;
  std::string bridge_key_;          // see answer_posted
  BridgeServices bridge_services_;  // made once: the owner outlives its windows
  std::string page_address_;        // the top frame's document, as last let through
  // A top-frame navigation was let through and its document has not yet announced the bridge.
  bool awaiting_bridge_ = false;
  // How long the next retry of the start page waits while documents keep stopping it: none at
  // first, then doubling, so that a page stopping every load cannot keep the host busy.
  std::chrono::milliseconds start_page_retry_delay_{0};
  HWND window_ = nullptr;  // owned by the system until WM_NCDESTROY
  std::unique_ptr<Engine> engine_;
  bool engine_started_ = false;  // once ready, a later failure is no start-up failure
  bool engine_given_up_ = false;
  EngineFailureBudget engine_failures_;
  std::string give_up_reason_;  // what give_up_engine says, once posted
  // While the page's renderer does not answer: its first and latest report.
  std::optional<std::chrono::steady_clock::time_point> hang_start_;
  std::optional<std::chrono::steady_clock::time_point> hang_last_;
  double zoom_level_ = 1.0;  // the page's zoom, as last set: one of the zoom steps
  bool minimised_ = false;
};

}  // namespace horalia::shell::win32
