// The bridge benchmark's host: the real shell and the product's context and commands, with a
// page of its own that times `greet` calls over the host bridge. The product carries no
// benchmark hooks; this program adds one command of its own:
//   bench_report {...}  writes the argument object as one JSON line to standard output

#include <cstdio>
#include <string_view>

#include "bench_bridge_assets.hpp"
#include "host/commands/commands.hpp"
#include "host/context/context.hpp"
#include "host/shell/shell.hpp"

namespace {

horalia::Answer answer(std::string_view command, std::string_view args_json) {
  if (command == "bench_report") {
    std::printf("%.*s\n", static_cast<int>(args_json.size()), args_json.data());
    std::fflush(stdout);
    return {true, "null"};
  }
  return horalia::dispatch_command(command, args_json);
}

}  // namespace

int main() {
  auto source = horalia::product_context_source();
  source.assets = horalia::bench_bridge_assets();
  auto context = horalia::build_context(source);
  if (!context) {
    std::fprintf(stderr, "bench bridge host: %s\n", context.error().c_str());
    return 101;
  }
  auto app = horalia::shell::create_app();
  app->set_command_handler(answer);
  if (auto error = app->run(std::move(*context))) {
    std::fprintf(stderr, "bench bridge host: %s\n", error->c_str());
    return 101;
  }
  return 0;
}
