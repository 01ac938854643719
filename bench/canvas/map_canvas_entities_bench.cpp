/*
 * Times loading a generated grid into the canvas entities and building their visual state, at two
 * network sizes. Both runs fit the time against the real entity count, so a cost that grows faster
 * than the network shows up.
 */
#include "canvas_bench_grid.h"
#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "model/hydraulic_data.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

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
    // Declared after the view, so it is destroyed before the model and canvas it points to.
    MapCanvasEntities entities(&view.model, nullptr, &view.canvas);
    for (auto _ : state)
        entities.loadNetwork(network);
    // The grid is square, so its size differs from the argument: 10000 gives side 58, hence 3364
    // junctions, 3306 pipes and 3306 demand points, 9976 in all.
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
