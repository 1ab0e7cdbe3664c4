#pragma once

// The picture inside a Windows icon file, as raw pixels.

#include <cstdint>
#include <span>
#include <vector>

namespace horalia::build {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, straight (not premultiplied) alpha
};

// The PNG-stored image of the icon file `ico` (the largest, if it holds several). Throws if the
// file is not an icon file or holds no PNG image.
std::span<const std::uint8_t> png_in_icon(std::span<const std::uint8_t> ico);

// Decodes any PNG to 8-bit RGBA. Throws on a damaged file.
RgbaImage decode_png(std::span<const std::uint8_t> png);

}  // namespace horalia::build
