// The product's Windows shell: the system web view, and links handed to the Windows shell.

#include "host/shell/shell.hpp"
#include "host/shell/win32/app.hpp"
#include "host/shell/win32/shell_open.hpp"
#include "host/shell/win32/webview2_engine.hpp"

namespace horalia::shell {

std::unique_ptr<App> create_app() {
  return win32::create_win32_app(win32::webview2_runtime(), win32::shell_open);
}

}  // namespace horalia::shell
