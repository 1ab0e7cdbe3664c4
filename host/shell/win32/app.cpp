// The shell on Win32 with a web engine behind the seam of engine.hpp.

#include "host/shell/win32/app.hpp"

#include <vector>

#include <objbase.h>
#include <shobjidl.h>

#include "host/shell/bridge_router.hpp"
#include "host/shell/win32/dpi.hpp"
#include "host/shell/win32/wide_text.hpp"
#include "host/shell/win32/window.hpp"
#include "host/shell/win32/window_icon.hpp"

namespace horalia::shell::win32 {
namespace {

Answer no_such_command(std::string_view command, std::string_view) {
  return {false, json_quote("command " + std::string(command) + " not found")};
}

// The UI thread is a single-threaded apartment: the web view's callbacks come through its loop.
class ComApartment {
 public:
  // No OLE 1 DDE: the shell's "open" for links asks for an apartment without it.
  ComApartment()
      : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

struct BrushDelete {
  void operator()(HBRUSH brush) const { DeleteObject(brush); }
};
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, BrushDelete>;

// The window class: the default window icon on the title bar and taskbar, and the configured
// background, painted until the page's first frame so that nothing flashes white.
class WindowClass {
 public:
  WindowClass(const OwnedIcon& pixels, const Colour& background, WNDPROC procedure)
      : icon_(make_icon(pixels)),
        brush_(CreateSolidBrush(RGB(background.red, background.green, background.blue))) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = icon_.get();
    window_class.hIconSm = icon_.get();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = brush_.get();
    window_class.lpszClassName = kWindowClass;
    atom_ = RegisterClassExW(&window_class);
  }
  ~WindowClass() {
    if (atom_ != 0) UnregisterClassW(kWindowClass, GetModuleHandleW(nullptr));
  }
  WindowClass(const WindowClass&) = delete;
  WindowClass& operator=(const WindowClass&) = delete;
  bool registered() const { return atom_ != 0; }

 private:
  IconHandle icon_;
  BrushHandle brush_;
  ATOM atom_ = 0;
};

class Win32App final : public App, public WindowOwner {
 public:
  Win32App(std::unique_ptr<EngineRuntime> runtime, LinkOpener opener)
      : runtime_(std::move(runtime)), opener_(std::move(opener)) {}

  void set_command_handler(CommandHandler handler) override { commands_ = std::move(handler); }

  std::optional<std::string> run(Context context) override {
    context_.emplace(std::move(context));
    // No system dialog for a missing or broken library or a crash: failures are reported in one
    // line on standard error instead. For this thread only: a process's mode passes to the
    // processes it starts, the web view's among them.
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX,
                       nullptr);
    become_dpi_aware();
    // The taskbar groups and pins the windows under the application's identifier, whatever
    // folder the program runs from; the setup's shortcut carries the same.
    if (const auto identifier = to_wide(context_->configuration.identifier)) {
      SetCurrentProcessExplicitAppUserModelID(identifier->c_str());
    }
    ComApartment apartment;
    if (FAILED(apartment.result())) {
      return "COM could not be started on the main thread (HRESULT " +
             std::to_string(static_cast<unsigned long>(apartment.result())) + ")";
    }
    if (auto error = runtime_->check()) return error;
    if (context_->configuration.windows.empty()) return "the configuration names no window";

    WindowClass window_class(context_->icon, context_->configuration.windows.front().background,
                             NativeWindow::procedure);
    if (!window_class.registered()) {
      return "the window class could not be registered (error " + std::to_string(GetLastError()) +
             ")";
    }
    for (const auto& settings : context_->configuration.windows) {
      windows_.push_back(std::make_unique<NativeWindow>(settings, *this));
      ++open_windows_;
    }
    for (auto& window : windows_) {
      if (auto error = window->open()) {
        windows_.clear();
        return error;
      }
    }
    MSG message{};
    while (!failure_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    windows_.clear();
    return failure_;
  }

  const Context& context() const override { return *context_; }
  const CommandHandler& commands() const override { return commands_; }
  EngineRuntime& runtime() override { return *runtime_; }

  BridgeWindow* find_window(std::string_view label) override {
    for (auto& window : windows_) {
      if (window->label() == label) return window.get();
    }
    return nullptr;
  }

  std::optional<std::string> open_address(const std::string& address) override {
    return opener_(address);
  }

  void emit(const std::string& event, const std::string& payload_json) override {
    for (auto& window : windows_) window->deliver_event(event, payload_json);
  }

  void window_destroyed() override {
    if (--open_windows_ == 0) PostQuitMessage(0);
  }

  void start_failed(const std::string& diagnostic) override {
    if (!failure_) failure_ = diagnostic;
    // The loop stops at its next message; the windows go once it has.
    PostQuitMessage(0);
  }

 private:
  std::unique_ptr<EngineRuntime> runtime_;
  LinkOpener opener_;
  CommandHandler commands_ = no_such_command;
  std::optional<Context> context_;
  std::vector<std::unique_ptr<NativeWindow>> windows_;
  int open_windows_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace

std::unique_ptr<App> create_win32_app(std::unique_ptr<EngineRuntime> runtime, LinkOpener opener) {
  return std::make_unique<Win32App>(std::move(runtime), std::move(opener));
}

}  // namespace horalia::shell::win32
