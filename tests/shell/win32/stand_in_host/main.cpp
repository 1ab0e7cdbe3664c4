// The real Win32 window and bridge code around a stand-in engine (stand_in_engine.hpp), built
// from the product's own context: what the window decides can be watched and driven under Wine,
// which has no web view runtime. Links the page asks to open are recorded, not opened.

#include <cstdio>

#include "host/commands/commands.hpp"
#include "host/context/context.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/win32/app.hpp"
#include "record.hpp"
#include "stand_in_engine.hpp"

int main() {
  auto app = horalia::shell::win32::create_win32_app(
      horalia::test::stand_in_runtime(),
      [](const std::string& address) -> std::optional<std::string> {
        horalia::test::record("open", "\"address\":" + horalia::json_quote(address));
        return std::nullopt;
      });
  app->set_command_handler(horalia::dispatch_command);
  auto context = horalia::build_context(horalia::product_context_source());
  if (!context) {
    std::fprintf(stderr, "running the stand-in host failed: %s\n", context.error().c_str());
    return 101;
  }
  if (auto error = app->run(std::move(*context))) {
    std::fprintf(stderr, "running the stand-in host failed: %s\n", error->c_str());
    return 101;
  }
  horalia::test::record("exit");
  return 0;
}
