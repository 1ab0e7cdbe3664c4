#include "host/commands/json_number.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace horalia {

namespace {

// Whether a number that from_chars found out of range is too large (rather than too small,
// which reads as zero): the sign of its decimal order of magnitude tells, since a double only
// overflows from about 10^308 and underflows below about 10^-324.
bool is_too_large(std::string_view token) {
  const std::size_t e_at = token.find_first_of("eE");
  const std::string_view mantissa = token.substr(0, e_at);
  const std::size_t point_at = mantissa.find('.');
  const std::size_t first_nonzero = mantissa.find_first_of("123456789");
  if (first_nonzero == std::string_view::npos) return false;

  const std::size_t integer_end = point_at == std::string_view::npos ? mantissa.size() : point_at;
  // Power of ten of the first significant digit, before the exponent is applied.
  std::int64_t order = first_nonzero < integer_end
                           ? static_cast<std::int64_t>(integer_end - first_nonzero) - 1
                           : -static_cast<std::int64_t>(first_nonzero - integer_end);

  if (e_at != std::string_view::npos) {
    std::string_view exponent_text = token.substr(e_at + 1);
    bool exponent_negative = false;
    if (exponent_text.front() == '+' || exponent_text.front() == '-') {
      exponent_negative = exponent_text.front() == '-';
      exponent_text.remove_prefix(1);
    }
    // Saturate: any exponent beyond a billion decides the matter on its own.
    std::int64_t exponent = 0;
    for (char c : exponent_text) {
      exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000'000);
    }
    order += exponent_negative ? -exponent : exponent;
  }
  return order > 0;
}

}  // namespace

std::optional<JsonValue> read_json_number(std::string_view token) {
  const bool negative = token.front() == '-';
  const std::string_view digits = token.substr(negative ? 1 : 0);

  // One pass: the integer's magnitude while it fits 64 bits, and whether the text has a fraction
  // or an exponent (the grammar is already checked, so anything but a digit is one of those).
  std::uint64_t magnitude = 0;
  bool written_as_integer = true;
  bool fits = true;
  for (const char c : digits) {
    const auto digit = static_cast<unsigned>(c - '0');
    if (digit > 9) {
      written_as_integer = false;
      break;
    }
    fits = fits && !__builtin_mul_overflow(magnitude, 10u, &magnitude) &&
           !__builtin_add_overflow(magnitude, digit, &magnitude);
  }

  if (written_as_integer && fits && !(negative && magnitude == 0)) {
    constexpr auto kMaxSigned =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!negative && magnitude <= kMaxSigned) {
      return JsonValue(static_cast<std::int64_t>(magnitude));
    }
    if (!negative) return JsonValue(magnitude);
    if (magnitude <= kMaxSigned + 1) {
      // Negated in unsigned arithmetic, so -2^63 comes out without signed overflow.
      return JsonValue(static_cast<std::int64_t>(std::uint64_t{0} - magnitude));
    }
  }

  // -0, a fraction, an exponent, or an integer beyond 64 bits: a double.
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error == std::errc::result_out_of_range) {
    if (is_too_large(token)) return std::nullopt;
    value = negative ? -0.0 : 0.0;
  } else if (error != std::errc{} || !std::isfinite(value)) {
    return std::nullopt;
  }
  return JsonValue(value);
}

}  // namespace horalia
