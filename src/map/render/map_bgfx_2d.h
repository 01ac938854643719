#pragma once

// World coordinates of the 2D map: normalised Web Mercator, x from 0 at
// longitude -180 eastwards to 1 one world further, y from 0 at the northern
// limit of the projection to 1 at the southern one.

#include "map/map_view_limits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace MapBgfx2d {

struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
};

// Logical pixels from the viewport's top-left corner, y down.
struct ScreenPoint {
    double x = 0.0;
    double y = 0.0;
};

// The 2D view of one frame. A world point (x, y) lies on screen at
// ((x' - centerX) * scale + viewportWidth / 2, (y - centerY) * scale +
// viewportHeight / 2), x' being the copy of x, whole worlds away, nearest to
// centerX: the world repeats horizontally only.
struct Camera {
    double centerX = 0.0;
    double centerY = 0.0;
    // Logical pixels per world unit: 256 * 2^zoom, zoom clamped to -4 .. the
    // deepest map zoom.
    double scale = 256.0;
    // At least 1 each.
    double viewportWidth = 1.0;
    double viewportHeight = 1.0;
};

inline constexpr double kMaxLatitude = 85.05112878;

inline WorldPoint worldFromWgs84(double longitude, double latitude)
{
    double wrapped = std::fmod(longitude + 180.0, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    const double clampedLatitude = std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
    const double s = std::sin(clampedLatitude * std::numbers::pi / 180.0);
    const double y = 0.5 - std::log((1.0 + s) / (1.0 - s)) / (4.0 * std::numbers::pi);
    return WorldPoint{wrapped / 360.0, std::clamp(y, 0.0, 1.0)};
}

// The camera of a view centre, zoom and viewport in logical pixels.
inline Camera cameraAt(double longitude, double latitude, double zoom, double viewportWidth, double viewportHeight)
{
    const WorldPoint centre = worldFromWgs84(longitude, latitude);
    return Camera{centre.x, centre.y, 256.0 * std::exp2(std::clamp(zoom, -4.0, MapViewLimits::kDeepestZoom)),
                  std::max(1.0, viewportWidth), std::max(1.0, viewportHeight)};
}

// Uses the copy of the world nearest the camera centre, so a point just
// across the antimeridian from the centre lands beside it on screen.
inline ScreenPoint screenFromWorld(const WorldPoint& point, const Camera& camera)
{
    const double shift = std::round(camera.centerX - point.x);
    return ScreenPoint{(point.x + shift - camera.centerX) * camera.scale + camera.viewportWidth / 2.0,
                       (point.y - camera.centerY) * camera.scale + camera.viewportHeight / 2.0};
}

} // namespace MapBgfx2d
