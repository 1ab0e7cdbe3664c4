#include "host/commands/utc_date_text.hpp"

namespace horalia {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;

// "00".."99", so each pair of digits is one copy.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

char* write_two_digits(char* out, unsigned value) {
  out[0] = kDigitPairs[2 * value];
  out[1] = kDigitPairs[2 * value + 1];
  return out + 2;
}

// Years 0..9999 in exactly four digits; any other year as "+" or "-" and at least four digits.
char* write_year(char* out, std::int64_t year) {
  if (year >= 0 && year <= 9999) {
    const auto y = static_cast<unsigned>(year);
    out = write_two_digits(out, y / 100);
    return write_two_digits(out, y % 100);
  }
  *out++ = year < 0 ? '-' : '+';
  // The representable years stay far below 2^63 in magnitude, so the negation cannot overflow.
  auto magnitude = static_cast<std::uint64_t>(year < 0 ? -year : year);
  char digits[20];
  std::size_t count = 0;
  while (magnitude != 0) {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  while (count < 4) digits[count++] = '0';
  while (count != 0) *out++ = digits[--count];
  return out;
}

}  // namespace

// Howard Hinnant's civil_from_days ("chrono-Compatible Low-Level Date Algorithms"), written in
// 64-bit integers: std::chrono::year stops at +-32767, far short of the years needed here.
CivilDate civil_from_days(std::int64_t days) {
  const std::int64_t z = days + 719'468;  // days since 0000-03-01
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const auto day_of_era = static_cast<std::uint64_t>(z - era * 146'097);  // [0, 146096]
  const std::uint64_t year_of_era =
      (day_of_era - day_of_era / 1'460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::uint64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);  // [0, 365]
  const std::uint64_t shifted_month = (5 * day_of_year + 2) / 153;             // March is 0
  const auto day = static_cast<unsigned>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const auto month =
      static_cast<unsigned>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  const std::int64_t year =
      static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
  return {year, month, day};
}

std::optional<UtcDateText> convert_timestamp_to_date(std::int64_t timestamp_ms) {
  // Checked first, so all the arithmetic below stays far from the limits of 64 bits.
  if (timestamp_ms < kEarliestTimestamp || timestamp_ms > kLatestTimestamp) return std::nullopt;

  const std::int64_t seconds = timestamp_ms / 1000;  // C++ division truncates toward zero
  std::int64_t days = seconds / kSecondsPerDay;
  std::int64_t second_of_day = seconds % kSecondsPerDay;
  if (second_of_day < 0) {  // floor the day, so the time of day is never negative
    second_of_day += kSecondsPerDay;
    --days;
  }
  const CivilDate date = civil_from_days(days);
  const auto clock = static_cast<unsigned>(second_of_day);

  UtcDateText text;
  char* out = write_year(text.chars_.data(), date.year);
  *out++ = '-';
  out = write_two_digits(out, date.month);
  *out++ = '-';
  out = write_two_digits(out, date.day);
  *out++ = ' ';
  out = write_two_digits(out, clock / 3600);
  *out++ = ':';
  out = write_two_digits(out, clock / 60 % 60);
  *out++ = ':';
  out = write_two_digits(out, clock % 60);
  text.size_ = static_cast<std::size_t>(out - text.chars_.data());
  return text;
}

}  // namespace horalia
