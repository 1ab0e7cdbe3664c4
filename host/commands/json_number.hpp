#pragma once

#include <optional>
#include <string_view>

#include "host/commands/json_args.hpp"

namespace horalia {

// The value of a JSON number token (already checked against the JSON grammar). Its kind follows
// the text (see JsonValue). No value when the number is too large for a double.
std::optional<JsonValue> read_json_number(std::string_view token);

}  // namespace horalia
