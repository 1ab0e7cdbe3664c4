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

TEST(ZoomSnap, TheEnginesOwnLevelsLandOnTheNextLevelInTheirDirection) {
  struct Case {
    double level;  // as the engine set it
    double last;   // the level set before
    double snapped;
  };
  const Case cases[] = {
      {1.1, 1.0, 1.1},              // one of the levels: kept
      {1.1000001, 1.0, 1.1000001},  // a hair off one: kept as it is
      {2.0 / 3.0, 0.75, 0.67},      // the engine's two thirds, down from 0.75
      {1.05, 1.0, 1.1},             // between two levels, up
      {0.95, 1.0, 0.9},             // and down
      {4.0, 3.0, 3.0},              // beyond the range: its end
      {5.0, 3.0, 3.0},              //
      {1.0 / 3.0, 0.5, 0.5},        // below it
      {0.25, 0.5, 0.5},             //
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(snapped_zoom_level(c.level, c.last), c.snapped)
        << c.level << " from " << c.last;
    EXPECT_TRUE(is_zoom_level(snapped_zoom_level(c.level, c.last))) << c.level;
  }
  EXPECT_FALSE(is_zoom_level(2.0 / 3.0));
  EXPECT_FALSE(is_zoom_level(4.0));
}

}  // namespace
}  // namespace horalia::shell
