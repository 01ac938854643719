/*
 * Places the orbit camera around a target by turning yaw, pitch, distance and lift into an offset
 * along the target's local axes. orbitOffset forms that offset once for all three public
 * functions, which differ in where they round to single precision. The two basis functions take
 * their right vector from horizontalAxes and leave forward and up to completeBasis, so both follow
 * the same orientation rules.
 */
#include "config/geo_wgs84_ellipsoid.h"
#include "config/geo_web_mercator.h"

#include "config/geo_wgs84_geocentric.h"

#include <cmath>

namespace GeoWgs84Ellipsoid {
namespace {

// The eye lies at horizontal * (sin yaw * east - cos yaw * north) +
// vertical * up from the target.
struct OrbitOffset {
    double sinYaw;
    double cosYaw;
    double horizontal;
    double vertical;
};

// Splits the distance by pitch and adds the lift to the vertical part only. With pitch 30,
// distance 1000 and lift 10, horizontal is about 866 and vertical 510. Negative distances and
// lifts count as 0.
OrbitOffset orbitOffset(double yaw, double pitch, double distance, double eyeLift)
{
    // NaN compares false and so counts as 0 as well.
    const double d = distance > 0.0 ? distance : 0.0;
    const double lift = eyeLift > 0.0 ? eyeLift : 0.0;
    const double yawRadians = yaw * GeoWebMercator::kDegreesToRadians;
    const double pitchRadians = pitch * GeoWebMercator::kDegreesToRadians;
    return {std::sin(yawRadians), std::cos(yawRadians), d * std::cos(pitchRadians),
            d * std::sin(pitchRadians) + lift};
}

// The view's right vector and the horizontal direction from target to eye,
// formed in single precision from the rounded yaw terms.
struct HorizontalAxes {
    QVector3D right;
    QVector3D towardsEye;
};

// Yaw 0 gives right = east and towardsEye = south; yaw 90 gives right = north and towardsEye =
// east, so the camera looks west.
HorizontalAxes horizontalAxes(const OrbitOffset& o, QVector3D east, QVector3D north)
{
    const float sinYaw = float(o.sinYaw);
    const float cosYaw = float(o.cosYaw);
    return {cosYaw * east + sinYaw * north, sinYaw * east - cosYaw * north};
}

OrbitCameraBasis completeBasis(QVector3D eye, QVector3D target, QVector3D right)
{
    // Normalising a zero vector yields zero, so with eye and target at one point both forward and
    // up are zero while right stays valid. Since right comes from yaw and not from forward, the
    // basis also holds at pitch 90: with yaw 0, up is then north.
    const QVector3D forward = (target - eye).normalized();
    return {eye, target, forward, right, QVector3D::crossProduct(right, forward).normalized()};
}

} // namespace

EcefPositionD orbitCameraEyeEcefD(double targetLongitude, double targetLatitude, double yaw,
                                  double pitch, double distance, double targetHeight,
                                  double eyeLift)
{
    const GeocentricFrameD frame = geocentricFrameD(targetLongitude, targetLatitude, targetHeight);
    const OrbitOffset o = orbitOffset(yaw, pitch, distance, eyeLift);
    const EcefPositionD horizontal = o.sinYaw * frame.east - o.cosYaw * frame.north;
    return frame.position + o.horizontal * horizontal + o.vertical * frame.up;
}

OrbitCameraBasis orbitCameraBasis(double targetLongitude, double targetLatitude, double yaw,
                                  double pitch, double distance, double targetHeight,
                                  double eyeLift)
{
    const LocalFrame frame = localFrameAtGeodetic(targetLongitude, targetLatitude, targetHeight);
    const OrbitOffset o = orbitOffset(yaw, pitch, distance, eyeLift);
    const HorizontalAxes axes = horizontalAxes(o, frame.east, frame.north);
    const QVector3D eye =
        frame.position + float(o.horizontal) * axes.towardsEye + float(o.vertical) * frame.up;
    return completeBasis(eye, frame.position, axes.right);
}

OrbitCameraBasis orbitCameraBasisRelativeToOrigin(double targetLongitude, double targetLatitude,
                                                  double yaw, double pitch, double distance,
                                                  double targetHeight,
                                                  const EcefPositionD& renderOrigin,
                                                  double eyeLift)
{
    const GeocentricFrameD frame = geocentricFrameD(targetLongitude, targetLatitude, targetHeight);
    const OrbitOffset o = orbitOffset(yaw, pitch, distance, eyeLift);
    const HorizontalAxes axes = horizontalAxes(o, toSingle(frame.east), toSingle(frame.north));
    // The axes are single precision, but the sum is formed in double, so rounding scales with the
    // camera distance and not with the Earth's radius.
    const EcefPositionD eye = frame.position + o.horizontal * toDouble(axes.towardsEye)
        + o.vertical * toDouble(toSingle(frame.up));
    // Subtracting first keeps the detail: 6378137.3 - 6378137.0 leaves 0.3, while rounding both to
    // floats, 0.5 m apart at this size, would leave 0.5.
    return completeBasis(toSingle(eye - renderOrigin), toSingle(frame.position - renderOrigin),
                         axes.right);
}

} // namespace GeoWgs84Ellipsoid
