// The editor overlay with every pipe of 10,000 and 100,000 selected: at a
// street view only what is in view is drawn, and zoomed out to the whole
// network the vertex handles stay bounded by the screen (the "vertices"
// counter), so the canvas never outgrows a frame.

#include "editor_grid_snapshot.h"
#include "editor_overlay_rig.h"
#include "gfx_bench_renderer.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace zarvo::bench::editor_grid;
using zarvo::bench::EditorOverlayRig;

constexpr double kSelectionViewWidth = 1000.0;
constexpr double kSelectionViewHeight = 700.0;

// Nodes 24 pixels apart, or the whole grid within the view's height.
double cameraScale(const NetworkRenderSnapshot& snapshot, bool wholeGrid)
{
    const CoordinateWGS84& first = snapshot.nodes.first().coordinate;
    const CoordinateWGS84& last = snapshot.nodes.last().coordinate;
    const MapBgfx2d::WorldPoint a = MapBgfx2d::worldFromWgs84(first.longitude, first.latitude);
    const MapBgfx2d::WorldPoint b = MapBgfx2d::worldFromWgs84(last.longitude, last.latitude);
    const double rows = std::ceil(std::sqrt(double(snapshot.nodes.size()))) - 1.0;
    const double height = std::abs(b.y - a.y);
    return wholeGrid ? 0.9 * kSelectionViewHeight / height : kSpacing * rows / height;
}

// range(1) 0: nodes 24 pixels apart; 1: zoomed out to hold the whole grid.
void BM_MapBgfxEditorOverlaySelectedPipes(benchmark::State& state)
{
    if (!zarvo::bench::gfxRendererReady()) {
        state.SkipWithError("no application under Xvfb");
        return;
    }
    const int count = int(state.range(0));
    const bool zoomedOut = state.range(1) != 0;
    const double side = std::ceil(std::sqrt(double(count))) * kSpacing;
    const NetworkRenderSnapshot snapshot = gridSnapshot(count, side);
    MapEditorVisualState editor;
    for (const NetworkRenderLink& link : snapshot.links)
        editor.selectedPipeUuids.append(link.uuid);
    EditorOverlayRig rig(snapshot, editor, QSizeF(kSelectionViewWidth, kSelectionViewHeight),
                         cameraScale(snapshot, zoomedOut));
    rig.build();
    for (auto _ : state) {
        rig.build();
        benchmark::DoNotOptimize(rig.canvas.vertices.data());
    }
    state.counters["vertices"] = double(rig.canvas.vertices.size());
    state.counters["per_selected"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_MapBgfxEditorOverlaySelectedPipes)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);
