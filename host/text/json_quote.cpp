#include "host/text/json_quote.hpp"

#include "host/text/utf8.hpp"

namespace horalia {

namespace {

// True for the ASCII bytes that go into the literal as they are.
bool is_plain_ascii(unsigned char byte) {
  return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
}

void append_escaped_ascii(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      constexpr char kHex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
}

}  // namespace

void append_json_quoted(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  std::size_t at = 0;
  while (at < text.size()) {
    // Copy the longest run that needs no attention in one go.
    std::size_t run_end = at;
    while (run_end < text.size() && is_plain_ascii(static_cast<unsigned char>(text[run_end]))) {
      ++run_end;
    }
    out.append(text, at, run_end - at);
    at = run_end;
    if (at == text.size()) break;

    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      append_escaped_ascii(out, byte);
      ++at;
      continue;
    }
    const Utf8Step step = decode_utf8(text, at);
    if (step.valid) {
      out.append(text, at, step.length);
    } else {
      out += kReplacementCharacter;
    }
    at += step.length;
  }
  out += '"';
}

std::string json_quote(std::string_view text) {
  std::string out;
  append_json_quoted(out, text);
  return out;
}

}  // namespace horalia
