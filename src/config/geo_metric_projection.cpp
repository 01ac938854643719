/*
 * Converts positions through GeographicLib, with both forward paths meeting in one helper that
 * takes either the standard zone choice or the origin's zone. Local coordinates are differences
 * from the origin's easting and northing, which are computed once when the origin is set. Distance
 * and azimuth need no origin and work on the ellipsoid directly.
 */
#include "config/geo_metric_projection.h"

#include "config/geo_geodesic_distance.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <stdexcept>

namespace {

// GeographicLib takes latitude first; the records carry longitude first.
CoordinateUTM forwardUtm(const CoordinateWGS84& coordinate, int zoneRequest)
{
    CoordinateUTM utm;
    int zone = 0;
    // A zone number as the request forces that zone, so a point just over a zone border still gets
    // coordinates on the same grid as its neighbours.
    GeographicLib::UTMUPS::Forward(coordinate.latitude, coordinate.longitude, zone,
                                   utm.northernHemisphere, utm.easting, utm.northing,
                                   zoneRequest, false);
    utm.zone = zone;
    return utm;
}

} // namespace

GeoMetricProjection::GeoMetricProjection(QObject* parent)
    : QObject(parent)
{
}

void GeoMetricProjection::setOrigin(const CoordinateWGS84& origin)
{
    // Converted first: if this throws, the previous origin stays whole and no signal is emitted.
    originUtm_ = wgs84ToUtm(origin);
    origin_ = origin;
    hasOrigin_ = true;
    emit originChanged();
}

bool GeoMetricProjection::hasOrigin() const
{
    return hasOrigin_;
}

CoordinateWGS84 GeoMetricProjection::originWgs84() const
{
    return origin_;
}

CoordinateUTM GeoMetricProjection::originUtm() const
{
    return originUtm_;
}

CoordinateUTM GeoMetricProjection::wgs84ToUtm(const CoordinateWGS84& coordinate)
{
    return forwardUtm(coordinate, GeographicLib::UTMUPS::STANDARD);
}

CoordinateWGS84 GeoMetricProjection::utmToWgs84(const CoordinateUTM& utm)
{
    CoordinateWGS84 coordinate;
    GeographicLib::UTMUPS::Reverse(utm.zone, utm.northernHemisphere, utm.easting, utm.northing,
                                   coordinate.latitude, coordinate.longitude, false);
    return coordinate;
}

CoordinateLocal GeoMetricProjection::wgs84ToLocal(const CoordinateWGS84& coordinate) const
{
    const CoordinateUTM utm = wgs84ToOriginZoneUtm(coordinate);
    return {utm.easting - originUtm_.easting, utm.northing - originUtm_.northing};
}

CoordinateWGS84 GeoMetricProjection::localToWgs84(const CoordinateLocal& local) const
{
    requireOrigin();
    // The copy brings the origin's zone and hemisphere along; an origin easting of 500000 with x =
    // 250 gives 500250.
    CoordinateUTM utm = originUtm_;
    utm.easting += local.x;
    utm.northing += local.y;
    return utmToWgs84(utm);
}

CoordinateUTM GeoMetricProjection::wgs84ToOriginZoneUtm(const CoordinateWGS84& coordinate) const
{
    requireOrigin();
    // UTM northings start from 10000000 at the equator in the south and from 0 in the north.
    // Subtracting across it would turn northings of 100 and 9999900, 200 m apart, into a
    // difference of 9999800.
    const CoordinateUTM utm = forwardUtm(coordinate, originUtm_.zone);
    if (utm.northernHemisphere != originUtm_.northernHemisphere)
        throw std::runtime_error(
            "Coordinate is in a different UTM hemisphere than the local origin.");
    return utm;
}

double GeoMetricProjection::distanceMeters(const CoordinateWGS84& from, const CoordinateWGS84& to)
{
    return GeoGeodesicDistance::meters(GeoGeodesicDistance::point(from),
                                       GeoGeodesicDistance::point(to));
}

double GeoMetricProjection::azimuthDegrees(const CoordinateWGS84& from, const CoordinateWGS84& to)
{
    double distance = 0.0;
    double azimuthFrom = 0.0;
    double azimuthTo = 0.0;
    // The azimuth generally changes along a geodesic, so the value at the far end is computed but
    // not returned.
    GeographicLib::Geodesic::WGS84().Inverse(from.latitude, from.longitude, to.latitude,
                                             to.longitude, distance, azimuthFrom, azimuthTo);
    return azimuthFrom;
}

void GeoMetricProjection::requireOrigin() const
{
    if (!hasOrigin_)
        throw std::logic_error("GeoMetricProjection origin has not been set.");
}
