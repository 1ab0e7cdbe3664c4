// Addresses and origins without GLib, for the Windows build: an RFC 3986 parser that takes and
// refuses what GLib's g_uri_parse (no flags) takes and refuses, and finds the same host and port,
// so both builds agree on every origin. Hosts in other scripts become their ASCII form as GLib
// makes it (RFC 3491 nameprep, RFC 3492 punycode), with ICU's character data; the one difference
// is that the normalisation step is NFC, not NFKC, as this ICU carries no NFKC data.

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <optional>
#include <string>

#include "host/context/address_parts.hpp"
#include "host/context/web_address.hpp"

namespace horalia {
namespace {

using address_parts::default_port;
using address_parts::lower;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hex_value(char c) { return is_digit(c) ? c - '0' : ((c & 0x4F) - 'A' + 10); }

bool is_valid_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) {
      if (lead == 0) return false;  // GLib takes no NUL inside a text of known length
      ++at;
      continue;
    }
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1Fu, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0Fu, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07u, least = 0x10000;
    } else {
      return false;
    }
    if (text.size() - at < length) return false;
    for (std::size_t i = 1; i < length; ++i) {
      if ((bytes[at + i] & 0xC0) != 0x80) return false;
      c = (c << 6) | (bytes[at + i] & 0x3Fu);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    at += length;
  }
  return true;
}

struct Refusal {
  std::string reason;
};

// Percent-decoding as GLib does it for every part: a "%" needs two hex digits, and what it
// decodes to must be UTF-8.
std::optional<std::string> decode(std::string_view part, std::string& reason) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] != '%') {
      out += part[i];
      continue;
    }
    if (i + 2 >= part.size() || !is_hex(part[i + 1]) || !is_hex(part[i + 2])) {
      reason = "Invalid %-encoding in URI";
      return std::nullopt;
    }
    out += static_cast<char>((hex_value(part[i + 1]) << 4) + hex_value(part[i + 2]));
    i += 2;
  }
  if (!is_valid_utf8(out)) {
    reason = "Non-UTF-8 characters in URI";
    return std::nullopt;
  }
  return out;
}

// A C string's view: GLib reads its texts up to the first NUL.
std::string_view up_to_nul(std::string_view text) { return text.substr(0, text.find('\0')); }

bool is_ip_address(std::string_view whole) {
  whole = up_to_nul(whole);
  std::size_t p = 0;
  auto at = [&](std::size_t i) { return i < whole.size() ? whole[i] : '\0'; };
  int segments = 0;
  if (whole.find(':') != std::string_view::npos) {
    // Eight hex segments, a "::" standing for one or more of them, an IPv4 tail, a zone.
    bool skipped = false;
    while (at(p) != '\0' && at(p) != '%' && segments < 8) {
      if (p != 0 || (at(0) == ':' && at(1) == ':')) {
        if (at(p) != ':') return false;
        ++p;
      }
      if (at(p) == ':' && !skipped) {
        skipped = true;
        ++segments;
        if (at(p + 1) == '\0') ++p;
        continue;
      }
      std::size_t end = p;
      while (is_hex(at(end))) ++end;
      if (end == p || end > p + 4) return false;
      if (at(end) == '.') {
        if ((segments == 6 && !skipped) || (segments <= 6 && skipped)) goto ipv4;
        return false;
      }
      ++segments;
      p = end;
    }
    return (at(p) == '\0' || (at(p) == '%' && at(p + 1) != '\0')) && (segments == 8 || skipped);
  }
ipv4:
  // N.N.N.N, each N at most 255 and without leading zeros.
  for (segments = 0; segments < 4; ++segments) {
    if (segments != 0) {
      if (at(p) != '.') return false;
      ++p;
    }
    int octet = 0;
    std::size_t end = p;
    if (at(p) == '0') {
      end = p + 1;
    } else {
      for (; is_digit(at(end)); ++end) {
        octet = 10 * octet + (at(end) - '0');
        if (octet > 255) break;
      }
    }
    if (end == p || end > p + 3 || octet > 255) return false;
    p = end;
  }
  return at(p) == '\0';
}

