#include "chain_network.h"
#include "map/globe/map_network_render_symbology_resolver.h"
#include "map/globe/map_node_declutter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

namespace {

// The model defers its start-up announcement to an event loop.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "zarvo-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}

// Half junctions on a chain, half the pipes joining them, with one result
// that gives every junction a pressure and every pipe a flow.
void loadChainWithResult(HydraulicData& data, int entities)
{
    const int pipeCount = entities / 2;
    const NetworkHydraulic network = chainNetwork(pipeCount);
    HydraulicSimulationResult result;
    result.junctions.reserve(pipeCount + 1);
    for (int i = 0; i <= pipeCount; ++i) {
        HydraulicSimulationResultNodeJunction value;
        value.uuid = network.junctions.at(i).uuid;
        value.pressureM = 20.0 + i % 40;
        result.junctions.append(value);
    }
    result.pipes.reserve(pipeCount);
    for (int i = 0; i < pipeCount; ++i) {
        HydraulicSimulationResultLinkPipe value;
        value.uuid = network.pipes.at(i).uuid;
        value.flowM3PerH = (i % 2 ? 1.0 : -1.0) * (i % 50);
        result.pipes.append(value);
    }
    data.replaceNetworkHydraulic(network, {});
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    timeline.results = {result};
    data.setSimulationResultTimeline(timeline);
}

void resolveSymbology(benchmark::State& state)
{
    ensureApplication();
    HydraulicData data;
    const int entities = static_cast<int>(state.range(0));
    loadChainWithResult(data, entities);
    data.networkRenderSnapshot();

    NetworkSymbologySettings settings;
    settings.nodeVisual = VisualNode::Pressure;
    settings.linkVisual = VisualLink::FlowRate;
    settings.heatmapVisual = VisualHeatmap::Pressure;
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
    const double side = 3.0 * std::sqrt(static_cast<double>(count));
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

} // namespace
