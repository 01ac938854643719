/*
 * Intersects rays with the ellipsoid and builds the pick ray for a screen point. Both
 * rayIntersection overloads scale origin and direction so that the ellipsoid becomes a unit
 * sphere, then solve one quadratic in nearestForwardRoot. Scaling is linear, so the ray parameter
 * found there also holds for the unscaled ray, and the hit is computed from the original vectors.
 * The outputs are written only on success.
 */
#include "config/geo_wgs84_ellipsoid.h"
#include "config/geo_web_mercator.h"

#include "config/geo_wgs84_geocentric.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace GeoWgs84Ellipsoid {
namespace {

// Scale factors into the unit-sphere space of the ellipsoid: 1/a for x and y,
// 1/b for z, with a = 6378137 m and b = 6356752.314245179 m.
constexpr double kInverseEquatorialRadius = 1.567855942887398e-07;
constexpr double kInversePolarRadius = 1.573130351105623e-07;
constexpr float kInverseEquatorialRadiusF = 1.5678559e-07f;
constexpr float kInversePolarRadiusF = 1.5731304e-07f;

// Limits on squared lengths after scaling. A direction of length 1 scales to about 2.5e-14
// squared, so 1e-20 rejects lengths below roughly 0.6 mm.
constexpr double kDegenerateScaledDirectionSingle = 1e-20;
constexpr double kDegenerateScaledDirectionDouble = 1e-30;
// Limit on the squared length of an unscaled direction, that is a length of 1e-6.
constexpr double kDegenerateDirection = 1e-12;

// Ray parameter of the nearer root of k2 t^2 + k1 t + k0 in front of the
// origin, else the farther one (leaving the ellipsoid from inside).
std::optional<double> nearestForwardRoot(double k2, double k1, double k0)
{
    // From x = 2 looking along -x at the unit sphere, k2 = 1, k1 = -4 and k0 = 3 give discriminant
    // 4 and t = 1. From the centre, k1 = 0 and k0 = -1 give -1 first, then the exit at 1.
    const double discriminant = k1 * k1 - 4.0 * k2 * k0;
    if (discriminant < 0.0)
        return std::nullopt;
    const double root = std::sqrt(discriminant);
    double t = (-k1 - root) / (2.0 * k2);
    if (t < 0.0)
        t = (root - k1) / (2.0 * k2);
    if (t < 0.0)
        return std::nullopt;
    return t;
}

QVector3D scaledToUnitSphere(QVector3D v)
{
    return {v.x() * kInverseEquatorialRadiusF, v.y() * kInverseEquatorialRadiusF,
            v.z() * kInversePolarRadiusF};
}

EcefPositionD scaledToUnitSphere(const EcefPositionD& v)
{
    return {v.x * kInverseEquatorialRadius, v.y * kInverseEquatorialRadius,
            v.z * kInversePolarRadius};
}

double dot(const EcefPositionD& a, const EcefPositionD& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

bool rayIntersection(QVector3D origin, QVector3D direction, QVector3D* hit)
{
    if (!hit)
        return false;
    const QVector3D o = scaledToUnitSphere(origin);
    const QVector3D d = scaledToUnitSphere(direction);
    const double k2 = QVector3D::dotProduct(d, d);
    if (k2 <= kDegenerateScaledDirectionSingle)
        return false;
    const double k1 = 2.0 * double(QVector3D::dotProduct(d, o));
    const double k0 = double(QVector3D::dotProduct(o, o)) - 1.0;
    const std::optional<double> t = nearestForwardRoot(k2, k1, k0);
    if (!t)
        return false;
    *hit = origin + float(*t) * direction;
    return true;
}

bool rayIntersection(const EcefPositionD& origin, QVector3D direction, EcefPositionD* hit,
                     double* distance)
{
    if (!hit || !distance)
        return false;
    if (dot(toDouble(direction), toDouble(direction)) <= kDegenerateDirection)
        return false;
    const EcefPositionD unit = toDouble(direction.normalized());
    const EcefPositionD o = scaledToUnitSphere(origin);
    const EcefPositionD d = scaledToUnitSphere(unit);
    const double k2 = dot(d, d);
    if (k2 <= kDegenerateScaledDirectionDouble)
        return false;
    const std::optional<double> t = nearestForwardRoot(k2, 2.0 * dot(d, o), dot(o, o) - 1.0);
    // NaN passes the comparisons in nearestForwardRoot, because each of them is false for it, so
    // it has to be caught here.
    if (!t || !std::isfinite(*t))
        return false;
    *hit = origin + *t * unit;
    *distance = *t;
    return true;
}

bool screenRay(const OrbitCameraBasis& basis, QPointF screenPoint, QSize viewport,
               double verticalFieldOfViewDegrees, QVector3D* origin, QVector3D* direction)
{
    if (!origin || !direction)
        return false;
    if (viewport.width() < 0 || viewport.height() < 0)
        return false;
    if (!std::isfinite(screenPoint.x()) || !std::isfinite(screenPoint.y()))
        return false;
    // A viewport of zero width or height counts as one pixel, which avoids dividing by zero.
    const double w = std::max(viewport.width(), 1);
    const double h = std::max(viewport.height(), 1);
    // Half the height of the image plane at distance 1 from the eye. With 90 degrees and 800 x 600
    // pixels s is 1: the centre (400, 300) gives u = v = 0, the corner (800, 0) gives u = 1.33 and
    // v = 1.
    const double s = std::tan(verticalFieldOfViewDegrees * GeoWebMercator::kDegreesToRadians / 2.0);
    const float u = float((2.0 * screenPoint.x() / w - 1.0) * s * (w / h));
    const float v = float((1.0 - 2.0 * screenPoint.y() / h) * s);
    const QVector3D ray = basis.forward + u * basis.right + v * basis.up;
    // Happens for the viewport centre when the basis has a zero forward vector.
    if (double(ray.lengthSquared()) <= kDegenerateDirection)
        return false;
    *direction = ray.normalized();
    *origin = basis.eye;
    return true;
}

} // namespace GeoWgs84Ellipsoid
