#pragma once

#include <string>
#include <string_view>

namespace horalia {

// Appends `text` to `out` as a JSON string literal: quotes, backslashes and control characters
// are escaped (lower-case hex for \u00xx), everything else is kept as UTF-8. Bytes that are not
// well-formed UTF-8 become U+FFFD, so the result is always valid JSON.
void append_json_string(std::string& out, std::string_view text);

// `text` as a JSON string literal.
std::string json_string(std::string_view text);

}  // namespace horalia
