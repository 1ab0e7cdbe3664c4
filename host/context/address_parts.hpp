#pragma once

// What both address parsers (GLib's on Linux, the standalone one on Windows) need alike.

#include <string>
#include <string_view>

namespace horalia::address_parts {

// ASCII letters lowered, everything else as it is: schemes and hosts compare this way.
inline std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The port a scheme implies, which an origin leaves out; -1 where it implies none.
inline int default_port(std::string_view scheme) {
  if (scheme == "http") return 80;
  if (scheme == "https") return 443;
  return -1;
}

}  // namespace horalia::address_parts
