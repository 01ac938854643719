#pragma once

#include <QSize>

// The canvas benchmarks' grids: junctions about 50 m apart, seen in a
// desktop-sized view.
inline constexpr double kStepDegrees = 50.0 / 111320.0;
inline const QSize kViewport(1280, 800);
