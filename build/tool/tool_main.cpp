/*
 * Passes the arguments after the program name to a tool's function and turns its exceptions into a
 * message and an exit status. The views point into argv, so nothing is copied.
 */
#include "tool_main.hpp"

#include <cstdio>
#include <exception>
#include <string>

namespace horalia::build {

int tool_main(std::string_view tool, int argc, char** argv, ToolRun run, bool name_first_argument) {
  try {
    return run(std::vector<std::string_view>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::string subject = name_first_argument && argc > 1 ? std::string(argv[1]) + ": " : "";
    std::fprintf(stderr, "%.*s: %s%s\n", static_cast<int>(tool.size()), tool.data(),
                 subject.c_str(), error.what());
    return 1;
  }
}

}  // namespace horalia::build
