// A host for the desktop tests: the real shell, built from the product's context with a test
// page of its own and a command table of its own, so the product carries no test hooks.
//
// Commands of the test page:
//   report {...}  writes the argument object as one JSON line to standard output
//   next          the next JSON line read from standard input, or null when none is waiting
//   echo {...}    answers the argument object itself
// Environment (read by this test program only):
//   HORALIA_TEST_START_ADDRESS  the window starts at this address instead of the test page
//   HORALIA_TEST_DEV_ADDRESS    a development context: the page comes from this address

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/context/context.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/shell.hpp"
#include "test_host/instruction_queue.hpp"
#include "test_page_assets.hpp"

namespace {

horalia::Answer test_command(horalia::test::InstructionQueue& queue, std::string_view command,
                             std::string_view args_json) {
  if (command == "report") {
    std::fwrite(args_json.data(), 1, args_json.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    return {true, "null"};
  }
  if (command == "next") {
    auto line = queue.take();
    return {true, line ? *line : "null"};
  }
  if (command == "echo") return {true, std::string(args_json.empty() ? "null" : args_json)};
  return {false, horalia::json_quote("command " + std::string(command) + " not found")};
}

}  // namespace

int main() {
  auto app = horalia::shell::create_app();
  horalia::test::InstructionQueue queue;
  queue.watch_standard_input();
  app->set_command_handler([&queue](std::string_view command, std::string_view args) {
    return test_command(queue, command, args);
  });

  horalia::ContextSource source = horalia::product_context_source();
  source.assets = horalia::test_page_assets();
  if (const char* start = std::getenv("HORALIA_TEST_START_ADDRESS")) {
    source.windows.front().start_page = {horalia::StartPage::Kind::external_address, start};
  }
  if (const char* dev = std::getenv("HORALIA_TEST_DEV_ADDRESS")) {
    source.dev_address = dev;
    source.use_dev_address = true;
  }
  auto context = horalia::build_context(source);
  if (!context) {
    std::fprintf(stderr, "running the test host failed: %s\n", context.error().c_str());
    return 101;
  }
  if (auto error = app->run(std::move(*context))) {
    std::fprintf(stderr, "running the test host failed: %s\n", error->c_str());
    return 101;
  }
  return 0;
}
