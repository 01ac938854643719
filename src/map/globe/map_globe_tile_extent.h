#pragma once

#include "config/geo_web_mercator.h"

#include <algorithm>
#include <cmath>

// The larger ground extent of a Web Mercator tile, in metres: its
// north-south span on the equatorial radius, or its east-west span at the
// given latitude. Divided by the cells per side it gives the drawn spacing.
inline double mapGlobeTileGroundExtentM(int zoom, int row, double latitude)
{
    constexpr double equatorialRadiusM = 6378137.0;
    const double northSouth = std::abs(GeoWebMercator::tileYToLat(row, zoom)
                                       - GeoWebMercator::tileYToLat(row + 1, zoom))
                              * GeoWebMercator::kDegreesToRadians * equatorialRadiusM;
    const double eastWest = std::max(std::cos(latitude * GeoWebMercator::kDegreesToRadians), 0.0)
                            * GeoWebMercator::kEquatorialCircumference / std::ldexp(1.0, zoom);
    return std::max(northSouth, eastWest);
}
