#pragma once

// Metres relative to a projection origin along the grid east (x) and grid
// north (y) axes of the origin's UTM zone; grid axes, not true east and north.
struct CoordinateLocal {
    double x = 0.0;
    double y = 0.0;
};
