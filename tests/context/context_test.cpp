#include "host/context/context.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace horalia {
namespace {

const Context& product() {
  static const Context context = [] {
    auto built = build_context(product_context_source());
    if (!built) ADD_FAILURE() << built.error();
    return std::move(*built);
  }();
  return context;
}

TEST(ProductContext, IdentityAndPackage) {
  const Configuration& configuration = product().configuration;
  EXPECT_EQ(configuration.package_name, "horalia");
  EXPECT_EQ(configuration.version, "1.0.0");
  EXPECT_EQ(configuration.identifier, "com.velmora.timestamp");
  EXPECT_EQ(configuration.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                           "icons/128x128@2x.png",
                                                           "icons/icon.icns", "icons/icon.ico"}));
  const PackageInfo& package = product().package;
  EXPECT_EQ(package.name, "horalia");
  EXPECT_EQ(package.version, (SemanticVersion{1, 0, 0, "", ""}));
  EXPECT_EQ(package.authors, "you");
  EXPECT_FALSE(package.description.empty());
}

TEST(ProductContext, TheOneMainWindow) {
  const auto& windows = product().configuration.windows;
  ASSERT_EQ(windows.size(), 1u);
  const WindowSettings& main = windows.front();
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.start_page.kind, StartPage::Kind::app_path);
  EXPECT_EQ(main.start_page.value, "index.html");
  EXPECT_EQ(main.title, "Horalia");
  EXPECT_EQ(main.size.width, 700);
  EXPECT_EQ(main.size.height, 670);
  EXPECT_EQ(main.min_size.width, 400);
  EXPECT_EQ(main.min_size.height, 600);
  EXPECT_FALSE(main.max_size.has_value());
  EXPECT_FALSE(main.position.has_value());
  EXPECT_FALSE(main.centered);
  EXPECT_TRUE(main.resizable && main.maximizable && main.minimizable && main.closable);
  EXPECT_FALSE(main.maximized || main.fullscreen);
  EXPECT_TRUE(main.visible && main.focused && main.decorated);
  EXPECT_FALSE(main.transparent || main.always_on_top || main.content_protected ||
               main.skip_taskbar);
  EXPECT_FALSE(main.theme.has_value());
  EXPECT_EQ(main.background, (Colour{0x08, 0x09, 0x0d}));
  EXPECT_TRUE(main.host_takes_file_drops);
  EXPECT_FALSE(main.user_agent.has_value() || main.extra_web_view_arguments.has_value());
  EXPECT_FALSE(main.mac.hidden_title || main.mac.accept_first_mouse);
  EXPECT_FALSE(main.mac.tabbing_identifier.has_value());
}

TEST(ProductContext, BuildAndSecuritySettings) {
  const Configuration& configuration = product().configuration;
  EXPECT_EQ(configuration.build.dist_folder, "../dist");
  EXPECT_EQ(configuration.build.dev_address.text, "http://127.0.0.1:1420/");
  EXPECT_EQ(configuration.build.dev_address.origin, "http://127.0.0.1:1420");
  EXPECT_FALSE(configuration.security.add_content_security_policy);
  EXPECT_EQ(configuration.security.window_changes, std::vector<std::string>{"setAlwaysOnTop"});
  EXPECT_TRUE(configuration.security.open_links);
#ifndef HORALIA_DEV_SERVER
  EXPECT_FALSE(configuration.build.use_dev_address);
  EXPECT_EQ(app_origin(product()), "horalia://localhost");
  EXPECT_EQ(start_address(product(), configuration.windows.front()),
            "horalia://localhost/index.html");
#else
  EXPECT_TRUE(configuration.build.use_dev_address);
  EXPECT_EQ(app_origin(product()), "http://127.0.0.1:1420");
  EXPECT_EQ(start_address(product(), configuration.windows.front()),
            "http://127.0.0.1:1420/index.html");
#endif
}

TEST(ProductContext, IconIsAnOwnCopyOf256By256Pixels) {
  const OwnedIcon& icon = product().icon;
  EXPECT_EQ(icon.width, 256);
  EXPECT_EQ(icon.height, 256);
  ASSERT_EQ(icon.rgba.size(), 262144u);
  const WindowIcon compiled = default_window_icon();
  EXPECT_NE(static_cast<const void*>(icon.rgba.data()), compiled.rgba.data());
  EXPECT_TRUE(std::equal(icon.rgba.begin(), icon.rgba.end(), compiled.rgba.begin()));
}

TEST(ProductContext, AssetsAndLinkPattern) {
  EXPECT_TRUE(find_asset(product().assets, "/index.html").has_value());
  EXPECT_TRUE(product().link_pattern.accepts("https://ab"));
  EXPECT_FALSE(product().link_pattern.accepts("https://a"));
}

TEST(ContextStart, AValueThatDoesNotParseStopsTheBuildWithADiagnostic) {
  struct Case {
    const char* what;
    void (*spoil)(ContextSource&);
    const char* diagnostic_part;
  };
  const Case cases[] = {
      {"address", [](ContextSource& s) { s.dev_address = "127.0.0.1 port 1420"; },
       "development address"},
      {"version", [](ContextSource& s) { s.version = "1.0"; }, "\"1.0\" is not a semantic version"},
      {"pattern", [](ContextSource& s) { s.link_pattern = "(unclosed"; }, "link-opening pattern"},
      {"icon", [](ContextSource& s) { s.icon.width = 255; }, "default window icon"},
  };
  for (const Case& c : cases) {
    ContextSource source = product_context_source();
    c.spoil(source);
    auto built = build_context(source);
    ASSERT_FALSE(built.ok()) << c.what;
    EXPECT_NE(built.error().find(c.diagnostic_part), std::string::npos)
        << c.what << ": " << built.error();
  }
}

TEST(ContextStart, ADevelopmentContextServesTheDevelopmentOrigin) {
  ContextSource source = product_context_source();
  source.use_dev_address = true;
  auto built = build_context(source);
  ASSERT_TRUE(built.ok());
  EXPECT_EQ(app_origin(*built), "http://127.0.0.1:1420");
  EXPECT_EQ(start_address(*built, built->configuration.windows.front()),
            "http://127.0.0.1:1420/index.html");
  WindowSettings external = built->configuration.windows.front();
  external.start_page = {StartPage::Kind::external_address, "http://127.0.0.1:9/other.html"};
  EXPECT_EQ(start_address(*built, external), "http://127.0.0.1:9/other.html");
}

}  // namespace
}  // namespace horalia
