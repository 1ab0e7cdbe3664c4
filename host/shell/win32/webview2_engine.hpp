#pragma once

#include <memory>

#include "host/shell/win32/engine.hpp"

namespace horalia::shell::win32 {

// The system web view: WebView2Loader.dll, loaded at run time from the executable's folder (so
// that a missing or broken loader is reported, never a system dialog), and the runtime that
// Windows 11 carries and Windows 10 installs.
std::unique_ptr<EngineRuntime> webview2_runtime();

}  // namespace horalia::shell::win32
