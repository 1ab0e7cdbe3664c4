// The host's address parser held against GLib's (RFC 3986), on Linux, where GLib is at hand, over
// a large set of addresses, well-formed and hostile. Where the address is plain (an ASCII host,
// nothing a web view would read otherwise than as written) both find the same origin or none;
// everything else has no origin for the host, whatever GLib makes of it: a percent-encoded or
// non-ASCII host that GLib decodes or converts, a backslash, whitespace, a second "@".

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/context/web_address.hpp"

namespace horalia {
namespace {

// GLib's view of the origin: scheme and host lowered, IPv6 literals in brackets, the scheme's
// default port left out.
std::optional<std::string> glib_origin_of(const std::string& address) {
  std::unique_ptr<GUri, decltype(&g_uri_unref)> uri(
      g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr), &g_uri_unref);
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (host == nullptr || *host == '\0') return std::nullopt;
  auto lower = [](std::string text) {
    for (char& c : text) c = g_ascii_tolower(c);
    return text;
  };
  const std::string scheme = lower(g_uri_get_scheme(uri.get()));
  std::string host_text = lower(host);
  if (host_text.find(':') != std::string::npos) host_text = "[" + host_text + "]";
  std::string origin = scheme + "://" + host_text;
  const int port = g_uri_get_port(uri.get());
  const int default_port = scheme == "http" ? 80 : scheme == "https" ? 443 : -1;
  if (port != -1 && port != default_port) origin += ":" + std::to_string(port);
  return origin;
}

const std::vector<std::string> kSchemes = {"http", "HTTPS", "horalia", "h2+x.y-z", "ftp", "1http"};

const std::vector<std::string> kPlainHosts = {
    // names, as the web views report them and otherwise
    "localhost", "LocalHost", "localhost.evil", "example.com", "a..b", "trailing.", "",
    "xn--bcher-kva.de", "under_score", "ex%zzample.com", "%C3.de", "a%00b",
    std::string(63, 'a') + ".com", std::string(64, 'a') + ".com",
    // IPv4, and what is almost one
    "127.0.0.1", "127.0.0.01", "0.0.0.0", "255.255.255.255", "256.1.1.1", "1.2.3", "1.2.3.4.5",
    "1.2.3.", "%31%32%37.0.0.1", "1e1.2.3.4", "0x7f.0.0.1",
    // IPv6 literals, and what is almost one
    "[::1]", "[::]", "[1:2:3:4:5:6:7:8]", "[1:2:3:4:5:6:7:8:9]", "[1:2:3:4:5:6:7]",
    "[::ffff:1.2.3.4]", "[1:2:3:4:5:6:1.2.3.4]", "[1:2:3:4:5:1.2.3.4]", "[ABCD::EF]", "[1::]",
    "[1:::2]", "[:1::2]", "[1::2:]", "[::1.2.3]", "[::1.2.3.04]", "[fe80::1%eth0]", "[fe80::1%25]",
    "[fe80::1%2]", "[1::2::3]", "[12345::]", "[v1.x]", "[::1", "[]", "[1.2.3.4]", "[::1]x", "::1"};

// Hosts the web view would not report as they stand, which GLib decodes, converts or takes.
const std::vector<std::string> kHostsReadOtherwise = {
    "a b", "ex%41mple.com", "%E4%B8%AD.cn", "%2F", "a%25b", "local%68ost", "a<b", "a@b@example.com",
    "localhost\\", "[fe80::1%25eth0]", "[fe80::1%25e%41]",
    // other scripts, as people write them (the web view reports them as "xn--" names)
    "bücher.de", "BÜCHER.DE", "münchen", "日本語。jp", "a\u3002b", "ΣΑΣ.gr", "straße.de",
    "İstanbul.tr", "emoji😀.com", "ex\u00ADample.com", "\u200D.com", "xn--ü.com", "a\u00A0b",
    "e\u0301cole.fr", "\u0627\u0644\u0639\u0631\u0628\u064A\u0629", "ｌｏｃａｌｈｏｓｔ",
    std::string(20, 'b') + "ü", std::string(60, 'b') + "ü", std::string(1100, 'c') + "ü"};

const std::vector<std::string> kPorts = {
    "",      ":",   ":80",    ":443",   ":1420",
    ":0080", ":0",  ":65535", ":65536", ":99999999999999999999",
    ":+80",  ":8a", "::80",   ":-1"};

const std::vector<std::string> kUserinfo = {"", "user@", "us%41er:pw@", "bad%zz@", "%ff@", "@"};

const std::vector<std::string> kRests = {"",       "/",       "/index.html?x#y", "/%zz",
                                         "?q=%ff", "#%E2%82", "/\u00e9",         "/%C3%A9",
                                         "?#",     "#/?@",    "/../..",          "/%"};

const std::vector<std::string> kPlainOthers = {"",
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
                                               "horalia://LOCALHOST./",
                                               "http:/\\host/",
                                               "http://\xff/",
                                               "http://h/\xc3",
                                               ":",
                                               "a:",
                                               "-a://h/"};

// Addresses GLib finds an origin in (some of them the application's own or the development
// server's) that the web view would place elsewhere or not load as written.
const std::vector<std::string> kOthersReadOtherwise = {
    std::string("http://a\0b/", 11),
    std::string("http://ok/\0%zz", 14),
    std::string("horalia://localhost\0.evil/", 26),
    "http://h\t/",
    "http://h\n/",
    "http://h\x7f/",
    " horalia://localhost/",
    "horalia://localhost/ ",
    "http://example.com/a b",
    "http://evil.com\\@127.0.0.1:1420/",
    "horalia://evil\\@localhost/",
    "http://a@b@example.com/",
    "http://127.0.0.1:1420@evil@127.0.0.1:1420/"};

std::vector<std::string> combined(const std::vector<std::string>& hosts) {
  std::vector<std::string> all;
  for (const auto& scheme : kSchemes)
    for (const auto& host : hosts)
      for (const auto& port : kPorts) all.push_back(scheme + "://" + host + port + "/p");
  return all;
}

std::vector<std::string> plain_addresses() {
  std::vector<std::string> all = combined(kPlainHosts);
  for (const auto& user : kUserinfo)
    for (const auto& rest : kRests) all.push_back("http://" + user + "example.com" + rest);
  all.insert(all.end(), kPlainOthers.begin(), kPlainOthers.end());
  return all;
}

std::vector<std::string> addresses_read_otherwise() {
  std::vector<std::string> all = combined(kHostsReadOtherwise);
  all.insert(all.end(), kOthersReadOtherwise.begin(), kOthersReadOtherwise.end());
  return all;
}

TEST(WebAddressAgreement, PlainAddressesHaveGlibsOrigin) {
  int with_origin = 0;
  for (const std::string& address : plain_addresses()) {
    const auto expected = glib_origin_of(address);
    EXPECT_EQ(origin_of(address), expected) << address;
    with_origin += expected.has_value();
  }
  EXPECT_GT(with_origin, 1000);  // the table is not all refusals
}

TEST(WebAddressAgreement, AddressesReadOtherwiseHaveNoOrigin) {
  int glib_found = 0;
  for (const std::string& address : addresses_read_otherwise()) {
    EXPECT_EQ(origin_of(address), std::nullopt) << address;
    glib_found += glib_origin_of(address).has_value();
  }
  EXPECT_GT(glib_found, 500);  // hostile for GLib, not only for the host
  EXPECT_EQ(glib_origin_of("http://evil.com\\@127.0.0.1:1420/"), "http://127.0.0.1:1420");
  EXPECT_EQ(glib_origin_of("horalia://ｌｏｃａｌｈｏｓｔ/"), "horalia://localhost");
}

TEST(WebAddressAgreement, TheDevelopmentAddressIsTakenWhereGlibTakesIt) {
  for (const std::string& address : plain_addresses()) {
    const auto glib = glib_origin_of(address);
    const bool glib_takes = glib && (glib->starts_with("http://") || glib->starts_with("https://"));
    auto parsed = parse_web_address(address);
    ASSERT_EQ(parsed.ok(), glib_takes) << address;
    if (parsed.ok()) {
      EXPECT_EQ(parsed->text, address);
      EXPECT_EQ(parsed->origin, *glib) << address;
    } else {
      EXPECT_NE(parsed.error().find("address"), std::string::npos) << address;
    }
  }
  for (const std::string& address : addresses_read_otherwise()) {
    EXPECT_FALSE(parse_web_address(address).ok()) << address;
  }
}

}  // namespace
}  // namespace horalia
