// embed_icon: turns the PNG inside a Windows icon file into a C++ source holding its raw RGBA
// pixels, the host's default window icon.
//
//   embed_icon <icon.ico> <source.cpp> <function>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cpp_source.hpp"
#include "files.hpp"
#include "icon_image.hpp"
#include "tool_main.hpp"

namespace fs = std::filesystem;
using namespace horalia::build;

namespace {

// The generated initialiser passes width, height and pixels by position, so WindowIcon must take
// them in that order. A 32 by 32 image gives `WindowIcon{32, 32, k_pixels}` over an array of 4096
// bytes.
std::string icon_source(const fs::path& ico, const RgbaImage& image, std::string_view function) {
  std::string out = generated_file_banner("embed_icon", ico.generic_string());
  out +=
      "#include \"host/context/window_icon.hpp\"\n\n#include <cstdint>\n\nnamespace horalia "
      "{\nnamespace {\n\n";
  append_byte_array(out, "k_pixels", image.rgba);
  out += "\n}  // namespace\n\n";
  out += "WindowIcon " + std::string(function) + "() { return WindowIcon{" +
         std::to_string(image.width) + ", " + std::to_string(image.height) + ", k_pixels}; }\n\n";
  out += "}  // namespace horalia\n";
  return out;
}

int run(const std::vector<std::string_view>& args) {
  if (args.size() != 3) {
    std::fputs("usage: embed_icon <icon.ico> <source.cpp> <function>\n", stderr);
    return 2;
  }
  const fs::path ico{args[0]};
  const std::string_view function = args[2];
  if (!check_function_name("embed_icon", function)) return 2;
  const std::vector<std::uint8_t> file = read_file(ico);
  // png_in_icon returns a view into `file`, which therefore has to stay alive until decode_png is
  // done. The decoded image owns its pixels.
  const RgbaImage image = decode_png(png_in_icon(file));
  write_file(fs::path{args[1]}, icon_source(ico, image, function));
  return 0;
}

}  // namespace

// The last argument puts the icon's path before an error message, since texts such as "not an icon
// file" do not say which file was meant.
int main(int argc, char** argv) { return tool_main("embed_icon", argc, argv, run, true); }
