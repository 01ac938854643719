/*
 * Decides how many cells per side each tile's terrain mesh gets and which of its edges must match
 * a coarser neighbour. The cell count is capped by the detail of the terrain tile behind it, is
 * full near the orbit target at high zooms, and otherwise follows from the viewing distance.
 * terrainLodMatches repeats that calculation to tell whether stored counts still suit the view.
 * Stitch counts are derived from the stored cell counts, so they have to be updated after those
 * change.
 */
#include "map/globe/map_globe_surface_scene.h"

#include "config/geo_web_mercator.h"
#include "config/gui_configuration.h"
#include "map/globe/map_globe_surface_camera.h"
#include "map/map_model.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using GeoWgs84Ellipsoid::OrbitCameraBasis;

namespace {

constexpr int kCoarsestTerrainZoom = 8;
constexpr int kMaxCells = 64;
constexpr double kEquatorialRadiusM = 6378137.0;
constexpr double kFullDetailReach = 0.75;
constexpr double kMaxDistanceScale = 4.0;

// Whether the orbit target lies on the tile (within three quarters of its
// larger side from the tile centre).
bool targetNearTile(const MapGlobeTerrainLodTile& tile, QVector3D centre,
                    const OrbitCameraBasis& basis)
{
    // The height comes from the latitude span and the width from the circle of latitude through
    // the centre, since a tile's ground size shrinks towards the poles.
    const double north = GeoWebMercator::tileYToLat(tile.y, tile.zoom);
    const double south = GeoWebMercator::tileYToLat(tile.y + 1, tile.zoom);
    const double centreLat = GeoWebMercator::tileYToLat(tile.y + 0.5, tile.zoom);
    const double heightM = std::abs(north - south) * GeoWebMercator::kDegreesToRadians
                           * kEquatorialRadiusM;
    const double widthM = std::max(std::cos(centreLat * GeoWebMercator::kDegreesToRadians), 0.0)
                          * GeoWebMercator::kEquatorialCircumference / std::exp2(tile.zoom);
    // A zoom 10 tile at the equator is about 39.1 km wide, so the target must lie within about
    // 29.4 km of its centre.
    return (centre - basis.target).length() < kFullDetailReach * std::max(heightM, widthM);
}

// The coarsest power of two up to the maximum whose geometric mean with the
// next step still stays within the wanted cells.
int powerOfTwoCells(double wanted, int maximum)
{
    // Wanted 12 with maximum 64 climbs past 8, as sqrt(8 * 16) = 11.3 is not above 12, and stops
    // at 16, as sqrt(16 * 32) = 22.6 is. Wanted 11 gives 8, and 0 gives 1.
    int n = 1;
    for (;;) {
        const int next = std::min(2 * n, maximum);
        if (std::sqrt(double(n) * next) > wanted)
            return n;
        if (next >= maximum)
            return maximum;
        n = next;
    }
}

} // namespace

int MapGlobeSurfaceScene::terrainCellCountForTile(const MapModel& model,
                                                  const MapGlobeTerrainLodTile& tile,
                                                  QSize viewport,
                                                  const OrbitCameraBasis* basis) const
{
    // Also covers tiles without terrain, whose terrainZoom is -1.
    if (tile.terrainZoom < kCoarsestTerrainZoom || tile.terrainZoom > tile.zoom
        || viewport.width() < 0 || viewport.height() < 0)
        return 1;
    // The terrain tile's 64 sample intervals spread over its descendants.
    const int maximum = kMaxCells >> std::min(tile.zoom - tile.terrainZoom, 6);
    // A zoom 14 tile on zoom 12 terrain may use 64 >> 2 = 16 cells; six or more levels below its
    // terrain tile only one is left.
    if (maximum == 1)
        return 1;
    // Uses the placing column x, not wrappedX, and height zero, so terrain heights do not
    // influence the level of detail.
    const QVector3D centre = GeoWgs84Ellipsoid::geodeticToEcef(
        GeoWebMercator::tileXToLon(tile.x + 0.5, tile.zoom),
        GeoWebMercator::tileYToLat(tile.y + 0.5, tile.zoom), 0.0);
    const OrbitCameraBasis view = basis ? *basis : mapGlobeSurfaceLodBasis(model);
    const GuiMapPerformanceConfiguration& performance = guiConfiguration().mapPerformance;
    // Tested before the distance rule, so close to the target the count stays at the maximum
    // however far the eye is.
    if (tile.zoom >= performance.terrainFullDetailZoom && targetNearTile(tile, centre, view))
        return maximum;

    const double reference = MapModel::viewGlobeDistanceMForZoomLevel(
        tile.zoom, model.centerLat(), std::max(viewport.height(), 1));
    const double targetToCentre = (centre - view.target).length();
    // Takes the larger of two distance estimates, so a tile beside the target counts as farther
    // than the orbit distance; the tiny floor prevents a division by zero.
    const double effective = std::max({std::hypot(double((view.target - view.eye).length()),
                                                  targetToCentre),
                                       double((centre - view.eye).length()), 1e-9});
    const double scale = std::clamp(reference / effective, 0.0, kMaxDistanceScale);
    // With a target cell size of 8 and scale 1 this wants 32 cells; at half the distance the scale
    // is 2 and it wants 64. The scale stops growing at 4.
    const double wanted =
        256.0 / std::max(performance.terrainLodTargetCellSizePx, 1.0) * scale;
    return powerOfTwoCells(wanted, maximum);
}

