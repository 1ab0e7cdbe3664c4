#include "host/context/web_address.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace horalia {
namespace {

TEST(WebAddress, TheDevelopmentAddressParsesWithItsOrigin) {
  auto address = parse_web_address("http://127.0.0.1:1420/");
  ASSERT_TRUE(address.ok()) << address.error();
  EXPECT_EQ(address->text, "http://127.0.0.1:1420/");
  EXPECT_EQ(address->origin, "http://127.0.0.1:1420");
}

TEST(WebAddress, WhatIsNoHttpAddressWithAHostIsAnError) {
  for (const char* text : {"", "127.0.0.1:1420", "http://", "ftp://127.0.0.1/", "http://a b/",
                           "/relative", "http://[::1/"}) {
    auto address = parse_web_address(text);
    EXPECT_FALSE(address.ok()) << text;
    if (!address.ok()) EXPECT_NE(address.error().find("address"), std::string::npos);
  }
}

struct OriginCase {
  std::string address;
  std::optional<std::string> origin;
};

class OriginOf : public ::testing::TestWithParam<OriginCase> {};

TEST_P(OriginOf, IsSchemeHostAndOtherThanDefaultPort) {
  EXPECT_EQ(origin_of(GetParam().address), GetParam().origin) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, OriginOf,
    ::testing::Values(OriginCase{"horalia://localhost/index.html", "horalia://localhost"},
                      OriginCase{"horalia://localhost/", "horalia://localhost"},
                      OriginCase{"HORALIA://LocalHost/x", "horalia://localhost"},
                      OriginCase{"horalia://localhost.evil/", "horalia://localhost.evil"},
                      OriginCase{"horalia://localhost:8/", "horalia://localhost:8"},
                      OriginCase{"http://127.0.0.1:1420/index.html?x#y", "http://127.0.0.1:1420"},
                      OriginCase{"http://127.0.0.1:80/", "http://127.0.0.1"},
                      OriginCase{"https://example.com:443/", "https://example.com"},
                      OriginCase{"http://user:pw@127.0.0.1:1420/", "http://127.0.0.1:1420"},
                      OriginCase{"http://[::1]:1420/", "http://[::1]:1420"},
                      OriginCase{"about:blank", std::nullopt},
                      OriginCase{"data:text/html,x", std::nullopt},
                      OriginCase{"file:///etc/passwd", std::nullopt}, OriginCase{"", std::nullopt},
                      OriginCase{"/index.html", std::nullopt}));

}  // namespace
}  // namespace horalia
