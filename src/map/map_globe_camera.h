#pragma once

#include "config/geo_wgs84_ellipsoid.h"
#include "map/map_globe_screen_ray.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QSize>
#include <QVector3D>

class MapModel;

// The camera axes that belong to a view-projection matrix; eye is relative
// to the origin the matrix was built for.
struct MapGlobeCameraBasis {
    QVector3D right;
    QVector3D up;
    QVector3D eye;
};

// A snapshot of a map model's globe camera with a double-precision render
// origin near the target. Geometry is drawn as single-precision offsets from
// that origin, which moves only when the target has gone far enough for the
// offsets to lose precision on screen; whatever is built relative to it must
// be rebuilt when renderOriginEcef() changes.
//
// Per frame: setViewportSize, syncFromMapModel, updateRenderOrigin, then
// viewProjectionMatrix.
class MapGlobeCamera {
public:
    MapGlobeCamera() = default;

    void setViewportSize(QSize size) { viewportSize_ = size; }
    // View mode and 2D zoom are not kept.
    void syncFromMapModel(const MapModel& model);
    void updateRenderOrigin();
    const GeoWgs84Ellipsoid::EcefPositionD& renderOriginEcef() const { return renderOrigin_; }

    // Projection x view relative to the origin; an invalid viewport counts
    // as 1 x 1.
    QMatrix4x4 viewProjectionMatrixForOrigin(const GeoWgs84Ellipsoid::EcefPositionD& origin,
                                             MapGlobeCameraBasis* basis) const;
    QMatrix4x4 viewProjectionMatrix(MapGlobeCameraBasis* basis) const;
    bool screenRay(const QPointF& point, MapGlobeScreenRay* ray) const;
    double orbitDistanceM() const;

private:
    double clampedPitchDeg() const;
    double eyeAltitudeForHorizonM(double distanceM, double pitchRad) const;

    QSize viewportSize_{-1, -1};
    double centerLon_ = 0.0;
    double centerLat_ = 0.0;
    double yawDeg_ = 0.0;
    double pitchDeg_ = 55.0;
    double distanceM_ = 0.0;
    double verticalOffsetM_ = 0.0;
    double collisionLiftM_ = 0.0;
    GeoWgs84Ellipsoid::EcefPositionD renderOrigin_;
    bool renderOriginValid_ = false;
};
