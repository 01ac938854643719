#pragma once

#include "config/geo_wgs84_ellipsoid.h"

#include <QPointF>
#include <QSize>
#include <QVector3D>

// The orbit camera a pick ray is cast from: target, orientation, distance
// and field of view, in degrees and metres.
struct MapGlobeScreenRayParameters {
    double centerLon = 0.0;
    double centerLat = 0.0;
    double yawDeg = 0.0;
    double pitchDeg = 0.0;
    double distanceM = 0.0;
    double verticalOffsetM = 0.0;
    double collisionLiftM = 0.0;
    double verticalFieldOfViewDeg = 45.0;
};

// A world ray from the camera eye; the direction has unit length.
struct MapGlobeScreenRay {
    GeoWgs84Ellipsoid::EcefPositionD origin;
    QVector3D direction;
};

// Every function below reports failure as false and then leaves its output
// untouched.

// The ray through a viewport pixel ((0, 0) is the top-left corner). An empty
// viewport counts as 1 x 1; a negative one fails.
bool mapGlobeBuildScreenRay(const QPointF& point, const QSize& viewport,
                            const MapGlobeScreenRayParameters& parameters, MapGlobeScreenRay* ray);

// Distance along the ray, in units of |direction|, to a triangle seen from
// either side; hits on an edge count.
bool mapGlobeRayTriangleIntersectionDistance(const QVector3D& origin, const QVector3D& direction,
                                             const QVector3D& p0, const QVector3D& p1,
                                             const QVector3D& p2, double* distance);

// Distance to the first surface point ahead; from inside the sphere the exit.
bool mapGlobeRaySphereIntersectionDistance(const QVector3D& origin, const QVector3D& direction,
                                           const QVector3D& centre, double radius,
                                           double* distance);

// Keeps the smallest finite, non-negative distance; start at +infinity.
bool mapGlobeUpdateNearestHitDistance(double distance, double* nearest);
