#include "config/geo_geodesic_distance.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Math.hpp>

#include <cmath>

namespace GeoGeodesicDistance {
namespace {

constexpr double kA = 6378137.0;
constexpr double kF = 1.0 / 298.257223563;
constexpr double kE2 = kF * (2.0 - kF);
constexpr double kSecondE2 = kE2 / (1.0 - kE2);

// Up to this chord the short rule is good to about 1e-13 of the length; its
// error grows with the fourth power of the length beyond.
constexpr double kShortChordMeters = 50'000.0;

double inverse(const CoordinateWGS84& from, const CoordinateWGS84& to)
{
    double distance = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude,
                                             to.longitude, distance);
    return distance;
}

// Arc over the chord on the circle whose curvature is the ellipsoid's normal
// curvature at the mid-point in the chord's direction: squared, that is
// (W / a)^2 (1 + e'^2 cos^2(lat) cos^2(azimuth))^2, and cos(lat) cos(azimuth)
// is the chord's z share. With q = (chord / radius)^2 the arc is
// chord (1 + q / 24 + 3 q^2 / 640), the series of 2 R asin(chord / 2R).
double shortArc(const Point& from, const Point& to, double chord2, double dz)
{
    if (chord2 == 0.0)
        return 0.0;
    const double w2 = 1.0 - kE2 * 0.5 * (from.sinLatitudeSquared + to.sinLatitudeSquared);
    const double azimuthTerm = 1.0 + kSecondE2 * dz * dz / chord2;
    const double q = chord2 * w2 * azimuthTerm * azimuthTerm / (kA * kA);
    return std::sqrt(chord2) * (1.0 + q / 24.0 * (1.0 + 9.0 * q / 80.0));
}

} // namespace

Point point(const CoordinateWGS84& coordinate)
{
    Point p;
    p.coordinate = coordinate;
    if (!(std::abs(coordinate.latitude) <= 90.0) || !std::isfinite(coordinate.longitude))
        return p;
    double sinLat = 0.0;
    double cosLat = 0.0;
    double sinLon = 0.0;
    double cosLon = 0.0;
    GeographicLib::Math::sincosd(coordinate.latitude, sinLat, cosLat);
    GeographicLib::Math::sincosd(coordinate.longitude, sinLon, cosLon);
    const double n = kA / std::sqrt(1.0 - kE2 * sinLat * sinLat);
    p.x = n * cosLat * cosLon;
    p.y = n * cosLat * sinLon;
    p.z = n * (1.0 - kE2) * sinLat;
    p.sinLatitudeSquared = sinLat * sinLat;
    p.onEllipsoid = true;
    return p;
}

double meters(const Point& from, const Point& to)
{
    if (from.onEllipsoid && to.onEllipsoid) {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        const double dz = to.z - from.z;
        const double chord2 = dx * dx + dy * dy + dz * dz;
        if (chord2 <= kShortChordMeters * kShortChordMeters)
            return shortArc(from, to, chord2, dz);
    }
    return inverse(from.coordinate, to.coordinate);
}

} // namespace GeoGeodesicDistance
