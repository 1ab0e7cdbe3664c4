#pragma once

// Addresses and origins, parsed with GLib's URI parser (RFC 3986).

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

// The origin of any absolute address with a host ("horalia://localhost/index.html" gives
// "horalia://localhost"), scheme and host in lower case; std::nullopt when it has none
// (relative, "about:blank", "data:", "file:" and other host-less addresses).
std::optional<std::string> origin_of(std::string_view address);

}  // namespace horalia
