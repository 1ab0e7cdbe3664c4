#pragma once

// The compiled-in context the host is built from: configuration, asset table, default window
// icon, package information and link-opening pattern. Built once at start, then read-only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/context/asset_table.hpp"
#include "host/context/link_pattern.hpp"
#include "host/context/or_error.hpp"
#include "host/context/semantic_version.hpp"
#include "host/context/web_address.hpp"
#include "host/context/window_icon.hpp"

namespace horalia {

// The application's own origin when the page comes from the asset table.
inline constexpr std::string_view kAppScheme = "horalia";
inline constexpr std::string_view kAppHost = "localhost";

struct StartPage {
  enum class Kind { app_path, external_address };
  Kind kind = Kind::app_path;
  std::string value;  // "index.html", or a whole address
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Position {
  int x = 0;
  int y = 0;
};

enum class Theme { light, dark };

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Colour&) const = default;
};

// Settings only macOS honours; carried so that the record is complete.
struct MacWindowSettings {
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier;
};

struct WindowSettings {
  std::string label;
  StartPage start_page;
  std::string title;
  Size size;      // client area, device-independent pixels
  Size min_size;  // client area, device-independent pixels
  std::optional<Size> max_size;
  std::optional<Position> position;  // none: the window system places the window
  bool centered = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool maximized = false;
  bool fullscreen = false;
  bool visible = true;
  bool focused = true;
  bool decorated = true;
  bool transparent = false;
  // What the window and its web view show until the page paints: the page's own background, so
  // the window never flashes the toolkit's light default before a dark page.
  Colour background{0x08, 0x09, 0x0d};
  bool always_on_top = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<Theme> theme;  // none: follow the system
  bool host_takes_file_drops = true;
  std::optional<std::string> user_agent;
  std::optional<std::string> extra_web_view_arguments;
  MacWindowSettings mac;
};

struct SecuritySettings {
  bool add_content_security_policy = false;
  std::vector<std::string> window_changes;  // the window-changing operations the page may use
  bool open_links = true;                   // `open`, limited by the link-opening pattern
};

struct BuildConfiguration {
  std::string dist_folder;  // relative to the host's source folder
  WebAddress dev_address;
  bool use_dev_address = false;  // a development build loads the page from dev_address
};

struct Configuration {
  std::string package_name;
  std::string version;
  std::vector<WindowSettings> windows;
  std::string identifier;
  std::vector<std::string> icons;
  BuildConfiguration build;
  SecuritySettings security;
};

// The default window icon, copied into a buffer of the host's own.
struct OwnedIcon {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
};

struct Context {
  Configuration configuration;
  AssetTable assets;
  OwnedIcon icon;
  PackageInfo package;
  LinkPattern link_pattern;
};

// The texts a context is built from, before anything is parsed or compiled.
struct ContextSource {
  std::string package_name;
  std::string version;
  std::vector<WindowSettings> windows;
  std::string identifier;
  std::vector<std::string> icons;
  std::string dev_address;
  bool use_dev_address = false;
  std::string dist_folder;
  SecuritySettings security;
  AssetTable assets;
  WindowIcon icon;
  std::string authors;
  std::string description;
  std::string link_pattern;
};

// Horalia's own values: the one window `main`, "horalia" 1.0.0, "com.velmora.timestamp", ...
// (target horalia_product_context, which carries the product's page files and icon).
ContextSource product_context_source();

// Builds the context in the start-up order: configuration (the development address parsed),
// asset table, icon copy, package information (the version parsed), link pattern (compiled).
// The first value that does not parse ends it with a diagnostic.
OrError<Context> build_context(const ContextSource& source);

// The origin the host bridge serves: the development server's in a development build,
// "horalia://localhost" otherwise.
std::string app_origin(const Context& context);

// Where a window's web view starts: an app path resolved against the application's origin.
std::string start_address(const Context& context, const WindowSettings& window);

}  // namespace horalia