// --- Hosts in other scripts: nameprep and punycode, as GLib's g_hostname_to_ascii --------------

bool is_junk(UChar32 c) {
  return c == 0x00AD || c == 0x1806 || c == 0x200B || c == 0x2060 || c == 0xFEFF || c == 0x034F ||
         c == 0x180B || c == 0x180C || c == 0x180D || c == 0x200C || c == 0x200D ||
         (c >= 0xFE00 && c <= 0xFE0F);
}

bool is_prohibited(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_UNASSIGNED:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_SPACE_SEPARATOR:
      return true;
    case U_OTHER_SYMBOL:
      return c == 0xFFFC || c == 0xFFFD || (c >= 0x2FF0 && c <= 0x2FFB);
    case U_NON_SPACING_MARK:
      return c == 0x0340 || c == 0x0341;
    default:
      return false;
  }
}

bool has_upper(const icu::UnicodeString& text) {
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    if (u_isupper(text.char32At(i))) return true;
  }
  return false;
}

// Lower case as GLib's g_utf8_strdown makes it: upper-case and title-case letters only; a sigma
// is final unless a letter follows it.
void to_lower(icu::UnicodeString& text) {
  icu::UnicodeString lowered;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    const int8_t type = u_charType(c);
    if (c == 0x03A3) {
      const int32_t next = text.moveIndex32(i, 1);
      lowered.append(next < text.length() && u_isalpha(text.char32At(next)) ? UChar32{0x03C3}
                                                                            : UChar32{0x03C2});
    } else if (c == 0x0130) {
      lowered.append(UChar32{'i'}).append(UChar32{0x0307});
    } else if (type == U_UPPERCASE_LETTER || type == U_TITLECASE_LETTER) {
      lowered.append(u_tolower(c));
    } else {
      lowered.append(c);
    }
  }
  text = lowered;
}

