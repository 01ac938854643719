#include "canvas_bench_grid.h"
#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "model/hydraulic_data.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// About `entities` entities around (8°, 47°): a square grid of junctions
// 50 m apart, each joined to its right neighbour by a pipe with one bend,
// and one demand point per pipe attached half way along it.
NetworkHydraulic gridNetwork(int entities)
{
    const int side = std::max(2, int(std::ceil(std::sqrt(entities / 3.0))));
    NetworkHydraulic network;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            HydraulicNodeJunction junction;
            junction.uuid = QUuid::createUuid();
            junction.coordinate = {8.0 + c * kStepDegrees, 47.0 + r * kStepDegrees, {}};
            if (c > 0) {
                HydraulicLinkPipe pipe;
                pipe.uuid = QUuid::createUuid();
                pipe.node1Uuid = network.junctions.last().uuid;
                pipe.node2Uuid = junction.uuid;
                pipe.vertices = {HydraulicLinkVertex{
                    {8.0 + (c - 0.5) * kStepDegrees, 47.0 + (r + 0.1) * kStepDegrees, {}}}};
                network.pipes.append(pipe);
                HydraulicDemandPoint point;
                point.uuid = QUuid::createUuid();
                point.coordinate = {8.0 + (c - 0.5) * kStepDegrees,
                                    47.0 + (r + 0.3) * kStepDegrees, {}};
                point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
                point.attachedPipeUuid = pipe.uuid;
                point.pipePosition = 0.5;
                network.demandPoints.append(point);
            }
            network.junctions.append(junction);
        }
    }
    return network;
}

int entityCount(const NetworkHydraulic& network)
{
    return int(network.junctions.size() + network.pipes.size() + network.demandPoints.size());
}

struct View {
    View()
    {
        canvas.resize(kViewport);
        model.setView(8.01, 47.01, 17.0, kViewport);
    }

    MapModel model;
    MapCanvasWidget canvas{&model, nullptr, nullptr};
};

void BM_EntitiesLoadNetwork(benchmark::State& state)
{
    const NetworkHydraulic network = gridNetwork(int(state.range(0)));
    View view;
    MapCanvasEntities entities(&view.model, nullptr, &view.canvas);
    for (auto _ : state)
        entities.loadNetwork(network);
    state.SetComplexityN(entityCount(network));
}
BENCHMARK(BM_EntitiesLoadNetwork)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_EntitiesVisualState(benchmark::State& state)
{
    HydraulicData data;
    data.replaceNetworkHydraulic(gridNetwork(int(state.range(0))), {});
    View view;
    auto* entities = new MapCanvasEntities(&view.model, &data, &view.canvas);
    entities->selectMarker(data.networkHydraulic().demandPoints.first().uuid);
    for (auto _ : state)
        benchmark::DoNotOptimize(entities->visualState());
    state.SetComplexityN(entityCount(data.networkHydraulic()));
}
BENCHMARK(BM_EntitiesVisualState)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
