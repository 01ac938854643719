/*
 * Holds the state the surface window is built from: terrain source, render origin, remembered view
 * and the flags that ask for a rebuild. A change of source or origin marks the window dirty and
 * forgets the remembered view, so the next selection cannot pass as unchanged. The other methods
 * turn window tiles into the smaller records that the level-of-detail rules and the mesh thread
 * work on, and copy the stitch counts back.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "map/globe/map_terrain_mesh_scheduler.h"
#include "map/map_model.h"
#include "maplib/terrain_tile.h"

// The model is borrowed and may be null; the methods here that read it test it first.
MapGlobeSurfacePreparation::MapGlobeSurfacePreparation(MapModel* model)
    : model_(model), meshScheduler_(std::make_unique<MapTerrainMeshScheduler>())
{
}

MapGlobeSurfacePreparation::~MapGlobeSurfacePreparation()
{
    // Members declared after the scheduler, such as the clock, would otherwise be destroyed before
    // it. Resetting it here ends the thread while all members still exist.
    meshScheduler_.reset();
}

bool MapGlobeSurfacePreparation::setTerrainRepository(MapTerrainRepository* repository)
{
    if (repository == terrainRepository_)
        return false;
    terrainRepository_ = repository;
    // Clearing the two flags lets the datum warnings be logged again for the new source.
    datumWarningLogged_ = false;
    unusableDatumWarningLogged_ = false;
    terrainLodCheckPending_ = false;
    windowRebuildTimer_.invalidate();
    forgetViewSelection();
    windowDirty_ = true;
    return true;
}

void MapGlobeSurfacePreparation::invalidateTerrainView()
{
    // Unlike a change of repository, this keeps the datum warning flags and also clears the
    // visibility history of the surface scene.
    windowDirty_ = true;
    terrainLodCheckPending_ = false;
    windowRebuildTimer_.invalidate();
    forgetViewSelection();
    surfaceScene_.clearVisibilityHistory();
}

bool MapGlobeSurfacePreparation::setRenderOriginEcef(const GeoWgs84Ellipsoid::EcefPositionD& origin)
{
    if (origin.x == renderOrigin_.x && origin.y == renderOrigin_.y && origin.z == renderOrigin_.z)
        return false;
    renderOrigin_ = origin;
    // Meshes in flight were built for the old origin: they find no tile now.
    for (MapGlobeSurfaceTile& tile : windowTiles_)
        tile.pendingRequestId = 0;
    // The window lists keep their old vertices until the rebuild, while the caps are emptied at
    // once and come back through ensureCapsBuilt.
    windowDirty_ = true;
    forgetViewSelection();
    capsBuilt_ = false;
    capVertices_.clear();
    capIndices_.clear();
    capTiles_.clear();
    return true;
}

bool MapGlobeSurfacePreparation::viewSelectionMatches(QSize viewport) const
{
    // The vertical offset and the collision lift are not compared, so a change in them alone still
    // matches.
    const RememberedViewSelection& view = rememberedView_;
    return view.valid && model_ && view.viewport == viewport
           && view.centerLon == model_->centerLon() && view.centerLat == model_->centerLat()
           && view.yawDeg == model_->viewGlobeYawDeg()
           && view.pitchDeg == model_->viewGlobePitchDeg()
           && view.distanceM == model_->viewGlobeDistanceM();
}

void MapGlobeSurfacePreparation::rememberViewSelection(QSize viewport)
{
    if (!model_)
        return;
    // The values must follow the field order of RememberedViewSelection: swapping two of the
    // doubles would still compile.
    rememberedView_ = {true,
                       viewport,
                       model_->centerLon(),
                       model_->centerLat(),
                       model_->viewGlobeYawDeg(),
                       model_->viewGlobePitchDeg(),
                       model_->viewGlobeDistanceM()};
}

MapGlobeSurfaceVertex MapGlobeSurfacePreparation::makeTileVertex(double longitude,
                                                                 double latitude, float u,
                                                                 float v) const
{
    const GeoWgs84Ellipsoid::EcefPositionD p =
        GeoWgs84Ellipsoid::geodeticToEcefD(longitude, latitude, 0.0);
    // The subtraction is done in double and only the difference becomes a float. ECEF values reach
    // about 6.4 million metres, where floats are 0.5 m apart, so narrowing first would make
    // vertices jump.
    return {float(p.x - renderOrigin_.x), float(p.y - renderOrigin_.y),
            float(p.z - renderOrigin_.z), u, v};
}

MapGlobeTerrainLodTile MapGlobeSurfacePreparation::lodTile(const MapGlobeSurfaceTile& tile) const
{
    // The stitch counts keep their defaults here, since they are the result of the stitching pass
    // and not its input.
    MapGlobeTerrainLodTile lod;
    lod.x = tile.x;
    lod.wrappedX = tile.wrappedX;
    lod.y = tile.y;
    lod.zoom = tile.zoom;
    lod.terrainZoom = tile.terrainZoom;
    lod.hasTerrain = !tile.terrainKey.isEmpty();
    lod.cellCount = tile.cellCount;
    return lod;
}

int MapGlobeSurfacePreparation::terrainCellCountForTile(
    const MapGlobeSurfaceTile& tile, QSize viewport,
    const GeoWgs84Ellipsoid::OrbitCameraBasis* basis) const
{
    // One cell is the smallest grid there is, so callers get a usable count even without a model.
    if (!model_)
        return 1;
    return surfaceScene_.terrainCellCountForTile(*model_, lodTile(tile), viewport, basis);
}

void MapGlobeSurfacePreparation::updateTerrainStitchCellCounts(
    QList<MapGlobeSurfaceTile>* tiles) const
{
    if (!tiles)
        return;
    QList<MapGlobeTerrainLodTile> lodTiles;
    lodTiles.reserve(tiles->size());
    for (const MapGlobeSurfaceTile& tile : *tiles)
        lodTiles.append(lodTile(tile));
    MapGlobeSurfaceScene::updateTerrainStitchCellCounts(&lodTiles);
    // Results are paired with tiles by position, so the pass above must keep the list's order and
    // length.
    for (qsizetype i = 0; i < tiles->size(); ++i) {
        MapGlobeSurfaceTile& tile = (*tiles)[i];
        tile.stitchCellCountNorth = lodTiles[i].stitchCellCountNorth;
        tile.stitchCellCountEast = lodTiles[i].stitchCellCountEast;
        tile.stitchCellCountSouth = lodTiles[i].stitchCellCountSouth;
        tile.stitchCellCountWest = lodTiles[i].stitchCellCountWest;
    }
}

bool MapGlobeSurfacePreparation::currentTerrainLodMatches(QSize viewport) const
{
    // Without a model there is nothing to compare with, which counts as a match and not as a
    // reason to rebuild.
    if (!model_)
        return true;
    QList<MapGlobeTerrainLodTile> lodTiles;
    lodTiles.reserve(windowTiles_.size());
    for (const MapGlobeSurfaceTile& tile : windowTiles_)
        lodTiles.append(lodTile(tile));
    return surfaceScene_.terrainLodMatches(*model_, lodTiles, viewport);
}

MapTerrainMeshRequest MapGlobeSurfacePreparation::terrainMeshRequest(
    const MapGlobeSurfaceTile& tile, const MapTerrainTile& terrainTile) const
{
    MapTerrainMeshRequest request;
    request.terrainKey = tile.terrainKey;
    // The request carries its own terrain tile and render origin. A later change of origin does
    // not reach a job already sent, which is why setRenderOriginEcef clears the pending request
    // ids.
    request.terrainTile = terrainTile;
    // A tile with another sample count is still passed on, only marked as not full.
    request.hasFullTerrainTile =
        terrainTile.elevationsM.size() == Zarvo::Map::kTerrainTileSampleCount;
    request.x = tile.x;
    request.wrappedX = tile.wrappedX;
    request.y = tile.y;
    request.zoom = tile.zoom;
    request.terrainZoom = tile.terrainZoom;
    request.cellCount = tile.cellCount;
    request.stitchCellCountNorth = tile.stitchCellCountNorth;
    request.stitchCellCountEast = tile.stitchCellCountEast;
    request.stitchCellCountSouth = tile.stitchCellCountSouth;
    request.stitchCellCountWest = tile.stitchCellCountWest;
    request.verticalExaggeration = model_ ? model_->view3dVerticalExaggeration() : 1.0;
    request.renderOrigin = renderOrigin_;
    return request;
}
