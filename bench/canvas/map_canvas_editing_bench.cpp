// What the operator does in the 2D editor on grids of junctions, each with a
// pipe to its right neighbour and a demand point on that pipe: a rectangle
// drag over the whole network (10,000 and 80,000 markers), pointer moves
// while a junction is placed (5,000 and 40,000 demand points), and Delete
// Selected of 1,000 junctions (5,000 and 40,000 junctions). Each change is
// followed by the work the map editor page does for it: a new visual state,
// and after a network change the model's render snapshot. The cost per
// selected marker, per move and per deleted entity must not grow with the
// network.

#include "canvas_bench_grid.h"
#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_controller.h"
#include "map/map_model.h"
#include "model/hydraulic_data.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The whole grid in view, with the page's reactions to the editor and the
// model wired as the map editor page wires them.
struct Editor {
    // About as many junctions, pipes and demand points each.
    explicit Editor(int junctions)
        : network(gridNetwork(3 * junctions))
    {
        const double half = std::sqrt(double(network.junctions.size())) / 2.0 * kStepDegrees;
        canvas.resize(kViewport);
        model.setView(8.0 + half, 47.0 + half, 12.0, kViewport);
        QObject::connect(entities(), &MapCanvasEntities::signalVisualStateChanged, &canvas,
                         [this] { benchmark::DoNotOptimize(canvas.visualState()); });
        QObject::connect(&data, &HydraulicData::signalNetworkGeometryChanged, &canvas,
                         [this] { benchmark::DoNotOptimize(data.networkRenderSnapshot()); });
        load();
    }

    // The model owns its lists alone, as after an import, so that an edit
    // does not copy a list it shares with the benchmark's network.
    void load()
    {
        NetworkHydraulic copy = network;
        copy.junctions.detach();
        copy.pipes.detach();
        copy.demandPoints.detach();
        data.replaceNetworkHydraulic(std::move(copy), {});
        data.networkRenderSnapshot();
    }

    MapCanvasEntities* entities() const { return canvas.mapCanvasEntities(); }

    NetworkHydraulic network;
    HydraulicData data;
    MapModel model;
    MapCanvasWidget canvas{&model, nullptr, &data};
    MapEditorController controller{&model, canvas.mapCanvasEntities()};
};

// One drag that grows over the whole view and shrinks back to its corner:
// the selection follows the rectangle on each move.
void BM_EditorRectangleSelection(benchmark::State& state)
{
    // Half of the markers are junctions, half demand points.
    Editor editor(int(state.range(0)) / 2);
    editor.controller.startRectangleSelection(false, true);
    editor.controller.mousePress({0.0, 0.0}, {}, Qt::RightButton, kViewport);
    const QPointF corner(kViewport.width() - 1, kViewport.height() - 1);
    qint64 selected = 0;
    for (auto _ : state) {
        editor.controller.mouseMove(corner, kViewport, true);
        selected += editor.entities()->selectionSet()->selectedMarkerCount();
        editor.controller.mouseMove({0.0, 0.0}, kViewport, true);
    }
    state.counters["time_per_selected_marker"] =
        benchmark::Counter(double(selected), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorRectangleSelection)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// The floating junction follows the pointer across the view.
void BM_EditorPlacingMove(benchmark::State& state)
{
    Editor editor(int(state.range(0)));
    editor.controller.startEntityPositioning(InfrastructureEntity::Junction);
    int step = 0;
    for (auto _ : state) {
        const QPointF point(100.0 + step % 1000, 100.0 + step % 600);
        editor.controller.mouseMove(point, kViewport, true);
        ++step;
    }
}
BENCHMARK(BM_EditorPlacingMove)->Arg(5000)->Arg(40000)->Unit(benchmark::kMicrosecond);

// A rectangle around 1,000 junctions in the middle of the grid takes them,
// the pipes between them and their demand points; Delete Selected removes
// them with every pipe that reached them. Both are what the user triggers,
// so both are timed.
void BM_EditorDeleteSelected(benchmark::State& state)
{
    Editor editor(int(state.range(0)));
    const int side = int(std::sqrt(double(editor.network.junctions.size())));
    const int block = 32;
    const int first = (side - block) / 2;
    const auto screenOf = [&](int row, int column) {
        const HydraulicNodeJunction& junction = editor.network.junctions.at(row * side + column);
        return editor.model.screenFromWgs84(junction.coordinate, kViewport);
    };
    QPointF topLeft = screenOf(first + block - 1, first);
    QPointF bottomRight = screenOf(first, first + block - 1);
    // Four tenths of a step around the block, so that exactly its junctions
    // and the demand points of its pipes are inside.
    const QPointF margin = (bottomRight - topLeft) / (block - 1) * 0.4;
    topLeft -= margin;
    bottomRight += margin;
    qint64 deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.load();
        const qint64 before = entityCount(editor.data.networkHydraulic());
        state.ResumeTiming();
        // The drag's release selects; the confirmation runs the deletion on Yes.
        editor.entities()->onRectangleSelect(QRectF(topLeft, bottomRight).toAlignedRect(),
                                             RectangleSelectMode::Replace);
        editor.entities()->onMarkerSelectedDeleteRequested();
        state.PauseTiming();
        deleted += before - entityCount(editor.data.networkHydraulic());
        state.ResumeTiming();
    }
    state.counters["time_per_deleted_entity"] =
        benchmark::Counter(double(deleted), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditorDeleteSelected)->Arg(5000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
