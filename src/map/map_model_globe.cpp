/*
 * Moves the globe's orbit camera and finds what lies under a screen point. Pointer and keyboard
 * pans both become an axis and an angle for rotateGlobe, which turns the view centre about the
 * Earth's centre and works out the matching yaw. Pointer pans and picking cast rays through
 * globeScreenRay, built from the stored camera. Centre and mode are shared with the 2D view, and
 * setViewMode converts between 2D zoom and orbit distance so that the ground resolution carries
 * over within the limits.
 */
#include "map/map_model.h"

#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_geocentric.h"
#include "config/gui_configuration.h"
#include "map/map_view_limits.h"

#include <algorithm>
#include <cmath>

using GeoWgs84Ellipsoid::EcefPositionD;
using MapViewLimits::changed;
using MapViewLimits::wrapDegrees360;

namespace {

constexpr double kZoomConversionLatitudeLimit = 75.0;
constexpr double kDefaultConversionHeightPx = 1000.0;
constexpr double kNorthUpLatitudeLimit = 80.0;
constexpr double kOrbitYawDegPerPixel = 0.35;
constexpr double kOrbitPitchDegPerPixel = 0.25;

double dot(const EcefPositionD& a, const EcefPositionD& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

EcefPositionD cross(const EcefPositionD& a, const EcefPositionD& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(const EcefPositionD& v)
{
    return std::sqrt(dot(v, v));
}

// Rodrigues' rotation of v about the unit axis k.
EcefPositionD rotated(const EcefPositionD& v, const EcefPositionD& k, double angleRad)
{
    // k must have unit length; any other length would scale the terms built from it and change the
    // vector's length as it turns.
    const double c = std::cos(angleRad);
    const double s = std::sin(angleRad);
    return c * v + s * cross(k, v) + (dot(k, v) * (1.0 - c)) * k;
}

struct EastNorth {
    EcefPositionD east;
    EcefPositionD north;
};

EastNorth eastNorthAt(double lon, double lat)
{
    const GeoWgs84Ellipsoid::LocalFrame frame =
        GeoWgs84Ellipsoid::localFrameAtGeodetic(lon, lat, 0.0);
    return {GeoWgs84Ellipsoid::toDouble(frame.east), GeoWgs84Ellipsoid::toDouble(frame.north)};
}

double clampDistance(double distanceM)
{
    return std::clamp(distanceM, MapViewLimits::kGlobeMinDistanceM,
                      MapViewLimits::kGlobeMaxDistanceM);
}

double clampPitch(double pitchDeg)
{
    return std::clamp(pitchDeg, 0.0, MapViewLimits::kMaxPitchDeg);
}

double cosConversionLatitude(double latitude)
{
    // Towards the poles the cosine falls to zero, and with it the distance, while the zoom's
    // logarithm would run to minus infinity; a centre at 85 degrees is converted as 75. Both
    // conversions use this value, so they stay inverse to each other.
    const double phi = std::clamp(latitude, -kZoomConversionLatitudeLimit,
                                  kZoomConversionLatitudeLimit);
    return std::cos(phi * GeoWebMercator::kDegreesToRadians);
}

} // namespace

double MapModel::viewGlobeDistanceMForZoomLevel(double zoom, double latitude,
                                                double viewportHeightPx)
{
    // At distance d the viewport's height shows 2 * d * tanHalf metres at the screen centre. At 1
    // m per pixel and 1000 px, d is therefore 500 / tanHalf; one zoom level more halves it.
    const double metersPerPixel2d = cosConversionLatitude(latitude)
        * GeoWebMercator::kEquatorialCircumference / (std::exp2(zoom) * GeoWebMercator::kTileSize);
    return metersPerPixel2d * std::max(viewportHeightPx, 1.0)
        / (2.0 * MapViewLimits::kTanHalfFieldOfView);
}

double MapModel::viewGlobeZoomLevelForDistanceM(double distanceM, double latitude,
                                                double viewportHeightPx)
{
    const double metersPerPixel = std::max(distanceM, 1.0) * 2.0
        * MapViewLimits::kTanHalfFieldOfView / std::max(viewportHeightPx, 1.0);
    return std::log2(cosConversionLatitude(latitude) * GeoWebMercator::kEquatorialCircumference
                     / (metersPerPixel * GeoWebMercator::kTileSize));
}

double MapModel::viewportHeightForZoomConversion(QSize size) const
{
    return size.isValid() ? std::max(size.height(), 1) : kDefaultConversionHeightPx;
}

double MapModel::viewGlobeZoomLevel(QSize size) const
{
    return viewGlobeZoomLevelForDistanceM(viewGlobeDistanceM_, centerLat_,
                                          viewportHeightForZoomConversion(size));
}

void MapModel::setViewGlobeZoomLevel(double zoom, QSize size)
{
    if (!std::isfinite(zoom))
        return;
    const double distance =
        viewGlobeDistanceMForZoomLevel(zoom, centerLat_, viewportHeightForZoomConversion(size));
    // A very low zoom makes exp2 underflow to 0 and the distance infinite, which is dropped; a
    // very high one gives 0 and ends at the minimum distance.
    if (std::isfinite(distance))
        setViewGlobeDistanceM(distance);
}

void MapModel::setViewMode(MapViewMode mode, QSize size)
{
    if (mode == viewMode_)
        return;
    const double h = viewportHeightForZoomConversion(size);
    if (mode == MapViewMode::Globe) {
        const double oldDistance = viewGlobeDistanceM_;
        viewMode_ = mode;
        // Stored before viewModeChanged, so its slots find the globe camera already matched to the
        // 2D zoom. Yaw and pitch keep their last values.
        viewGlobeDistanceM_ =
            clampDistance(viewGlobeDistanceMForZoomLevel(view2dContinuousZoom_, centerLat_, h));
        emit viewModeChanged(viewMode_);
        if (changed(oldDistance, viewGlobeDistanceM_))
            emit viewGlobeCameraChanged();
        return;
    }
    const double zoom = viewGlobeZoomLevelForDistanceM(viewGlobeDistanceM_, centerLat_, h);
    const double oldLat = centerLat_;
    // The mode goes first, because latitudeLimit() and the viewport clamp in setView depend on it.
    viewMode_ = mode;
    centerLat_ = std::clamp(centerLat_, -latitudeLimit(), latitudeLimit());
    // Open rotate gestures are dropped; an end call arriving later finds 0 and does nothing.
    view3dRotateInteractionCount_ = 0;
    setNavigationState(MapView3dNavigationState::Idle);
    emit viewModeChanged(viewMode_);
    if (std::isfinite(zoom))
        setView(centerLon_, centerLat_, zoom, size);
    // setView compares against the latitude already limited above and can miss that change, so it
    // is announced here.
    if (changed(oldLat, centerLat_))
        emitCenterChanged();
}

void MapModel::setNavigationState(MapView3dNavigationState state)
{
    if (state == view3dNavigationState_)
        return;
    view3dNavigationState_ = state;
    emit view3dNavigationStateChanged(state);
}

void MapModel::setViewGlobeYawDeg(double yawDeg)
{
    const double yaw = wrapDegrees360(yawDeg);
    // Updated before the early return: after an orbit back to 0 the lock is off, and setting 0
    // here restores it although the yaw stays the same and no signal follows.
    viewGlobeNorthUpLocked_ = std::abs(yaw) <= 1e-12;
    if (!changed(viewGlobeYawDeg_, yaw))
        return;
    viewGlobeYawDeg_ = yaw;
    emit viewGlobeCameraChanged();
}

void MapModel::setViewGlobePitchDeg(double pitchDeg)
{
    const double pitch = clampPitch(pitchDeg);
    if (!changed(viewGlobePitchDeg_, pitch))
        return;
    viewGlobePitchDeg_ = pitch;
    emit viewGlobeCameraChanged();
}

void MapModel::setViewGlobeDistanceM(double distanceM)
{
    if (!std::isfinite(distanceM))
        return;
    const double distance = clampDistance(distanceM);
    if (!changed(viewGlobeDistanceM_, distance))
        return;
    viewGlobeDistanceM_ = distance;
    emit viewGlobeCameraChanged();
}

void MapModel::setViewGlobeCameraCollisionLiftM(double liftM)
{
    if (!std::isfinite(liftM) || !std::isfinite(viewGlobeVerticalOffsetM_))
        return;
    const double lift = std::max(liftM, 0.0);
    if (!changed(viewGlobeCameraCollisionLiftM_, lift))
        return;
    viewGlobeCameraCollisionLiftM_ = lift;
    emit viewGlobeTerrainHeightChanged();
}

void MapModel::setViewGlobeTerrainHeightOffsetsM(double offsetM, double liftM)
{
    if (!std::isfinite(offsetM) || !std::isfinite(liftM))
        return;
    const double lift = std::max(liftM, 0.0);
    // Offset and lift are stored together under one signal, so a slot does not see a new offset
    // with an old lift.
    if (!changed(viewGlobeVerticalOffsetM_, offsetM)
        && !changed(viewGlobeCameraCollisionLiftM_, lift))
        return;
    viewGlobeVerticalOffsetM_ = offsetM;
    viewGlobeCameraCollisionLiftM_ = lift;
    emit viewGlobeTerrainHeightChanged();
}

void MapModel::beginView3dRotateInteraction()
{
    if (viewMode_ != MapViewMode::Globe)
        return;
    ++view3dRotateInteractionCount_;
    setNavigationState(MapView3dNavigationState::Rotating);
}

void MapModel::endView3dRotateInteraction()
{
    if (view3dRotateInteractionCount_ == 0)
        return;
    // Two begins need two ends: after the first end the count is 1 and the state stays Rotating.
    if (--view3dRotateInteractionCount_ == 0)
        setNavigationState(MapView3dNavigationState::Idle);
}

void MapModel::orbitViewGlobe(double deltaYawDeg, double deltaPitchDeg)
{
    const double yaw = wrapDegrees360(viewGlobeYawDeg_ + deltaYawDeg);
    const double pitch = clampPitch(viewGlobePitchDeg_ + deltaPitchDeg);
    // A yaw step releases north-up even when a full turn leaves the yaw unchanged; a pure pitch
    // step keeps it.
    if (std::abs(deltaYawDeg) > 1e-12)
        viewGlobeNorthUpLocked_ = false;
    if (!changed(viewGlobeYawDeg_, yaw) && !changed(viewGlobePitchDeg_, pitch))
        return;
    viewGlobeYawDeg_ = yaw;
    viewGlobePitchDeg_ = pitch;
    emit viewGlobeCameraChanged();
}

void MapModel::orbitViewGlobeByPointerDelta(QPoint delta, bool allowPitch)
{
    const double s = guiConfiguration().mapNavigation.orbit3dSensitivity;
    // At sensitivity 1, a drag of 100 px right adds 35 degrees of yaw and 100 px down takes 25
    // degrees off the pitch, before its limits apply.
    orbitViewGlobe(delta.x() * kOrbitYawDegPerPixel * s,
                   allowPitch ? -delta.y() * kOrbitPitchDegPerPixel * s : 0.0);
}

void MapModel::rotateGlobe(const EcefPositionD& axis, double angleRad)
{
    if (!(std::abs(angleRad) > 0.0))
        return;
    const EcefPositionD p = GeoWgs84Ellipsoid::geodeticToEcefD(centerLon_, centerLat_, 0.0);
    double lon = 0.0;
    double lat = 0.0;
    if (!GeoWgs84Ellipsoid::ecefToGeodetic(rotated(p, axis, angleRad), &lon, &lat, nullptr))
        return;
    lon = GeoWebMercator::normalizeLongitude(lon);
    lat = std::clamp(lat, -MapViewLimits::kGlobeLatitudeLimit, MapViewLimits::kGlobeLatitudeLimit);

    // The camera's right vector is carried along, and the yaw read back in
    // the frame of the new centre.
    const double yawRad = viewGlobeYawDeg_ * GeoWebMercator::kDegreesToRadians;
    const EastNorth before = eastNorthAt(centerLon_, centerLat_);
    // Yaw is the angle of the right vector from east towards north: 0 points it east, 90 north.
    // That is why atan2(rightNorth, rightEast) gives the new yaw.
    const EcefPositionD right = rotated(
        std::cos(yawRad) * before.east + std::sin(yawRad) * before.north, axis, angleRad);
    const EastNorth after = eastNorthAt(lon, lat);
    const double rightEast = dot(right, after.east);
    const double rightNorth = dot(right, after.north);
    double yaw = wrapDegrees360(std::atan2(rightNorth, rightEast) * GeoWebMercator::kRadiansToDegrees);
    if (viewGlobeNorthUpLocked_) {
        // With north-up locked, the yaw that converging meridians would add is discarded. The last
        // term compares the carried right vector with the old yaw in the new frame and is positive
        // for a turn under 90 degrees. Beyond 80 degrees of latitude or after a larger turn, as
        // when passing over a pole, the lock is released and the carried yaw stays.
        const bool keepsHeading = std::abs(centerLat_) <= kNorthUpLatitudeLimit
            && std::abs(lat) <= kNorthUpLatitudeLimit
            && rightEast * std::cos(yawRad) + rightNorth * std::sin(yawRad) > 0.0;
        if (keepsHeading)
            yaw = viewGlobeYawDeg_;
        else
            viewGlobeNorthUpLocked_ = false;
    }

    const bool yawChanged = changed(viewGlobeYawDeg_, yaw);
    if (changed(centerLon_, lon) || changed(centerLat_, lat)) {
        centerLon_ = lon;
        centerLat_ = lat;
        // Stored before the centre signal, so its slots read a yaw that belongs to the new centre.
        viewGlobeYawDeg_ = yaw;
        emitCenterChanged();
    } else if (yawChanged) {
        viewGlobeYawDeg_ = yaw;
    }
    if (yawChanged)
        emit viewGlobeCameraChanged();
}

bool MapModel::globeRadiusUnderScreenCentre(QSize size, double* radiusM) const
{
    MapGlobeScreenRay ray;
    EcefPositionD hit;
    double distance = 0.0;
    // The radius is the hit's distance from the Earth's centre, which falls from the equator to
    // the poles; a ray that misses leaves the output alone.
    if (!globeScreenRay(QPointF(size.width() / 2.0, size.height() / 2.0), size, &ray)
        || !GeoWgs84Ellipsoid::rayIntersection(ray.origin, ray.direction, &hit, &distance))
        return false;
    *radiusM = length(hit);
    return true;
}

void MapModel::panByPixelsGlobe(QPoint delta, QSize size, double sphereRadiusM)
{
    if (delta.isNull() || !size.isValid())
        return;
    double radius = sphereRadiusM;
    if (radius <= 0.0 && !globeRadiusUnderScreenCentre(size, &radius))
        return;
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    EcefPositionD grabbed;
    EcefPositionD underCentre;
    // A drag of 10 px to the right grabs the point 10 px left of the centre, the one that has to
    // end up under the centre. Both points lie on the same sphere, so a plain rotation joins them.
    if (!globeSpherePointAtScreen(centre - QPointF(delta), size, radius, &grabbed)
        || !globeSpherePointAtScreen(centre, size, radius, &underCentre))
        return;
    // Turning the point under the centre onto the grabbed one moves the
    // content by delta.
    const EcefPositionD axis = cross(underCentre, grabbed);
    const double axisLength = length(axis);
    if (!(axisLength > 0.0))
        return;
    // atan2 of cross length and dot product needs no normalised vectors and stays accurate at the
    // tiny angles of a slow drag, where an arc cosine would lose digits.
    rotateGlobe((1.0 / axisLength) * axis, std::atan2(axisLength, dot(underCentre, grabbed)));
}

void MapModel::panByPixelsGlobeKeyboard(QPoint delta, QSize size)
{
    if (delta.isNull() || !size.isValid())
        return;
    const double m = MapViewLimits::globeMetersPerPixel(viewGlobeDistanceM_, size.height());
    if (!std::isfinite(m) || m <= 0.0)
        return;
    const double yawRad = wrapDegrees360(viewGlobeYawDeg_) * GeoWebMercator::kDegreesToRadians;
    // Screen right is (cos yaw, sin yaw) in east and north, screen up (-sin yaw, cos yaw); the
    // centre moves left for positive x and up for positive y. At yaw 0 and 2 m per pixel, a delta
    // of (0, 10) moves it 20 m north.
    const double east = (-std::sin(yawRad) * delta.y() - std::cos(yawRad) * delta.x()) * m;
    const double north = (-std::sin(yawRad) * delta.x() + std::cos(yawRad) * delta.y()) * m;
    const EastNorth frame = eastNorthAt(centerLon_, centerLat_);
    const EcefPositionD move = east * frame.east + north * frame.north;
    const EcefPositionD p = GeoWgs84Ellipsoid::geodeticToEcefD(centerLon_, centerLat_, 0.0);
    const EcefPositionD axis = cross(p, move);
    const double axisLength = length(axis);
    const EcefPositionD unitAxis = axisLength > 0.0 ? (1.0 / axisLength) * axis : axis;
    // The angle is arc over radius: 6371 m at a radius of 6371 km turn the globe by 0.001 radians.
    // A positive angle about p x move carries p towards move.
    rotateGlobe(unitAxis, std::hypot(east, north) / length(p));
}

void MapModel::setViewGlobeFocusAnchor(double lon, double lat, double verticalOffsetM,
                                       double yawDeg, double pitchDeg, double distanceM,
                                       double liftM, QSize size)
{
    for (double value : {lon, lat, verticalOffsetM, yawDeg, pitchDeg, distanceM, liftM}) {
        if (!std::isfinite(value))
            return;
    }
    // The old pose is kept because both comparisons run after all fields are written. Slots of the
    // centre signal therefore read the new yaw and distance too.
    const MapCameraViewState old = cameraViewState();
    centerLon_ = GeoWebMercator::normalizeLongitude(lon);
    centerLat_ = std::clamp(lat, -latitudeLimit(), latitudeLimit());
    if (size.isValid())
        clampCenterToViewport(size);
    viewGlobeVerticalOffsetM_ = verticalOffsetM;
    viewGlobeYawDeg_ = wrapDegrees360(yawDeg);
    viewGlobeCameraCollisionLiftM_ = std::max(liftM, 0.0);
    viewGlobePitchDeg_ = clampPitch(pitchDeg);
    viewGlobeDistanceM_ = clampDistance(distanceM);

    if (changed(old.centerLon, centerLon_) || changed(old.centerLat, centerLat_))
        emitCenterChanged();
    if (changed(old.verticalOffsetM, viewGlobeVerticalOffsetM_)
        || changed(old.yawDeg, viewGlobeYawDeg_) || changed(old.pitchDeg, viewGlobePitchDeg_)
        || changed(old.distanceM, viewGlobeDistanceM_)
        || changed(old.collisionLiftM, viewGlobeCameraCollisionLiftM_))
        emit viewGlobeCameraChanged();
}

MapGlobeScreenRayParameters MapModel::screenRayParameters() const
{
    return {centerLon_,
            centerLat_,
            viewGlobeYawDeg_,
            clampPitch(viewGlobePitchDeg_),
            std::max(viewGlobeDistanceM_, MapViewLimits::kGlobeMinDistanceM),
            viewGlobeVerticalOffsetM_,
            viewGlobeCameraCollisionLiftM_,
            MapViewLimits::kGlobeFieldOfViewDeg};
}

bool MapModel::globeScreenRay(QPointF point, QSize size, MapGlobeScreenRay* ray) const
{
    return mapGlobeBuildScreenRay(point, size, screenRayParameters(), ray);
}

bool MapModel::globeCoordinateAtScreen(QPoint point, QSize size,
                                       CoordinateWGS84* coordinate) const
{
    MapGlobeScreenRay ray;
    EcefPositionD hit;
    double distance = 0.0;
    double lon = 0.0;
    double lat = 0.0;
    if (!coordinate || !globeScreenRay(QPointF(point), size, &ray)
        || !GeoWgs84Ellipsoid::rayIntersection(ray.origin, ray.direction, &hit, &distance)
        || !GeoWgs84Ellipsoid::ecefToGeodetic(hit, &lon, &lat, nullptr))
        return false;
    coordinate->longitude = lon;
    coordinate->latitude = lat;
    return true;
}

bool MapModel::globeSpherePointAtScreen(QPointF point, QSize size, double radiusM,
                                        EcefPositionD* point3d) const
{
    MapGlobeScreenRay ray;
    if (!point3d || !globeScreenRay(point, size, &ray))
        return false;
    const EcefPositionD o = ray.origin;
    const EcefPositionD d = GeoWgs84Ellipsoid::toDouble(ray.direction);
    const double b = dot(d, o);
    // The direction has unit length, so the quadratic loses its leading factor and b is half the
    // usual one. From (10,0,0) along (-1,0,0) with radius 6, b is -10, disc 36 and t is 10 - 6 =
    // 4, the point (6,0,0).
    const double disc = b * b - (dot(o, o) - radiusM * radiusM);
    if (disc >= 0.0) {
        double t = -b - std::sqrt(disc);
        // From inside the sphere the near root lies behind the eye, so the far one is taken.
        if (!(t > 0.0))
            t = std::sqrt(disc) - b;
        if (!(t > 0.0))
            return false;
        *point3d = o + t * d;
        return true;
    }
    // The ray passes the sphere: its point nearest the centre, dropped onto
    // the sphere, keeps a drag near the horizon going.
    const double t = -b;
    if (!(t > 0.0))
        return false;
    // From (10,5,0) along (-1,0,0) with radius 3 the nearest point is (0,5,0), scaled by 3 / 5 to
    // (0,3,0). It lies outside the sphere here, so its length is not zero.
    const EcefPositionD nearest = o + t * d;
    *point3d = (radiusM / length(nearest)) * nearest;
    return true;
}
