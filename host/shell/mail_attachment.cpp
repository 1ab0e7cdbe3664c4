#include "host/shell/mail_attachment.hpp"

#include <string>

namespace horalia::shell {
namespace {

constexpr int kDecodingRounds = 8;

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower_ascii(text[i]) != lower[i]) return false;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = lower_ascii(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One round of percent-decoding; escapes that are not two hex digits stay as they are.
std::string percent_decoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += text[i];
  }
  return decoded;
}

bool is_space_or_control(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_space_or_control(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space_or_control(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool asks_to_attach_files(std::string_view address) {
  constexpr std::string_view kScheme = "mailto:";
  if (address.size() < kScheme.size() ||
      !equals_ignoring_case(address.substr(0, kScheme.size()), kScheme)) {
    return false;
  }
  // Decoded until nothing changes: a mail program may decode what it is handed more than once.
  // Text still changing after a few rounds is no address a person wrote; it counts as asking.
  std::string text(address.substr(kScheme.size()));
  for (int round = 0;; ++round) {
    std::string decoded = percent_decoded(text);
    if (decoded == text) break;
    if (round == kDecodingRounds) return true;
    text = std::move(decoded);
  }
  // The fields follow the first "?"; mail programs part them at "&", some at ";" too.
  const std::size_t query = text.find('?');
  if (query == std::string::npos) return false;
  std::string_view fields = std::string_view(text).substr(query + 1);
  for (;;) {
    const std::size_t end = fields.find_first_of("&;?");
    const std::string_view field = fields.substr(0, end);
    const std::string_view name = trimmed(field.substr(0, field.find('=')));
    if (equals_ignoring_case(name, "attach") || equals_ignoring_case(name, "attachment")) {
      return true;
    }
    if (end == std::string_view::npos) return false;
    fields.remove_prefix(end + 1);
  }
}

}  // namespace horalia::shell
