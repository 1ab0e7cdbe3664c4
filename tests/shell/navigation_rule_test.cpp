#include "host/shell/navigation_rule.hpp"

#include <gtest/gtest.h>

namespace horalia::shell {
namespace {

constexpr std::string_view kApp = "horalia://localhost";
constexpr std::string_view kStart = "horalia://localhost/index.html";

TEST(NavigationRule, TheWebViewStaysOnTheApplicationsPages) {
  struct Case {
    std::string_view address;
    bool any_frame;
    bool top_frame;
  };
  const Case cases[] = {
      {"horalia://localhost/index.html", true, true},
      {"horalia://localhost/other.html?x#y", true, true},
      {"about:srcdoc", true, false},  // a frame's inline content
      {"about:blank", false, false},
      {"about:blank#x", false, false},
      {"ABOUT:BLANK", false, false},
      {"javascript:void(0)", false, false},
      {"horalia://elsewhere/index.html", false, false},
      {"http://127.0.0.1:1420/", false, false},
      {"file:///etc/hostname", false, false},
      {"data:text/html,x", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(may_navigate(c.address, kApp, kStart), c.any_frame) << c.address;
    EXPECT_EQ(may_show_in_top_frame(c.address, kApp, kStart), c.top_frame) << c.address;
  }
}

TEST(NavigationRule, AnExternalStartAddressOpensItsOwnOrigin) {
  constexpr std::string_view dev = "http://127.0.0.1:1420/";
  EXPECT_TRUE(may_navigate("http://127.0.0.1:1420/x", kApp, dev));
  EXPECT_TRUE(may_show_in_top_frame("http://127.0.0.1:1420/", kApp, dev));
  EXPECT_FALSE(may_navigate("http://127.0.0.1:1421/", kApp, dev));
}

}  // namespace
}  // namespace horalia::shell
