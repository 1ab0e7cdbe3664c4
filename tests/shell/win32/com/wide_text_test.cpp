// The page's messages as the adapter hands them on: every code point as UTF-8, and a lone
// surrogate as bytes that are no UTF-8, so that the host's rules refuse the message.

#include <string>

#include <gtest/gtest.h>

#include "host/shell/bridge_json.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/win32/wide_text.hpp"

namespace horalia::shell::win32 {
namespace {

TEST(MessageText, WellFormedTextIsItsUtf8) {
  const std::wstring text = L"a\u00f1\u20ac\U0001F600 {\"n\":1}";
  EXPECT_EQ(to_utf8_as_sent(text), to_utf8(text));
  EXPECT_TRUE(is_unicode_text(to_utf8_as_sent(text)));
}

TEST(MessageText, ALoneSurrogateIsNoUtf8AndKeepsItsLength) {
  const struct {
    std::wstring text;
    std::string bytes;
  } cases[] = {
      {std::wstring(L"a") + wchar_t(0xD800) + L"b",
       "a\xED\xA0\x80"
       "b"},
      {std::wstring(L"a") + wchar_t(0xDFFF), "a\xED\xBF\xBF"},
      // A low surrogate before its high one is no pair.
      {std::wstring() + wchar_t(0xDC00) + wchar_t(0xD800), "\xED\xB0\x80\xED\xA0\x80"},
  };
  for (const auto& c : cases) {
    const std::string sent = to_utf8_as_sent(c.text);
    EXPECT_EQ(sent, c.bytes);
    EXPECT_FALSE(is_unicode_text(sent));
    // The framing's length, as the page counted it, still matches: the refusal is the text's.
    EXPECT_EQ(utf16_length(sent), c.text.size());
  }
}

}  // namespace
}  // namespace horalia::shell::win32
