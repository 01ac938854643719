#include "globe_grid_snapshot.h"

#include "map/globe/map_globe_network_scene.h"

#include <benchmark/benchmark.h>

#include <cmath>

using zarvo::bench::gridSnapshot;

namespace {

void rebuildNetworkGeometry(benchmark::State& state)
{
    const int links = int(state.range(0));
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(gridSnapshot(links));
    for (auto _ : state) {
        scene.rebuildNetworkGeometry();
        benchmark::DoNotOptimize(scene.linkVertices().data());
    }
    state.SetComplexityN(links);
    state.SetItemsProcessed(state.iterations() * links);
}
BENCHMARK(rebuildNetworkGeometry)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A zoom from 0.01 to 10 px/m in 60 frames, every link flowing.
void flowDirectionsThroughZoom(benchmark::State& state)
{
    const int links = int(state.range(0));
    MapGlobeNetworkScene scene;
    const NetworkRenderSnapshot snapshot = gridSnapshot(links);
    scene.setNetworkSnapshot(snapshot);
    MapNetworkRenderSymbology symbology;
    for (const NetworkRenderLink& link : snapshot.links)
        symbology.linkFlowDirections.insert(quint32(link.renderIndex), 1);
    scene.setSymbology(symbology);
    constexpr int frames = 60;
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame)
            scene.setFlowDirectionPixelsPerMeter(0.01 * std::pow(1000.0, frame / (frames - 1.0)));
        benchmark::DoNotOptimize(scene.flowDirectionVertices().data());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(flowDirectionsThroughZoom)->Arg(100000)->Unit(benchmark::kMillisecond);

// Result playback: every time step brings new colours for the same network
// and sizes, so the scene recolours in place and rebuilds icons and flow.
void playbackSymbology(benchmark::State& state)
{
    const int links = int(state.range(0));
    MapGlobeNetworkScene scene;
    const NetworkRenderSnapshot snapshot = gridSnapshot(links);
    scene.setNetworkSnapshot(snapshot);
    MapNetworkRenderSymbology steps[2];
    for (int step = 0; step < 2; ++step) {
        for (const NetworkRenderLink& link : snapshot.links) {
            const QRgb colour = 0xff000000u | quint32(step * 0x40 + link.renderIndex % 200);
            steps[step].linkColors.insert(quint32(link.renderIndex), colour);
            steps[step].linkFlowDirections.insert(quint32(link.renderIndex), 1);
        }
        for (const NetworkRenderNode& node : snapshot.nodes)
            steps[step].nodeColors.insert(quint32(node.renderIndex), 0xff00ff00u + step);
    }
    scene.setSymbology(steps[0]);
    const qsizetype vertices = scene.linkVertices().size() + scene.nodeVertices().size();
    int step = 0;
    for (auto _ : state) {
        step = 1 - step;
        scene.setSymbology(steps[step]);
        benchmark::DoNotOptimize(scene.linkVertices().data());
    }
    state.SetComplexityN(vertices);
    state.SetItemsProcessed(state.iterations() * vertices);
}
BENCHMARK(playbackSymbology)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
