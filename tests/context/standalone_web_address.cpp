// Compiled with horalia defined as horalia_standalone, like web_address_standalone.cpp beside
// it, so these calls reach the standalone parser and not the GLib one.
#include "tests/context/standalone_web_address.hpp"

#include "host/context/web_address.hpp"

namespace web_address_agreement {

std::optional<std::string> standalone_origin_of(std::string_view address) {
  return horalia::origin_of(address);
}

ParseResult standalone_parse_web_address(std::string_view text) {
  auto parsed = horalia::parse_web_address(text);
  if (!parsed.ok()) return {false, parsed.error(), ""};
  return {true, parsed->text, parsed->origin};
}

}  // namespace web_address_agreement
