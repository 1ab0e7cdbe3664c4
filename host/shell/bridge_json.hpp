#pragma once

// The JSON and text rules of the bridge: whatever the page sends, what goes back to it or on to
// the toolkit is well-formed UTF-8, and no value is walked by recursion.

#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "host/text/utf8.hpp"

namespace horalia::shell {

// The value of the first member `name` of the JSON object `object_json`, as compact JSON with
// its numbers exactly as written: "-0" stays "-0", "1.0" stays "1.0", and the reader of the
// text reads what the sender wrote. Read by a parser with a stack of its own, so a value may nest
// as deep as that parser lets it. "null" when there is no such member; nothing when the text is
// not JSON or a string or key in the value is not Unicode text.
std::optional<std::string> member_json(std::string_view object_json, std::string_view name);

}  // namespace horalia::shell
