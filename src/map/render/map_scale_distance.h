#pragma once

#include <QString>

namespace zarvo::units {
class UnitPresentationContext;
}

// A round scale-bar distance in the user's distance unit.
struct MapScaleDistance {
    // 0 and an empty label when no distance could be chosen.
    double meters = 0.0;
    QString label;

    // The largest 1, 2, 3 or 5 times a power of ten not above maxMeters.
    static MapScaleDistance forMaximumDistance(double maxMeters, const zarvo::units::UnitPresentationContext& context);
};
