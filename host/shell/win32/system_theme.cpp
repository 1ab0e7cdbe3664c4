#include "host/shell/win32/system_theme.hpp"

#include <dwmapi.h>

namespace horalia::shell::win32 {
namespace {

// Windows 10 20H1 and later; older headers lack the name.
constexpr DWORD kUseImmersiveDarkMode = 20;

}  // namespace

Theme system_theme() {
  DWORD light = 1;
  DWORD size = sizeof(light);
  const LSTATUS status = RegGetValueW(
      HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
      L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
  return status == ERROR_SUCCESS && light == 0 ? Theme::dark : Theme::light;
}

void apply_title_bar_theme(HWND window, std::optional<Theme> chosen) {
  const BOOL dark = chosen.value_or(system_theme()) == Theme::dark;
  // Systems before that release keep their light title bar.
  DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark));
}

}  // namespace horalia::shell::win32
