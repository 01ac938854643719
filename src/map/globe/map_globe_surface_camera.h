#pragma once

#include "config/geo_wgs84_ellipsoid.h"

class MapModel;

// The two orbit cameras the surface tile rules look through, at the model's
// centre with pitch held to 0..90 degrees and the distance to its minimum.
// The visibility camera sits where the view does (vertical offset and
// collision lift included); the level-of-detail camera ignores both, so
// terrain following does not change the tile sizes.
GeoWgs84Ellipsoid::OrbitCameraBasis mapGlobeSurfaceVisibilityBasis(const MapModel& model);
GeoWgs84Ellipsoid::OrbitCameraBasis mapGlobeSurfaceLodBasis(const MapModel& model);
