#pragma once

// The Windows build's address parser, compiled into the Linux tests under another namespace so
// that it can be held against GLib's, which the Linux host uses.

#include <optional>
#include <string>
#include <string_view>

namespace web_address_agreement {

std::optional<std::string> standalone_origin_of(std::string_view address);

struct ParseResult {
  bool ok = false;
  std::string text_or_error;  // the address when ok, else the error
  std::string origin;
};
ParseResult standalone_parse_web_address(std::string_view text);

}  // namespace web_address_agreement
