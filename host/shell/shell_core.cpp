#include "host/shell/shell_core.hpp"

namespace horalia::shell {

Answer no_such_command(std::string_view command, std::string_view) {
  return {false, json_quote("command " + std::string(command) + " not found")};
}

BridgeServices bridge_services(WindowOwner& owner) {
  return BridgeServices{
      owner.context(),
      owner.commands(),
      [&owner](std::string_view label) { return owner.find_window(label); },
      [&owner](const std::string& address) { return owner.open_address(address); },
      [&owner](const std::string& event, const std::string& payload) {
        owner.emit(event, payload);
      },
  };
}

std::vector<std::string> window_labels(const Context& context) {
  std::vector<std::string> labels;
  for (const auto& window : context.configuration.windows) labels.push_back(window.label);
  return labels;
}

std::uint32_t background_rgb(const Colour& background) {
  return static_cast<std::uint32_t>(background.red) << 16 |
         static_cast<std::uint32_t>(background.green) << 8 | background.blue;
}

}  // namespace horalia::shell
