#include "stand_in_engine.hpp"

#include <cstdlib>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "host/shell/bridge_router.hpp"
#include "record.hpp"

namespace horalia::test {
namespace {

using horalia::json_quote;
using namespace shell::win32;

std::string json_bool(bool value) { return value ? "true" : "false"; }

std::string json_number(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.17g", value);
  return text;
}

std::string hex_colour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof(text), "#%06x", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

std::optional<ScriptDialog> script_dialog(std::string_view kind) {
  if (kind == "alert") return ScriptDialog::alert;
  if (kind == "confirm") return ScriptDialog::confirm;
  if (kind == "prompt") return ScriptDialog::prompt;
  if (kind == "beforeunload") return ScriptDialog::leave_page;
  return std::nullopt;
}

std::string failure_mode() {
  const char* mode = std::getenv("HORALIA_STAND_IN_FAIL");
  return mode ? mode : "";
}

class StandInEngine;

// The lines of standard input, read on a thread of their own and handed to the window thread
// through a message-only window, so that every instruction runs inside the message loop as the
// system web view's events do.
class Instructions {
 public:
  static Instructions& get() {
    static Instructions instructions;
    return instructions;
  }
  void attach(StandInEngine* engine) { engine_ = engine; }
  void detach(StandInEngine* engine) {
    if (engine_ == engine) engine_ = nullptr;
  }
  // Runs `work` later, from the message loop.
  void later(UINT code) { PostMessageW(window_, WM_APP + 1, code, 0); }

 private:
  Instructions() {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"HoraliaStandInInstructions";
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, window_class.hInstance, nullptr);
    std::thread([this] {
      std::string line;
      while (std::getline(std::cin, line)) {
        {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back(line);
        }
        PostMessageW(window_, WM_APP, 0, 0);
      }
    }).detach();
  }

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void run_waiting();
  void run_later(UINT code);

  HWND window_ = nullptr;
  std::mutex mutex_;
  std::deque<std::string> lines_;
  StandInEngine* engine_ = nullptr;
};

constexpr UINT kReady = 1;
constexpr UINT kFailed = 2;

class StandInEngine final : public Engine {
 public:
  ~StandInEngine() override { close(); }

  void create(HWND parent, const EngineOptions& options, EngineClient& client) override {
    client_ = &client;
    view_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    record("created",
           "\"dataFolder\":" +
               (options.user_data_folder ? json_quote(*options.user_data_folder) : "null") +
               ",\"scheme\":" + json_quote(options.scheme) +
               ",\"origin\":" + json_quote(options.origin) +
               ",\"background\":" + json_quote(hex_colour(options.background_rgb)) +
               ",\"transparent\":" + json_bool(options.transparent) +
               ",\"userAgent\":" + (options.user_agent ? json_quote(*options.user_agent) : "null") +
               ",\"script\":" + json_quote(options.document_script));
    Instructions::get().attach(this);
    // Like the system web view, the outcome comes later, through the message loop. "recreate":
    // only the first engine is made.
    static int engines = 0;
    const bool fails = failure_mode() == "create" || (failure_mode() == "recreate" && engines > 0);
    ++engines;
    Instructions::get().later(fails ? kFailed : kReady);
  }

  void set_bounds(const RECT& bounds) override {
    if (view_ != nullptr) {
      MoveWindow(view_, bounds.left, bounds.top, bounds.right - bounds.left,
                 bounds.bottom - bounds.top, TRUE);
    }
    record("bounds", "\"width\":" + std::to_string(bounds.right - bounds.left) +
                         ",\"height\":" + std::to_string(bounds.bottom - bounds.top));
  }
  // As the system web view does, the window is asked about its own navigations too.
  void navigate(const std::string& address) override {
    record("navigate", "\"address\":" + json_quote(address));
    if (client_ != nullptr) client_->navigation_starting(address, true);
  }
  void post_to_page(const std::string& json) override {
    record("posted", "\"json\":" + json_quote(json));
  }
  void focus() override { record("focus"); }
  void set_zoom(double factor) override {
    record("zoom", "\"factor\":" + json_number(factor));
    // As the system web view does, the change is reported back.
    if (client_ != nullptr) client_->zoom_changed(factor);
  }
  void parent_moved() override { record("moved"); }
  void set_visible(bool visible) override {
    record("visible", "\"visible\":" + json_bool(visible));
  }
  void close() override {
    if (client_ == nullptr) return;
    Instructions::get().detach(this);
    client_ = nullptr;
    if (view_ != nullptr) DestroyWindow(view_);
    view_ = nullptr;
    record("closed");
  }

  void outcome(UINT code) {
    if (client_ == nullptr) return;
    if (code == kReady) {
      client_->engine_ready();
    } else {
      client_->engine_failed("the stand-in engine was told to fail");
    }
  }

