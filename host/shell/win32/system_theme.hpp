#pragma once

#include <optional>

#include <windows.h>

#include "host/context/context.hpp"

namespace horalia::shell::win32 {

// The user's app mode in the system's colour settings; light where none is recorded.
Theme system_theme();

// Gives `window` a light or dark title bar: `chosen`, or the system's setting when none is chosen.
void apply_title_bar_theme(HWND window, std::optional<Theme> chosen);

}  // namespace horalia::shell::win32
