#pragma once

#include <string_view>
#include <vector>

namespace horalia::build {

using ToolRun = int (*)(const std::vector<std::string_view>& args);

// The body of a build tool's main: runs `run` on the arguments and turns an exception into one
// line "<tool>: [<subject>: ]<what>" on standard error and status 1. With `name_first_argument`
// the subject is the first argument, the file the tool was reading.
int tool_main(std::string_view tool, int argc, char** argv, ToolRun run,
              bool name_first_argument = false);

}  // namespace horalia::build
