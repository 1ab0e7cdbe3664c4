#pragma once

// The icon given to every window that names none of its own: raw pixels compiled in.

#include <cstdint>
#include <span>

namespace horalia {

struct WindowIcon {
  int width;
  int height;
  std::span<const std::uint8_t>
      rgba;  // width * height * 4 bytes, rows top to bottom, straight alpha
};

// 256 by 256 pixels decoded at build time from icons/icon.ico (target horalia_window_icon).
WindowIcon default_window_icon();

}  // namespace horalia
