#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace horalia {

// The timestamps (milliseconds since 1970-01-01 00:00:00 UTC) whose dates lie in the years
// -262143 to 262142: "-262143-01-01 00:00:00" up to "+262142-12-31 23:59:59".
inline constexpr std::int64_t kEarliestTimestamp = -8'334'601'228'800'999;
inline constexpr std::int64_t kLatestTimestamp = 8'210'266'876'799'999;

// "%Y-%m-%d %H:%M:%S" text held in place, so a conversion allocates nothing.
class UtcDateText {
 public:
  // Longest text: "-262143-01-01 00:00:00".
  static constexpr std::size_t kCapacity = 22;

  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  friend std::optional<UtcDateText> convert_timestamp_to_date(std::int64_t timestamp_ms);
  std::array<char, kCapacity> chars_{};
  std::size_t size_ = 0;
};

// A civil date of the proleptic Gregorian calendar, years counted astronomically.
struct CivilDate {
  std::int64_t year;
  unsigned month;  // 1..12
  unsigned day;    // 1..31
};

// The date that lies `days` days after 1970-01-01. Valid for any |days| below 2^60.
CivilDate civil_from_days(std::int64_t days);

// The UTC date and time of a millisecond timestamp, truncated to whole seconds toward zero
// (-1500 is 23:59:59, not 23:59:58), as "%Y-%m-%d %H:%M:%S" with years 0..9999 in four digits
// and any other year as a sign and at least four digits. No value outside
// kEarliestTimestamp..kLatestTimestamp.
std::optional<UtcDateText> convert_timestamp_to_date(std::int64_t timestamp_ms);

}  // namespace horalia
