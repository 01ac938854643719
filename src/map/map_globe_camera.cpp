/*
 * Builds the globe's view-projection matrix and picking rays from a copy of the map model's camera
 * state. syncFromMapModel takes that copy, updateRenterOrigin then decides from it whether the
 * origin must move, and the matrix is built relative to that origin. Calling them in another order
 * would work with the previous camera.
 */
#include "map/map_globe_camera.h"
#include "config/geo_web_mercator.h"

#include "map/map_model.h"
#include "map/map_view_limits.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEquatorialRadiusM = 6378137.0;
// In meters; keeps small pans from moving the origin when zoomed in.
constexpr double kMinOriginMoveM = 50000.0;
// Offsets stay below 2^23 times five hundredths of the ground pixel size,
// so single-precision vertices keep sub-pixel detail.
constexpr double kOriginMoveInPixels = 0.05 * 8388608.0;
constexpr double kNearPerDistance = 0.001;
constexpr double kMinNearM = 0.1;
constexpr double kFarMarginM = 50000.0;

double distanceBetween(const GeoWgs84Ellipsoid::EcefPositionD& a,
                       const GeoWgs84Ellipsoid::EcefPositionD& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)
                     + (a.z - b.z) * (a.z - b.z));
}

} // namespace

void MapGlobeCamera::syncFromMapModel(const MapModel& model)
{
    const MapCameraViewState state = model.cameraViewState();
    centerLon_ = state.centerLon;
    centerLat_ = state.centerLat;
    yawDeg_ = state.yawDeg;
    pitchDeg_ = state.pitchDeg;
    distanceM_ = state.distanceM;
    verticalOffsetM_ = state.verticalOffsetM;
    collisionLiftM_ = state.collisionLiftM;
}

void MapGlobeCamera::updateRenderOrigin()
{
    const GeoWgs84Ellipsoid::EcefPositionD target =
        GeoWgs84Ellipsoid::geodeticToEcefD(centerLon_, centerLat_, verticalOffsetM_);
    // The first call takes the target as it is, since there is no earlier origin to measure from.
    if (!renderOriginValid_) {
        renderOrigin_ = target;
        renderOriginValid_ = true;
        return;
    }
    const double metersPerPixel =
        MapViewLimits::globeMetersPerPixel(distanceM_, viewportSize_.height());
    // At 1 m per pixel the origin moves once the target is about 419 km away; at 0.1 m that would
    // be 42 km, so the 50 km floor applies.
    const double limit = std::max(kMinOriginMoveM, metersPerPixel * kOriginMoveInPixels);
    if (distanceBetween(target, renderOrigin_) > limit)
        renderOrigin_ = target;
}

double MapGlobeCamera::clampedPitchDeg() const
{
    return std::clamp(pitchDeg_, 0.0, MapViewLimits::kMaxPitchDeg);
}

double MapGlobeCamera::orbitDistanceM() const
{
    return std::max(distanceM_, MapViewLimits::kGlobeMinDistanceM);
}

// The eye's altitude above a sphere through the target, at least 1 m.
double MapGlobeCamera::eyeAltitudeForHorizonM(double distanceM, double pitchRad) const
{
    const double r = kEquatorialRadiusM + verticalOffsetM_;
    // Law of cosines for the eye's squared distance from the globe's center. Looking straight down
    // (pitch 90) it is (r + d) squared, so an offset of 100 m and a distance of 1000 m give an
    // altitude of 1100 m before any lift.
    const double s = r * r + distanceM * distanceM + 2.0 * r * distanceM * std::sin(pitchRad);
    const double lift = collisionLiftM_ > 0.0 ? collisionLiftM_ : 0.0;
    const double altitude = s < 0.0 ? 1.0 : std::sqrt(s) - kEquatorialRadiusM + lift;
    return std::max(altitude, 1.0);
}

QMatrix4x4 MapGlobeCamera::viewProjectionMatrixForOrigin(
    const GeoWgs84Ellipsoid::EcefPositionD& origin, MapGlobeCameraBasis* basis) const
{
    const double pitch = clampedPitchDeg();
    const double d = orbitDistanceM();
    // An empty viewport counts as 1 pixel, which keeps the aspect ratio from dividing by zero.
    const double w = std::max(viewportSize_.width(), 1);
    const double h = std::max(viewportSize_.height(), 1);
    const GeoWgs84Ellipsoid::OrbitCameraBasis b =
        GeoWgs84Ellipsoid::orbitCameraBasisRelativeToOrigin(centerLon_, centerLat_, yawDeg_, pitch,
                                                            d, verticalOffsetM_, origin,
                                                            collisionLiftM_);
    if (basis)
        *basis = {b.right, b.up, b.eye};

    const double a = eyeAltitudeForHorizonM(d, pitch * GeoWebMercator::kDegreesToRadians);
    // Length of the tangent from the eye to the globe: about 118 km at an altitude of 1100 m. The
    // far plane must reach past it, or the visible edge of the globe would be cut off.
    const double horizon = std::sqrt((2.0 * kEquatorialRadiusM + a) * a);
    // A distance of 1000 m puts the near plane at 1 m; below 100 m the 0.1 m floor takes over.
    const double nearPlane = std::max(kNearPerDistance * d, kMinNearM);
    const double farPlane = std::max(std::max(d, horizon) + kFarMarginM, 10.0 * nearPlane);

    QMatrix4x4 projection;
    projection.perspective(float(MapViewLimits::kGlobeFieldOfViewDeg), float(w / h),
                           float(nearPlane), float(farPlane));
    QMatrix4x4 view;
    view.lookAt(b.eye, b.target, b.up);
    return projection * view;
}

QMatrix4x4 MapGlobeCamera::viewProjectionMatrix(MapGlobeCameraBasis* basis) const
{
    return viewProjectionMatrixForOrigin(renderOrigin_, basis);
}

// Uses the same clamped pitch and distance as the matrix, so a picked point matches what is drawn
// there.
bool MapGlobeCamera::screenRay(const QPointF& point, MapGlobeScreenRay* ray) const
{
    const MapGlobeScreenRayParameters parameters{centerLon_,
                                                 centerLat_,
                                                 yawDeg_,
                                                 clampedPitchDeg(),
                                                 orbitDistanceM(),
                                                 verticalOffsetM_,
                                                 collisionLiftM_,
                                                 MapViewLimits::kGlobeFieldOfViewDeg};
    return mapGlobeBuildScreenRay(point, viewportSize_, parameters, ray);
}
