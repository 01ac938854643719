// Panning over 30,000 labelled nodes: labels placed anew every frame against
// one layout built with a pan margin and only shifted until the view leaves
// the margin, as the render surface does. Reports the frame time as a ratio
// to an empty frame.

#include "gfx_bench_renderer.h"

#include "map/render/map_bgfx_hud_gpu.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "map/render/map_bgfx_labels.h"
#include "model/network_render_snapshot.h"

#include <QFont>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace zarvo::bench;

constexpr int kNodes = 30000;
constexpr double kScale = 65536.0;
constexpr double kSpacing = 12.0;
constexpr double kPanPerFrame = 3.0;

struct Network {
    MapBgfx2dScene scene;
    NetworkRenderSnapshot snapshot;
};

// Junctions on a square grid around the world centre, every tenth a tank.
Network gridNetwork()
{
    Network network;
    const int columns = int(std::ceil(std::sqrt(double(kNodes))));
    const double side = columns * kSpacing;
    for (int i = 0; i < kNodes; ++i) {
        const auto kind = i % 10 == 0 ? InfrastructureEntity::Tank : InfrastructureEntity::Junction;
        const double x = (i % columns + 0.5) * kSpacing - side / 2;
        const double y = (i / columns + 0.5) * kSpacing - side / 2;
        network.scene.points.append({0.5 + x / kScale, 0.5 + y / kScale, quint32(i + 1), kind});
        NetworkRenderNode node;
        node.renderIndex = i + 1;
        node.id = QStringLiteral("N%1").arg(i);
        node.entityType = kind;
        network.snapshot.nodes.append(node);
    }
    network.scene.preparationId = MapBgfx2dScene::nextPreparationId();
    network.scene.prepared = true;
    return network;
}

MapBgfxLabels::Inputs inputsFor(const Network& network, double centerX, double margin)
{
    MapBgfxLabels::Inputs inputs;
    inputs.viewport = QSizeF(kGfxWidth + 2 * margin, kGfxHeight + 2 * margin);
    inputs.camera = {centerX, 0.5, kScale, kGfxWidth + 2 * margin, kGfxHeight + 2 * margin};
    inputs.scene = &network.scene;
    inputs.snapshot = &network.snapshot;
    inputs.settings.nodeIds = true;
    inputs.nodeSymbolRect = [](InfrastructureEntity) { return MapBgfxHudRect{-3, -3, 6, 6}; };
    inputs.font.setPixelSize(11);
    return inputs;
}

// Arg 0 places the labels every frame, arg 1 reuses a layout with a margin.
void BM_MapBgfxLabelPan(benchmark::State& state)
{
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const bool reuse = state.range(0) != 0;
    const double empty = emptyGfxFrameSeconds();
    const Network network = gridNetwork();
    MapBgfxLabels labels;
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache(2048);
    MapBgfxHudGpu gpu;
    if (!gpu.initialize()) {
        state.SkipWithError("HUD program did not load");
        return;
    }
    const double margin = reuse ? std::min(0.2 * std::max(kGfxWidth, kGfxHeight), 400.0) : 0.0;
    double layoutX = 0.5;
    while (!labels.build(&canvas, &cache, inputsFor(network, layoutX, margin))) {
    }
    uint64_t frames = 0;
    uint64_t builds = 0;
    double seconds = 0;
    double centerX = 0.5;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Back and forth over 600 px, so the reused layout is left regularly.
        centerX = 0.5 + kPanPerFrame * double(frames % 200 < 100 ? frames % 100 : 100 - frames % 100) / kScale;
        const double dx = (layoutX - centerX) * kScale;
        if (!reuse || std::abs(dx) > margin) {
            layoutX = centerX;
            labels.build(&canvas, &cache, inputsFor(network, layoutX, margin));
            ++builds;
        }
        gpu.uploadAtlas(&cache);
        beginGfxFrame();
        gpu.draw(0, canvas, QSizeF(kGfxWidth, kGfxHeight), QPointF((layoutX - centerX) * kScale - margin, -margin));
        zgfx::frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    state.counters["ratio_to_empty_frame"] = frames > 0 && empty > 0 ? seconds / double(frames) / empty : 0;
    state.counters["builds_per_frame"] = frames > 0 ? double(builds) / double(frames) : 0;
    gpu.release();
    zgfx::frame();
}
BENCHMARK(BM_MapBgfxLabelPan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
