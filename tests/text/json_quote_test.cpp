#include "host/text/json_quote.hpp"

#include <gtest/gtest.h>

#include <string>

namespace horalia {
namespace {

struct Escaping {
  std::string text;
  std::string json;
};

void PrintTo(const Escaping& e, std::ostream* os) { *os << testing::PrintToString(e.text); }

class JsonQuote : public testing::TestWithParam<Escaping> {};

TEST_P(JsonQuote, EscapesOnlyWhatJsonRequires) {
  EXPECT_EQ(json_quote(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonQuote,
    testing::Values(
        Escaping{"", R"("")"}, Escaping{"plain text", R"("plain text")"},
        Escaping{R"(a"b\c/d)", R"("a\"b\\c/d")"}, Escaping{"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        Escaping{std::string("\0\x01\x1f\x1b", 4), R"("\u0000\u0001\u001f\u001b")"},
        // DEL, C1 controls and line separators are valid in JSON strings and stay as they are.
        Escaping{"\x7f\u0085\u2028\u2029", "\"\x7f\u0085\u2028\u2029\""},
        Escaping{"ñ日😀", "\"ñ日😀\""},
        // Ill-formed UTF-8: one U+FFFD per maximal subpart.
        Escaping{"\x80", "\"\uFFFD\""}, Escaping{"a\xc3", "\"a\uFFFD\""},
        Escaping{"\xe6\x97", "\"\uFFFD\""}, Escaping{"\xe6\x97x", "\"\uFFFDx\""},
        Escaping{"\xc1\xbf", "\"\uFFFD\uFFFD\""},
        Escaping{"\xe0\x80\x80", "\"\uFFFD\uFFFD\uFFFD\""},
        Escaping{"\xed\xbf\xbf", "\"\uFFFD\uFFFD\uFFFD\""},
        Escaping{"\xf4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},
        Escaping{"\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\""},
        Escaping{"\xf5\xff", "\"\uFFFD\uFFFD\""}, Escaping{"\xf0\x9f\x98", "\"\uFFFD\""}));

TEST(JsonQuoteTest, AppendsToWhatIsThere) {
  std::string out = "[";
  append_json_quoted(out, "x");
  EXPECT_EQ(out, "[\"x\"");
}

}  // namespace
}  // namespace horalia
