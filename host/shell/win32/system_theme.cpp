#include "host/shell/win32/system_theme.hpp"

#include <dwmapi.h>

namespace horalia::shell::win32 {
namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE: 20 from Windows 10 build 18985 (20H1) on; the builds of
// Windows 10 before it took the same attribute as 19. Older headers lack the name.
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr DWORD kUseImmersiveDarkModeBefore20H1 = 19;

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
  // Systems older still keep their light title bar.
  if (FAILED(DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof(dark)))) {
    DwmSetWindowAttribute(window, kUseImmersiveDarkModeBefore20H1, &dark, sizeof(dark));
  }
}

}  // namespace horalia::shell::win32
