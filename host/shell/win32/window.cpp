#include "host/shell/win32/window.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <shellapi.h>
#include <shlwapi.h>

#include "host/shell/bridge_script.hpp"
#include "host/shell/navigation_rule.hpp"
#include "host/shell/win32/asset_response.hpp"
#include "host/shell/win32/dpi.hpp"
#include "host/shell/win32/page_channel.hpp"
#include "host/shell/win32/system_theme.hpp"
#include "host/shell/win32/wide_text.hpp"
#include "host/shell/zoom_steps.hpp"

namespace horalia::shell::win32 {
namespace {

// The timer that loads the start page again after a document stopped it.
constexpr UINT_PTR kStartPageRetryTimer = 1;
constexpr std::chrono::milliseconds kFirstStartPageRetryDelay{50};
constexpr std::chrono::milliseconds kLongestStartPageRetryDelay{4000};

Answer refusal(std::string_view reason) { return {false, json_quote(reason)}; }

std::string file_drop_payload(const std::vector<std::string>& paths) {
  std::string json = "{\"paths\":[";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) json += ",";
    json += json_quote(paths[i]);
  }
  return json + "]}";
}

// The local path of a file: address, if it names one.
std::optional<std::string> file_path(std::string_view address) {
  const auto wide = to_wide(address);
  if (!wide) return std::nullopt;
  std::wstring path(MAX_PATH * 4, L'\0');
  DWORD length = static_cast<DWORD>(path.size());
  if (FAILED(PathCreateFromUrlW(wide->c_str(), path.data(), &length, 0))) return std::nullopt;
  path.resize(length);
  return to_utf8(path);
}

}  // namespace

Win32ShellWindow::Win32ShellWindow(const WindowSettings& settings, Win32WindowOwner& owner)
    : settings_(settings),
      owner_(owner),
      origin_(app_origin(owner.context())),
      start_address_(start_address(owner.context(), settings)),
      bridge_key_(new_bridge_key()),
      bridge_services_(bridge_services(owner)) {}

Win32ShellWindow::~Win32ShellWindow() {
  if (engine_) engine_->close();
  engine_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
}

DWORD Win32ShellWindow::style() const {
  DWORD style = settings_.decorated ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU : WS_POPUP;
  if (settings_.resizable) style |= WS_THICKFRAME;
  if (settings_.resizable && settings_.maximizable) style |= WS_MAXIMIZEBOX;
  if (settings_.minimizable) style |= WS_MINIMIZEBOX;
  return style | WS_CLIPCHILDREN;
}

DWORD Win32ShellWindow::ex_style() const {
  DWORD ex_style = WS_EX_APPWINDOW;
  if (settings_.skip_taskbar) ex_style = WS_EX_TOOLWINDOW;
  if (settings_.always_on_top) ex_style |= WS_EX_TOPMOST;
  if (settings_.host_takes_file_drops) ex_style |= WS_EX_ACCEPTFILES;
  return ex_style;
}

