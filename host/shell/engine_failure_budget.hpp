#pragma once

// How often a window's web engine may end before the window stops bringing its page back.

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>

namespace horalia::shell {

// What the window shows instead of the page once the budget is spent.
inline constexpr const char* kEngineFailureText =
    "Horalia's page stopped working: its web engine keeps ending unexpectedly.\n"
    "Close this window and start Horalia again.";

class EngineFailureBudget {
 public:
  using Clock = std::chrono::steady_clock;

  // Three ends within this long and the page is not started again.
  static constexpr std::size_t kEndsBeforeGivingUp = 3;
  static constexpr std::chrono::seconds kEndsWindow{60};

  // Counts an end at `now`; true when the page should not be started again.
  bool spent_by_end(Clock::time_point now);

  // How many ends lie within the window, as last counted.
  std::size_t recent_ends() const { return ends_.size(); }

  // Why the window gave up, for the line on standard error: "the web engine's process ended …".
  std::string give_up_reason() const;

 private:
  std::deque<Clock::time_point> ends_;
};

// The whole line written on standard error when a window gives up, newline included.
std::string give_up_line(const std::string& reason);

}  // namespace horalia::shell
