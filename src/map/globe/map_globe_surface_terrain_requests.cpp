/*
 * Requests the height tiles the globe window lacks and, for tiles still without their own terrain,
 * submits mesh jobs from coarser ancestors already in the repository. Both steps read the terrain
 * keys and zooms that rebuildWindow stores in windowTiles_, so requestTerrainForCurrentView
 * rebuilds the window before it asks for anything. Both also sort their tiles around the model's
 * centre before working through them.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_web_mercator.h"
#include "map/globe/map_globe_surface_request_priority.h"
#include "map/globe/map_globe_terrain_dataset.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "maplib/terrain_tile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPriorityScale = 1000000.0;

// Drops one bit per zoom step: column 2053 at zoom 12 with terrain zoom 10 becomes 2053 >> 2 =
// 513. The shift needs terrainZoom to be no greater than zoom, which newWindowTile ensures for
// tiles with a terrain key.
unsigned terrainColumn(const MapGlobeSurfaceTile& tile)
{
    return unsigned(tile.wrappedX) >> (tile.zoom - tile.terrainZoom);
}

unsigned terrainRow(const MapGlobeSurfaceTile& tile)
{
    return unsigned(tile.y) >> (tile.zoom - tile.terrainZoom);
}

// Finer terrain first, then north before south, then west before east.
bool requestTieBreak(const MapGlobeSurfaceTile* a, const MapGlobeSurfaceTile* b)
{
    if (a->terrainZoom != b->terrainZoom)
        return a->terrainZoom > b->terrainZoom;
    if (a->y != b->y)
        return a->y < b->y;
    return a->wrappedX < b->wrappedX;
}

} // namespace

// Takes 1 - cos of the angle between the tile centre and the view centre, which grows with the
// angle and so needs no acos. The view centre gives 0, a point 90 degrees away 1000000 and the
// opposite point 2000000. Angles below about 0.001 radians round to 0, so close fine tiles can
// share a value.
int mapGlobeSurfaceTileRequestPriority(int x, int y, int zoom, double centerLongitude,
                                       double centerLatitude)
{
    constexpr double toRadians = GeoWebMercator::kDegreesToRadians;
    const double tileLongitude = GeoWebMercator::tileXToLon(x + 0.5, zoom);
    const double tileLatitude = GeoWebMercator::tileYToLat(y + 0.5, zoom);
    const double deltaLongitude =
        GeoWebMercator::normalizeLongitude(tileLongitude - centerLongitude) * toRadians;
    const double phiC = centerLatitude * toRadians;
    const double phiT = tileLatitude * toRadians;
    // Rounding can push the sum just past 1 or -1; the clamp keeps the result between 0 and
    // 2000000.
    const double cosine = std::clamp(std::cos(phiC) * std::cos(phiT) * std::cos(deltaLongitude)
                                         + std::sin(phiC) * std::sin(phiT),
                                     -1.0, 1.0);
    return int(std::lround((1.0 - cosine) * kPriorityScale));
}

bool MapGlobeSurfacePreparation::requestTerrainForCurrentView(QSize viewport)
{
    if (!model_ || !terrainRepository_ || viewport.width() < 0 || viewport.height() < 0)
        return false;
    rebuildWindow(surfaceScene_.selectVisibleLeaves(*model_, viewport, terrainRepository_),
                  viewport);
    requestMissingTerrainTiles();
    rememberViewSelection(viewport);
    return true;
}

void MapGlobeSurfacePreparation::requestMissingTerrainTiles()
{
    if (!terrainRepository_ || windowTiles_.isEmpty() || !model_)
        return;
    QList<const MapGlobeSurfaceTile*> tiles;
    for (const MapGlobeSurfaceTile& tile : windowTiles_) {
        if (tile.terrainZoom >= kMapGlobeMinimumTerrainZoom && !tile.terrainKey.isEmpty())
            tiles.append(&tile);
    }
    sortByRequestPriority<const MapGlobeSurfaceTile>(&tiles, model_->centerLon(),
                                                     model_->centerLat(), requestTieBreak);
    QSet<QString> requested;
    for (const MapGlobeSurfaceTile* tile : tiles) {
        // Window tiles finer than the terrain limit share one terrain tile: four zoom 15 siblings
        // with terrain zoom 14 carry the same key and lead to one request.
        if (requested.contains(tile->terrainKey) || terrainRepository_->tile(tile->terrainKey))
            continue;
        requested.insert(tile->terrainKey);
        terrainRepository_->requestTile(mapGlobeTerrainDatasetId(), tile->terrainZoom,
                                        terrainColumn(*tile), terrainRow(*tile));
    }
}

void MapGlobeSurfacePreparation::scheduleAncestorTerrainStandIns()
{
    QList<MapGlobeSurfaceTile*> candidates;
    for (MapGlobeSurfaceTile& tile : windowTiles_) {
        if (!tile.terrainKey.isEmpty() && !tile.terrainMeshReady && tile.pendingRequestId == 0
            && tile.vertexCount > 0 && tile.standInZoom < tile.terrainZoom - 1
            && !terrainRepository_->tile(tile.terrainKey))
            candidates.append(&tile);
    }
    if (candidates.isEmpty())
        return;
    sortByRequestPriority<MapGlobeSurfaceTile>(&candidates, model_->centerLon(),
                                               model_->centerLat(), {});
    // Misses are remembered too: many candidates share few ancestors.
    QHash<std::uint64_t, const MapTerrainTile*> ancestors;
    for (MapGlobeSurfaceTile* tile : candidates) {
        const int ownZoom = tile->terrainZoom;
        for (int a = ownZoom - 1; a >= kMapGlobeMinimumTerrainZoom && tile->standInZoom < a; --a) {
            const unsigned ax = terrainColumn(*tile) >> (ownZoom - a);
            const unsigned ay = terrainRow(*tile) >> (ownZoom - a);
            const std::uint64_t key = MapGlobeSurfaceScene::positionKey(a, int(ax), int(ay));
            auto found = ancestors.find(key);
            if (found == ancestors.end())
                found = ancestors.insert(
                    key, terrainRepository_->tile(mapGlobeTerrainDatasetId(), a, ax, ay));
            const MapTerrainTile* ancestor = *found;
            if (ancestor && ancestor->elevationsM.size() == Zarvo::Map::kTerrainTileSampleCount
                && mapGlobeTerrainDatumUsable(ancestor->verticalDatumCode)) {
                MapTerrainMeshRequest request = terrainMeshRequest(*tile, *ancestor);
                request.standInZoom = a;
                submitMeshJob(tile, std::move(request));
                break;
            }
        }
    }
}