std::optional<std::string> Win32ShellWindow::open() {
  const auto title = to_wide(settings_.title);
  if (!title) return "the window title is not valid Unicode text";
  // Sized for the system's DPI first; the monitor the system puts it on is known only once it
  // exists (fit_client_to_dpi).
  const SIZE size = window_size_for_client(settings_.size, style(), ex_style(), GetDpiForSystem());
  int x = CW_USEDEFAULT;
  int y = CW_USEDEFAULT;
  if (settings_.position) {
    x = settings_.position->x;
    y = settings_.position->y;
  }
  window_ = CreateWindowExW(ex_style(), kWindowClass, title->c_str(), style(), x, y, size.cx,
                            size.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) {
    return "the window could not be created (error " + std::to_string(GetLastError()) + ")";
  }
  fit_client_to_dpi();
  if (settings_.centered) {
    RECT frame{};
    GetWindowRect(window_, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    SetWindowPos(window_, nullptr,
                 work.left + (work.right - work.left - (frame.right - frame.left)) / 2,
                 work.top + (work.bottom - work.top - (frame.bottom - frame.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!settings_.closable) {
    EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  }
  if (settings_.content_protected) SetWindowDisplayAffinity(window_, WDA_EXCLUDEFROMCAPTURE);
  if (settings_.fullscreen) cover_monitor();
  // The settings only macOS honours (title-bar style, hidden title, first click, tabbing group)
  // have no meaning here.
  follow_system_theme();
  start_engine();
  if (settings_.visible) {
    int show = settings_.focused ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE;
    if (settings_.maximized && !settings_.fullscreen) show = SW_SHOWMAXIMIZED;
    ShowWindow(window_, show);
    UpdateWindow(window_);
    if (settings_.focused) SetForegroundWindow(window_);
  }
  return std::nullopt;
}

void Win32ShellWindow::fit_client_to_dpi() {
  const UINT dpi = GetDpiForWindow(window_);
  if (dpi == GetDpiForSystem()) return;
  const SIZE size = window_size_for_client(settings_.size, style(), ex_style(), dpi);
  SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ShellWindow::cover_monitor() {
  // Full screen: no frame, the whole monitor the window is on.
  SetWindowLongPtrW(window_, GWL_STYLE,
                    static_cast<LONG_PTR>((style() & ~(WS_CAPTION | WS_THICKFRAME)) | WS_POPUP));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcMonitor;
  SetWindowPos(window_, nullptr, area.left, area.top, area.right - area.left,
               area.bottom - area.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Win32ShellWindow::fit_engine() {
  if (!engine_ || window_ == nullptr) return;
  RECT client{};
  GetClientRect(window_, &client);
  engine_->set_bounds(client);
}

void Win32ShellWindow::follow_system_theme() { apply_title_bar_theme(window_, settings_.theme); }

void Win32ShellWindow::minimised_changed(bool minimised) {
  if (minimised == minimised_) return;
  minimised_ = minimised;
  if (engine_ && engine_started_) engine_->set_visible(!minimised);
}

void Win32ShellWindow::deliver_event(const std::string& event, const std::string& payload_json) {
  if (!engine_ || !engine_started_ || !is_app_page(page_address_, origin_)) return;
  const std::string detail =
      "{\"event\":" + json_quote(event) + ",\"payload\":" + payload_json + "}";
  engine_->post_to_page(event_message(detail));
}

std::optional<std::string> Win32ShellWindow::set_always_on_top(bool on_top) {
  if (window_ == nullptr) return "the window is closed";
  if (!SetWindowPos(window_, on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
    return "the window system refused (error " + std::to_string(GetLastError()) + ")";
  }
  return std::nullopt;
}

void Win32ShellWindow::engine_ready() {
  engine_started_ = true;
  fit_engine();
  if (minimised_) engine_->set_visible(false);
  // A view made anew keeps the zoom the user chose.
  if (zoom_level_ != kDefaultZoomLevel) engine_->set_zoom(zoom_level_);
  load_start_page();
  if (settings_.focused && GetForegroundWindow() == window_) engine_->focus();
}

void Win32ShellWindow::engine_failed(const std::string& diagnostic) {
  if (!engine_started_) {
    owner_.start_failed("the web view could not be created: " + diagnostic);
    return;
  }
  // Made anew after its process ended, and failed: the page cannot come back.
  give_up_reason_ =
      "the web engine could not be made again after its process ended (" + diagnostic + ")";
  PostMessageW(window_, WM_APP, 0, 0);
}

std::string Win32ShellWindow::message_received(const PageMessage& message) {
  if (!message.top_frame) {
    return reply_message(
        "",
        reply_text(refusal("the host bridge serves only the top frame of pages of " + origin_)));
  }
  if (message.text == drop_notice(bridge_key_)) {
    if (settings_.host_takes_file_drops)
      deliver_event("file-drop", file_drop_payload(message.files));
    return reply_message("", reply_text({true, "null"}));
  }
  const auto call = posted_call(message.text);
  if (!call) return reply_message("", reply_text(refusal("the bridge message is not a call")));
  if (is_installed_notice(call->text, bridge_key_)) {
    bridge_installed();
    return reply_message(call->number, reply_text({true, "null"}));
  }
  // Messages arrive through the message loop on the window's thread, so the window changes they
  // ask for happen there. The sender's address is the engine's, never the message's own word.
  const Answer answer = answer_posted(call->text, bridge_key_, message.source, bridge_services_);
  return reply_message(call->number, reply_text(answer));
}

ServedResource Win32ShellWindow::resource_requested(std::string_view address) {
  return asset_response(owner_.context().assets, origin_, address);
}

bool Win32ShellWindow::navigation_starting(std::string_view address, bool top_frame) {
  if (!top_frame) return may_navigate(address, origin_, start_address_);
  if (settings_.host_takes_file_drops && address.starts_with("file:")) {
    // A file dropped on the view: the page stays, the host reports the file.
    if (auto path = file_path(address)) deliver_event("file-drop", file_drop_payload({*path}));
    return false;
  }
  if (!may_show_in_top_frame(address, origin_, start_address_)) return false;
  page_address_ = std::string(address);
  // The bridge script announces itself in the document this navigation brings.
  awaiting_bridge_ = true;
  return true;
}

void Win32ShellWindow::bridge_installed() {
  if (awaiting_bridge_) {
    awaiting_bridge_ = false;
    start_page_retry_delay_ = std::chrono::milliseconds{0};
    KillTimer(window_, kStartPageRetryTimer);
    return;
  }
  // A new document with no navigation let through before it: a javascript: address replaced the
  // page, its scripts are gone, and nothing of the application would ever run again. Such an
  // address need not pass navigation_starting, so the page comes back here instead.
  load_start_page();
}

void Win32ShellWindow::load_start_page() {
  if (!engine_) return;
  awaiting_bridge_ = true;
  engine_->navigate(start_address_);
}

void Win32ShellWindow::top_navigation_completed(bool succeeded) {
  // A document that stops the navigation taking its place (window.stop() in the document of a
  // javascript: address) stays, and so would the window's wait for the page: until a document
  // of the application has announced its bridge, the start page is loaded again.
  if (succeeded || !awaiting_bridge_) return;
  if (start_page_retry_delay_.count() == 0) {
    start_page_retry_delay_ = kFirstStartPageRetryDelay;
    load_start_page();
    return;
  }
  SetTimer(window_, kStartPageRetryTimer, static_cast<UINT>(start_page_retry_delay_.count()),
           nullptr);
  start_page_retry_delay_ = std::min(start_page_retry_delay_ * 2, kLongestStartPageRetryDelay);
}

bool Win32ShellWindow::key_pressed(const KeyPress& key) {
  // Ctrl with Alt is AltGr, which types characters on many layouts; Shift may be held, as plus
  // is a shifted key on some.
  if (!key.control || key.alt) return false;
  switch (key.virtual_key) {
    case VK_OEM_PLUS:
    case VK_ADD:
      set_zoom(next_zoom_level(zoom_level_, 1));
      return true;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
      set_zoom(next_zoom_level(zoom_level_, -1));
      return true;
    case '0':
    case VK_NUMPAD0:
      set_zoom(kDefaultZoomLevel);
      return true;
    default:
      return false;
  }
}

void Win32ShellWindow::zoom_changed(double factor) {
  // The engine's own zooming (Ctrl+wheel) goes in steps of its own; the window's are those of
  // the keys.
  if (is_zoom_level(factor)) {
    zoom_level_ = factor;
    return;
  }
  set_zoom(snapped_zoom_level(factor, zoom_level_));
}

void Win32ShellWindow::set_zoom(double level) {
  zoom_level_ = level;
  if (engine_ && engine_started_) engine_->set_zoom(level);
}

bool Win32ShellWindow::script_dialog_accepted(ScriptDialog dialog) {
  // Answered at once, as if dismissed; leaving is always allowed, so that nothing holds the
  // window on a page, nor keeps it from coming back to the start page.
  return dialog == ScriptDialog::leave_page;
}

bool Win32ShellWindow::permission_granted(PagePermission) {
  // No device, location, notification or clipboard-reading service for any page.
  return false;
}

void Win32ShellWindow::take_dropped_files(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring path(length + 1, L'\0');
    DragQueryFileW(drop, i, path.data(), length + 1);
    path.resize(length);
    paths.push_back(to_utf8(path));
  }
  DragFinish(drop);
  deliver_event("file-drop", file_drop_payload(paths));
}

LRESULT CALLBACK Win32ShellWindow::procedure(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    auto* self = static_cast<Win32ShellWindow*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32ShellWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->owner_.window_destroyed();
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->handle(message, wparam, lparam);
}

LRESULT Win32ShellWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      const UINT dpi = GetDpiForWindow(window_);
      const SIZE least = window_size_for_client(settings_.min_size, style(), ex_style(), dpi);
      limits->ptMinTrackSize = POINT{least.cx, least.cy};
      if (settings_.max_size) {
        const SIZE most = window_size_for_client(*settings_.max_size, style(), ex_style(), dpi);
        limits->ptMaxTrackSize = POINT{most.cx, most.cy};
      }
      return 0;
    }
    case WM_DPICHANGED: {
      // The system's suggestion keeps the window's size in device-independent pixels.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SIZE:
      minimised_changed(wparam == SIZE_MINIMIZED);
      if (!minimised_) fit_engine();
      return 0;
    case WM_MOVE:
    case WM_MOVING:
      if (engine_ && engine_started_) engine_->parent_moved();
      break;
    case WM_SETFOCUS:
      if (engine_ && engine_started_) engine_->focus();
      return 0;
    case WM_SETTINGCHANGE:
      if (lparam != 0 &&
          std::wstring_view(reinterpret_cast<const wchar_t*>(lparam)) == L"ImmersiveColorSet") {
        follow_system_theme();
        // The frame keeps its old colours until it is drawn again.
        SetWindowPos(window_, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
      }
      break;
    case WM_DROPFILES:
      take_dropped_files(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_ERASEBKGND:
      // Each window's own configured background until the page's first frame, so that nothing
      // flashes white; the class has no brush, since windows may differ.
      fill_background(reinterpret_cast<HDC>(wparam));
      return 1;
    case WM_PAINT:
      if (engine_given_up_) {
        paint_engine_failure();
        return 0;
      }
      break;
    case WM_TIMER:
      if (wparam != kStartPageRetryTimer) break;
      KillTimer(window_, kStartPageRetryTimer);
      if (awaiting_bridge_) load_start_page();
      return 0;
    case WM_APP:
      give_up_engine(give_up_reason_);
      return 0;
    case WM_APP + 1:
      restart_engine();
      return 0;
    case WM_DESTROY:
      if (engine_) engine_->close();
      engine_.reset();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace horalia::shell::win32
