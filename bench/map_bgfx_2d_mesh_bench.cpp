// Building the 2D network mesh of 100,800 pipes, straight or bent as
// streets are, from a prepared scene: the time, and the memory the mesh
// holds.

#include "map_2d_grid_snapshot.h"
#include "map_2d_mesh_bytes.h"

#include "map/globe/map_retained_network_scene.h"
#include "map/render/map_bgfx_2d_mesh.h"
#include "map/render/map_bgfx_network_colors.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zarvo::bench;

void BM_MapBgfx2dMeshBuild(benchmark::State& state)
{
    const NetworkRenderSnapshot snapshot = gridSnapshot2d(225, false, int(state.range(0)));
    MapRetainedNetworkScene retained;
    retained.takeSnapshot(snapshot);
    MapBgfx2dScene scene;
    scene.prepare(retained);
    double megabytes = 0.0;
    for (auto _ : state) {
        MapBgfx2dMesh mesh;
        mesh.prepare(scene, MapBgfxNetworkColors::iconSprite);
        benchmark::DoNotOptimize(mesh.chunks.size());
        state.PauseTiming();
        megabytes = meshMegabytes(mesh);
        mesh.clear();
        state.ResumeTiming();
    }
    state.counters["mesh_MB"] = megabytes;
    state.counters["links"] = double(snapshot.links.size());
}
// Argument: most inner vertices per pipe (0: straight).
BENCHMARK(BM_MapBgfx2dMeshBuild)->Arg(0)->Arg(12)->Unit(benchmark::kMillisecond);

} // namespace
