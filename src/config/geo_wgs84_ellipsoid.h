#pragma once

#include <QPointF>
#include <QSize>
#include <QVector3D>

// Placing and looking at things on the WGS 84 ellipsoid for the globe view:
// geodetic <-> Earth-centred Earth-fixed (ECEF) conversion, the local
// east-north-up frame, geodesic offsets, the orbit camera, ray intersection
// and pick rays. Geodetic arguments are always longitude, latitude, height
// (degrees, degrees, metres above the ellipsoid). Pure and reentrant; nothing
// throws.
//
// Single-precision ECEF positions resolve only about half a metre; the
// double-precision functions and the basis relative to a render origin serve
// where finer detail near the camera matters.
namespace GeoWgs84Ellipsoid {

struct EcefPositionD {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Unit vectors of the local frame in ECEF.
struct LocalFrame {
    QVector3D position;
    QVector3D east;
    QVector3D north;
    QVector3D up;
};

struct OrbitCameraBasis {
    QVector3D eye;
    QVector3D target;
    QVector3D forward;   // zero when eye and target coincide
    QVector3D right;
    QVector3D up;
};

QVector3D geodeticToEcef(double longitude, double latitude, double height);
EcefPositionD geodeticToEcefD(double longitude, double latitude, double height);
LocalFrame localFrameAtGeodetic(double longitude, double latitude, double height);

// False when longitude or latitude is null or the position lies at the
// Earth's centre; height may be null.
bool ecefToGeodetic(const QVector3D& ecef, double* longitude, double* latitude, double* height);
bool ecefToGeodetic(const EcefPositionD& ecef, double* longitude, double* latitude,
                    double* height);

// Moves a point by metres east and north along the geodesic.
bool offsetGeodetic(double longitude, double latitude, double eastMeters, double northMeters,
                    double* longitudeOut, double* latitudeOut);

// Orbit camera: yaw 0 puts the eye south of the target looking north,
// positive yaw turns the view from north towards west, pitch 0 looks
// horizontally and pitch 90 straight down. Distance runs from target to eye;
// the eye lift raises the eye along local up without moving the target.
EcefPositionD orbitCameraEyeEcefD(double targetLongitude, double targetLatitude, double yaw,
                                  double pitch, double distance, double targetHeight,
                                  double eyeLift);
OrbitCameraBasis orbitCameraBasis(double targetLongitude, double targetLatitude, double yaw,
                                  double pitch, double distance, double targetHeight,
                                  double eyeLift);
// Eye and target relative to the render origin, rounded to single precision
// only after the origin is subtracted.
OrbitCameraBasis orbitCameraBasisRelativeToOrigin(double targetLongitude, double targetLatitude,
                                                  double yaw, double pitch, double distance,
                                                  double targetHeight,
                                                  const EcefPositionD& renderOrigin,
                                                  double eyeLift);

// Nearest intersection in front of the ray origin; from inside the ellipsoid
// the exit point. The direction need not be a unit vector.
bool rayIntersection(QVector3D origin, QVector3D direction, QVector3D* hit);
// Double precision; the direction is normalised, so distance is in metres.
bool rayIntersection(const EcefPositionD& origin, QVector3D direction, EcefPositionD* hit,
                     double* distance);

// Pick ray through a screen point; (0, 0) is the viewport's top-left corner.
bool screenRay(const OrbitCameraBasis& basis, QPointF screenPoint, QSize viewport,
               double verticalFieldOfViewDegrees, QVector3D* origin, QVector3D* direction);

} // namespace GeoWgs84Ellipsoid
