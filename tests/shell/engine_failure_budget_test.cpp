#include "host/shell/engine_failure_budget.hpp"

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace horalia::shell {
namespace {

using std::chrono::seconds;

struct BudgetCase {
  const char* name;
  std::vector<seconds> ends;  // when each end comes, from the first
  bool spent;                 // by the last of them
  std::size_t recent;         // ends counted within the window after the last
};

// Named in test names and failures by what the case is.
void PrintTo(const BudgetCase& c, std::ostream* out) { *out << c.name; }

class EngineFailureBudgetTest : public testing::TestWithParam<BudgetCase> {};

TEST_P(EngineFailureBudgetTest, GivesUpOnlyOnThreeEndsWithinAMinute) {
  const BudgetCase& c = GetParam();
  EngineFailureBudget budget;
  const auto start = EngineFailureBudget::Clock::time_point{} + std::chrono::hours(1);
  bool spent = false;
  for (std::size_t i = 0; i < c.ends.size(); ++i) {
    spent = budget.spent_by_end(start + c.ends[i]);
    // Only the last end may spend it: the ones before leave the page coming back.
    if (i + 1 < c.ends.size()) {
      EXPECT_FALSE(spent) << "end " << i;
    }
  }
  EXPECT_EQ(spent, c.spent);
  EXPECT_EQ(budget.recent_ends(), c.recent);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EngineFailureBudgetTest,
    testing::Values(
        BudgetCase{"one", {seconds(0)}, false, 1},
        BudgetCase{"two_at_once", {seconds(0), seconds(0)}, false, 2},
        BudgetCase{"three_at_once", {seconds(0), seconds(0), seconds(0)}, true, 3},
        BudgetCase{"three_within_exactly_sixty", {seconds(0), seconds(30), seconds(60)}, true, 3},
        BudgetCase{"first_falls_out_after_sixty", {seconds(0), seconds(30), seconds(61)}, false, 2},
        BudgetCase{"spread_out", {seconds(0), seconds(70), seconds(140)}, false, 1},
        BudgetCase{
            "third_of_a_later_run", {seconds(0), seconds(61), seconds(90), seconds(100)}, true, 3}),
    [](const testing::TestParamInfo<BudgetCase>& info) { return std::string(info.param.name); });

TEST(EngineFailureBudgetText, SaysHowManyEndsWithinHowLong) {
  EngineFailureBudget budget;
  const auto now = EngineFailureBudget::Clock::now();
  for (int i = 0; i < 3; ++i) budget.spent_by_end(now);
  EXPECT_EQ(give_up_line(budget.give_up_reason()),
            "Horalia: the web engine's process ended 3 times within 60 seconds; the window shows "
            "a message instead of the page\n");
}

}  // namespace
}  // namespace horalia::shell
