// The editor overlay with every pipe of 10,000 and 100,000 selected: at a
// street view only what is in view is drawn, and zoomed out to the whole
// network the vertex handles stay bounded by the screen (the "vertices"
// counter), so the canvas never outgrows a frame.

#include "editor_grid_snapshot.h"
#include "gfx_bench_renderer.h"

#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_visual_state.h"
#include "map/render/map_bgfx_editor_icons.h"
#include "map/render/map_bgfx_editor_overlay.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "model/network_render_snapshot.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace zarvo::bench::editor_grid;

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
    MapCanvasViewportRenderState viewportState;
    MapBgfxEditorOverlay::Inputs inputs;
    inputs.viewport = QSizeF(kSelectionViewWidth, kSelectionViewHeight);
    inputs.camera = {0.5, 0.5, cameraScale(snapshot, zoomedOut), kSelectionViewWidth, kSelectionViewHeight};
    inputs.snapshot = &snapshot;
    inputs.editor = &editor;
    inputs.viewportState = &viewportState;

    MapBgfxEditorIcons icons;
    MapBgfxEditorOverlay overlay;
    overlay.iconProvider = [&icons](MapBgfxHudTextCache* cache, InfrastructureEntity type, const QString& path,
                                    int size, MapBgfxEditorOverlay::Highlight highlight) {
        return icons.icon(cache, type, path, size, highlight);
    };
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache(2048);
    overlay.build(&canvas, &cache, inputs);
    for (auto _ : state) {
        overlay.build(&canvas, &cache, inputs);
        benchmark::DoNotOptimize(canvas.vertices.data());
    }
    state.counters["vertices"] = double(canvas.vertices.size());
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
