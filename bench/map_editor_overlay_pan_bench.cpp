// The editor page's overlay while the map is panned at a fixed zoom over a
// generated 100,000-link network, against the same frames with an empty
// network: most frames should re-use the last build (the "builds_per_frame"
// counter stays far below 1), so the frame time stays within a small ratio
// of the empty frame's.

#include "editor_grid_snapshot.h"
#include "gfx_bench_renderer.h"

#include "app/map_editor_overlay_frame.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_visual_state.h"
#include "map/render/map_bgfx_editor_icons.h"
#include "map/render/map_bgfx_editor_overlay.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <benchmark/benchmark.h>

namespace {

using namespace zarvo::bench::editor_grid;

constexpr double kPanPixelsPerFrame = 3.0;
constexpr double kViewportWidth = 1000.0;
constexpr double kViewportHeight = 600.0;

void BM_MapEditorOverlayPan(benchmark::State& state)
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
    MapBgfxEditorIcons icons;
    MapBgfxEditorOverlay overlay;
    overlay.iconProvider = [&icons](MapBgfxHudTextCache* cache, InfrastructureEntity type,
                                    const QString& path, int size,
                                    MapBgfxEditorOverlay::Highlight highlight) {
        return icons.icon(cache, type, path, size, highlight);
    };
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache(2048);
    MapEditorOverlayFrame frame;
    qint64 builds = 0;
    const MapEditorOverlayFrame::Build build =
        [&](const MapBgfx2d::Camera& camera, QSizeF viewport, double) {
            MapBgfxEditorOverlay::Inputs inputs;
            inputs.viewport = viewport;
            inputs.camera = camera;
            inputs.snapshot = &snapshot;
            inputs.editor = &editor;
            inputs.viewportState = &viewportState;
            overlay.build(&canvas, &cache, inputs);
            ++builds;
            return canvas.vertices.size();
        };

    MapEditorOverlayFrame::Request request;
    request.camera = {0.5, 0.5, kScale, kViewportWidth, kViewportHeight};
    request.viewport = QSizeF(kViewportWidth, kViewportHeight);
    request.stateDirty = true;
    frame.update(request, build);
    request.stateDirty = false;
    builds = 0;
    qint64 frames = 0;
    double direction = 1.0;
    for (auto _ : state) {
        // Back and forth across the grid so the view always shows network.
        request.camera.centerX += direction * kPanPixelsPerFrame / kScale;
        if (std::abs(request.camera.centerX - 0.5) * kScale > side / 4)
            direction = -direction;
        request.atlasGeneration = cache.generation;
        benchmark::DoNotOptimize(frame.update(request, build));
        ++frames;
    }
    state.counters["builds_per_frame"] = frames ? double(builds) / double(frames) : 0.0;
}

} // namespace

BENCHMARK(BM_MapEditorOverlayPan)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);
