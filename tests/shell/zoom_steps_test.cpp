#include "host/shell/zoom_steps.hpp"

#include <cstdio>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace horalia::shell {
namespace {

struct Step {
  double from;
  int steps;
  double to;
};

void PrintTo(const Step& step, std::ostream* out) {
  *out << step.from << " by " << step.steps << " -> " << step.to;
}

// e.g. "from_1_100_up_1": readable, and the same on every discovery.
std::string case_name(const testing::TestParamInfo<Step>& info) {
  char text[64];
  std::snprintf(text, sizeof text, "from_%d_%04d_%s_%d", static_cast<int>(info.index),
                static_cast<int>(info.param.from * 1000 + 0.5),
                info.param.steps < 0 ? "down" : "up",
                info.param.steps < 0 ? -info.param.steps : info.param.steps);
  return text;
}

class ZoomSteps : public testing::TestWithParam<Step> {};

TEST_P(ZoomSteps, MovesToTheNextLevelWithinTheRange) {
  const Step step = GetParam();
  EXPECT_DOUBLE_EQ(next_zoom_level(step.from, step.steps), step.to);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ZoomSteps,
    testing::Values(Step{1.0, 1, 1.1}, Step{1.0, -1, 0.9}, Step{1.0, 5, 2.0}, Step{1.0, -5, 0.5},
                    Step{2.0, 2, 3.0}, Step{3.0, 1, 3.0}, Step{0.5, -1, 0.5}, Step{1.0, 0, 1.0},
                    // The engine may hand back a level a hair off the step it was given.
                    Step{1.0999999, 1, 1.25}, Step{1.1000001, -1, 1.0},
                    // Between two steps: the nearer one in the asked direction.
                    Step{1.3, 1, 1.5}, Step{1.3, -1, 1.25},
                    // Outside the range, as another program might leave it: back inside.
                    Step{5.0, -1, 2.5}, Step{0.1, 1, 0.67}),
    case_name);

}  // namespace
}  // namespace horalia::shell
