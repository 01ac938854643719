#include "canvas_bench_grid.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_entity_pixmap_renderer.h"
#include "map/map_model.h"

#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// A square grid of about `entities` junctions 50 m apart around (8°, 47°),
// each joined to its right neighbour by a pipe with one bend, and a view at
// zoom 17 on the grid's centre, so only a few entities lie near the pointer.
struct Network {
    explicit Network(int entities)
    {
        canvas.resize(kViewport);
        const int side = int(std::ceil(std::sqrt(double(entities))));
        model.setView(8.0 + side / 2.0 * kStepDegrees, 47.0 + side / 2.0 * kStepDegrees, 17.0,
                      kViewport);
        QList<InfrastructureEntityReference> nodes;
        for (int r = 0; r < side; ++r) {
            for (int c = 0; c < side; ++c) {
                const InfrastructureEntityReference node{InfrastructureEntity::Junction,
                                                         QUuid::createUuid()};
                markers.addMarker(node, {8.0 + c * kStepDegrees, 47.0 + r * kStepDegrees, {}},
                                  MapEntityPixmapRenderer::pixmapPathForEntity(node.entity), 20);
                if (c > 0) {
                    const CoordinateWGS84 bend{8.0 + (c - 0.5) * kStepDegrees,
                                               47.0 + (r + 0.1) * kStepDegrees, {}};
                    pipes.addPipe({InfrastructureEntity::Pipe, QUuid::createUuid()}, nodes.last(),
                                  node, {bend});
                }
                nodes.append(node);
            }
        }
    }

    QWidget canvas;
    MapModel model;
    MapEntityPixmapRenderer renderer;
    MapCanvasMarkers markers{&model, &canvas, &renderer};
    MapCanvasPipes pipes{&model, &canvas};
};

// One pointer path across the middle of the view.
QPointF pointerAt(int step)
{
    return {400.0 + (step % 480), 300.0 + (step % 200)};
}

void BM_MarkerAtPerMouseMove(benchmark::State& state)
{
    Network network(int(state.range(0)));
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(network.markers.markerAt(pointerAt(step++)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MarkerAtPerMouseMove)->Arg(10000)->Arg(200000)->Complexity(benchmark::oN);

void BM_PipeSegmentAtPerMouseMove(benchmark::State& state)
{
    Network network(int(state.range(0)));
    int step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(network.pipes.pipeSegmentAt(pointerAt(step++), network.markers));
    state.SetComplexityN(state.range(0));
}
// The pipes near the pointer come from an index, so a move costs the same
// whatever the network's size.
BENCHMARK(BM_PipeSegmentAtPerMouseMove)->Arg(10000)->Arg(200000)->Complexity(benchmark::o1);

} // namespace
