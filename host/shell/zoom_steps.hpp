#pragma once

// The zoom levels the window steps through, as a browser offers them: 50% to 300%.

namespace horalia::shell {

inline constexpr double kZoomLevels[] = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                         1.25, 1.5,  1.75, 2.0, 2.5, 3.0};
inline constexpr double kDefaultZoomLevel = 1.0;

// The next level up (steps > 0) or down (steps < 0) from `current`, `steps` levels away; a level
// between two steps moves to the nearer step in that direction. Stays within 50%..300%.
double next_zoom_level(double current, int steps);

// Whether `level` is one of the levels, as an engine hands it back (a hair off is the level).
bool is_zoom_level(double level);

// Where a zoom the engine made in steps of its own (Ctrl+wheel) lands on these: `level` itself
// when it is one of them, else the next level from `last`, the level set before, in the
// direction the engine went.
double snapped_zoom_level(double level, double last);

}  // namespace horalia::shell
