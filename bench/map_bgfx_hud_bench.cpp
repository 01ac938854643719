// An overlay canvas of 50,000 quads built and drawn every frame in one draw
// from its atlas, with one new label rasterised per frame. Reports the frame
// time as a ratio to an empty frame and the atlas bytes uploaded per frame,
// which are those of the dirty rectangle.

#include "gfx_bench_renderer.h"

#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_gpu.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QFont>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kQuads = 50000;
constexpr int kQuadColumns = 250;

void buildQuads(MapBgfxHudCanvas& canvas, const MapBgfxHudSprite& label)
{
    for (int i = 0; i < kQuads; ++i) {
        const double x = (i % kQuadColumns) * 4.0;
        const double y = (i / kQuadColumns) * 3.5;
        canvas.fillRect({x, y, 3, 3}, 0xC0FF8000u + quint32(i % 128));
    }
    canvas.sprite({10, 10, label.size.width(), label.size.height()}, label, 0xFFFFFFFF);
}

void BM_MapBgfxHudQuads(benchmark::State& state)
{
    using namespace zarvo::bench;
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const double empty = emptyGfxFrameSeconds();
    MapBgfxHudTextCache cache(2048);
    MapBgfxHudGpu gpu;
    if (!gpu.initialize()) {
        state.SkipWithError("HUD program did not load");
        return;
    }
    gpu.uploadAtlas(&cache);
    QFont font;
    font.setPixelSize(12);
    MapBgfxHudCanvas canvas;

    uint64_t frames = 0;
    uint64_t uploadedBytes = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        canvas.clear();
        canvas.whiteUv = cache.whiteUv;
        buildQuads(canvas, cache.text(QStringLiteral("J-%1").arg(frames), font));
        const QRect dirty = cache.dirtyRect.intersected(cache.atlas.rect());
        uploadedBytes += uint64_t(dirty.width()) * uint64_t(dirty.height()) * 4;
        gpu.uploadAtlas(&cache);
        beginGfxFrame();
        gpu.draw(0, canvas, QSizeF(kGfxWidth, kGfxHeight), QPointF());
        zgfx::frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    state.counters["ratio_to_empty_frame"] = frames > 0 && empty > 0 ? seconds / double(frames) / empty : 0;
    state.counters["uploaded_bytes_per_frame"] = frames > 0 ? double(uploadedBytes) / double(frames) : 0;
    gpu.release();
    zgfx::frame();
}
BENCHMARK(BM_MapBgfxHudQuads)->Unit(benchmark::kMillisecond);

} // namespace
