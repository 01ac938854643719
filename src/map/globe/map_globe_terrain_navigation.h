#pragma once

#include "config/coordinate_wgs84.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/map_stopwatch.h"

#include <QPointF>
#include <QSize>

#include <utility>

class MapGlobeSurfacePreparation;
class MapModel;
class MapTerrainRepository;
struct MapTerrainTile;

enum class MapGlobeSurfaceHitKind : int {
    None = 0,
    Terrain = 1,   // on the drawn terrain
    Ellipsoid = 2, // no terrain hit: on the bare ellipsoid
};

// Where a screen ray meets the surface.
struct MapGlobeSurfaceHit {
    CoordinateWGS84 coordinate; // no altitude
    GeoWgs84Ellipsoid::EcefPositionD ecefPoint;
    double heightM = 0.0;   // above the ellipsoid
    double distanceM = 0.0; // from the ray origin
    MapGlobeSurfaceHitKind kind = MapGlobeSurfaceHitKind::None;
};

// The map's terrain questions (elevation from cached tiles, the drawn
// surface under a point or pixel) and terrain following: the orbit target
// and the camera lift ease so that the eye stays above the exaggerated
// terrain. GUI thread only; a null output pointer makes a query fail.
class MapGlobeTerrainNavigation {
public:
    explicit MapGlobeTerrainNavigation(MapModel* model) : model_(model) {}

    void setTerrainRepository(MapTerrainRepository* repository) { repository_ = repository; }
    void setSurfacePreparation(const MapGlobeSurfacePreparation* surface) { surface_ = surface; }
    void setViewportSize(QSize size) { viewport_ = size; }
    // The clock that times the following steps.
    void setMonotonicClock(MapMonotonicClock clock) { clock_ = std::move(clock); }

    // Elevation in the tile's vertical datum from cached tiles, preferring
    // the terrain zoom that is drawn there; resolution in metres.
    bool terrainElevationAtCoordinate(const CoordinateWGS84& coordinate, double* elevationM,
                                      double* resolutionM) const;
    bool cachedTerrainElevationAtCoordinate(const CoordinateWGS84& coordinate,
                                            double* elevationM) const;
    // The elevation terrain following uses: 0 for far views, skips datums the
    // globe cannot draw, and may request the finest missing tile.
    bool cameraTerrainElevationAtCoordinate(const CoordinateWGS84& coordinate, double* elevationM,
                                            bool requestMissing) const;
    bool drawnSurfaceHeightAtCoordinate(const CoordinateWGS84& coordinate, double* heightM) const;
    bool surfaceRayHitAtScreen(QPointF pixel, MapGlobeSurfaceHit* hit) const;
    bool terrainCoordinateAtScreen(QPointF pixel, CoordinateWGS84* coordinate);

    // One following step; the owner repeats it every frame while following().
    void syncCameraHeight(bool requestMissing);
    void stopFollowing();
    bool following() const { return following_; }

private:
    bool searchCachedElevation(const CoordinateWGS84& coordinate, double* elevationM,
                               double* resolutionM) const;
    bool elevationAtZoom(const CoordinateWGS84& coordinate, int zoom, bool usableDatumOnly,
                         double* elevationM, const MapTerrainTile** tileOut) const;
    double followTimeStepS();

    MapModel* model_ = nullptr;
    MapTerrainRepository* repository_ = nullptr;
    const MapGlobeSurfacePreparation* surface_ = nullptr;
    QSize viewport_{-1, -1};
    MapStopwatch followTimer_;
    bool following_ = false;
    bool syncing_ = false;
    MapMonotonicClock clock_ = mapSteadyClockMs;
};
