#pragma once

// UTF-8 as every layer of the host reads it: whatever reaches the page, a toolkit or a parser is
// well-formed, and what is not is told apart the same way everywhere.

#include <cstddef>
#include <string>
#include <string_view>

namespace horalia {

// U+FFFD, which stands for each ill-formed sequence in text handed on.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// One step through UTF-8 text. An ill-formed sequence is reported as invalid with the length
// of its maximal subpart (at least one byte), so that a writer replacing each one with U+FFFD
// follows the replacement practice Unicode recommends.
struct Utf8Step {
  char32_t code_point;  // meaningful only when valid
  std::size_t length;
  bool valid;
};

// Decodes the sequence that starts at `at` (which must be inside `text`).
Utf8Step decode_utf8(std::string_view text, std::size_t at);

// Whether `text` is well-formed UTF-8: no surrogates (a lone "\udc00" escape decodes to one),
// no overlong forms, nothing past U+10FFFF. A NUL is a character like any other.
bool is_unicode_text(std::string_view text);

// `text` with each ill-formed sequence (each maximal subpart) replaced by U+FFFD.
std::string unicode_text(std::string_view text);

}  // namespace horalia
