#include "host/context/link_pattern.hpp"

#include <string>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace horalia {

void LinkPattern::Deleter::operator()(icu::RegexPattern* pattern) const { delete pattern; }

LinkPattern::LinkPattern(std::unique_ptr<icu::RegexPattern, Deleter> pattern)
    : pattern_(std::move(pattern)) {}
LinkPattern::LinkPattern(LinkPattern&&) noexcept = default;
LinkPattern& LinkPattern::operator=(LinkPattern&&) noexcept = default;
LinkPattern::~LinkPattern() = default;

OrError<LinkPattern> LinkPattern::compile(std::string_view pattern) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError where{};
  // UREGEX_UNIX_LINES: only a line feed ends a line, so "." refuses exactly that one character
  // (ICU's default would also refuse CR, NEL, LS and PS).
  std::unique_ptr<icu::RegexPattern, Deleter> compiled(icu::RegexPattern::compile(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), pattern.size())),
      UREGEX_UNIX_LINES, where, status));
  if (U_FAILURE(status) || !compiled) {
    return Failure{"the link-opening pattern does not compile (" +
                   std::string(u_errorName(status)) + " at offset " + std::to_string(where.offset) +
                   ")"};
  }
  return LinkPattern(std::move(compiled));
}

bool LinkPattern::accepts(std::string_view address) const {
  // Malformed UTF-8 turns into U+FFFD, which is no word character.
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(address.data(), address.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern_->matcher(text, status));
  if (U_FAILURE(status)) return false;
  bool found = matcher->lookingAt(status);
  return U_SUCCESS(status) && found;
}

}  // namespace horalia
