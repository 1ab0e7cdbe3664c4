#pragma once

#include <optional>
#include <string>

namespace horalia::shell::win32 {

// Hands `address` to the Windows shell's "open" verb, its window shown normally, without any
// error dialog of the shell's own; an error text when no handler took it.
std::optional<std::string> shell_open(const std::string& address);

}  // namespace horalia::shell::win32
