#pragma once

#include "config/coordinate_wgs84.h"

#include <numbers>
#include <optional>

// Coordinates for tests, and the length of a degree along the equator, where
// a geodesic of dlon degrees is exactly a * dlon * pi / 180 metres long.
namespace equator_test {

inline constexpr double kMetresPerDegreeOnEquator = 6378137.0 * std::numbers::pi / 180.0;

inline CoordinateWGS84 at(double longitude, double latitude = 0.0)
{
    return CoordinateWGS84 {longitude, latitude, std::nullopt};
}

} // namespace equator_test
