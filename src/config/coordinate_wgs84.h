#pragma once

#include <cmath>
#include <optional>

// A position on the WGS 84 ellipsoid. Longitude comes first everywhere in
// this code base.
struct CoordinateWGS84 {
    double longitude = 0.0;   // degrees, -180..180
    double latitude = 0.0;    // degrees, -90..90
    // Recorded geographic altitude in m; not the hydraulic elevation.
    std::optional<double> altitude;

    friend bool operator==(const CoordinateWGS84&, const CoordinateWGS84&) = default;
};

// Both angles are numbers; the range is not checked.
inline bool finiteCoordinate(const CoordinateWGS84& c)
{
    return std::isfinite(c.longitude) && std::isfinite(c.latitude);
}
