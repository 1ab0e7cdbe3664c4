// The desktop host's entry: builds the application from the compiled-in context and runs it.
// Command-line arguments are ignored; they are not even handed to the toolkit.

#include <cstdio>
#include <string>

#include "host/commands/commands.hpp"
#include "host/context/context.hpp"
#include "host/shell/shell.hpp"

namespace {

constexpr int kStartupFailure = 101;

int report_failure(const std::string& diagnostic) {
  std::fprintf(stderr, "running Horalia failed: %s\n", diagnostic.c_str());
  return kStartupFailure;
}

}  // namespace

int main() {
  auto app = horalia::shell::create_app();
  app->set_command_handler(horalia::dispatch_command);

  auto context = horalia::build_context(horalia::product_context_source());
  if (!context) return report_failure(context.error());

  if (auto error = app->run(std::move(*context))) return report_failure(*error);
  return 0;
}
