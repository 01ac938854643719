/*
 * Times the steps that turn a globe camera into drawn terrain: building one tile mesh, selecting
 * the visible quadtree leaves, preparing or rebuilding the window of tiles, and intersecting a ray
 * with it. The window benchmarks share one street-level camera and a fixed block of tiles, so
 * their figures belong to the same scene. In each of them the model must outlive the surface
 * preparation, which is given its address, and the camera is placed before the first window is
 * made.
 */
#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/globe/map_globe_surface_preparation.h"
#include "map/globe/map_globe_surface_scene.h"
#include "map/globe/map_terrain_mesh_builder.h"
#include "map/map_model.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A 64-cell zoom-14 tile over a full terrain tile of rolling hills, with a
// stitched north edge.
MapTerrainMeshRequest hillRequest()
{
    MapTerrainMeshRequest request;
    request.terrainTile = {{14, 8800, 5400}, "copernicus-glo30", 30.0, 3, 0.0, 0.0, {}};
    // 64 cells need 65 samples a side, so 4,225 heights are appended, row by row.
    for (int row = 0; row < 65; ++row) {
        for (int column = 0; column < 65; ++column)
            request.terrainTile.elevationsM.append(
                float(400.0 + 50.0 * std::sin(column * 0.2) * std::cos(row * 0.15)));
    }
    // The sine and cosine product stays within -1 and 1, so 400 plus or minus 50 bounds every
    // sample. Change these limits together with the formula above.
    request.terrainTile.minimumElevationM = 350.0;
    request.terrainTile.maximumElevationM = 450.0;
    request.hasFullTerrainTile = true;
    request.x = request.wrappedX = 8800;
    request.y = 5400;
    request.zoom = request.terrainZoom = 14;
    request.cellCount = 64;
    // A quarter of this tile's 64 cells, so one cell of the stitched edge spans four of its own.
    request.stitchCellCountNorth = 16;
    // Whole tile numbers name the north-west corner, so the origin lies there at height 0.
    request.renderOrigin = GeoWgs84Ellipsoid::geodeticToEcefD(
        GeoWebMercator::tileXToLon(8800, 14), GeoWebMercator::tileYToLat(5400, 14), 0.0);
    return request;
}

void BM_BuildTerrainMesh64Cells(benchmark::State& state)
{
    const MapTerrainMeshRequest request = hillRequest();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildTerrainMeshResult(request));
}
BENCHMARK(BM_BuildTerrainMesh64Cells)->Unit(benchmark::kMicrosecond);

// One selection per iteration from a fresh history; reports the nodes
// visited (at most 20000) and the leaves selected.
void selectLeaves(benchmark::State& state, double pitch, double distance)
{
    MapModel model;
    model.setViewMode(MapViewMode::Globe, QSize(1920, 1080));
    model.setViewGlobeFocusAnchor(13.4, 52.5, 0.0, 20.0, pitch, distance, 0.0, QSize());
    qsizetype leaves = 0;
    int visits = 0;
    for (auto _ : state) {
        // Made anew inside the loop so that no earlier selection carries over; its construction
        // and destruction are therefore timed too.
        MapGlobeSurfaceScene scene;
        leaves = scene.selectVisibleLeaves(model, QSize(1920, 1080), nullptr).size();
        visits = scene.lastSelectionVisits();
    }
    state.counters["leaves"] = double(leaves);
    state.counters["visits"] = visits;
}

// The near case: a slanted view at pitch 30 from a distance of 400.
void BM_SelectVisibleLeavesStreetLevel(benchmark::State& state)
{
    selectLeaves(state, 30.0, 400.0);
}
BENCHMARK(BM_SelectVisibleLeavesStreetLevel)->Unit(benchmark::kMicrosecond);

// The far case: pitch 90 at a distance of about 11.8 million, through the same selection code.
void BM_SelectVisibleLeavesWholeGlobe(benchmark::State& state)
{
    selectLeaves(state, 90.0, 11810260.0);
}
BENCHMARK(BM_SelectVisibleLeavesWholeGlobe)->Unit(benchmark::kMicrosecond);

// A block of 20 x 15 zoom-16 tiles around Berlin, shifted by whole columns.
QList<MapGlobeQuadtreeLeaf> tileBlock(int columnShift)
{
    // Shift 0 covers columns 35200 to 35219 and shift 1 covers 35201 to 35220, so the two blocks
    // share 19 columns of 15 tiles.
    QList<MapGlobeQuadtreeLeaf> leaves;
    for (int row = 0; row < 15; ++row) {
        for (int column = 0; column < 20; ++column)
            leaves.append({16, 35200 + column + columnShift, 21480 + row});
    }
    return leaves;
}

