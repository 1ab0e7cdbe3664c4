// The Windows build parses addresses without GLib. Here, on Linux, its parser meets GLib's on a
// large set of addresses, well-formed and not: both must give the same origin, and accept or
// refuse each address the same way, for the same reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/context/web_address.hpp"
#include "tests/context/standalone_web_address.hpp"

namespace horalia {
namespace {

using web_address_agreement::standalone_origin_of;
using web_address_agreement::standalone_parse_web_address;

const std::vector<std::string> kSchemes = {"http", "HTTPS", "horalia", "h2+x.y-z", "ftp", "1http"};

const std::vector<std::string> kHosts = {
    // names, as the web views report them and otherwise
    "localhost", "LocalHost", "localhost.evil", "example.com", "a..b", "trailing.", "", "a b",
    "xn--bcher-kva.de", "under_score", "ex%41mple.com", "ex%zzample.com", "%E4%B8%AD.cn", "%C3.de",
    "a%00b", "%2F", "a%25b",
    // IPv4, and what is almost one
    "127.0.0.1", "127.0.0.01", "0.0.0.0", "255.255.255.255", "256.1.1.1", "1.2.3", "1.2.3.4.5",
    "1.2.3.", "%31%32%37.0.0.1", "1e1.2.3.4", "0x7f.0.0.1",
    // IPv6 literals, with and without zones
    "[::1]", "[::]", "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8:9]", "[1:2:3:4:5:6:7]",
    "[::ffff:1.2.3.4]", "[1:2:3:4:5:6:1.2.3.4]", "[1:2:3:4:5:1.2.3.4]", "[ABCD::EF]",
    "[fe80::1%25eth0]", "[fe80::1%25e%41]", "[fe80::1%eth0]", "[fe80::1%25]", "[fe80::1%2]",
    "[1::2::3]", "[12345::]", "[v1.x]", "[::1", "[]", "[1.2.3.4]", "::1",
    // other scripts, as people write them
    "bücher.de", "BÜCHER.DE", "münchen", "日本語。jp", "a\u3002b", "ΣΑΣ.gr", "straße.de",
    "İstanbul.tr", "emoji😀.com", "ex\u00ADample.com", "\u200D.com", "xn--ü.com", "a\u00A0b",
    "e\u0301cole.fr", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629", std::string(63, 'a') + ".com",
    std::string(64, 'a') + ".com", std::string(20, 'b') + "ü", std::string(60, 'b') + "ü",
    std::string(1100, 'c') + "ü"};

const std::vector<std::string> kPorts = {
    "",      ":",   ":80",    ":443",   ":1420",
    ":0080", ":0",  ":65535", ":65536", ":99999999999999999999",
    ":+80",  ":8a", "::80",   ":-1"};

const std::vector<std::string> kUserinfo = {"",     "user@", "us%41er:pw@", "bad%zz@", "%ff@",
                                            "a@b@", "@"};

const std::vector<std::string> kRests = {
    "",   "/",    "/index.html?x#y", "/%zz", "?q=%ff", "#%E2%82", "/a b", "/\u00e9", "/%C3%A9",
    "?#", "#/?@", "/../..",          "/%"};

const std::vector<std::string> kOthers = {"",
                                          "about:blank",
                                          "data:text/html,x",
                                          "file:///etc/passwd",
                                          "/index.html",
                                          "index.html",
                                          "//host/path",
                                          "http:",
                                          "http:/x",
                                          "http:///x",
                                          "mailto:a@b",
                                          "javascript:alert(1)",
                                          "HTTP://[::1]:80",
                                          "http://h:80:90/",
                                          "http://127.0.0.1:1420/",
                                          "horalia://localhost/index.html",
                                          std::string("http://a\0b/", 11),
                                          std::string("http://ok/\0%zz", 14),
                                          "http:/\\host/",
                                          "http://h\t/",
                                          "http://h\n/",
                                          "http://h\x7f/",
                                          "http://\xff/",
                                          "http://h/\xc3",
                                          ":",
                                          "a:",
                                          "-a://h/"};

std::vector<std::string> addresses() {
  std::vector<std::string> all;
  for (const auto& scheme : kSchemes)
    for (const auto& host : kHosts)
      for (const auto& port : kPorts) all.push_back(scheme + "://" + host + port + "/p");
  for (const auto& user : kUserinfo)
    for (const auto& rest : kRests) all.push_back("http://" + user + "example.com" + rest);
  all.insert(all.end(), kOthers.begin(), kOthers.end());
  return all;
}

TEST(WebAddressAgreement, TheStandaloneParserFindsGlibsOriginForEveryAddress) {
  for (const std::string& address : addresses()) {
    EXPECT_EQ(standalone_origin_of(address), origin_of(address)) << address;
  }
}

TEST(WebAddressAgreement, TheStandaloneParserAcceptsAndRefusesAsGlibDoes) {
  for (const std::string& address : addresses()) {
    auto glib = parse_web_address(address);
    auto standalone = standalone_parse_web_address(address);
    ASSERT_EQ(standalone.ok, glib.ok()) << address;
    if (glib.ok()) {
      EXPECT_EQ(standalone.text_or_error, glib->text) << address;
      EXPECT_EQ(standalone.origin, glib->origin) << address;
    } else {
      EXPECT_EQ(standalone.text_or_error, glib.error()) << address;
    }
  }
}

}  // namespace
}  // namespace horalia
