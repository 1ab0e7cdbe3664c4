/*
 * Checks the conversion of millisecond timestamps to UTC date text against two references: the
 * standard library's calendar, swept over many days, and fixed texts for the edges. The fixed
 * samples near 1970 are also run through the calendar helper, which guards the reference used by
 * the sweep. Years beyond that calendar's range rely on fixed texts and on the 400-year cycle.
 */
#include "host/commands/utc_date_text.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace horalia {
namespace {

namespace chrono = std::chrono;

constexpr std::int64_t kMsPerDay = 86'400'000;

// Turns an absent result into "(none)", so a timestamp that is unexpectedly refused fails as an
// ordinary string mismatch. The view is copied into a string while the optional it came from is
// still alive.
std::string text_of(std::int64_t timestamp_ms) {
  const std::optional<UtcDateText> text = convert_timestamp_to_date(timestamp_ms);
  return text ? std::string(text->view()) : "(none)";
}

// The expected text, built from the standard library's calendar (years within +-32767):
// duration_cast truncates toward zero, floor<days> rounds toward minus infinity.
std::string expected_text(std::int64_t timestamp_ms) {
  const chrono::sys_seconds instant{
      chrono::duration_cast<chrono::seconds>(chrono::milliseconds(timestamp_ms))};
  // Flooring keeps the time of day from going negative: -1 second belongs to day -1, leaving 86399
  // seconds, or 23:59:59.
  const chrono::sys_days day = chrono::floor<chrono::days>(instant);
  const chrono::year_month_day date(day);
  const chrono::hh_mm_ss time(instant - day);
  const int year = static_cast<int>(date.year());
  char buffer[40];
  // The sign is written in the format and the year passed as a magnitude, because %04d counts a
  // minus sign in its width: -1 would give -001 and not -0001.
  const char* year_format = year >= 0 && year <= 9999 ? "%04d" : (year < 0 ? "-%04d" : "+%04d");
  const int length = std::snprintf(buffer, sizeof buffer, year_format, year < 0 ? -year : year);
  // Continues at the terminator left by the first call, with the buffer size reduced by what is
  // already written.
  std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length),
                "-%02u-%02u %02d:%02d:%02d", static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
  return buffer;
}

TEST(ConvertTimestampToDate, AgreesWithTheStandardCalendarOverManyDays) {
  const auto first = chrono::sys_days(chrono::year(-32767) / 1 / 1).time_since_epoch().count();
  const auto last = chrono::sys_days(chrono::year(32767) / 12 / 31).time_since_epoch().count();
  constexpr std::int64_t kFourCenturies = 146'097;
  constexpr std::int64_t kYearZero = -719'528;  // 0000-01-01
  // Dense means within 73048 days of 1970-01-01 or within 36524 days of the start of year 0.
  const auto is_dense = [](std::int64_t day) {
    return std::abs(day) <= kFourCenturies / 2 || std::abs(day - kYearZero) <= kFourCenturies / 4;
  };
  // The sweep ends once ten failures are counted, so one broken rule does not flood the report.
  int failures = 0;
  // Every day of four centuries around 1970 and two around year 0; every 61st day elsewhere (61
  // is coprime with the calendar's cycles, so all positions in month and year are visited).
  for (std::int64_t day = first; day <= last && failures < 10; day += is_dense(day) ? 1 : 61) {
    // Instants whose milliseconds make truncation toward zero matter on both sides of 1970.
    for (const std::int64_t ms_of_day : {0LL, 999LL, 12'345'678LL, 86'399'000LL, 86'399'999LL}) {
      if (!is_dense(day) && ms_of_day != 12'345'678 && ms_of_day != 86'399'999) continue;
      // Before 1970 the offset is added to a negative start. With 12'345'678, day 0 gives
      // 03:25:45, but day -1 gives -74054322 ms, cut to -74054 s, which is 03:25:46. With
      // 86'399'999, day -1 is -1 ms and lands on 1970-01-01 00:00:00.
      const std::int64_t ms = day * kMsPerDay + ms_of_day;
      const std::string expected = expected_text(ms);
      if (text_of(ms) != expected) {
        ADD_FAILURE() << ms << ": " << text_of(ms) << " != " << expected;
        ++failures;
      }
    }
    // The day conversion is checked on its own too, so a calendar error can be told from one in
    // rounding or formatting.
    const CivilDate civil = civil_from_days(day);
    const chrono::year_month_day date{chrono::sys_days{chrono::days(day)}};
    if (civil.year != static_cast<int>(date.year()) ||
        civil.month != static_cast<unsigned>(date.month()) ||
        civil.day != static_cast<unsigned>(date.day())) {
      ADD_FAILURE() << "civil_from_days(" << day << ")";
      ++failures;
    }
  }
}

