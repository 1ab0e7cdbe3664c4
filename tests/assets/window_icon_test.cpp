// The compiled-in window icon against an independent decode of icons/icon.ico by ImageMagick.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/context/window_icon.hpp"
#include "test_files.hpp"

namespace horalia {
namespace {

struct PipeCloser {
  void operator()(FILE* pipe) const { pclose(pipe); }
};

// Every pixel of the icon file's first image, 8 bits per channel, rows top to bottom.
std::vector<std::uint8_t> decode_with_image_magick() {
  const std::string command =
      std::string("'") + HORALIA_CONVERT + "' '" + HORALIA_ICON_ICO + "[0]' -depth 8 rgba:-";
  std::unique_ptr<FILE, PipeCloser> pipe{popen(command.c_str(), "r")};
  if (!pipe) return {};
  std::vector<std::uint8_t> pixels;
  std::uint8_t buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    pixels.insert(pixels.end(), buffer, buffer + n);
  return pixels;
}

const std::uint8_t* pixel(const WindowIcon& icon, int x, int y) {
  return icon.rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.width) +
                             static_cast<std::size_t>(x)) *
                                4;
}

TEST(WindowIcon, Is256By256StraightRgba) {
  const WindowIcon icon = default_window_icon();
  EXPECT_EQ(icon.width, 256);
  EXPECT_EQ(icon.height, 256);
  EXPECT_EQ(icon.rgba.size(), 262'144u);
}

TEST(WindowIcon, PixelsEqualTheDecodedIconFile) {
  const WindowIcon icon = default_window_icon();
  const std::vector<std::uint8_t> expected = decode_with_image_magick();
  ASSERT_EQ(expected.size(), 262'144u);
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), expected.begin(), expected.end()));
}

TEST(WindowIcon, RowsRunTopToBottomOnARoundedSquare) {
  const WindowIcon icon = default_window_icon();
  ASSERT_EQ(icon.rgba.size(), 262'144u);
  // The rounded corners are see-through; the middle of each edge is opaque.
  for (const auto& [x, y] :
       {std::pair{0, 0}, std::pair{255, 0}, std::pair{0, 255}, std::pair{255, 255}})
    EXPECT_EQ(pixel(icon, x, y)[3], 0) << x << "," << y;
  for (const auto& [x, y] :
       {std::pair{128, 0}, std::pair{0, 128}, std::pair{128, 255}, std::pair{255, 128}})
    EXPECT_EQ(pixel(icon, x, y)[3], 255) << x << "," << y;
  // The gradient runs from navy at the top left to near black at the bottom right: the top
  // rows are bluer than the bottom ones.
  const std::uint8_t* top = pixel(icon, 40, 8);
  const std::uint8_t* bottom = pixel(icon, 215, 247);
  EXPECT_GT(top[2], top[0]);
  EXPECT_GT(top[2], bottom[2]);
}

}  // namespace
}  // namespace horalia
