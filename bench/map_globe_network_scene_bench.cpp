/*
 * Times four kinds of work on the globe's network scene: a full geometry rebuild, flow directions
 * through a zoom, recolouring during playback and the x-ray test against terrain. Each benchmark
 * loads a generated grid into its own scene before the loop, then repeats one operation and hands
 * the resulting vertex data to DoNotOptimize so that the work is kept. The rebuild and playback
 * runs also fit their times to a linear cost, while the x-ray run keeps its own clock to compare
 * network sizes.
 */
#include "globe_grid_snapshot.h"
#include "size_ratio.h"

#include "map/globe/map_globe_network_scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using zarvo::bench::gridSnapshot;

namespace {

// Setting the snapshot stays outside the loop, so only the rebuild itself is timed.
void rebuildNetworkGeometry(benchmark::State& state)
{
    const int links = int(state.range(0));
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(gridSnapshot(links));
    for (auto _ : state) {
        scene.rebuildNetworkGeometry();
        benchmark::DoNotOptimize(scene.linkVertices().data());
    }
    // The Complexity fit takes its N from here. Without it the two sizes could not be fitted to a
    // line.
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
        // Zoom grows by a constant factor of about 1.12 per frame: frame 0 gives 0.01 and frame 59
        // gives 0.01 * 1000 = 10. The 1.0 keeps the division in floating point; in integers the
        // exponent would be 0 until the last frame.
        for (int frame = 0; frame < frames; ++frame)
            scene.setFlowDirectionPixelsPerMeter(0.01 * std::pow(1000.0, frame / (frames - 1.0)));
        benchmark::DoNotOptimize(scene.flowDirectionVertices().data());
    }
    // An item is one zoom frame, not one link.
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
            // The step shifts the low byte so that a link changes colour between steps: index 5 is
            // 0xff000005 in step 0 and 0xff000045 in step 1.
            const QRgb colour = 0xff000000u | quint32(step * 0x40 + link.renderIndex % 200);
            steps[step].linkColors.insert(quint32(link.renderIndex), colour);
            steps[step].linkFlowDirections.insert(quint32(link.renderIndex), 1);
        }
        for (const NetworkRenderNode& node : snapshot.nodes)
            steps[step].nodeColors.insert(quint32(node.renderIndex), 0xff00ff00u + step);
    }
    scene.setSymbology(steps[0]);
    // Counted once, since both steps colour the same geometry. Cost is reported per vertex, not
    // per link.
    const qsizetype vertices = scene.linkVertices().size() + scene.nodeVertices().size();
    int step = 0;
    for (auto _ : state) {
        // Step 0 is already applied before the loop, so the first pass switches to step 1 and
        // every call brings colours that differ from those shown.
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

namespace {

// X-ray on a network half under 30-m terrain: testing it again where one
// terrain tile of about 1 km arrived (the refresh after a camera move
// brought new terrain), against testing the whole network (argument 1),
// which every camera move used to cost.
void BM_XRayRefreshForArrivingTerrain(benchmark::State& state)
{
    const int links = int(state.range(0));
    const bool whole = state.range(1) != 0;
    MapGlobeNetworkScene scene;
    // Answers for every coordinate, with waves between 390 and 410 m along the longitude and a
    // fixed spacing of 30 m.
    scene.setTerrainElevationResolver([](const CoordinateWGS84& c, double* elevation, double* spacing) {
        *elevation = 400.0 + 10.0 * std::sin(c.longitude * 2000.0);
        *spacing = 30.0;
        return true;
    });
    scene.setNetworkSnapshot(gridSnapshot(links));
    scene.setUndergroundXRayEnabled(true);
    // Longitude, latitude, width and height in degrees: at 47 degrees north this is about 0.9 km
    // by 1.0 km.
    const QList<QRectF> tile{QRectF(8.0, 47.0, 0.012, 0.009)};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (whole)
            scene.refreshUndergroundXRayGeometry();
        else
            scene.refreshUndergroundXRayGeometry(tile);
        benchmark::DoNotOptimize(scene.undergroundLinkVertices().data());
    }
    // Average wall time per iteration; the maximum with 1 avoids a division by zero.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // The whole-network run has no 10,000-link counterpart to compare with, so it reports no
    // ratio.
    if (!whole)
        state.counters["ratio_to_10000_links"] = zarvo::bench::ratioToSmallestSize("x-ray tile", links, seconds);
    state.counters["underground_vertices"] = double(scene.undergroundLinkVertices().size());
}
BENCHMARK(BM_XRayRefreshForArrivingTerrain)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
