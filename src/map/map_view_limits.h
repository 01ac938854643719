#pragma once

#include <cmath>

// Ranges and rules shared by the map model and the globe camera.
namespace MapViewLimits {

inline constexpr double kMinZoom = 1.0;
// The usual ceiling of the 2D zoom; framing a smaller network raises it as
// far as the framing needs, never beyond the deepest zoom.
inline constexpr double kMaxZoom = 19.0;
inline constexpr double kDeepestZoom = 40.0;
// Framing treats a network smaller than this as this large.
inline constexpr double kSmallestFramedExtentM = 1e-3;
inline constexpr double kGlobeLatitudeLimit = 90.0;
inline constexpr double kGlobeMinDistanceM = 360.42;
inline constexpr double kGlobeMaxDistanceM = 11810260.0;
inline constexpr double kMaxPitchDeg = 90.0;
// The globe's vertical field of view is 45 degrees everywhere.
inline constexpr double kGlobeFieldOfViewDeg = 45.0;
inline constexpr double kTanHalfFieldOfView = 0.41421356237309503;

// A stored double counts as changed only beyond this; NaN never does.
inline bool changed(double oldValue, double newValue)
{
    return std::abs(newValue - oldValue) > 1e-12;
}

// Degrees wrapped into [0, 360).
inline double wrapDegrees360(double degrees)
{
    double r = std::fmod(degrees, 360.0);
    if (r < 0.0)
        r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

// Ground metres per pixel at the orbit target for a distance and viewport
// height.
inline double globeMetersPerPixel(double distanceM, double viewportHeightPx)
{
    const double d = distanceM > kGlobeMinDistanceM ? distanceM : kGlobeMinDistanceM;
    const double h = viewportHeightPx > 1.0 ? viewportHeightPx : 1.0;
    return d * 2.0 * kTanHalfFieldOfView / h;
}

} // namespace MapViewLimits
