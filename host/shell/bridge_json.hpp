#pragma once

// The JSON and text rules of the bridge: whatever the page sends, what goes back to it or on to
// the toolkit is well-formed UTF-8, and no value is walked by recursion.

#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace horalia::shell {

// Whether `text` is well-formed UTF-8: no surrogates (a lone "\udc00" escape decodes to one),
// no overlong forms, nothing past U+10FFFF.
bool is_unicode_text(std::string_view text);

// `text` with each ill-formed sequence replaced by U+FFFD, for echoing it in a refusal.
std::string unicode_text(std::string_view text);

// `value` as compact JSON, walked with a stack of its own: a payload may nest as deep as the
// iterative parser lets it. Nothing when a string or key in it is not Unicode text.
std::optional<std::string> compact_json(const rapidjson::Value& value);

}  // namespace horalia::shell
