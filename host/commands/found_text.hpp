#pragma once

#include <string>
#include <string_view>

#include "host/commands/json_args.hpp"

namespace horalia {

// How an invalid-type text names the value received: "null", "boolean `true`", "integer `5`",
// "floating point `1.5`", "string \"...\"", "sequence" or "map".
std::string found_text(const JsonValue& value);

// `text` (valid UTF-8) between double quotes, with \" \\ \t \r \n \0 and \u{hex} for the other
// characters that do not print (controls, format characters, separators other than the space,
// private-use and unassigned code points, and combining marks that extend a grapheme).
std::string quoted_for_display(std::string_view text);

}  // namespace horalia
