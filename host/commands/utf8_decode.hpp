#pragma once

#include <cstddef>
#include <string_view>

namespace horalia {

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

}  // namespace horalia
