/*
 * Turns a viewport pixel into a world ray of the orbit camera and measures where a ray meets a
 * triangle or a sphere. The intersection functions return distances in units of the direction's
 * length, and the last function folds such distances into one nearest hit. No state is kept
 * between calls, and an output is written only once the tests before it have passed.
 */
#include "map/map_globe_screen_ray.h"

#include <cmath>

namespace {

constexpr double kDegenerateDeterminant = 1e-10;
constexpr double kDegenerateSquaredLength = 1e-20;

// Widens before multiplying: the sphere test subtracts large, nearly equal products, where
// single-precision rounding could turn a hit into a miss.
double dotD(const QVector3D& a, const QVector3D& b)
{
    return double(a.x()) * b.x() + double(a.y()) * b.y() + double(a.z()) * b.z();
}

bool isUsableFieldOfView(double degrees)
{
    return std::isfinite(degrees) && degrees > 0.0 && degrees < 180.0;
}

} // namespace

bool mapGlobeBuildScreenRay(const QPointF& point, const QSize& viewport,
                            const MapGlobeScreenRayParameters& p, MapGlobeScreenRay* ray)
{
    if (!ray || !isUsableFieldOfView(p.verticalFieldOfViewDeg))
        return false;
    // Only the axes matter here, so the target itself serves as the origin.
    const GeoWgs84Ellipsoid::EcefPositionD target =
        GeoWgs84Ellipsoid::geodeticToEcefD(p.centerLon, p.centerLat, p.verticalOffsetM);
    const GeoWgs84Ellipsoid::OrbitCameraBasis basis =
        GeoWgs84Ellipsoid::orbitCameraBasisRelativeToOrigin(p.centerLon, p.centerLat, p.yawDeg,
                                                            p.pitchDeg, p.distanceM,
                                                            p.verticalOffsetM, target,
                                                            p.collisionLiftM);
    QVector3D relativeEye;
    QVector3D direction;
    if (!GeoWgs84Ellipsoid::screenRay(basis, point, viewport, p.verticalFieldOfViewDeg,
                                      &relativeEye, &direction))
        return false;
    // relativeEye is single precision and relative to the target. At Earth-radius coordinates a
    // float steps by half a metre, so the world origin is computed separately in double.
    ray->origin = GeoWgs84Ellipsoid::orbitCameraEyeEcefD(p.centerLon, p.centerLat, p.yawDeg,
                                                         p.pitchDeg, p.distanceM,
                                                         p.verticalOffsetM, p.collisionLiftM);
    ray->direction = direction;
    return true;
}

bool mapGlobeRayTriangleIntersectionDistance(const QVector3D& origin, const QVector3D& direction,
                                             const QVector3D& p0, const QVector3D& p1,
                                             const QVector3D& p2, double* distance)
{
    if (!distance)
        return false;
    // Solves origin + t * direction = p0 + u * e1 + v * e2. For p0 (0,0,0), p1 (1,0,0), p2 (0,1,0)
    // and a ray from (0.25,0.25,1) along (0,0,-1), det is 1, u and v are 0.25 and t is 1.
    const QVector3D e1 = p1 - p0;
    const QVector3D e2 = p2 - p0;
    const QVector3D p = QVector3D::crossProduct(direction, e2);
    const double det = QVector3D::dotProduct(e1, p);
    // Near zero the ray runs parallel to the plane or the triangle has no area.
    if (std::abs(det) <= kDegenerateDeterminant)
        return false;
    const QVector3D s = origin - p0;
    const double u = QVector3D::dotProduct(s, p) / det;
    if (u < 0.0 || u > 1.0)
        return false;
    const QVector3D q = QVector3D::crossProduct(s, e1);
    const double v = QVector3D::dotProduct(direction, q) / det;
    if (v < 0.0 || u + v > 1.0)
        return false;
    const double t = QVector3D::dotProduct(e2, q) / det;
    if (t < 0.0 || !std::isfinite(t))
        return false;
    *distance = t;
    return true;
}

bool mapGlobeRaySphereIntersectionDistance(const QVector3D& origin, const QVector3D& direction,
                                           const QVector3D& centre, double radius,
                                           double* distance)
{
    if (!distance || !std::isfinite(radius) || radius < 0.0)
        return false;
    const double a = dotD(direction, direction);
    if (!std::isfinite(a) || a <= kDegenerateSquaredLength)
        return false;
    const QVector3D m = origin - centre;
    // From (0,0,0) along (0,0,1) to a sphere of radius 2 at (0,0,5), a is 1, b -10, q 21 and disc
    // 16, so the near root is 3.
    const double b = 2.0 * dotD(direction, m);
    const double q = dotD(m, m) - radius * radius;
    const double disc = b * b - 4.0 * a * q;
    if (!std::isfinite(disc) || disc < 0.0)
        return false;
    const double root = std::sqrt(disc);
    double t = (-b - root) * 0.5 / a;
    if (t < 0.0)
        t = (root - b) * 0.5 / a;
    if (t < 0.0 || !std::isfinite(t))
        return false;
    *distance = t;
    return true;
}

bool mapGlobeUpdateNearestHitDistance(double distance, double* nearest)
{
    // An equal distance is no update, so the first of two tied hits stays.
    if (!nearest || !std::isfinite(distance) || distance < 0.0 || !(distance < *nearest))
        return false;
    *nearest = distance;
    return true;
}
