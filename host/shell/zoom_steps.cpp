#include "host/shell/zoom_steps.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace horalia::shell {
namespace {

// Levels come back from the engine as doubles; anything this close counts as the step itself.
constexpr double kSameLevel = 0.001;

double one_step(double current, bool up) {
  if (up) {
    for (double level : kZoomLevels) {
      if (level > current + kSameLevel) return level;
    }
    return std::end(kZoomLevels)[-1];
  }
  for (auto level = std::rbegin(kZoomLevels); level != std::rend(kZoomLevels); ++level) {
    if (*level < current - kSameLevel) return *level;
  }
  return kZoomLevels[0];
}

}  // namespace

double next_zoom_level(double current, int steps) {
  double level = std::clamp(current, kZoomLevels[0], std::end(kZoomLevels)[-1]);
  for (int i = 0; i < steps; ++i) level = one_step(level, true);
  for (int i = 0; i > steps; --i) level = one_step(level, false);
  return level;
}

bool is_zoom_level(double level) {
  return std::any_of(std::begin(kZoomLevels), std::end(kZoomLevels),
                     [level](double step) { return std::abs(step - level) < kSameLevel; });
}

double snapped_zoom_level(double level, double last) {
  if (is_zoom_level(level)) return level;
  return next_zoom_level(last, level > last ? 1 : -1);
}

}  // namespace horalia::shell
