#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_ellipsoid.h"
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
    for (int row = 0; row < 65; ++row) {
        for (int column = 0; column < 65; ++column)
            request.terrainTile.elevationsM.append(
                float(400.0 + 50.0 * std::sin(column * 0.2) * std::cos(row * 0.15)));
    }
    request.terrainTile.minimumElevationM = 350.0;
    request.terrainTile.maximumElevationM = 450.0;
    request.hasFullTerrainTile = true;
    request.x = request.wrappedX = 8800;
    request.y = 5400;
    request.zoom = request.terrainZoom = 14;
    request.cellCount = 64;
    request.stitchCellCountNorth = 16;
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
        MapGlobeSurfaceScene scene;
        leaves = scene.selectVisibleLeaves(model, QSize(1920, 1080), nullptr).size();
        visits = scene.lastSelectionVisits();
    }
    state.counters["leaves"] = double(leaves);
    state.counters["visits"] = visits;
}

void BM_SelectVisibleLeavesStreetLevel(benchmark::State& state)
{
    selectLeaves(state, 30.0, 400.0);
}
BENCHMARK(BM_SelectVisibleLeavesStreetLevel)->Unit(benchmark::kMicrosecond);

void BM_SelectVisibleLeavesWholeGlobe(benchmark::State& state)
{
    selectLeaves(state, 90.0, 11810260.0);
}
BENCHMARK(BM_SelectVisibleLeavesWholeGlobe)->Unit(benchmark::kMicrosecond);

} // namespace