// Sets the same view as the street-level selection and puts the render origin on the ground at its
// focus point.
void placeStreetCamera(MapModel* model, MapGlobeSurfacePreparation* surface)
{
    model->setViewMode(MapViewMode::Globe, QSize(1920, 1080));
    model->setViewGlobeFocusAnchor(13.4, 52.5, 0.0, 20.0, 30.0, 400.0, 0.0, QSize());
    surface->setRenderOriginEcef(GeoWgs84Ellipsoid::geodeticToEcefD(13.4, 52.5, 0.0));
}

void BM_PrepareVisibleWindowUnchangedCamera(benchmark::State& state)
{
    MapModel model;
    MapGlobeSurfacePreparation surface(&model);
    placeStreetCamera(&model, &surface);
    // The first preparation is untimed, so the loop measures only repeated calls with nothing
    // moved.
    surface.prepareVisibleWindow(QSize(1920, 1080));
    for (auto _ : state)
        benchmark::DoNotOptimize(surface.prepareVisibleWindow(QSize(1920, 1080)));
    state.counters["tiles"] = double(surface.windowTiles().size());
}
BENCHMARK(BM_PrepareVisibleWindowUnchangedCamera)->Unit(benchmark::kMicrosecond);

// Each iteration pans the 300-tile window by one column: 15 tiles are new,
// the other 285 are copied.
void BM_RebuildWindowAfterOneTilePan(benchmark::State& state)
{
    MapModel model;
    MapGlobeSurfacePreparation surface(&model);
    placeStreetCamera(&model, &surface);
    const QList<MapGlobeQuadtreeLeaf> blocks[2] = {tileBlock(0), tileBlock(1)};
    surface.rebuildWindow(blocks[0], QSize(1920, 1080));
    int step = 0;
    // The step is raised before use, so the first timed call goes to block 1 and later ones
    // alternate. Each call thus changes the window by one column, east or west in turn.
    for (auto _ : state)
        surface.rebuildWindow(blocks[++step % 2], QSize(1920, 1080));
    // Follows from the block layout and is not measured; it must be changed along with tileBlock.
    state.counters["new_tiles"] = 15;
}
BENCHMARK(BM_RebuildWindowAfterOneTilePan)->Unit(benchmark::kMicrosecond);

// Ray from a street-level eye into a window of 300 tiles that all count as
// drawn terrain.
void BM_VisibleTerrainRayIntersection300Tiles(benchmark::State& state)
{
    MapModel model;
    MapGlobeSurfacePreparation surface(&model);
    placeStreetCamera(&model, &surface);
    surface.rebuildWindow(tileBlock(0), QSize(1920, 1080));
    // The rebuild fills the window, so the tiles can be marked only after it. No mesh is built
    // here: the flag is set by hand and the ray bounds are then updated for each tile.
    for (MapGlobeSurfaceTile& tile : surface.windowTiles()) {
        tile.hasTerrainGeometry = true;
        surface.updateTerrainRayBounds(&tile);
    }
    // The half steps aim at the middle of tile 35210, 21487, close to the centre of the block.
    const double lon = GeoWebMercator::tileXToLon(35210.5, 16);
    const double lat = GeoWebMercator::tileYToLat(21487.5, 16);
    // The eye is 0.01 degrees west and south of the target and 800 m up, which makes a slanted ray
    // of about 1.5 km.
    const GeoWgs84Ellipsoid::EcefPositionD eye =
        GeoWgs84Ellipsoid::geodeticToEcefD(lon - 0.01, lat - 0.01, 800.0);
    const GeoWgs84Ellipsoid::EcefPositionD target =
        GeoWgs84Ellipsoid::geodeticToEcefD(lon, lat, 0.0);
    // Subtracted in double and only then narrowed: Earth-centred coordinates run to millions of
    // metres, where a float resolves only about half a metre. The vector is not normalised.
    const QVector3D direction(float(target.x - eye.x), float(target.y - eye.y),
                              float(target.z - eye.z));
    GeoWgs84Ellipsoid::EcefPositionD hit;
    double distance = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            surface.visibleTerrainRayIntersection(eye, direction, &hit, &distance));
    state.counters["distance_m"] = distance;
}
BENCHMARK(BM_VisibleTerrainRayIntersection300Tiles)->Unit(benchmark::kMicrosecond);

} // namespace
