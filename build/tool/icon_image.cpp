/*
 * Picks the largest PNG out of a Windows icon's bytes and decodes it with libpng into raw RGBA.
 * The first step returns a view into the caller's buffer, which must live until the second has
 * read it. Input that either step rejects ends in a std::runtime_error.
 */
#include "icon_image.hpp"

#include <png.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace horalia::build {
namespace {

constexpr std::uint8_t k_png_signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Little-endian, so the last byte is taken first: bytes 00 01 with size 2 give 1, then 1 * 256 + 0
// = 256. It does no bounds check; callers compare lengths beforehand.
std::uint32_t read_le(std::span<const std::uint8_t> bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// The icon directory's width and height bytes say 0 for 256.
int icon_size(std::uint8_t stored) { return stored == 0 ? 256 : stored; }

// Ties libpng's read state to a scope, so it is also released when decode_png throws. Copying is
// disabled because two destructors would free the same state.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
};

}  // namespace

std::span<const std::uint8_t> png_in_icon(std::span<const std::uint8_t> ico) {
  constexpr std::size_t k_header = 6;
  constexpr std::size_t k_entry = 16;
  if (ico.size() < k_header || read_le(ico, 0, 2) != 0 || read_le(ico, 2, 2) != 1)
    throw std::runtime_error("not an icon file");
  const std::size_t count = read_le(ico, 4, 2);
  // Three entries need 6 + 3 * 16 = 54 bytes. Past this test, all directory reads in the loop are
  // within the file.
  if (ico.size() < k_header + count * k_entry)
    throw std::runtime_error("icon directory is cut short");

  std::span<const std::uint8_t> best;
  int best_size = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = k_header + i * k_entry;
    const std::size_t size = read_le(ico, entry + 8, 4);
    const std::size_t offset = read_le(ico, entry + 12, 4);
    // Testing the offset first keeps the subtraction from wrapping, and subtracting avoids a sum
    // of offset and size that could overflow.
    if (offset > ico.size() || size > ico.size() - offset)
      throw std::runtime_error("icon image " + std::to_string(i) + " lies outside the file");
    const std::span<const std::uint8_t> data = ico.subspan(offset, size);
    const bool is_png =
        data.size() >= sizeof k_png_signature &&
        std::equal(std::begin(k_png_signature), std::end(k_png_signature), data.begin());
    const int pixels = icon_size(ico[entry]) * icon_size(ico[entry + 1]);
    // Entries stored in another format are passed over. The strict comparison keeps the first of
    // several equally large images.
    if (is_png && pixels > best_size) {
      best = data;
      best_size = pixels;
    }
  }
  if (best.empty()) throw std::runtime_error("the icon file holds no PNG image");
  return best;
}

RgbaImage decode_png(std::span<const std::uint8_t> png) {
  PngImage reader;
  png_image& image = reader.image;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    throw std::runtime_error(std::string("cannot read the PNG: ") + image.message);
  // 8-bit sRGB output: libpng keeps straight alpha and leaves the stored values as they are.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  // The size macro depends on the format, so the format has to be set before this. With four bytes
  // per pixel, a 16 by 16 image needs 1024.
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, top to bottom, which is the layout the buffer was
  // sized for.
  if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr))
    throw std::runtime_error(std::string("cannot decode the PNG: ") + image.message);
  return out;
}

}  // namespace horalia::build
