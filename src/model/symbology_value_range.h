#pragma once

#include <cmath>

// Smallest and largest counted value of a quantity. Only finite values
// count; with none counted both ends stay where they started.
struct SymbologyValueRange {
    double minimum = 0.0;
    double maximum = 0.0;
    bool found = false;

    void include(double value)
    {
        if (!std::isfinite(value))
            return;
        if (!found) {
            minimum = value;
            maximum = value;
            found = true;
            return;
        }
        if (value < minimum)
            minimum = value;
        if (value > maximum)
            maximum = value;
    }
};
