#include "host/context/web_address.hpp"

#include <algorithm>

#include "host/text/utf8.hpp"

namespace horalia {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }

bool is_scheme_char(char c) {
  return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
}

// RFC 3986's unreserved characters and sub-delimiters: all that a host name holds here.
bool is_name_char(char c) {
  return is_alpha(c) || is_digit(c) ||
         std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

// ASCII letters lowered, everything else as it is: schemes and hosts compare this way.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// No control character, space, DEL or backslash (web views drop the first ones and read a
// backslash as "/", so the address would name another place than it seems to), UTF-8, and every
// "%" two hex digits whose bytes, decoded, stay UTF-8 without a NUL.
bool reads_as_written(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte <= 0x20 || byte == 0x7F || byte == '\\') return false;
    if (byte != '%') {
      decoded += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !is_hex(text[i + 1]) || !is_hex(text[i + 2])) return false;
    const int value = hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]);
    if (value == 0) return false;
    decoded += static_cast<char>(value);
    i += 2;
  }
  return is_unicode_text(decoded);
}

// Four decimal numbers of at most 255, without leading zeros, between dots.
bool is_ipv4(std::string_view text) {
  int parts = 0;
  std::size_t at = 0;
  while (true) {
    std::size_t end = at;
    int value = 0;
    while (end < text.size() && is_digit(text[end]) && end - at < 4) {
      value = value * 10 + (text[end] - '0');
      ++end;
    }
    const std::size_t digits = end - at;
    if (digits == 0 || digits > 3 || (digits > 1 && text[at] == '0') || value > 255) return false;
    ++parts;
    if (end == text.size()) return parts == 4;
    if (text[end] != '.' || parts == 4) return false;
    at = end + 1;
  }
}

// Eight groups of one to four hex digits, "::" once for one or more groups of zeros, the last
// two groups perhaps written as an IPv4 address.
bool is_ipv6(std::string_view text) {
  int groups = 0;
  bool elided = text.starts_with("::");
  std::size_t at = elided ? 2 : 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && is_hex(text[end])) ++end;
    if (end < text.size() && text[end] == '.') {
      return is_ipv4(text.substr(at)) && (elided ? groups <= 5 : groups == 6);
    }
    if (end == at || end - at > 4) return false;
    ++groups;
    if (end == text.size()) break;
    if (text[end] != ':') return false;
    if (text.substr(end, 2) == "::") {
      if (elided) return false;
      elided = true;
      at = end + 2;
    } else {
      at = end + 1;
      if (at == text.size()) return false;
    }
  }
  return elided ? groups <= 7 : groups == 8;
}

// The port after the host: "" or ":" for none, else its number; std::nullopt when it is no
// decimal number up to 65535.
std::optional<int> port_number(std::string_view port) {
  if (port.size() <= 1) return -1;
  int value = 0;
  for (char c : port.substr(1)) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 65535) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::string> origin_of(std::string_view address) {
  if (!reads_as_written(address)) return std::nullopt;
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 || !is_alpha(address.front())) {
    return std::nullopt;
  }
  for (char c : address.substr(0, colon)) {
    if (!is_scheme_char(c)) return std::nullopt;
  }
  const std::string scheme = lower(address.substr(0, colon));
  std::string_view rest = address.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));

  // The userinfo ends at the first "@"; a host with another one in it is no host.
  if (const std::size_t at = authority.find('@'); at != std::string_view::npos) {
    for (char c : authority.substr(0, at)) {
      if (!is_name_char(c) && c != ':' && c != '%') return std::nullopt;
    }
    authority.remove_prefix(at + 1);
  }
  std::string_view host;
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos || !is_ipv6(authority.substr(1, close - 1))) {
      return std::nullopt;
    }
    host = authority.substr(0, close + 1);
    port = authority.substr(close + 1);
    if (!port.empty() && port.front() != ':') return std::nullopt;
  } else {
    const std::size_t port_colon = std::min(authority.find(':'), authority.size());
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon);
    if (host.empty()) return std::nullopt;
    for (char c : host) {
      if (!is_name_char(c)) return std::nullopt;
    }
  }
  const std::optional<int> number = port_number(port);
  if (!number) return std::nullopt;

  std::string origin = scheme + "://" + lower(host);
  const bool default_port =
      (scheme == "http" && *number == 80) || (scheme == "https" && *number == 443);
  if (*number != -1 && !default_port) origin += ":" + std::to_string(*number);
  return origin;
}

OrError<WebAddress> parse_web_address(std::string_view text) {
  std::string owned(text);
  for (unsigned char c : owned) {
    if (c <= 0x20 || c == 0x7f)
      return Failure{"the address \"" + owned + "\" contains a space or control character"};
  }
  auto origin = origin_of(owned);
  if (!origin) {
    return Failure{"the address \"" + owned +
                   "\" is not scheme://host[:port]/... with a plain ASCII host"};
  }
  if (!origin->starts_with("http://") && !origin->starts_with("https://")) {
    return Failure{"the address \"" + owned + "\" is not an http or https address"};
  }
  return WebAddress{owned, *origin};
}

}  // namespace horalia
