#pragma once

// The pattern that decides which addresses the page may have opened by the desktop's default
// handler, compiled once at start with ICU (whose \w is the Unicode word class).

#include <memory>
#include <string_view>

#include <unicode/uversion.h>

#include "host/context/or_error.hpp"

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace horalia {

inline constexpr std::string_view kLinkOpeningPattern =
    R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

class LinkPattern {
 public:
  // `pattern` compiled case-sensitively, with "." matching everything but a line feed.
  static OrError<LinkPattern> compile(std::string_view pattern);

  // Whether the pattern matches at the start of `address` (UTF-8; it need not match to the end).
  bool accepts(std::string_view address) const;

  LinkPattern(LinkPattern&&) noexcept;
  LinkPattern& operator=(LinkPattern&&) noexcept;
  ~LinkPattern();

 private:
  struct Deleter {
    void operator()(icu::RegexPattern* pattern) const;
  };
  explicit LinkPattern(std::unique_ptr<icu::RegexPattern, Deleter> pattern);

  std::unique_ptr<icu::RegexPattern, Deleter> pattern_;
};

}  // namespace horalia
