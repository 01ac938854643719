#pragma once

// Building a simple control from toolkit or input values.

#include "project.h"

namespace zarvo::engine {

// Setting values meaning "open" and "closed" rather than a number.
inline constexpr double openSetting = 1e10;
inline constexpr double closedSetting = -1e10;

// Fills out from user values: level controls (types 0, 1) compare the
// node's head with its elevation + level; time controls (2, 3) fire at
// level seconds. 207, 251, 203 or 202 for values the control cannot take.
int setcontrol(const EngineProject* project, int controlType, int linkIndex, double setting,
    int nodeIndex, double level, SimpleControl* out);

} // namespace zarvo::engine
