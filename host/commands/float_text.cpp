#include "host/commands/float_text.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace horalia {

std::string float_text(double value) {
  // Without a precision, scientific to_chars gives the shortest round-trip digits, e.g.
  // "-1.2345e+16": sign, digits with a point after the first, exponent.
  char scientific[32];
  const auto [end, error] = std::to_chars(scientific, scientific + sizeof scientific, value,
                                          std::chars_format::scientific);
  const std::string_view text(scientific, static_cast<std::size_t>(end - scientific));
  if (!std::isfinite(value)) return std::string(text);  // not produced by a JSON reader

  const bool negative = text.front() == '-';
  const std::size_t e_at = text.find('e');
  std::string digits;
  for (char c : text.substr(negative ? 1 : 0, e_at - (negative ? 1 : 0))) {
    if (c != '.') digits += c;
  }
  std::string_view exponent_text = text.substr(e_at + 1);
  if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
  int exponent = 0;
  std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);

  const auto digit_count = static_cast<int>(digits.size());
  std::string out;
  if (negative) out += '-';
  if (exponent >= -5 && exponent < 16) {
    if (exponent >= digit_count - 1) {  // a whole number
      out += digits;
      out.append(static_cast<std::size_t>(exponent - (digit_count - 1)), '0');
      out += ".0";
    } else if (exponent >= 0) {
      out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
      out += '.';
      out.append(digits, static_cast<std::size_t>(exponent + 1));
    } else {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
  } else {
    out += digits.front();
    if (digit_count > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += std::to_string(exponent);
  }
  return out;
}

}  // namespace horalia
