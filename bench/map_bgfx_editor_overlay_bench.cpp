// The editor overlay's frame with 1,000 and 10,000 nodes and as many pipes in
// view: the cost per entity should stay flat, and after the first frame
// nothing should be rasterised (the "rasterised" counter).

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
#include <numbers>

namespace {

using namespace zarvo::bench::editor_grid;

void BM_MapBgfxEditorOverlayBuild(benchmark::State& state)
{
    if (!zarvo::bench::gfxRendererReady()) {
        state.SkipWithError("no application under Xvfb");
        return;
    }
    const int count = int(state.range(0));
    const double side = std::ceil(std::sqrt(double(count))) * kSpacing;
    const NetworkRenderSnapshot snapshot = gridSnapshot(count, side);
    MapEditorVisualState editor;
    MapCanvasViewportRenderState viewportState;
    MapBgfxEditorOverlay::Inputs inputs;
    inputs.viewport = QSizeF(side, side);
    inputs.camera = {0.5, 0.5, kScale, side, side};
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
    const qsizetype sprites = cache.sprites.size();
    const quint64 generation = cache.generation;
    for (auto _ : state) {
        overlay.build(&canvas, &cache, inputs);
        benchmark::DoNotOptimize(canvas.vertices.data());
    }
    state.counters["vertices"] = double(canvas.vertices.size());
    state.counters["rasterised"] = double(cache.sprites.size() - sprites + (cache.generation - generation));
    state.counters["per_entity"] = benchmark::Counter(
        double(2 * count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_MapBgfxEditorOverlayBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
