/*
 * Carries window tiles from loaded terrain data to terrain geometry in windowVertices_. Scheduling
 * submits mesh jobs for idle tiles, and applying collects finished results and copies them over
 * the tiles' vertex ranges. The two halves meet in pendingRequestId: a result is accepted only by
 * the tile that still holds its number, and 0 means idle. Invalidation therefore just clears the
 * number and the ready flag; a late result then finds no tile, and the next scheduling pass
 * submits anew.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "map/globe/map_globe_surface_request_priority.h"
#include "map/globe/map_globe_terrain_dataset.h"
#include "map/globe/map_terrain_mesh_scheduler.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"

#include <QDebug>

#include <algorithm>

void MapGlobeSurfacePreparation::scheduleReadyTerrainMeshes()
{
    if (!terrainRepository_ || !meshScheduler_ || !model_)
        return;
    // Holds pointers into windowTiles_, so that list must not grow, shrink or be replaced until
    // the jobs are submitted.
    QList<MapGlobeSurfaceTile*> tiles;
    for (MapGlobeSurfaceTile& tile : windowTiles_) {
        if (!tile.terrainKey.isEmpty() && !tile.terrainMeshReady && tile.pendingRequestId == 0
            && terrainRepository_->tile(tile.terrainKey))
            tiles.append(&tile);
    }
    // Submits the tiles nearest the view centre first; without a tie-break, tiles of equal
    // priority come in no fixed order.
    sortByRequestPriority<MapGlobeSurfaceTile>(&tiles, model_->centerLon(), model_->centerLat(),
                                               {});
    for (MapGlobeSurfaceTile* tile : tiles) {
        const MapTerrainTile* terrain = terrainRepository_->tile(tile->terrainKey);
        if (!terrain)
            continue;
        if (mapGlobeTerrainDatumUsable(terrain->verticalDatumCode)) {
            logEgmDatumWarningOnce(terrain->verticalDatumCode);
            submitMeshJob(tile, terrainMeshRequest(*tile, *terrain));
            continue;
        }
        if (!unusableDatumWarningLogged_) {
            qWarning().noquote() << "Globe terrain is ignoring terrain tiles with an unknown/local "
                                    "vertical datum because they cannot be interpreted as global "
                                    "height.";
            unusableDatumWarningLogged_ = true;
        }
        // Counts as done: neither meshed nor given a stand-in again.
        tile->terrainMeshReady = true;
    }
    // Runs last, when tiles with terrain of their own already have a request number or are marked
    // ready.
    scheduleAncestorTerrainStandIns();
}

void MapGlobeSurfacePreparation::submitMeshJob(MapGlobeSurfaceTile* tile,
                                               MapTerrainMeshRequest request)
{
    // Numbers must not be 0, which marks an idle tile. A new number replaces the tile's old one,
    // so a result of an earlier job no longer matches.
    request.requestId = std::uint64_t(nextRequestNumber_++);
    tile->pendingRequestId = std::int64_t(request.requestId);
    meshScheduler_->submit(request);
}

bool MapGlobeSurfacePreparation::applyReadyTerrainMeshes(
    QList<MapGlobeSurfaceVertexPatch>* patches)
{
    // Cleared before the early return, so the caller never sees patches of a previous call.
    if (patches)
        patches->clear();
    if (!meshScheduler_)
        return false;
    QList<MapTerrainMeshResult> results;
    meshScheduler_->collectReady(&results);
    bool written = false;
    // The call stands left of the || on purpose: the other way round, results after the first one
    // written would be skipped.
    for (const MapTerrainMeshResult& result : results)
        written = applyMeshResult(result, patches) || written;
    // Done once per batch, after all results are in the vertex list.
    if (written && wireframeVisible_)
        rebuildWireframeVertices();
    return written;
}

bool MapGlobeSurfacePreparation::applyMeshResult(const MapTerrainMeshResult& result,
                                                 QList<MapGlobeSurfaceVertexPatch>* patches)
{
    const auto requestId = std::int64_t(result.requestId);
    // Number 0 is excluded because it would match the first idle tile.
    const auto waiting = std::find_if(windowTiles_.begin(), windowTiles_.end(),
                                      [&](const MapGlobeSurfaceTile& tile) {
                                          return requestId != 0
                                                 && tile.pendingRequestId == requestId;
                                      });
    if (waiting == windowTiles_.end())
        return false; // its tile left, was laid out anew or reset
    MapGlobeSurfaceTile& tile = *waiting;
    // Released before the checks, so a rejected result leaves the tile free to be scheduled again.
    tile.pendingRequestId = 0;
    // Cell or stitch counts may have changed while the job ran. A mesh built with other counts
    // would not fit the tile's vertex range or its neighbours' edges.
    const bool fits = result.hasTerrain && result.cellCount == tile.cellCount
                      && result.stitchCellCountNorth == tile.stitchCellCountNorth
                      && result.stitchCellCountEast == tile.stitchCellCountEast
                      && result.stitchCellCountSouth == tile.stitchCellCountSouth
                      && result.stitchCellCountWest == tile.stitchCellCountWest
                      && result.vertices.size() == tile.vertexCount;
    if (!fits)
        return false; // idle again: the next schedule meshes it with its present counts
    const std::int64_t first = tile.firstVertex;
    const std::int64_t count = result.vertices.size();
    const std::int64_t window = windowVertices_.size();
    // Written as a subtraction so that first + count cannot overflow. With a window of 1000 and
    // first 900, a count of 100 passes and 101 is refused.
    if (first < 0 || first > window || window - first < count) {
        qWarning().noquote() << QStringLiteral("Ignoring stale globe terrain mesh result outside "
                                               "the current vertex window: request=%1 first=%2 "
                                               "count=%3 window=%4")
                                    .arg(requestId)
                                    .arg(first)
                                    .arg(count)
                                    .arg(window);
        return false;
    }
    // Overwrites the range in place; the list keeps its size, so the other tiles' firstVertex
    // values stay valid.
    std::transform(result.vertices.cbegin(), result.vertices.cend(),
                   windowVertices_.begin() + first, [](const MapTerrainMeshVertex& v) {
                       return MapGlobeSurfaceVertex{v.x, v.y, v.z, v.u, v.v};
                   });
    tile.hasTerrainGeometry = true;
    tile.standInZoom = result.standInZoom;
    tile.terrainMeshReady = result.standInZoom < 0;
    updateTerrainRayBounds(&tile);
    if (patches)
        patches->append({first, count});
    return true;
}

// Also true while a level-of-detail check is outstanding, even if no job is in flight.
bool MapGlobeSurfacePreparation::hasPendingTerrainMeshes() const
{
    return terrainLodCheckPending_
           || std::any_of(windowTiles_.cbegin(), windowTiles_.cend(),
                          [](const MapGlobeSurfaceTile& tile) {
                              return tile.pendingRequestId != 0;
                          });
}

void MapGlobeSurfacePreparation::terrainMeshProgress(int* ready, int* total, bool* pending) const
{
    int readyCount = 0;
    int totalCount = 0;
    bool anyPending = false;
    // Tiles that have a terrain key but are neither ready nor in flight are left out of the total.
    // With 3 ready, 2 in flight and 4 waiting for data, the result is 3 of 5. Tiles skipped for
    // their vertical datum count as ready.
    for (const MapGlobeSurfaceTile& tile : windowTiles_) {
        if (tile.terrainKey.isEmpty())
            continue;
        if (tile.terrainMeshReady) {
            ++readyCount;
            ++totalCount;
        } else if (tile.pendingRequestId != 0) {
            ++totalCount;
            anyPending = true;
        }
    }
    if (ready)
        *ready = readyCount;
    if (total)
        *total = totalCount;
    if (pending)
        *pending = anyPending;
}

void MapGlobeSurfacePreparation::invalidateTerrain()
{
    // The old heights stay visible until the new meshes land.
    for (MapGlobeSurfaceTile& tile : windowTiles_) {
        if (tile.terrainKey.isEmpty())
            continue;
        // Disowns a running job, whose result would still carry the old heights.
        // hasTerrainGeometry is left alone because the vertices are too.
        tile.pendingRequestId = 0;
        tile.terrainMeshReady = false;
        tile.standInZoom = -1;
    }
}

void MapGlobeSurfacePreparation::notifyTerrainTileAvailable(const QString& key)
{
    if (key.isEmpty())
        return;
    for (MapGlobeSurfaceTile& tile : windowTiles_) {
        if (tile.terrainKey == key) {
            tile.pendingRequestId = 0;
            tile.terrainMeshReady = false;
        }
    }
}
