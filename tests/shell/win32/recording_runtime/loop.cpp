#include "loop.hpp"

#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include <windows.h>

#include "object.hpp"
#include "record.hpp"

namespace recording {
namespace {

constexpr UINT kLine = WM_APP;
constexpr UINT kWork = WM_APP + 1;

HWND loop_window = nullptr;
std::mutex lines_lock;
std::deque<std::string> lines;
std::deque<std::function<void()>> work_queue;
std::map<UINT_PTR, std::function<void()>> timers;
UINT_PTR last_timer = 0;

LRESULT CALLBACK loop_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kLine: {
      std::string line;
      {
        std::lock_guard<std::mutex> lock(lines_lock);
        if (lines.empty()) return 0;
        line = std::move(lines.front());
        lines.pop_front();
      }
      run_instruction(line);
      return 0;
    }
    case kWork: {
      if (work_queue.empty()) return 0;
      auto work = std::move(work_queue.front());
      work_queue.pop_front();
      work();
      return 0;
    }
    case WM_TIMER: {
      KillTimer(window, wparam);
      const auto found = timers.find(wparam);
      if (found == timers.end()) return 0;
      auto work = std::move(found->second);
      timers.erase(found);
      work();
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

HMODULE this_module() {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&loop_procedure), &module);
  return module;
}

}  // namespace

void start_loop() {
  if (loop_window != nullptr) return;
  // The reading thread outlives any FreeLibrary: the library stays until the process ends, and
  // reports what is left then.
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&loop_procedure), &pinned);
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = loop_procedure;
  window_class.hInstance = this_module();
  window_class.lpszClassName = L"RecordingRuntimeLoop";
  RegisterClassW(&window_class);
  loop_window = CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, window_class.hInstance, nullptr);
  std::thread([] {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (line.empty() || line == "\r") continue;
      {
        std::lock_guard<std::mutex> lock(lines_lock);
        lines.push_back(line);
      }
      PostMessageW(loop_window, kLine, 0, 0);
    }
  }).detach();
}

void later(std::function<void()> work, unsigned delay_ms) {
  if (delay_ms == 0) {
    work_queue.push_back(std::move(work));
    PostMessageW(loop_window, kWork, 0, 0);
    return;
  }
  const UINT_PTR id = ++last_timer;
  timers.emplace(id, std::move(work));
  SetTimer(loop_window, id, delay_ms, nullptr);
}

}  // namespace recording

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    // What the process leaves alive: this runtime's objects, and its references to the adapter's.
    recording::Fields fields;
    fields.raw("alive", recording::Object::census()).raw("held", recording::Held::census());
    recording::record("unloaded", fields);
  }
  return TRUE;
}
