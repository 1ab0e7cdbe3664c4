#pragma once

// JSON string literals, as the commands' answers and the bridge's replies write them.

#include <string>
#include <string_view>

namespace horalia {

// Appends `text` to `out` as a JSON string literal: quotes, backslashes and control characters
// are escaped (lower-case hex for \u00xx, as the page's own JSON.stringify writes them),
// everything else is kept as UTF-8. Each ill-formed UTF-8 sequence becomes U+FFFD, so the result
// is always valid JSON in well-formed text.
void append_json_quoted(std::string& out, std::string_view text);

// `text` as a JSON string literal.
std::string json_quote(std::string_view text);

}  // namespace horalia