bool MapGlobeSurfaceScene::terrainLodMatches(const MapModel& model,
                                             const QList<MapGlobeTerrainLodTile>& tiles,
                                             QSize viewport) const
{
    // Made once and shared, so all tiles are judged from the same view. An empty list matches, as
    // do tiles without terrain.
    const OrbitCameraBasis basis = mapGlobeSurfaceLodBasis(model);
    return std::all_of(tiles.cbegin(), tiles.cend(), [&](const MapGlobeTerrainLodTile& tile) {
        return !tile.hasTerrain
               || tile.cellCount == terrainCellCountForTile(model, tile, viewport, &basis);
    });
}

void MapGlobeSurfaceScene::updateTerrainStitchCellCounts(QList<MapGlobeTerrainLodTile>* tiles)
{
    if (!tiles)
        return;
    // The index is completed before edges are compared, because a neighbour may come later in the
    // list. If two tiles share an address, the later one is kept.
    QHash<std::uint64_t, qsizetype> indexByKey;
    for (qsizetype i = 0; i < tiles->size(); ++i) {
        MapGlobeTerrainLodTile& tile = (*tiles)[i];
        tile.stitchCellCountNorth = tile.stitchCellCountEast = 0;
        tile.stitchCellCountSouth = tile.stitchCellCountWest = 0;
        if (tile.hasTerrain && tile.cellCount >= 1)
            indexByKey.insert(positionKey(tile.zoom, tile.wrappedX, tile.y), i);
    }
    // A neighbour's count is taken only when it is coarser and divides ours.
    const auto coarserNeighbour = [&](const MapGlobeTerrainLodTile& tile, int x, int y) {
        // The key holds the tile's own zoom, so a neighbour at another zoom is not found and
        // yields 0.
        const auto found = indexByKey.constFind(positionKey(tile.zoom, x, y));
        if (y < 0 || found == indexByKey.cend())
            return 0;
        const int f = tiles->at(*found).cellCount;
        // A tile of 16 cells beside one of 4 gets 4, so every fourth edge vertex meets one of the
        // neighbour's. Beside 16 or 32 it gets 0, and the finer side does the adapting.
        return f > 0 && f < tile.cellCount && tile.cellCount % f == 0 ? f : 0;
    };
    for (MapGlobeTerrainLodTile& tile : *tiles) {
        if (!tile.hasTerrain || tile.cellCount <= 1)
            continue;
        // Wrapping joins tiles across the antimeridian: at zoom 3, column 7 has column 0 to its
        // east. Rows do not wrap.
        const int east = GeoWebMercator::wrapTileX(tile.wrappedX + 1, tile.zoom);
        const int west = GeoWebMercator::wrapTileX(tile.wrappedX - 1, tile.zoom);
        tile.stitchCellCountNorth = coarserNeighbour(tile, tile.wrappedX, tile.y - 1);
        tile.stitchCellCountEast = coarserNeighbour(tile, east, tile.y);
        tile.stitchCellCountSouth = coarserNeighbour(tile, tile.wrappedX, tile.y + 1);
        tile.stitchCellCountWest = coarserNeighbour(tile, west, tile.y);
    }
}
