#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/shell/shell.hpp"
#include "host/shell/win32/engine.hpp"

namespace horalia::shell::win32 {

// Hands an address the link check accepted to whatever opens it; an error text if nothing did.
using LinkOpener = std::function<std::optional<std::string>(const std::string& address)>;

// The Win32 shell around a web engine runtime and a link opener: the product's are the system
// web view and the Windows shell's "open" verb (create_app); tests give stand-ins.
std::unique_ptr<App> create_win32_app(std::unique_ptr<EngineRuntime> runtime, LinkOpener opener);

}  // namespace horalia::shell::win32
