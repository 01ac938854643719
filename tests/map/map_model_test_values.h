#pragma once

#include "config/coordinate_wgs84.h"

#include <QSize>

namespace map_model_test {

// The view the map model tests zoom and pan in.
inline const QSize kView(800, 600);

inline CoordinateWGS84 lonLat(double lon, double lat)
{
    CoordinateWGS84 c;
    c.longitude = lon;
    c.latitude = lat;
    return c;
}

} // namespace map_model_test
