#pragma once

// What both backends decide the same way, written once: the window list, the events sent to
// every window, the count of open windows, the default command answer and the services each
// window's bridge gets. A backend derives its App from ShellCore and adds only what its toolkit
// and engine need.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/context/context.hpp"
#include "host/shell/bridge_router.hpp"
#include "host/shell/shell.hpp"

namespace horalia::shell {

// The answer to every command before the program sets its own handler.
Answer no_such_command(std::string_view command, std::string_view args_json);

// What a window needs of the application that owns it; each backend adds its own.
class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  virtual const Context& context() const = 0;
  virtual const CommandHandler& commands() const = 0;
  virtual BridgeWindow* find_window(std::string_view label) = 0;
  virtual std::optional<std::string> open_address(const std::string& address) = 0;
  virtual void emit(const std::string& event, const std::string& payload_json) = 0;
  virtual void window_destroyed() = 0;
};

// The services a window's bridge calls, all through `owner`.
BridgeServices bridge_services(WindowOwner& owner);

// The label of every configured window, in order.
std::vector<std::string> window_labels(const Context& context);

// The colour the configured `background` stands for, as 0xRRGGBB.
std::uint32_t background_rgb(const Colour& background);

// `Window` is the backend's window: made from (settings, Owner&), with label() and
// deliver_event(event, payload_json). `Owner` is the backend's WindowOwner.
template <class Window, class Owner>
class ShellCore : public App, public Owner {
 public:
  ~ShellCore() override = default;

  void set_command_handler(CommandHandler handler) override { commands_ = std::move(handler); }

  const Context& context() const override { return *context_; }
  const CommandHandler& commands() const override { return commands_; }

  BridgeWindow* find_window(std::string_view label) override {
    for (auto& window : windows_) {
      if (window->label() == label) return window.get();
    }
    return nullptr;
  }

  void emit(const std::string& event, const std::string& payload_json) override {
    for (auto& window : windows_) window->deliver_event(event, payload_json);
  }

  void window_destroyed() override {
    if (--open_windows_ == 0) quit_loop();
  }

 protected:
  // Ends the backend's event loop: the last window has gone.
  virtual void quit_loop() = 0;

  const Context& keep_context(Context context) { return context_.emplace(std::move(context)); }

  // An error text when the configuration gives nothing to show.
  std::optional<std::string> check_windows_named() const {
    if (context_->configuration.windows.empty()) return "the configuration names no window";
    return std::nullopt;
  }

  // One window per configured window, none opened yet.
  void make_windows() {
    for (const auto& settings : context_->configuration.windows) {
      windows_.push_back(std::make_unique<Window>(settings, static_cast<Owner&>(*this)));
      ++open_windows_;
    }
  }

  std::vector<std::unique_ptr<Window>>& windows() { return windows_; }

  // Before anything the windows use goes: a backend calls it from its own destructor too.
  void close_windows() { windows_.clear(); }

 private:
  CommandHandler commands_ = no_such_command;
  std::optional<Context> context_;
  std::vector<std::unique_ptr<Window>> windows_;
  int open_windows_ = 0;
};

}  // namespace horalia::shell
