/*
 * Keeps the visible globe tiles as one shared vertex list and one index list, with each tile
 * holding its own range in both. prepareVisibleWindow compares the selected leaves and the terrain
 * detail with the current window and calls rebuildWindow only when one of them differs. A rebuild
 * copies the vertices of tiles whose layout is unchanged, meshes small tiles from terrain in the
 * repository, and lays the rest out flat. These three ways must yield the same vertex layout,
 * because appendTileIndices writes one index pattern for all of them.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_web_mercator.h"
#include "config/gui_configuration.h"
#include "map/globe/map_globe_surface_camera.h"
#include "map/globe/map_globe_terrain_dataset.h"
#include "map/globe/map_globe_tile_skirt.h"
#include "map/globe/map_terrain_mesh_builder.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "maplib/terrain_tile.h"
#include "maplib/terrain_vertical_datum.h"

#include <QDebug>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int kMaximumImmediateMeshCells = 15;
constexpr qint64 kLodCheckIntervalMs = 120;

// Quads per side of a tile without terrain: finer near the top of the
// pyramid, where one tile spans a large curved part of the globe.
int flatGridCells(int zoom)
{
    if (zoom <= 0)
        return 32;
    if (zoom == 1)
        return 24;
    if (zoom <= 3)
        return 12;
    if (zoom <= 6)
        return 4;
    return 2;
}

// The lower bound of 1 matters because appendFlatTile divides by the cell count.
int gridCellsOf(const MapGlobeSurfaceTile& tile)
{
    return tile.terrainKey.isEmpty() ? flatGridCells(tile.zoom) : std::max(tile.cellCount, 1);
}

// A grid of (cells + 1) squared vertices plus four skirt strips of cells + 1 each. With 2 cells
// that is 9 + 12 = 21.
int tileVertexCount(int cells)
{
    return (cells + 1) * (cells + 5);
}

// Two triangles for each grid quad and for each of the cells quads in the four skirt strips. With
// 2 cells that is 24 + 48 = 72.
int tileIndexCount(int cells)
{
    return 6 * cells * cells + 24 * cells;
}

std::uint64_t keyOf(const MapGlobeSurfaceTile& tile)
{
    return MapGlobeSurfaceScene::positionKey(tile.zoom, tile.wrappedX, tile.y);
}

// Compares what shapes a tile's vertices, not only its own cell count: a neighbour that changes
// detail alters the stitch counts, and then the old edge no longer fits. Column and row are not
// compared, because rebuildWindow pairs the tiles by position key first.
bool sameLayout(const MapGlobeSurfaceTile& a, const MapGlobeSurfaceTile& b)
{
    return a.zoom == b.zoom && a.imageryKey == b.imageryKey && a.terrainKey == b.terrainKey
           && a.cellCount == b.cellCount && a.stitchCellCountNorth == b.stitchCellCountNorth
           && a.stitchCellCountEast == b.stitchCellCountEast
           && a.stitchCellCountSouth == b.stitchCellCountSouth
           && a.stitchCellCountWest == b.stitchCellCountWest;
}

// Guards the copy out of the old vertex list: a range that is too short or has another cell count
// would put the index pattern on the wrong vertices.
bool vertexRangeInside(const MapGlobeSurfaceTile& tile, int cells, qsizetype vertexTotal)
{
    return tile.vertexCount == tileVertexCount(cells) && tile.indexCount == tileIndexCount(cells)
           && tile.firstVertex >= 0 && qsizetype(tile.firstVertex) + tile.vertexCount <= vertexTotal;
}

} // namespace

// Returns true only when the window was rebuilt; false covers both bad input and a window that
// still stands. The tests run from the tile set to the detail of each tile, so a still camera ends
// early.
bool MapGlobeSurfacePreparation::prepareVisibleWindow(QSize viewport)
{
    if (!model_ || viewport.width() < 0 || viewport.height() < 0)
        return false;
    const QList<MapGlobeQuadtreeLeaf> leaves =
        surfaceScene_.selectVisibleLeaves(*model_, viewport, terrainRepository_);
    if (!tileSetMatches(leaves)) {
        rebuildWindow(leaves, viewport);
        rememberViewSelection(viewport);
        return true;
    }
    // Without terrain the cell count follows from the zoom alone, so an equal tile set already
    // means an equal window.
    if (!terrainRepository_) {
        terrainLodCheckPending_ = false;
        rememberViewSelection(viewport);
        return false;
    }
    // The pending flag lets a detail check that the interval put off run later, even if the camera
    // has stopped and the view no longer changes.
    if (viewSelectionMatches(viewport) && !terrainLodCheckPending_) {
        rememberViewSelection(viewport);
        return false;
    }
    // Level-of-detail changes alone rebuild at most once per interval.
    if (windowRebuildTimer_.isValid()
        && windowRebuildTimer_.elapsed(clock_()) < kLodCheckIntervalMs) {
        terrainLodCheckPending_ = true;
        rememberViewSelection(viewport);
        return false;
    }
    if (currentTerrainLodMatches(viewport)) {
        terrainLodCheckPending_ = false;
        rememberViewSelection(viewport);
        return false;
    }
    // The tile set is known to match here, so the window's own leaves are used again and keep
    // their order.
    rebuildWindow(currentWindowLeaves(), viewport);
    rememberViewSelection(viewport);
    return true;
}

// Equal sizes plus every leaf found mean equal sets only if the leaves hold no duplicates. The
// order of the leaves does not count, and a dirty window never matches.
bool MapGlobeSurfacePreparation::tileSetMatches(const QList<MapGlobeQuadtreeLeaf>& leaves) const
{
    if (windowDirty_ || leaves.size() != windowTiles_.size()
        || windowTiles_.size() != windowPositionKeys_.size())
        return false;
    return std::all_of(leaves.cbegin(), leaves.cend(), [&](const MapGlobeQuadtreeLeaf& leaf) {
        return windowPositionKeys_.contains(
            MapGlobeSurfaceScene::positionKey(leaf.zoom, leaf.x, leaf.y));
    });
}

QList<MapGlobeQuadtreeLeaf> MapGlobeSurfacePreparation::currentWindowLeaves() const
{
    QList<MapGlobeQuadtreeLeaf> leaves;
    leaves.reserve(windowTiles_.size());
    for (const MapGlobeSurfaceTile& tile : windowTiles_)
        leaves.append({tile.zoom, tile.wrappedX, tile.y});
    return leaves;
}

// Leaves terrainKey empty without a repository or below the minimum terrain zoom; gridCellsOf and
// appendImmediateTerrainMesh take that as the sign of a flat tile. basis may be null.
MapGlobeSurfaceTile MapGlobeSurfacePreparation::newWindowTile(
    const MapGlobeQuadtreeLeaf& leaf, QSize viewport,
    const GeoWgs84Ellipsoid::OrbitCameraBasis* basis) const
{
    MapGlobeSurfaceTile tile;
    tile.x = tile.wrappedX = leaf.x;
    tile.y = leaf.y;
    tile.zoom = leaf.zoom;
    if (model_)
        tile.imageryKey = model_->tileCacheKey(leaf.x, leaf.y, leaf.zoom);
    if (!terrainRepository_ || leaf.zoom < kMapGlobeMinimumTerrainZoom)
        return tile;
    const int maxDetail = guiConfiguration().mapPerformance.terrainMaxDetailZoom;
    // A limit set below the minimum terrain zoom is raised to it, so terrainZoom stays between
    // that minimum and the leaf's zoom and the shift is never negative. With a limit of 12, a leaf
    // at zoom 15 shifts by 3, and column 17000 becomes 2125.
    tile.terrainZoom = std::min(leaf.zoom, std::max(maxDetail, kMapGlobeMinimumTerrainZoom));
    const int shift = leaf.zoom - tile.terrainZoom;
    tile.terrainKey = mapTerrainTileKey(
        mapGlobeTerrainDatasetId(),
        {tile.terrainZoom, unsigned(leaf.x) >> shift, unsigned(leaf.y) >> shift});
    tile.cellCount = terrainCellCountForTile(tile, viewport, basis);
    return tile;
}

void MapGlobeSurfacePreparation::rebuildWindow(const QList<MapGlobeQuadtreeLeaf>& leaves,
                                               QSize viewport)
{
    // The old lists are moved out, not cleared, because unchanged tiles are copied from them
    // further down.
    const QList<MapGlobeSurfaceVertex> oldVertices = std::exchange(windowVertices_, {});
    const QList<MapGlobeSurfaceTile> oldTiles = std::exchange(windowTiles_, {});
    // A dirty window leaves oldTileByKey empty, so every tile is built afresh.
    const bool reuse = !windowDirty_;
    QHash<std::uint64_t, qsizetype> oldTileByKey;
    if (reuse) {
        for (qsizetype i = 0; i < oldTiles.size(); ++i)
            oldTileByKey.insert(keyOf(oldTiles[i]), i);
    }

    std::optional<GeoWgs84Ellipsoid::OrbitCameraBasis> basis;
    if (model_ && terrainRepository_ && viewport.width() >= 0 && viewport.height() >= 0)
        basis = mapGlobeSurfaceLodBasis(*model_);

    QList<MapGlobeSurfaceTile> tiles;
    QSet<std::uint64_t> keys;
    tiles.reserve(leaves.size());
    for (const MapGlobeQuadtreeLeaf& leaf : leaves) {
        const std::uint64_t key = MapGlobeSurfaceScene::positionKey(leaf.zoom, leaf.x, leaf.y);
        // A repeated leaf is dropped: windowTileIndexByKey_ holds one tile per key, and
        // tileSetMatches needs as many keys as tiles.
        if (keys.contains(key))
            continue;
        keys.insert(key);
        tiles.append(newWindowTile(leaf, viewport, basis ? &*basis : nullptr));
    }
    windowPositionKeys_ = keys;
    // Stitching depends on the neighbours' cell counts, so it waits until all tiles exist, and it
    // must come before sameLayout compares the stitch counts.
    updateTerrainStitchCellCounts(&tiles);

    qsizetype vertexTotal = 0;
    qsizetype indexTotal = 0;
    for (const MapGlobeSurfaceTile& tile : tiles) {
        vertexTotal += tileVertexCount(gridCellsOf(tile));
        indexTotal += tileIndexCount(gridCellsOf(tile));
    }
    windowIndices_.clear();
    windowVertices_.reserve(vertexTotal);
    windowIndices_.reserve(indexTotal);
    windowTiles_.reserve(tiles.size());
    windowTileIndexByKey_ = {};

    for (MapGlobeSurfaceTile& tile : tiles) {
        const int cells = gridCellsOf(tile);
        tile.index = int(windowTiles_.size());
        tile.firstVertex = int(windowVertices_.size());
        tile.firstIndex = int(windowIndices_.size());
        const auto old = oldTileByKey.constFind(keyOf(tile));
        const MapGlobeSurfaceTile* previous = old != oldTileByKey.cend() ? &oldTiles[*old] : nullptr;
        if (previous && sameLayout(*previous, tile)
            && vertexRangeInside(*previous, cells, oldVertices.size())) {
            windowVertices_.append(oldVertices.constBegin() + previous->firstVertex,
                                   oldVertices.constBegin() + previous->firstVertex
                                       + previous->vertexCount);
            // The state moves along with the vertices. Losing pendingRequestId would let
            // scheduleAncestorTerrainStandIns submit another job for a tile that already has one
            // under way.
            tile.vertexCount = previous->vertexCount;
            tile.pendingRequestId = previous->pendingRequestId;
            tile.terrainMeshReady = previous->terrainMeshReady;
            tile.hasTerrainGeometry = previous->hasTerrainGeometry;
            tile.standInZoom = previous->standInZoom;
        } else if (!appendImmediateTerrainMesh(&tile, cells)) {
            appendFlatTile(tile, cells);
            tile.vertexCount = tileVertexCount(cells);
        }
        tile.gridCells = cells;
        // Indices are absolute positions in windowVertices_, so they are written again even for
        // reused tiles, whose first vertex may have moved.
        appendTileIndices(tile.firstVertex, cells);
        tile.indexCount = int(windowIndices_.size()) - tile.firstIndex;
        updateTerrainRayBounds(&tile);
        windowTileIndexByKey_.insert(keyOf(tile), tile.index);
        windowTiles_.append(tile);
    }

    windowDirty_ = false;
    terrainLodCheckPending_ = false;
    // Each rebuild, whatever its cause, starts the interval during which prepareVisibleWindow puts
    // off changes of detail alone.
    windowRebuildTimer_.start(clock_());
    if (wireframeVisible_)
        rebuildWireframeVertices();
}

// Small meshes whose terrain is already in memory are built right away, so
// that a rebuilt tile does not flash flat for a frame.
bool MapGlobeSurfacePreparation::appendImmediateTerrainMesh(MapGlobeSurfaceTile* tile, int cells)
{
    if (tile->terrainKey.isEmpty() || !terrainRepository_
        || tile->cellCount > kMaximumImmediateMeshCells)
        return false;
    const MapTerrainTile* terrain = terrainRepository_->tile(tile->terrainKey);
    if (!terrain || terrain->elevationsM.size() != Zarvo::Map::kTerrainTileSampleCount
        || !mapGlobeTerrainDatumUsable(terrain->verticalDatumCode))
        return false;
    logEgmDatumWarningOnce(terrain->verticalDatumCode);
    const MapTerrainMeshResult mesh = buildTerrainMeshResult(terrainMeshRequest(*tile, *terrain));
    // The mesh must bring its skirt and match the expected count exactly. The test comes before
    // the first append, so that on failure the flat fallback still starts at the tile's
    // firstVertex.
    if (mesh.vertices.size() != tileVertexCount(cells))
        return false;
    for (const MapTerrainMeshVertex& v : mesh.vertices)
        windowVertices_.append({v.x, v.y, v.z, v.u, v.v});
    tile->vertexCount = int(mesh.vertices.size());
    tile->terrainMeshReady = true;
    tile->hasTerrainGeometry = true;
    return true;
}

void MapGlobeSurfacePreparation::logEgmDatumWarningOnce(int verticalDatumCode)
{
    const auto datum = Zarvo::Map::TerrainVerticalDatum(verticalDatumCode);
    if (datumWarningLogged_
        || (datum != Zarvo::Map::TerrainVerticalDatum::Egm96
            && datum != Zarvo::Map::TerrainVerticalDatum::Egm2008))
        return;
    qWarning().noquote()
        << "Globe terrain tiles use an orthometric EGM vertical datum; using it directly as "
           "local ellipsoid-normal displacement until the terrain service exposes "
           "WGS84-ellipsoid tile heights.";
    datumWarningLogged_ = true;
}

void MapGlobeSurfacePreparation::appendFlatTile(const MapGlobeSurfaceTile& tile, int cells)
{
    // Rows run from north to south. Latitude is not linear in v under Web Mercator, so each row
    // converts its own tile coordinate instead of interpolating between the tile's edges.
    for (int r = 0; r <= cells; ++r) {
        const double v = double(r) / cells;
        const double latitude = GeoWebMercator::tileYToLat(tile.y + v, tile.zoom);
        for (int c = 0; c <= cells; ++c) {
            const double u = double(c) / cells;
            const double longitude = GeoWebMercator::tileXToLon(tile.x + u, tile.zoom);
            windowVertices_.append(makeTileVertex(longitude, latitude, float(u), float(v)));
        }
    }
    const double exaggeration = model_ ? model_->view3dVerticalExaggeration() : 1.0;
    // The skirt must add exactly 4 * (cells + 1) vertices after the grid, as tileVertexCount and
    // the strip indices assume.
    const double depth = mapGlobeTileSkirtDepthM(tile.zoom, tile.y, cells, exaggeration, 0.0);
    mapGlobeAppendTileSkirt(&windowVertices_, tile.firstVertex, cells, depth, renderOrigin_.x,
                            renderOrigin_.y, renderOrigin_.z);
}

// Expects the grid row by row from firstVertex, followed by the four skirt strips. It only
// appends, so the caller must record firstIndex beforehand.
void MapGlobeSurfacePreparation::appendTileIndices(int firstVertex, int cells)
{
    const auto s = std::uint32_t(cells + 1);
    const auto base = std::uint32_t(firstVertex);
    const auto grid = [&](std::uint32_t r, std::uint32_t c) { return base + r * s + c; };
    for (std::uint32_t r = 0; r < std::uint32_t(cells); ++r) {
        for (std::uint32_t c = 0; c < std::uint32_t(cells); ++c) {
            const std::uint32_t a = grid(r, c);
            const std::uint32_t b = grid(r + 1, c);
            windowIndices_.append({a, b, a + 1, a + 1, b, b + 1});
        }
    }
    // Strip k hangs from these grid vertices: north row, south row, west
    // column, east column.
    const auto n = std::uint32_t(cells);
    const auto edge = [&](int strip, std::uint32_t i) {
        switch (strip) {
        case 0: return grid(0, i);
        case 1: return grid(n, i);
        case 2: return grid(i, 0);
        default: return grid(i, n);
        }
    };
    for (int strip = 0; strip < 4; ++strip) {
        // With 2 cells and base 0 the grid fills vertices 0 to 8, and the strips start at 9, 12,
        // 15 and 18, ending at 20.
        const std::uint32_t first = base + s * s + std::uint32_t(strip) * s;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t e0 = edge(strip, i);
            const std::uint32_t e1 = edge(strip, i + 1);
            const std::uint32_t k0 = first + i;
            windowIndices_.append({e0, k0, e1, e1, k0, k0 + 1});
        }
    }
}
