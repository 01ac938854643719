/*
 * Times two preparations for drawing a network: resolving result values into symbology, and
 * computing offsets that pull apart nodes lying too close together. The first runs on a chain
 * network with a loaded result, the second on bare positions, once scattered and once all on one
 * point. Inputs are built before each loop, and every figure is also given as items per second.
 */
#include "bench_application.h"
#include "chain_network.h"
#include "map/globe/map_network_render_symbology_resolver.h"
#include "map/globe/map_node_declutter.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

void resolveSymbology(benchmark::State& state)
{
    ensureApplication();
    HydraulicData data;
    const int entities = static_cast<int>(state.range(0));
    loadChainWithResult(data, entities);
    // Called once with its result unused, so that whatever this first call prepares is not charged
    // to the loop.
    data.networkRenderSnapshot();

    NetworkSymbologySettings settings;
    settings.nodeVisual = VisualNode::Pressure;
    settings.linkVisual = VisualLink::FlowRate;
    settings.heatmapVisual = VisualHeatmap::Pressure;
    // Computed once, so the loop times the resolver alone and not the search for value ranges.
    const NetworkSymbologyRanges ranges = data.symbologyRanges(settings);
    for (auto _ : state) {
        MapNetworkRenderSymbology symbology =
            resolveMapNetworkRenderSymbology(data, settings, ranges);
        benchmark::DoNotOptimize(symbology);
    }
    state.SetItemsProcessed(state.iterations() * entities);
}
BENCHMARK(resolveSymbology)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Random nodes about 3 separations apart on average, so that some pairs and
// small clusters form as in real networks.
void declutterRandomNodes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // The area grows with the count at 9 square units per node, so density stays equal: a million
    // nodes fill a square of side 3,000.
    const double side = 3.0 * std::sqrt(static_cast<double>(count));
    // The fixed seed gives the same nodes on every run, which keeps timings comparable.
    QRandomGenerator random(7);
    QList<MapNodeDeclutterInput> nodes;
    nodes.reserve(count);
    for (int i = 0; i < count; ++i)
        nodes.append({random.generate(), random.bounded(side), random.bounded(side)});
    for (auto _ : state) {
        QHash<unsigned int, QPointF> offsets = computeNodeDeclutterOffsets(nodes, 1.0);
        benchmark::DoNotOptimize(offsets);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(declutterRandomNodes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Every node on one spot, as a file without coordinates places them: one
// group of them all, found without comparing every pair.
void declutterStackedNodes(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    QList<MapNodeDeclutterInput> nodes;
    nodes.reserve(count);
    // Ids stay distinct although the positions are equal, so each node can have its own entry in
    // the result.
    for (int i = 0; i < count; ++i)
        nodes.append({static_cast<unsigned int>(i), 0.25, 0.25});
    for (auto _ : state) {
        QHash<unsigned int, QPointF> offsets = computeNodeDeclutterOffsets(nodes, 1.0);
        benchmark::DoNotOptimize(offsets);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(declutterStackedNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
