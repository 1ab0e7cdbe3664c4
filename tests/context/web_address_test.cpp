#include "host/context/web_address.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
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
                           "/relative", "http://[::1/", "http://evil\\@127.0.0.1:1420/",
                           "http://127.0.0.1:1420/%zz", "http://127.0.0.1:99999/"}) {
    auto address = parse_web_address(text);
    EXPECT_FALSE(address.ok()) << text;
    if (!address.ok()) {
      EXPECT_NE(address.error().find("address"), std::string::npos);
    }
  }
}

struct OriginCase {
  std::string address;
  std::optional<std::string> origin;
};

// Names each case in the test list by its address rather than by its bytes.
void PrintTo(const OriginCase& origin, std::ostream* out) {
  *out << ::testing::PrintToString(origin.address);
}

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
                      OriginCase{"/index.html", std::nullopt},
                      OriginCase{"horalia://localhost:/x", "horalia://localhost"},
                      OriginCase{"horalia://localhost?x", "horalia://localhost"},
                      OriginCase{"horalia://localhost#x", "horalia://localhost"},
                      OriginCase{"http://127.0.0.1:01420/", "http://127.0.0.1:1420"},
                      OriginCase{"http://[ABCD::ef]:8080/", "http://[abcd::ef]:8080"},
                      OriginCase{"http://[::ffff:127.0.0.1]/", "http://[::ffff:127.0.0.1]"},
                      OriginCase{"http://xn--bcher-kva.de/", "http://xn--bcher-kva.de"},
                      OriginCase{"horalia://localhost/%C3%A9/é", "horalia://localhost"}));

// Addresses that seem to be of the application's own origin or the development server's, but
// that a web view would place elsewhere (or not load as written): none of them matches.
INSTANTIATE_TEST_SUITE_P(
    Hostile, OriginOf,
    ::testing::Values(OriginCase{"http://127.0.0.1:1420@evil.com/", "http://evil.com"},
                      OriginCase{"horalia://localhost@evil/", "horalia://evil"},
                      OriginCase{"horalia://localhost.evil/", "horalia://localhost.evil"},
                      OriginCase{"http://evil.com\\@127.0.0.1:1420/", std::nullopt},
                      OriginCase{"horalia://evil\\@localhost/", std::nullopt},
                      OriginCase{"horalia://localhost\\/x", std::nullopt},
                      OriginCase{"http://a@evil@127.0.0.1:1420/", std::nullopt},
                      OriginCase{"http://127.0.0.1:1420.evil.com/", std::nullopt},
                      OriginCase{"http://127.0.0.1:1420:1420/", std::nullopt},
                      OriginCase{"http://127.0.0.1:66956/", std::nullopt},
                      OriginCase{"horalia://local%68ost/", std::nullopt},
                      OriginCase{"horalia://LOCAL%48OST/", std::nullopt},
                      OriginCase{
                          "horalia://\uFF4C\uFF4F\uFF43\uFF41\uFF4C\uFF48\uFF4F\uFF53\uFF54/",
                          std::nullopt},
                      OriginCase{"http://b\u00fccher.de/", std::nullopt},
                      OriginCase{"http://[fe80::1%25eth0]:1420/", std::nullopt},
                      OriginCase{"http://[::1]evil/", std::nullopt},
                      OriginCase{" horalia://localhost/", std::nullopt},
                      OriginCase{"horalia://local\thost/", std::nullopt},
                      OriginCase{"horalia://localhost/\n", std::nullopt},
                      OriginCase{std::string("horalia://localhost\0.evil/", 26), std::nullopt},
                      OriginCase{"horalia://localhost/%zz", std::nullopt},
                      OriginCase{"horalia://localhost/%00", std::nullopt},
                      OriginCase{"horalia://localhost/%ff", std::nullopt},
                      OriginCase{"horalia://localhost/\xff", std::nullopt},
                      OriginCase{"horalia:localhost/index.html", std::nullopt},
                      OriginCase{"horalia:/localhost/index.html", std::nullopt},
                      OriginCase{"1horalia://localhost/", std::nullopt}));

}  // namespace
}  // namespace horalia
