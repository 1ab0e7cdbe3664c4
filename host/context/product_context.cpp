#include "host/context/context.hpp"

#include "page_assets.hpp"  // generated from dist/ (target horalia_page_assets)

#ifndef HORALIA_DESCRIPTION
#error "HORALIA_DESCRIPTION must be defined by the build"
#endif

namespace horalia {

namespace {

#ifdef HORALIA_DEV_SERVER
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

WindowSettings main_window_settings() {
  WindowSettings window;
  window.label = "main";
  window.start_page = {StartPage::Kind::app_path, "index.html"};
  window.title = "Horalia";
  window.size = {700, 670};
  window.min_size = {400, 600};
  return window;  // everything else keeps the record's defaults, which are Horalia's values
}

}  // namespace

ContextSource product_context_source() {
  ContextSource source;
  source.package_name = "horalia";
  source.version = "1.0.0";
  source.windows = {main_window_settings()};
  source.identifier = "com.velmora.timestamp";
  source.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                  "icons/icon.ico"};
  source.dev_address = "http://127.0.0.1:1420/";
  source.use_dev_address = kDevelopmentBuild;
  source.dist_folder = "../dist";
  source.security.window_changes = {"setAlwaysOnTop"};
  source.assets = page_assets();
  source.icon = default_window_icon();
  source.authors = "you";
  source.description = HORALIA_DESCRIPTION;
  source.link_pattern = std::string(kLinkOpeningPattern);
  return source;
}

}  // namespace horalia