bool is_dot(UChar32 c) { return c == '.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61; }

constexpr char32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700;

char32_t adapt(char32_t delta, char32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  char32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + ((kBase - kTMin + 1) * delta) / (delta + kSkew);
}

char encode_digit(char32_t d) { return static_cast<char>(d + 22 + 75 * (d < 26)); }

bool punycode(const std::u32string& input, std::string& out) {
  std::size_t basic = 0;
  for (char32_t c : input) {
    if (c < 0x80) {
      out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ++basic;
    }
  }
  if (basic != 0) out += '-';
  std::uint32_t handled = static_cast<std::uint32_t>(basic);
  std::uint32_t delta = 0, bias = 72, n = 0x80;
  while (handled < input.size()) {
    std::uint32_t m = UINT32_MAX;
    for (char32_t c : input) {
      if (c >= n && c < m) m = c;
    }
    if (m - n > (UINT32_MAX - delta) / (handled + 1)) return false;
    delta += (m - n) * (handled + 1);
    n = m;
    for (char32_t c : input) {
      if (c < n) {
        if (++delta == 0) return false;
      } else if (c == n) {
        std::uint32_t q = delta;
        for (std::uint32_t k = kBase;; k += kBase) {
          const std::uint32_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
          if (q < t) break;
          out += encode_digit(t + (q - t) % (kBase - t));
          q = (q - t) / (kBase - t);
        }
        out += encode_digit(q);
        bias = adapt(delta, handled + 1, handled == basic);
        delta = 0;
        ++handled;
      }
    }
    ++delta;
    ++n;
  }
  return true;
}

std::optional<std::string> host_to_ascii(const std::string& host) {
  if (host.size() > 4 * 255 + 1) return std::nullopt;
  icu::UnicodeString name;
  {
    const icu::UnicodeString given = icu::UnicodeString::fromUTF8(host);
    for (int32_t i = 0; i < given.length(); i = given.moveIndex32(i, 1)) {
      if (!is_junk(given.char32At(i))) name.append(given.char32At(i));
    }
  }
  if (has_upper(name)) to_lower(name);
  bool unicode = false;
  for (int32_t i = 0; i < name.length(); ++i) unicode = unicode || name.charAt(i) > 0x7F;
  if (!unicode) {
    std::string ascii;
    return name.toUTF8String(ascii);
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::nullopt;
  name = nfc->normalize(name, status);
  if (U_FAILURE(status)) return std::nullopt;
  if (has_upper(name)) to_lower(name);
  for (int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    if (is_prohibited(name.char32At(i))) return std::nullopt;
  }

  std::string out;
  int32_t at = 0;
  while (at < name.length()) {
    std::u32string label;
    bool label_unicode = false;
    while (at < name.length() && !is_dot(name.char32At(at))) {
      const UChar32 c = name.char32At(at);
      label += static_cast<char32_t>(c);
      label_unicode = label_unicode || c > 0x7F;
      at = name.moveIndex32(at, 1);
    }
    const std::size_t label_start = out.size();
    if (label_unicode) {
      if (label.size() >= 4 && label.compare(0, 4, U"xn--") == 0) return std::nullopt;
      out += "xn--";
      if (!punycode(label, out)) return std::nullopt;
    } else {
      for (char32_t c : label) out += static_cast<char>(c);
    }
    if (out.size() - label_start > 63) return std::nullopt;
    if (at < name.length()) at = name.moveIndex32(at, 1);  // the dot
    if (at < name.length()) out += '.';
  }
  return out;
}

// --- The parts GLib finds -----------------------------------------------------------------------

struct Parsed {
  std::string scheme;  // lower case, empty when there is none
  std::optional<std::string> host;
  int port = -1;
};

std::optional<std::string> parse_host(std::string_view text, std::string& reason) {
  const std::string quoted = "\xE2\x80\x98" + std::string(text) + "\xE2\x80\x99";
  if (!text.empty() && text.front() == '[') {
    // An IPv6 literal, perhaps with a zone ("%25" and at least one character).
    bool good = text.size() >= 2 && text.back() == ']';
    std::string address(good ? text.substr(1, text.size() - 2) : std::string_view());
    std::optional<std::string> zone;
    if (good) {
      const std::size_t pct = up_to_nul(address).find('%');
      if (pct != std::string::npos) {
        if (address.size() - pct >= 4 && address[pct + 1] == '2' && address[pct + 2] == '5') {
          std::string ignored;
          zone = decode(std::string_view(address).substr(pct + 3), ignored);
          good = zone.has_value();
        } else {
          good = false;
        }
        address.resize(pct);
      }
    }
    good = good && is_ip_address(address) && up_to_nul(address).find(':') != std::string::npos;
    if (!good) {
      reason = "Invalid IPv6 address " + quoted + " in URI";
      return std::nullopt;
    }
    return zone ? address + "%" + *zone : address;
  }
  if (!text.empty() && is_digit(text.front()) && is_ip_address(text)) return std::string(text);
  auto decoded = decode(text, reason);
  if (!decoded) return std::nullopt;
  if (is_ip_address(*decoded)) {
    reason = "Illegal encoded IP address " + quoted + " in URI";
    return std::nullopt;
  }
  bool non_ascii = false;
  for (unsigned char c : up_to_nul(*decoded)) non_ascii = non_ascii || c > 0x80;
  if (!non_ascii) return decoded;
  auto ascii = host_to_ascii(std::string(up_to_nul(*decoded)));
  if (!ascii) reason = "Illegal internationalized hostname " + quoted + " in URI";
  return ascii;
}

std::optional<Parsed> parse(std::string_view whole, std::string& reason) {
  const std::string_view text = up_to_nul(whole);
  Parsed parsed;
  std::size_t p = 0;
  while (p < text.size() && (is_alpha(text[p]) || (p > 0 && (is_digit(text[p]) || text[p] == '.' ||
                                                             text[p] == '+' || text[p] == '-'))))
    ++p;
  if (p > 0 && p < text.size() && text[p] == ':') {
    parsed.scheme = lower(text.substr(0, p));
    ++p;
  } else {
    p = 0;
  }

  if (text.substr(p, 2) == "//") {
    p += 2;
    const std::size_t path_start = std::min(text.find_first_of("/?#", p), text.size());
    const std::size_t at = text.substr(p, path_start - p).find('@');
    if (at != std::string_view::npos) {
      if (!decode(text.substr(p, at), reason)) return std::nullopt;
      p += at + 1;
    }
    std::size_t colon = std::string_view::npos;
    if (p < text.size() && text[p] == '[') {
      const std::size_t bracket = text.substr(p, path_start - p).find(']');
      if (bracket != std::string_view::npos && p + bracket + 1 < text.size() &&
          text[p + bracket + 1] == ':')
        colon = p + bracket + 1;
    } else {
      const std::size_t found = text.substr(p, path_start - p).find(':');
      if (found != std::string_view::npos) colon = p + found;
    }
    const std::size_t host_end = colon != std::string_view::npos ? colon : path_start;
    parsed.host = parse_host(text.substr(p, host_end - p), reason);
    if (!parsed.host) return std::nullopt;
    if (colon != std::string_view::npos && colon != path_start - 1) {
      const std::string_view port = text.substr(colon + 1, path_start - colon - 1);
      const std::string quoted = "\xE2\x80\x98" + std::string(port) + "\xE2\x80\x99";
      unsigned long value = 0;
      bool digits = is_digit(port.front());
      for (char c : port) {
        if (!is_digit(c)) digits = false;
        if (digits && value <= 65535) value = value * 10 + static_cast<unsigned long>(c - '0');
      }
      if (!digits) {
        reason = "Could not parse port " + quoted + " in URI";
        return std::nullopt;
      }
      if (value > 65535) {
        reason = "Port " + quoted + " in URI is out of range";
        return std::nullopt;
      }
      parsed.port = static_cast<int>(value);
    }
    p = path_start;
  }

  // Fragment, query and path only need to decode.
  std::size_t end = std::min(text.find('#', p), text.size());
  if (end < text.size() && !decode(text.substr(end + 1), reason)) return std::nullopt;
  const std::size_t question = text.substr(p, end - p).find('?');
  if (question != std::string_view::npos) {
    if (!decode(text.substr(p + question + 1, end - (p + question + 1)), reason))
      return std::nullopt;
    end = p + question;
  }
  if (!decode(text.substr(p, end - p), reason)) return std::nullopt;

  if (parsed.scheme.empty()) {
    reason = "URI is not absolute, and no base URI was provided";
    return std::nullopt;
  }
  return parsed;
}

std::optional<std::string> origin_from(const Parsed& parsed) {
  const std::string whole_host = parsed.host.value_or("");
  const std::string_view host = up_to_nul(whole_host);
  if (host.empty()) return std::nullopt;
  std::string origin = parsed.scheme + "://";
  // IPv6 literals come without their brackets.
  std::string host_text = lower(host);
  if (host_text.find(':') != std::string::npos) {
    host_text.insert(host_text.begin(), '[');
    host_text.push_back(']');
  }
  origin += host_text;
  if (parsed.port != -1 && parsed.port != default_port(parsed.scheme)) {
    origin += ':';
    origin += std::to_string(parsed.port);
  }
  return origin;
}

}  // namespace

std::optional<std::string> origin_of(std::string_view address) {
  std::string reason;
  auto parsed = parse(address, reason);
  if (!parsed) return std::nullopt;
  return origin_from(*parsed);
}

OrError<WebAddress> parse_web_address(std::string_view text) {
  std::string owned(text);
  // An address has no space in its host, nor any control character anywhere.
  for (unsigned char c : owned) {
    if (c <= 0x20 || c == 0x7f)
      return Failure{"the address \"" + owned + "\" contains a space or control character"};
  }
  std::string reason;
  auto parsed = parse(owned, reason);
  if (!parsed) return Failure{"the address \"" + owned + "\" does not parse (" + reason + ")"};
  if (parsed->scheme != "http" && parsed->scheme != "https") {
    return Failure{"the address \"" + owned + "\" is not an http or https address"};
  }
  auto origin = origin_from(*parsed);
  if (!origin) return Failure{"the address \"" + owned + "\" has no host"};
  return WebAddress{owned, *origin};
}

}  // namespace horalia
