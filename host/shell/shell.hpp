#pragma once

// The desktop window shell: one window per configured window, each with a web view that shows
// the page and carries the host bridge. This header is all the rest of the host sees of it; the
// GTK + WebKitGTK implementation lives in gtk/, the Windows one in win32/.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/commands/answer.hpp"
#include "host/context/context.hpp"

namespace horalia::shell {

// Receives every page call addressed to the program's own commands; answers it once.
using CommandHandler = std::function<Answer(std::string_view command, std::string_view args_json)>;

class App {
 public:
  virtual ~App() = default;

  // Replaces the default handler, which answers every command "command {name} not found".
  virtual void set_command_handler(CommandHandler handler) = 0;

  // Opens every window of the context and runs the event loop on the calling thread. Comes back
  // with an error text when the windows cannot be shown; with nothing once the last window has
  // closed.
  virtual std::optional<std::string> run(Context context) = 0;
};

// An application with the shell's defaults. Touches no display yet.
std::unique_ptr<App> create_app();

}  // namespace horalia::shell
