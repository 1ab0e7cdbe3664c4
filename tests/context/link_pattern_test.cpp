#include "host/context/link_pattern.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace horalia {
namespace {

struct LinkCase {
  std::string address;
  bool opened;
};

// Names each case in the test list by its address rather than by its bytes.
void PrintTo(const LinkCase& link, std::ostream* out) {
  *out << ::testing::PrintToString(link.address) << (link.opened ? " opens" : " stays shut");
}

class LinkPatternTest : public ::testing::TestWithParam<LinkCase> {
 protected:
  static const LinkPattern& pattern() {
    static const LinkPattern compiled = std::move(*LinkPattern::compile(kLinkOpeningPattern));
    return compiled;
  }
};

TEST_P(LinkPatternTest, AcceptsExactlyTheAllowedAddresses) {
  EXPECT_EQ(pattern().accepts(GetParam().address), GetParam().opened) << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkPatternTest,
    ::testing::Values(
        // The accepted shapes.
        LinkCase{"https://ab", true}, LinkCase{"http://ab", true}, LinkCase{"tel:12", true},
        LinkCase{"mailto:ab", true}, LinkCase{"https://example.com/path?q=1#f", true},
        LinkCase{"mailto:someone@example.com", true},
        // One word character after the scheme, then at least one more character of any kind.
        LinkCase{"https://a", false}, LinkCase{"tel:1", false}, LinkCase{"mailto:a", false},
        LinkCase{"https://a.", true}, LinkCase{"https://a b", true}, LinkCase{"https://.ab", false},
        LinkCase{"https://", false}, LinkCase{"", false},
        // Other schemes, and the scheme letters only in lower case.
        LinkCase{"ftp://ab", false}, LinkCase{"file:///C:/x", false}, LinkCase{"HTTPS://ab", false},
        LinkCase{"Https://ab", false}, LinkCase{"MAILTO:ab", false},
        LinkCase{"javascript:alert(1)", false}, LinkCase{"httpss://ab", false},
        LinkCase{"tel:+34", false},
        // Matched at the start only, need not reach the end.
        LinkCase{" https://ab", false}, LinkCase{"xhttps://ab", false},
        LinkCase{"https://ab\nanything", true},
        // "." refuses a line feed only.
        LinkCase{"https://a\n", false}, LinkCase{"https://a\r", true},
        LinkCase{"https://a\t", true},
        // Unicode word characters: letters, marks, digits of any script, connector punctuation.
        LinkCase{"https://ñb", true}, LinkCase{"https://ñ", false}, LinkCase{"https://日本", true},
        LinkCase{"https://_x", true}, LinkCase{"https://٣x", true},
        LinkCase{"https://\u00e9t\u00e9", true}, LinkCase{"https://-ab", false},
        LinkCase{"tel:\u200c1", true},
        // Bytes that are not UTF-8 are no word characters.
        LinkCase{"https://\xff\xff", false},
        // Where the Unicode data decides, which both the Linux and the Windows build carry.
        LinkCase{"https://\u0301x", true},       // a combining mark alone
        LinkCase{"https://\u200dx", true},       // a zero-width joiner
        LinkCase{"https://\u00b2x", false},      // superscript two: a number, but no decimal digit
        LinkCase{"https://\u216bx", true},       // Roman numeral twelve: a letter number
        LinkCase{"https://\u096ax", true},       // Devanagari four
        LinkCase{"https://\u203fx", true},       // undertie: connector punctuation
        LinkCase{"https://\u2019x", false},      // right single quotation mark
        LinkCase{"https://\U0001f600x", false},  // an emoji
        LinkCase{"https://\U0001e4d0x", true},   // a letter new in Unicode 15
        LinkCase{"https://\U00020000x", true},   // a CJK ideograph beyond the BMP
        LinkCase{"https://\xed\xa0\x80x", false},  // an encoded surrogate
        LinkCase{"https://\xc3\xb1", false},       // one letter, nothing after it
        LinkCase{"https://a\u0085", true}, LinkCase{"https://a\u2028", true},
        LinkCase{"https://a\u2029", true}, LinkCase{"https://a\r\n", true},
        LinkCase{"https://" + std::string(100'000, 'a'), true},
        LinkCase{"https://" + std::string(100'000, '.'), false}));

TEST(LinkPatternCompile, TheOwnPatternIs42CharactersAndCompiles) {
  EXPECT_EQ(kLinkOpeningPattern.size(), 42u);
  EXPECT_TRUE(LinkPattern::compile(kLinkOpeningPattern).ok());
}

TEST(LinkPatternCompile, ABrokenPatternIsAnErrorWithADiagnostic) {
  auto broken = LinkPattern::compile("^((mailto:\\w+)");
  ASSERT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find("link-opening pattern"), std::string::npos);
  EXPECT_NE(broken.error().find("U_REGEX"), std::string::npos);
}

}  // namespace
}  // namespace horalia