// Every instant from -999 to 999 ms shares second 0. Likewise -86'400'999 is cut to -86400 s,
// exactly the start of 1969-12-31, and one millisecond less moves to the day before.
TEST(ConvertTimestampToDate, TruncatesToSecondsTowardZeroThenFloorsTheDay) {
  struct Sample {
    std::int64_t ms;
    std::string text;
  };
  for (const Sample& s : {
           Sample{0, "1970-01-01 00:00:00"},
           Sample{999, "1970-01-01 00:00:00"},
           Sample{1000, "1970-01-01 00:00:01"},
           Sample{-1, "1970-01-01 00:00:00"},
           Sample{-999, "1970-01-01 00:00:00"},
           Sample{-1000, "1969-12-31 23:59:59"},
           Sample{-1001, "1969-12-31 23:59:59"},
           Sample{-1999, "1969-12-31 23:59:59"},
           Sample{-2000, "1969-12-31 23:59:58"},
           Sample{-3'600'500, "1969-12-31 23:00:00"},
           Sample{-86'399'999, "1969-12-31 00:00:01"},
           Sample{-86'400'000, "1969-12-31 00:00:00"},
           Sample{-86'400'999, "1969-12-31 00:00:00"},
           Sample{-86'401'000, "1969-12-30 23:59:59"},
           Sample{86'399'999, "1970-01-01 23:59:59"},
           Sample{86'400'000, "1970-01-02 00:00:00"},
           Sample{45'296'789, "1970-01-01 12:34:56"},
       }) {
    EXPECT_EQ(text_of(s.ms), s.text) << s.ms;
    // Holds the calendar helper to the same fixed texts, since the sweep is only as good as its
    // reference.
    EXPECT_EQ(expected_text(s.ms), s.text) << s.ms;
  }
}

// Year 0 exists and is followed downwards by -0001. The sign appears from +10000 on, and negative
// years are padded to four digits after it.
TEST(ConvertTimestampToDate, WritesYearsOutsideZeroToNineThousandWithASign) {
  struct Year {
    std::int64_t ms;
    std::string text;
  };
  for (const Year& y : {
           Year{-62167219200000, "0000-01-01 00:00:00"},
           Year{-62135596801000, "0000-12-31 23:59:59"},
           Year{-62135596800000, "0001-01-01 00:00:00"},
           Year{-62167219200001, "0000-01-01 00:00:00"},
           Year{-62167219201000, "-0001-12-31 23:59:59"},
           Year{-62198755200000, "-0001-01-01 00:00:00"},
           Year{253402300799999, "9999-12-31 23:59:59"},
           Year{253402300800000, "+10000-01-01 00:00:00"},
           Year{-377705116800000, "-9999-01-01 00:00:00"},
           Year{-377705116801000, "-10000-12-31 23:59:59"},
           Year{971890963199999, "+32767-12-31 23:59:59"},
           Year{971890963200000, "+32768-01-01 00:00:00"},
           Year{kLatestTimestamp, "+262142-12-31 23:59:59"},
           Year{kEarliestTimestamp, "-262143-01-01 00:00:00"},
       }) {
    // Only the conversion is compared here, because the last rows lie outside the years that
    // chrono::year can hold.
    EXPECT_EQ(text_of(y.ms), y.text) << y.ms;
  }
}

TEST(ConvertTimestampToDate, HasNoValueOutsideTheRepresentableYears) {
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  // Besides the first values past each limit, the list has the ends of int64, where careless
  // arithmetic would overflow. Their thousandths, about 9.2e15 in size, are still outside the
  // range.
  for (const std::int64_t ms : {kLatestTimestamp + 1, kEarliestTimestamp - 1, kMin, kMin + 1, kMax,
                                kMax - 1, kMin / 1000, kMax / 1000}) {
    EXPECT_FALSE(convert_timestamp_to_date(ms).has_value()) << ms;
  }
  EXPECT_TRUE(convert_timestamp_to_date(kLatestTimestamp).has_value());
  EXPECT_TRUE(convert_timestamp_to_date(kEarliestTimestamp).has_value());
}

TEST(CivilFromDays, ReachesFarBeyondTheRepresentableYears) {
  // 400 Gregorian years are exactly 146097 days, so far dates follow from near ones.
  for (const std::int64_t cycles : {-1'000'000'000LL, -656LL, 655LL, 1'000'000'000LL}) {
    // January and February 1970 have 31 + 28 = 59 days, so day 59, counted from 0, is March 1,
    // right after the place where a leap day would fall.
    const CivilDate near = civil_from_days(59);  // 1970-03-01
    const CivilDate far = civil_from_days(59 + cycles * 146'097);
    // A billion cycles gives year 400'000'001'970, so the year must be held in more than 32 bits.
    EXPECT_EQ(far.year, near.year + 400 * cycles);
    EXPECT_EQ(far.month, near.month);
    EXPECT_EQ(far.day, near.day);
  }
}

}  // namespace
}  // namespace horalia
