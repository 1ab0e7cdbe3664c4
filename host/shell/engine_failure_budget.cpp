#include "host/shell/engine_failure_budget.hpp"

namespace horalia::shell {

bool EngineFailureBudget::spent_by_end(Clock::time_point now) {
  ends_.push_back(now);
  while (now - ends_.front() > kEndsWindow) ends_.pop_front();
  return ends_.size() >= kEndsBeforeGivingUp;
}

std::string EngineFailureBudget::give_up_reason() const {
  return "the web engine's process ended " + std::to_string(ends_.size()) + " times within " +
         std::to_string(kEndsWindow.count()) + " seconds";
}

std::string give_up_line(const std::string& reason) {
  return "Horalia: " + reason + "; the window shows a message instead of the page\n";
}

}  // namespace horalia::shell