  void run(const std::string& line) {
    if (client_ == nullptr) return;
    rapidjson::Document instruction;
    instruction.Parse(line.data(), line.size());
    if (instruction.HasParseError() || !instruction.IsObject()) {
      record("unreadable", "\"line\":" + json_quote(line));
      return;
    }
    const std::string op = text(instruction, "op");
    const bool top = !instruction.HasMember("top") || instruction["top"].IsTrue();
    if (op == "post") {
      std::vector<std::string> files;
      if (auto list = instruction.FindMember("files");
          list != instruction.MemberEnd() && list->value.IsArray()) {
        for (const auto& file : list->value.GetArray()) {
          if (file.IsString()) files.emplace_back(file.GetString(), file.GetStringLength());
        }
      }
      const std::string reply = client_->message_received(PageMessage{
          text(instruction, "text"), text(instruction, "source"), top, std::move(files)});
      record("reply", "\"top\":" + json_bool(top) + ",\"json\":" + json_quote(reply));
    } else if (op == "request") {
      const std::string address = text(instruction, "address");
      const ServedResource served = client_->resource_requested(address);
      const std::string body(served.body.begin(), served.body.end());
      record("served", "\"address\":" + json_quote(address) +
                           ",\"status\":" + std::to_string(served.status) +
                           ",\"type\":" + json_quote(served.content_type) +
                           ",\"body\":" + json_quote(base64(body)));
    } else if (op == "navigate") {
      const std::string address = text(instruction, "address");
      const bool allowed = client_->navigation_starting(address, top);
      record("navigation", "\"address\":" + json_quote(address) + ",\"top\":" + json_bool(top) +
                               ",\"allowed\":" + json_bool(allowed));
    } else if (op == "dialog") {
      const std::string kind = text(instruction, "kind");
      const auto dialog = script_dialog(kind);
      if (!dialog) {
        record("unknown", "\"dialog\":" + json_quote(kind));
        return;
      }
      record("dialog", "\"kind\":" + json_quote(kind) +
                           ",\"accepted\":" + json_bool(client_->script_dialog_accepted(*dialog)));
    } else if (op == "permission") {
      const std::string kind = text(instruction, "kind");
      const bool granted = client_->permission_granted(
          kind == "clipboard-read" ? PagePermission::clipboard_read : PagePermission::other);
      record("permission", "\"kind\":" + json_quote(kind) + ",\"granted\":" + json_bool(granted));
    } else if (op == "end") {
      client_->process_ended(text(instruction, "kind") == "engine" ? ProcessEnd::engine
                                                                   : ProcessEnd::page);
    } else if (op == "unresponsive") {
      client_->page_unresponsive();
    } else if (op == "completed") {
      client_->top_navigation_completed(flag(instruction, "succeeded"));
    } else if (op == "key") {
      const auto key = instruction.FindMember("key");
      const unsigned code =
          key != instruction.MemberEnd() && key->value.IsUint() ? key->value.GetUint() : 0;
      const bool handled = client_->key_pressed(
          KeyPress{code, flag(instruction, "control"), flag(instruction, "alt")});
      record("key", "\"key\":" + std::to_string(code) + ",\"handled\":" + json_bool(handled));
    } else if (op == "engine-zoom") {
      // The engine's own zooming, as Ctrl+wheel makes it.
      const auto factor = instruction.FindMember("factor");
      if (factor != instruction.MemberEnd() && factor->value.IsNumber()) {
        client_->zoom_changed(factor->value.GetDouble());
      }
    } else {
      record("unknown", "\"op\":" + json_quote(op));
    }
  }

 private:
  static bool flag(const rapidjson::Value& object, const char* name) {
    auto member = object.FindMember(name);
    return member != object.MemberEnd() && member->value.IsTrue();
  }

  static std::string text(const rapidjson::Value& object, const char* name) {
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString()) return {};
    return std::string(member->value.GetString(), member->value.GetStringLength());
  }

  EngineClient* client_ = nullptr;
  HWND view_ = nullptr;
};

LRESULT CALLBACK Instructions::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) {
    get().run_waiting();
    return 0;
  }
  if (message == WM_APP + 1) {
    get().run_later(static_cast<UINT>(wparam));
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Instructions::run_waiting() {
  for (;;) {
    std::string line;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (lines_.empty()) return;
      line = std::move(lines_.front());
      lines_.pop_front();
    }
    if (engine_ != nullptr) {
      engine_->run(line);
    } else {
      record("no-engine", "\"line\":" + json_quote(line));
    }
  }
}

void Instructions::run_later(UINT code) {
  if (engine_ != nullptr) engine_->outcome(code);
}

class StandInRuntime final : public EngineRuntime {
 public:
  std::optional<std::string> check() override {
    if (failure_mode() == "runtime") return "the stand-in runtime is not installed";
    Instructions::get();
    return std::nullopt;
  }
  std::unique_ptr<Engine> make_engine() override { return std::make_unique<StandInEngine>(); }
};

}  // namespace

std::unique_ptr<EngineRuntime> stand_in_runtime() { return std::make_unique<StandInRuntime>(); }

}  // namespace horalia::test
