#pragma once

// Addresses and origins, as far as the host's decisions need them. Every decision compares an
// origin with a known one (the application's own, the development server's, the start page's),
// so the parser reads only "scheme://[userinfo@]host[:port]" (RFC 3986) and finds no origin in
// whatever the web view would read otherwise than as written: control characters, spaces or
// backslashes anywhere, percent-encoded or non-ASCII hosts (the web view reports hosts in their
// ASCII form), IPv6 zones, a second "@". No origin means no match, hence a refusal.

#include <optional>
#include <string>
#include <string_view>

#include "host/context/or_error.hpp"

namespace horalia {

struct WebAddress {
  std::string text;    // as given
  std::string origin;  // "scheme://host[:port]", the port only when it is not the scheme's default
};

// An absolute http or https address with a host, e.g. the development server's
// "http://127.0.0.1:1420/".
OrError<WebAddress> parse_web_address(std::string_view text);

// The origin of an absolute address with a host ("horalia://localhost/index.html" gives
// "horalia://localhost"), scheme and host in lower case, IPv6 literals in brackets; std::nullopt
// when it has none (relative, "about:blank", "data:", "file:" and other host-less addresses) or
// when the address is not one the parser reads (above), or does not percent-decode to UTF-8.
std::optional<std::string> origin_of(std::string_view address);

}  // namespace horalia
