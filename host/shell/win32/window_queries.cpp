// The page's read-only window queries, answered from Win32. The process is per-monitor aware, so
// every position and size the system gives is in physical pixels already.

#include <cstdio>
#include <vector>

#include <shellscalingapi.h>

#include "host/shell/bridge_router.hpp"
#include "host/shell/win32/system_theme.hpp"
#include "host/shell/win32/wide_text.hpp"
#include "host/shell/win32/window.hpp"

namespace horalia::shell::win32 {
namespace {

// 96 DPI is 1; 144 DPI is 1.5.
std::string json_scale(UINT dpi) {
  char text[32];
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI);
  return text;
}

std::string json_monitor(HMONITOR monitor) {
  if (monitor == nullptr) return "null";
  MONITORINFOEXW info{};
  info.cbSize = sizeof(info);
  if (!GetMonitorInfoW(monitor, &info)) return "null";
  UINT dpi_x = USER_DEFAULT_SCREEN_DPI;
  UINT dpi_y = USER_DEFAULT_SCREEN_DPI;
  if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y))) {
    dpi_x = USER_DEFAULT_SCREEN_DPI;
  }
  const RECT& area = info.rcMonitor;
  return "{\"name\":" + json_quote(to_utf8(info.szDevice)) +
         ",\"position\":" + json_point(area.left, area.top) +
         ",\"size\":" + json_size(area.right - area.left, area.bottom - area.top) +
         ",\"scaleFactor\":" + json_scale(dpi_x) + "}";
}

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  reinterpret_cast<std::vector<HMONITOR>*>(list)->push_back(monitor);
  return TRUE;
}

}  // namespace

std::string Win32ShellWindow::query(std::string_view name) const {
  if (window_ == nullptr) return "null";
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  RECT frame{};
  GetWindowRect(window_, &frame);
  if (name == "scaleFactor") return json_scale(GetDpiForWindow(window_));
  if (name == "innerPosition") {
    POINT origin{0, 0};
    ClientToScreen(window_, &origin);
    return json_point(origin.x, origin.y);
  }
  if (name == "outerPosition") return json_point(frame.left, frame.top);
  if (name == "innerSize") {
    RECT client{};
    GetClientRect(window_, &client);
    return json_size(client.right, client.bottom);
  }
  if (name == "outerSize") return json_size(frame.right - frame.left, frame.bottom - frame.top);
  if (name == "isMaximized") return json_bool(IsZoomed(window_));
  if (name == "isMinimized") return json_bool(IsIconic(window_));
  if (name == "isFullscreen") {
    // Full screen: no frame, and the whole monitor covered.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    return json_bool((style & WS_CAPTION) == 0 && EqualRect(&frame, &monitor.rcMonitor));
  }
  if (name == "isFocused") return json_bool(GetForegroundWindow() == window_);
  if (name == "isDecorated") return json_bool((style & WS_CAPTION) == WS_CAPTION);
  if (name == "isResizable") return json_bool((style & WS_THICKFRAME) != 0);
  if (name == "isVisible") return json_bool(IsWindowVisible(window_));
  if (name == "title") {
    std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    title.resize(static_cast<std::size_t>(
        GetWindowTextW(window_, title.data(), static_cast<int>(title.size()))));
    return json_quote(to_utf8(title));
  }
  if (name == "theme") {
    return json_quote(settings_.theme.value_or(system_theme()) == Theme::dark ? "dark" : "light");
  }
  if (name == "currentMonitor") {
    return json_monitor(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST));
  }
  if (name == "primaryMonitor") {
    return json_monitor(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  }
  if (name == "availableMonitors") {
    std::vector<HMONITOR> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&monitors));
    std::string json = "[";
    for (std::size_t i = 0; i < monitors.size(); ++i) {
      if (i > 0) json += ",";
      json += json_monitor(monitors[i]);
    }
    return json + "]";
  }
  return "null";
}

}  // namespace horalia::shell::win32
