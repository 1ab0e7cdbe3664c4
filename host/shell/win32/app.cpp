// The shell on Win32 with a web engine behind the seam of engine.hpp.

#include "host/shell/win32/app.hpp"

#include <vector>

#include <objbase.h>
#include <shobjidl.h>

#include "host/shell/shell_core.hpp"
#include "host/shell/win32/dpi.hpp"
#include "host/shell/win32/wide_text.hpp"
#include "host/shell/win32/window.hpp"
#include "host/shell/win32/window_icon.hpp"

namespace horalia::shell::win32 {
namespace {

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

// The window class: the default window icon on the title bar and taskbar. No background brush:
// each window paints its own configured background (WM_ERASEBKGND).
class WindowClass {
 public:
  WindowClass(const OwnedIcon& pixels, WNDPROC procedure) : icon_(make_icon(pixels)) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof(window_class);
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hIcon = icon_.get();
    window_class.hIconSm = icon_.get();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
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
  ATOM atom_ = 0;
};

class Win32App final : public ShellCore<Win32ShellWindow, Win32WindowOwner> {
 public:
  Win32App(std::unique_ptr<EngineRuntime> runtime, LinkOpener opener)
      : runtime_(std::move(runtime)), opener_(std::move(opener)) {}
  ~Win32App() override { close_windows(); }  // before the runtime their engines come from

  std::optional<std::string> run(Context context) override {
    const Context& kept = keep_context(std::move(context));
    // No system dialog for a missing or broken library or a crash: failures are reported in one
    // line on standard error instead. For this thread only: a process's mode passes to the
    // processes it starts, the web view's among them.
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX,
                       nullptr);
    become_dpi_aware();
    // The taskbar groups and pins the windows under the application's identifier, whatever
    // folder the program runs from; the setup's shortcut carries the same.
    if (const auto identifier = to_wide(kept.configuration.identifier)) {
      SetCurrentProcessExplicitAppUserModelID(identifier->c_str());
    }
    ComApartment apartment;
    if (FAILED(apartment.result())) {
      return "COM could not be started on the main thread (HRESULT " +
             std::to_string(static_cast<unsigned long>(apartment.result())) + ")";
    }
    if (auto error = runtime_->check()) return error;
    if (auto error = check_windows_named()) return error;

    WindowClass window_class(kept.icon, Win32ShellWindow::procedure);
    if (!window_class.registered()) {
      return "the window class could not be registered (error " + std::to_string(GetLastError()) +
             ")";
    }
    make_windows();
    for (auto& window : windows()) {
      if (auto error = window->open()) {
        close_windows();
        return error;
      }
    }
    MSG message{};
    while (!failure_ && GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    close_windows();
    return failure_;
  }

  EngineRuntime& runtime() override { return *runtime_; }

  std::optional<std::string> open_address(const std::string& address) override {
    return opener_(address);
  }

  void start_failed(const std::string& diagnostic) override {
    if (!failure_) failure_ = diagnostic;
    // The loop stops at its next message; the windows go once it has.
    PostQuitMessage(0);
  }

 private:
  void quit_loop() override { PostQuitMessage(0); }

  std::unique_ptr<EngineRuntime> runtime_;
  LinkOpener opener_;
  std::optional<std::string> failure_;
};

}  // namespace

std::unique_ptr<App> create_win32_app(std::unique_ptr<EngineRuntime> runtime, LinkOpener opener) {
  return std::make_unique<Win32App>(std::move(runtime), std::move(opener));
}

}  // namespace horalia::shell::win32
