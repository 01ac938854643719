#pragma once

#include "config/coordinate_local.h"
#include "config/coordinate_utm.h"
#include "config/coordinate_wgs84.h"

#include <QObject>

// Conversions between WGS 84 and UTM/UPS, a local metric frame anchored at an
// optional origin (metres along the grid axes of the origin's zone), and
// geodesic distance and azimuth on the WGS 84 ellipsoid.
//
// The one component that throws: std::logic_error when a local conversion is
// asked for before setOrigin, std::runtime_error when a coordinate lies in the
// other hemisphere than the origin; GeographicLib's own runtime errors for
// coordinates a zone cannot represent pass through.
class GeoMetricProjection : public QObject {
    Q_OBJECT

public:
    explicit GeoMetricProjection(QObject* parent = nullptr);

    void setOrigin(const CoordinateWGS84& origin);
    bool hasOrigin() const;
    CoordinateWGS84 originWgs84() const;
    CoordinateUTM originUtm() const;

    // Standard zone choice: UPS beyond the UTM latitude band, UTM zones with
    // the Norway and Svalbard exceptions.
    static CoordinateUTM wgs84ToUtm(const CoordinateWGS84& coordinate);
    static CoordinateWGS84 utmToWgs84(const CoordinateUTM& utm);

    CoordinateLocal wgs84ToLocal(const CoordinateWGS84& coordinate) const;
    CoordinateWGS84 localToWgs84(const CoordinateLocal& local) const;
    CoordinateUTM wgs84ToOriginZoneUtm(const CoordinateWGS84& coordinate) const;

    // Geodesic length; short segments take the chord rule of GeoGeodesicDistance.
    static double distanceMeters(const CoordinateWGS84& from, const CoordinateWGS84& to);
    // Forward azimuth at `from`, degrees clockwise from north in -180..180.
    static double azimuthDegrees(const CoordinateWGS84& from, const CoordinateWGS84& to);

signals:
    void originChanged();

private:
    void requireOrigin() const;

    bool hasOrigin_ = false;
    CoordinateWGS84 origin_;
    CoordinateUTM originUtm_;
};
