/*
 * Converts between geodetic and ECEF positions and moves points along geodesics, with
 * GeographicLib doing the ellipsoid mathematics. The work is done in double precision; the
 * QVector3D variants round the finished result or widen their input first. Both ecefToGeodetic
 * overloads end in reverse and differ only in how close to the Earth's centre they accept a
 * position. GeographicLib takes latitude before longitude, the opposite of the order here, so the
 * arguments swap places in every call to it.
 */
#include "config/geo_wgs84_ellipsoid.h"
#include "config/geo_web_mercator.h"

#include "config/geo_wgs84_geocentric.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <vector>

namespace GeoWgs84Ellipsoid {
namespace {

// Compared with the squared distance from the centre: 1e-6 stands for a radius of 1 mm, the 1e-12
// below for a thousandth of that.
constexpr double kCentreThresholdSingle = 1e-6;
constexpr double kCentreThresholdDouble = 1e-12;
constexpr double kOffsetThreshold = 1e-9;

bool reverse(const EcefPositionD& ecef, double centreThreshold, double* longitude,
             double* latitude, double* height)
{
    if (!longitude || !latitude)
        return false;
    // Latitude and longitude have no meaning at the centre. Leaving here keeps the caller's
    // variables untouched.
    if (ecef.x * ecef.x + ecef.y * ecef.y + ecef.z * ecef.z <= centreThreshold)
        return false;
    double lat = 0.0;
    double lon = 0.0;
    double h = 0.0;
    GeographicLib::Geocentric::WGS84().Reverse(ecef.x, ecef.y, ecef.z, lat, lon, h);
    *longitude = lon;
    *latitude = lat;
    if (height)
        *height = h;
    return true;
}

} // namespace

GeocentricFrameD geocentricFrameD(double longitude, double latitude, double height)
{
    GeocentricFrameD frame;
    // Row-major rotation from local east-north-up to ECEF: its columns are
    // the local axes.
    std::vector<double> m(9);
    // Forward fills the matrix only when the vector already has nine elements, so the size given
    // above is required.
    GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, height, frame.position.x,
                                               frame.position.y, frame.position.z, m);
    // At longitude 0 and latitude 0 this gives east (0, 1, 0), north (0, 0, 1) and up (1, 0, 0).
    frame.east = {m[0], m[3], m[6]};
    frame.north = {m[1], m[4], m[7]};
    frame.up = {m[2], m[5], m[8]};
    return frame;
}

QVector3D geodeticToEcef(double longitude, double latitude, double height)
{
    return toSingle(geodeticToEcefD(longitude, latitude, height));
}

EcefPositionD geodeticToEcefD(double longitude, double latitude, double height)
{
    EcefPositionD ecef;
    GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, height, ecef.x, ecef.y,
                                               ecef.z);
    return ecef;
}

LocalFrame localFrameAtGeodetic(double longitude, double latitude, double height)
{
    const GeocentricFrameD frame = geocentricFrameD(longitude, latitude, height);
    return {toSingle(frame.position), toSingle(frame.east), toSingle(frame.north),
            toSingle(frame.up)};
}

bool ecefToGeodetic(const QVector3D& ecef, double* longitude, double* latitude, double* height)
{
    return reverse(toDouble(ecef), kCentreThresholdSingle, longitude, latitude, height);
}

bool ecefToGeodetic(const EcefPositionD& ecef, double* longitude, double* latitude,
                    double* height)
{
    return reverse(ecef, kCentreThresholdDouble, longitude, latitude, height);
}

bool offsetGeodetic(double longitude, double latitude, double eastMeters, double northMeters,
                    double* longitudeOut, double* latitudeOut)
{
    if (!longitudeOut || !latitudeOut)
        return false;
    if (!std::isfinite(longitude) || !std::isfinite(latitude) || !std::isfinite(eastMeters)
        || !std::isfinite(northMeters))
        return false;
    const double distance = std::hypot(eastMeters, northMeters);
    // For a move this short the input comes back as given, so a longitude of 190 stays 190; Direct
    // would return it as -170.
    if (distance <= kOffsetThreshold) {
        *longitudeOut = longitude;
        *latitudeOut = latitude;
        return true;
    }
    // East comes first because azimuth runs clockwise from north: 100 m east and 0 north give 90
    // degrees, 100 m south gives 180.
    const double azimuth = std::atan2(eastMeters, northMeters) * GeoWebMercator::kRadiansToDegrees;
    double lat = 0.0;
    double lon = 0.0;
    GeographicLib::Geodesic::WGS84().Direct(latitude, longitude, azimuth, distance, lat, lon);
    *longitudeOut = lon;
    *latitudeOut = lat;
    return std::isfinite(lon) && std::isfinite(lat);
}

} // namespace GeoWgs84Ellipsoid
