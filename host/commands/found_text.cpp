#include "host/commands/found_text.hpp"

#include <unicode/uchar.h>

#include <type_traits>

#include "host/commands/float_text.hpp"
#include "host/text/utf8.hpp"

namespace horalia {

namespace {

// ICU's character data decides, so the answer follows the Unicode version the system carries.
bool prints_as_itself(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return true;
  if (c < 0xA0) return false;  // C0 controls, DEL, C1 controls
  const auto code_point = static_cast<UChar32>(c);
  switch (u_charType(code_point)) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
      return false;
    default:
      return !u_hasBinaryProperty(code_point, UCHAR_GRAPHEME_EXTEND);
  }
}

void append_hex_escape(std::string& out, char32_t c) {
  constexpr char kHex[] = "0123456789abcdef";
  char digits[8];
  std::size_t count = 0;
  do {
    digits[count++] = kHex[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out += "\\u{";
  while (count != 0) out += digits[--count];
  out += '}';
}

}  // namespace

std::string quoted_for_display(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    const Utf8Step step = decode_utf8(text, at);
    const std::string_view sequence = text.substr(at, step.length);
    at += step.length;
    if (!step.valid) {  // not expected: the reader only hands over valid UTF-8
      out += "\\u{fffd}";
      continue;
    }
    switch (step.code_point) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (prints_as_itself(step.code_point)) {
          out += sequence;
        } else {
          append_hex_escape(out, step.code_point);
        }
    }
  }
  out += '"';
  return out;
}

std::string found_text(const JsonValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, JsonNull>) {
          return "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "boolean `true`" : "boolean `false`";
        } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>) {
          return "integer `" + std::to_string(v) + "`";
        } else if constexpr (std::is_same_v<T, double>) {
          return "floating point `" + float_text(v) + "`";
        } else if constexpr (std::is_same_v<T, std::string>) {
          return "string " + quoted_for_display(v);
        } else if constexpr (std::is_same_v<T, JsonSequence>) {
          return "sequence";
        } else {
          static_assert(std::is_same_v<T, JsonMap>);
          return "map";
        }
      },
      value);
}

}  // namespace horalia
