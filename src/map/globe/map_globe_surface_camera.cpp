/*
 * Turns the model's globe view into orbit cameras, with one shared helper holding pitch and
 * distance to their limits so that the two public cameras differ only in target height and lift.
 */
#include "map/globe/map_globe_surface_camera.h"

#include "map/map_model.h"
#include "map/map_view_limits.h"

#include <algorithm>

namespace {

GeoWgs84Ellipsoid::OrbitCameraBasis basis(const MapModel& model, double targetHeightM,
                                          double liftM)
{
    // A stored pitch of -10 is used as 0; the model itself is not changed.
    return GeoWgs84Ellipsoid::orbitCameraBasis(
        model.centerLon(), model.centerLat(), model.viewGlobeYawDeg(),
        std::clamp(model.viewGlobePitchDeg(), 0.0, MapViewLimits::kMaxPitchDeg),
        std::max(model.viewGlobeDistanceM(), MapViewLimits::kGlobeMinDistanceM), targetHeightM,
        liftM);
}

} // namespace

GeoWgs84Ellipsoid::OrbitCameraBasis mapGlobeSurfaceVisibilityBasis(const MapModel& model)
{
    return basis(model, model.viewGlobeVerticalOffsetM(), model.viewGlobeCameraCollisionLiftM());
}

GeoWgs84Ellipsoid::OrbitCameraBasis mapGlobeSurfaceLodBasis(const MapModel& model)
{
    return basis(model, 0.0, 0.0);
}
