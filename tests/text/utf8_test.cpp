#include "host/text/utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "host/text/json_quote.hpp"

namespace horalia {
namespace {

TEST(Utf8, UnicodeTextIsWellFormedUtf8Only) {
  for (const char* text : {"", "plain", "ñ€😀", "\xed\x9f\xbf", "\xf4\x8f\xbf\xbf"}) {
    EXPECT_TRUE(is_unicode_text(text)) << text;
    EXPECT_EQ(unicode_text(text), text);
  }
  EXPECT_TRUE(is_unicode_text(std::string_view("a\0b", 3)));
  // One U+FFFD for each maximal subpart, as json_quote writes them too.
  const std::pair<const char*, const char*> ill_formed[] = {
      {"\xed\xb0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"a\xc0\x80", "a\xEF\xBF\xBD\xEF\xBF\xBD"},                // overlong
      {"\xf4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xff", "\xEF\xBF\xBD"},
      {"ok\xe2\x82", "ok\xEF\xBF\xBD"},  // cut short at the end
      {"\xe2\x82x\xf0\x9f\x98", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
  };
  for (const auto& [text, valid] : ill_formed) {
    EXPECT_FALSE(is_unicode_text(text)) << text;
    EXPECT_EQ(unicode_text(text), valid);
    EXPECT_EQ(json_quote(text), "\"" + std::string(valid) + "\"");
  }
}

TEST(Utf8, EachStepIsOneCodePointOrOneMaximalSubpart) {
  const std::string text = "a\xc3\xb1\xe2\x82\xac\xf0\x9f\x98\x80\xe2\x82";
  const std::pair<char32_t, std::size_t> steps[] = {{'a', 1}, {0xF1, 2}, {0x20AC, 3}, {0x1F600, 4}};
  std::size_t at = 0;
  for (const auto& [code_point, length] : steps) {
    const Utf8Step step = decode_utf8(text, at);
    EXPECT_TRUE(step.valid);
    EXPECT_EQ(step.code_point, code_point);
    EXPECT_EQ(step.length, length);
    at += step.length;
  }
  const Utf8Step cut = decode_utf8(text, at);
  EXPECT_FALSE(cut.valid);
  EXPECT_EQ(cut.length, 2u);
}

}  // namespace
}  // namespace horalia
