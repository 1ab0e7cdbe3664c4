#pragma once

// The commands a page can call over the host bridge:
//
//   command                     argument key  accepted value           answer
//   greet                       name          a JSON string            the greeting
//   convert_timestamp_to_date   timestamp     a JSON integer (64-bit)  UTC "%Y-%m-%d %H:%M:%S"
//
// Every answer, resolved or rejected, is a JSON string. Nothing here touches a window.

#include <string_view>

#include "host/commands/answer.hpp"

namespace horalia {

// Runs `command` with the argument object `args_json` (JSON text as the page sent it; an empty
// view means the call carried none) and returns its one answer. Keeps no state; any input,
// however malformed, gets an answer.
Answer dispatch_command(std::string_view command, std::string_view args_json);

}  // namespace horalia
