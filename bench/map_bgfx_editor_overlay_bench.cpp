// The editor overlay's frame with 1,000 and 10,000 nodes and as many pipes in
// view: the cost per entity should stay flat, and after the first frame
// nothing should be rasterised (the "rasterised" counter).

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

constexpr double kWorldScale = 1 << 22;
constexpr double kSpacing = 24.0;

CoordinateWGS84 geographic(double worldX, double worldY)
{
    const double latitude = std::atan(std::sinh(std::numbers::pi * (1.0 - 2.0 * worldY))) * 180.0 / std::numbers::pi;
    return {worldX * 360.0 - 180.0, latitude, std::nullopt};
}

// Nodes on a square grid filling the view; each node's pipe runs with one
// bend to its right-hand neighbour.
NetworkRenderSnapshot overlayGridSnapshot(int count, double side)
{
    NetworkRenderSnapshot snapshot;
    snapshot.geometryRevision = 1;
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const auto world = [side](double x, double y) {
        return geographic(0.5 + (x - side / 2) / kWorldScale, 0.5 + (y - side / 2) / kWorldScale);
    };
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns + 0.5) * kSpacing;
        const double y = (i / columns + 0.5) * kSpacing;
        NetworkRenderNode node;
        node.renderIndex = i + 1;
        node.uuid = QUuid::createUuid();
        node.entityType = i % 10 == 0 ? InfrastructureEntity::Tank : InfrastructureEntity::Junction;
        node.coordinate = world(x, y);
        snapshot.nodes.append(node);
        NetworkRenderLink pipe;
        pipe.renderIndex = i + 1;
        pipe.uuid = QUuid::createUuid();
        pipe.entityType = InfrastructureEntity::Pipe;
        pipe.vertices = {world(x, y), world(x + kSpacing / 2, y + kSpacing / 3), world(x + kSpacing, y)};
        snapshot.links.append(pipe);
    }
    return snapshot;
}

void BM_MapBgfxEditorOverlayBuild(benchmark::State& state)
{
    if (!zarvo::bench::gfxRendererReady()) {
        state.SkipWithError("no application under Xvfb");
        return;
    }
    const int count = int(state.range(0));
    const double side = std::ceil(std::sqrt(double(count))) * kSpacing;
    const NetworkRenderSnapshot snapshot = overlayGridSnapshot(count, side);
    MapEditorVisualState editor;
    MapCanvasViewportRenderState viewportState;
    MapBgfxEditorOverlay::Inputs inputs;
    inputs.viewport = QSizeF(side, side);
    inputs.camera = {0.5, 0.5, kWorldScale, side, side};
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
