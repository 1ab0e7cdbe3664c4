// A window's web engine: made at open, made anew when its own process ends, and replaced by a
// plain message when the page keeps dying; the window is never left frozen on a dead page.

#include <cstdint>
#include <cstdio>

#include "host/shell/win32/data_folder.hpp"
#include "host/shell/win32/page_channel.hpp"
#include "host/shell/win32/wide_text.hpp"
#include "host/shell/win32/window.hpp"

namespace horalia::shell::win32 {
namespace {

// A renderer busy with a long task is reported unresponsive every few seconds until it answers
// again. Only a hang this long, with no pause in the reports longer than kHangGap, ends it.
constexpr std::chrono::seconds kHangLimit{20};
constexpr std::chrono::seconds kHangGap{10};

}  // namespace

void Win32ShellWindow::start_engine() {
  const Context& context = owner_.context();
  EngineOptions options{
      web_view_data_folder(context.configuration.identifier),
      std::string(kAppScheme),
      origin_,
      page_channel_script(settings_.label, window_labels(context), bridge_key_,
                          settings_.host_takes_file_drops ? drop_notice(bridge_key_) : ""),
      background_rgb(settings_.background),
      settings_.transparent,
      settings_.user_agent,
      settings_.extra_web_view_arguments,
  };
  engine_ = owner_.runtime().make_engine();
  engine_->create(window_, options, *this);
}

void Win32ShellWindow::process_ended(ProcessEnd end) {
  hang_start_.reset();
  hang_last_.reset();
  // The engine is replaced or closed outside its own report, from the message loop.
  if (engine_failures_.spent_by_end(EngineFailureBudget::Clock::now())) {
    give_up_reason_ = engine_failures_.give_up_reason();
    PostMessageW(window_, WM_APP, 0, 0);
    return;
  }
  if (end == ProcessEnd::engine) {
    PostMessageW(window_, WM_APP + 1, 0, 0);
    return;
  }
  // The screen starts afresh, as at start-up, in a new process.
  load_start_page();
}

void Win32ShellWindow::page_unresponsive() {
  // Not an end: the page stays as it is, typed values and all, while the renderer may yet answer.
  const auto now = std::chrono::steady_clock::now();
  if (!hang_last_ || now - *hang_last_ > kHangGap) hang_start_ = now;
  hang_last_ = now;
  if (now - *hang_start_ < kHangLimit) return;
  // It does not come back by itself: a new engine, counted as one end.
  process_ended(ProcessEnd::engine);
}

void Win32ShellWindow::restart_engine() {
  if (engine_given_up_ || window_ == nullptr) return;
  if (engine_) engine_->close();
  engine_.reset();
  start_engine();
}

void Win32ShellWindow::give_up_engine(std::string reason) {
  if (engine_given_up_ || window_ == nullptr) return;
  engine_given_up_ = true;
  std::fputs(give_up_line(reason).c_str(), stderr);
  std::fflush(stderr);
  if (engine_) engine_->close();
  engine_.reset();
  InvalidateRect(window_, nullptr, TRUE);
}

void Win32ShellWindow::fill_background(HDC context) const {
  RECT client{};
  GetClientRect(window_, &client);
  const Colour& background = settings_.background;
  if (HBRUSH brush = CreateSolidBrush(RGB(background.red, background.green, background.blue))) {
    FillRect(context, &client, brush);
    DeleteObject(brush);
  }
}

void Win32ShellWindow::paint_engine_failure() {
  PAINTSTRUCT paint{};
  HDC context = BeginPaint(window_, &paint);
  fill_background(context);
  RECT client{};
  GetClientRect(window_, &client);
  InflateRect(&client, -24, -24);
  SetBkMode(context, TRANSPARENT);
  SetTextColor(context, RGB(0xe6, 0xe8, 0xef));
  HGDIOBJ previous = SelectObject(context, GetStockObject(DEFAULT_GUI_FONT));
  const std::wstring text = to_wide(kEngineFailureText).value_or(L"");
  RECT measured = client;
  DrawTextW(context, text.c_str(), -1, &measured, DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
  const int height = measured.bottom - measured.top;
  client.top += (client.bottom - client.top - height) / 2;
  DrawTextW(context, text.c_str(), -1, &client, DT_CENTER | DT_WORDBREAK);
  SelectObject(context, previous);
  EndPaint(window_, &paint);
}

}  // namespace horalia::shell::win32
