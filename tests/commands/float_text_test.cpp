/*
 * Compares the text made from doubles with exact strings, one test run per table row. The rows sit
 * on both sides of the magnitudes where the layout changes, so a shifted limit or a lost digit
 * fails its own row.
 */
#include "host/commands/float_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace horalia {
namespace {

struct Layout {
  double value;
  std::string text;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Layout. Failed rows are then shown by their expected text.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.text; }

class FloatText : public testing::TestWithParam<Layout> {};

TEST_P(FloatText, IsShortestRoundTripInItsLayout) {
  EXPECT_EQ(float_text(GetParam().value), GetParam().text);
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold, so the literal is already
// 9007199254740992 before the call. 0.1 + 0.2 needs 17 digits to stay distinct from 0.3.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FloatText,
    testing::Values(
        // Whole numbers below 1e16 end in ".0".
        Layout{0.0, "0.0"}, Layout{-0.0, "-0.0"}, Layout{1.0, "1.0"}, Layout{1000.0, "1000.0"},
        Layout{-42.0, "-42.0"}, Layout{1e15, "1000000000000000.0"},
        Layout{9007199254740993.0, "9007199254740992.0"},
        Layout{9999999999999998.0, "9999999999999998.0"},
        // Other numbers from 1e-5 up to 1e16 are plain.
        Layout{1.5, "1.5"}, Layout{-1.5, "-1.5"}, Layout{0.001, "0.001"}, Layout{0.1, "0.1"},
        Layout{1e-5, "0.00001"}, Layout{-1.25e-5, "-0.0000125"}, Layout{123.456, "123.456"},
        Layout{0.1 + 0.2, "0.30000000000000004"}, Layout{1234567890123456.8, "1234567890123456.8"},
        // Magnitudes from 1e16, and below 1e-5, are digits and exponent.
        Layout{1e16, "1e16"}, Layout{1e20, "1e20"}, Layout{-1e20, "-1e20"},
        Layout{1.2345e16, "1.2345e16"}, Layout{1.5e-7, "1.5e-7"}, Layout{9.999e-6, "9.999e-6"},
        Layout{1.8446744073709552e19, "1.8446744073709552e19"},
        Layout{std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        Layout{std::numeric_limits<double>::denorm_min(), "5e-324"},
        Layout{std::numeric_limits<double>::min(), "2.2250738585072014e-308"}));

}  // namespace
}  // namespace horalia
