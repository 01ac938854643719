#pragma once

#include "config/coordinate_wgs84.h"

// Geodesic distance on the WGS 84 ellipsoid, fast for the short segments
// pipes are drawn with. A point is prepared once, so a polyline converts each
// of its points once and a segment then costs a square root. Short segments
// are measured along the chord between the Earth-centred positions, corrected
// for the ellipsoid's curvature at the mid-point in the chord's direction;
// longer ones, and latitudes outside -90..90 or numbers that are not finite,
// go to the full inverse solution. The two agree to better than 1e-12 of the
// length plus a few nanometres. Heights are ignored: points lie on the
// ellipsoid.
namespace GeoGeodesicDistance {

struct Point {
    CoordinateWGS84 coordinate;
    // Earth-centred position in metres and the squared sine of the latitude;
    // set only when `onEllipsoid`.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double sinLatitudeSquared = 0.0;
    bool onEllipsoid = false;
};

Point point(const CoordinateWGS84& coordinate);
double meters(const Point& from, const Point& to);

} // namespace GeoGeodesicDistance
