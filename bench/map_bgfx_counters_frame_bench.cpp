// The frame that shows only new download counters, as the map draws it while
// an offline window retries its tiles: the band of the scene under the row of
// panels put back from what the last scene frame kept, the HUD (two download
// panels, the legend, the navigation controls) drawn within the row, and the
// row alone resolved and shown, in windows of 1024 x 768, 1920 x 1080 and
// 3840 x 2160. Reported against the same HUD frame drawn over the whole
// window: milliseconds on the clock and in processor time of all the
// process's threads (the rasteriser's too), which should follow the row, not
// the window.

#include "gfx_bench_renderer.h"

#include "map/render/gfx/zgfx.h"
#include "map/render/map_bgfx_hud.h"
#include "map/render/map_bgfx_hud_gpu.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QFont>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

using namespace zarvo::bench;

constexpr zgfx::ViewId kSceneView = 0;
constexpr zgfx::ViewId kHudView = 5;

void prepareViews(const QRect& rect, uint16_t clear)
{
    for (const zgfx::ViewId view : {kSceneView, kHudView}) {
        zgfx::setViewRect(view, uint16_t(rect.x()), uint16_t(rect.y()), uint16_t(rect.width()),
                          uint16_t(rect.height()));
        zgfx::setViewClear(view, view == kSceneView ? clear : zgfx::CLEAR_NONE, 0x05050dff, 1.0f, 0);
        zgfx::setViewMode(view, zgfx::ViewMode::Sequential);
    }
    zgfx::setViewKeep(kSceneView, 0, 0, 0, 0);
    zgfx::touch(kSceneView);
}

MapBgfxHud::Legend legend()
{
    MapBgfxHud::Legend legend;
    legend.visible = true;
    for (int row = 0; row < 3; ++row) {
        MapBgfxHud::LegendGroup& group = legend.groups[row];
        group.choices = {QStringLiteral("None"), QStringLiteral("Pressure")};
        group.values = {0, 1};
        group.current = 1;
        group.ramp.shown = true;
        group.ramp.maximum = 80.0;
        group.ramp.colors = {0xFF440154u, 0xFF31688Eu, 0xFF35B779u, 0xFFFDE725u};
    }
    return legend;
}

struct Timed {
    double wall = 0.0;
    double cpu = 0.0;
};

void BM_MapBgfxCountersFrame(benchmark::State& state)
{
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const auto width = uint16_t(state.range(0)), height = uint16_t(state.range(1));
    setGfxWindowSize(width, height);
    MapBgfxHudGpu gpu;
    if (!gpu.initialize()) {
        state.SkipWithError("HUD renderer did not start");
        setGfxWindowSize(kGfxWidth, kGfxHeight);
        return;
    }
    QFont font;
    font.setPixelSize(12);
    MapBgfxHud hud;
    hud.setFont(font);
    hud.setViewMode(true, true);
    hud.setLegend(legend());
    hud.setDownloadActivity(6, 0, 1, 0);
    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache(1024);
    MapBgfxHud::FrameInputs inputs;
    inputs.size = QSizeF(width, height);
    const MapBgfxHud::Palette palette;
    const QRect whole(0, 0, width, height);
    const auto hudFrame = [&](const QRect& region) {
        inputs.timeSeconds += 0.24;
        hud.build(canvas, cache, inputs, palette);
        gpu.uploadAtlas(&cache);
        gpu.draw(kHudView, canvas, QSizeF(region.size()), -QPointF(region.topLeft()));
        zgfx::frame();
    };

    // A scene frame keeps the band under the row.
    hud.build(canvas, cache, inputs, palette);
    const MapBgfxHudRect& row = hud.topCentreRect;
    const QRect band(0, int(std::floor(row.y)) - 2, width, int(std::ceil(row.height)) + 4);
    const QRect region = QRect(int(std::floor(row.x)) - 2, band.y(), int(std::ceil(row.width)) + 4, band.height())
                             .intersected(whole);
    prepareViews(whole, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH);
    zgfx::setViewKeep(kSceneView, 0, uint16_t(band.y()), width, uint16_t(band.height()));
    hudFrame(whole);

    Timed alone, over;
    for (auto _ : state) {
        for (const auto& [rect, timed] : {std::pair{region, &alone}, std::pair{whole, &over}}) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = processCpuSeconds();
            prepareViews(rect, rect == whole ? zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH : zgfx::CLEAR_KEPT);
            hudFrame(rect);
            timed->wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            timed->cpu += processCpuSeconds() - cpu;
        }
    }
    const double n = double(state.iterations());
    state.counters["row_ms"] = 1000.0 * alone.wall / n;
    state.counters["row_cpu_ms"] = 1000.0 * alone.cpu / n;
    state.counters["window_ms"] = 1000.0 * over.wall / n;
    state.counters["window_cpu_ms"] = 1000.0 * over.cpu / n;
    state.counters["window_to_row_cpu"] = alone.cpu > 0 ? over.cpu / alone.cpu : 0;
    state.counters["row_pixels"] = double(region.width()) * region.height();
    gpu.release();
    setGfxWindowSize(kGfxWidth, kGfxHeight);
    zgfx::frame();
}
BENCHMARK(BM_MapBgfxCountersFrame)
    ->ArgNames({"width", "height"})
    ->Args({1024, 768})
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

} // namespace
