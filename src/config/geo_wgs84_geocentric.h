#pragma once

#include "config/geo_wgs84_ellipsoid.h"

// Internal to the ellipsoid functions: double-precision ECEF arithmetic and
// the geocentric conversion with its local rotation.
namespace GeoWgs84Ellipsoid {

inline EcefPositionD operator+(const EcefPositionD& a, const EcefPositionD& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

inline EcefPositionD operator-(const EcefPositionD& a, const EcefPositionD& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline EcefPositionD operator*(double factor, const EcefPositionD& v)
{
    return {factor * v.x, factor * v.y, factor * v.z};
}

inline EcefPositionD toDouble(QVector3D v)
{
    return {v.x(), v.y(), v.z()};
}

inline QVector3D toSingle(const EcefPositionD& v)
{
    return {float(v.x), float(v.y), float(v.z)};
}

// ECEF position and local east, north and up unit vectors, in double
// precision.
struct GeocentricFrameD {
    EcefPositionD position;
    EcefPositionD east;
    EcefPositionD north;
    EcefPositionD up;
};

GeocentricFrameD geocentricFrameD(double longitude, double latitude, double height);

} // namespace GeoWgs84Ellipsoid
