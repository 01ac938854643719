// One HUD frame with the globe controls and an open 40-entry combo list,
// built on the CPU. After the first frame every text and icon comes from the
// atlas: the benchmark reports what later frames rasterise, which must be 0.

#include "gfx_bench_renderer.h"

#include "map/render/map_bgfx_hud.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include <QFont>
#include <benchmark/benchmark.h>

namespace {

MapBgfxHud::Legend longLegend()
{
    MapBgfxHud::Legend legend;
    legend.visible = true;
    for (int row = 0; row < 3; ++row) {
        MapBgfxHud::LegendGroup& group = legend.groups[row];
        for (int i = 0; i < 40; ++i) {
            group.choices.append(QStringLiteral("Quantity %1 of row %2").arg(i).arg(row));
            group.values.append(i);
        }
        group.current = 20;
        group.ramp.shown = true;
        group.ramp.minimum = 0.25 * row;
        group.ramp.maximum = 120.0 + row;
        group.ramp.colors = {0xFF440154u, 0xFF31688Eu, 0xFF35B779u, 0xFFFDE725u};
    }
    return legend;
}

void BM_MapBgfxHudBuild(benchmark::State& state)
{
    // The renderer's process brings up the Qt application the fonts need.
    if (!zarvo::bench::gfxRendererReady()) {
        state.SkipWithError("no Qt GUI application under Xvfb");
        return;
    }
    QFont font;
    font.setPixelSize(12);
    MapBgfxHud hud;
    hud.setFont(font);
    hud.setViewMode(false, true);
    MapBgfxHud::Globe globe;
    globe.active = true;
    globe.headingDeg = 30.0;
    globe.scaleBar = {true, 80.0, QStringLiteral("500 m")};
    for (int i = 0; i < 4; ++i)
        globe.sliders[i] = {0.25 * i, QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("%1").arg(i), {}};
    hud.setGlobe(globe);
    hud.setLegend(longLegend());
    hud.setDownloadActivity(2, 5, 1, 0);
    hud.openCombo(1);

    MapBgfxHudCanvas canvas;
    MapBgfxHudTextCache cache(1024);
    MapBgfxHud::FrameInputs inputs;
    inputs.size = QSizeF(1024, 768);
    inputs.map2d = false;
    const MapBgfxHud::Palette palette;
    hud.build(canvas, cache, inputs, palette);
    const qsizetype sprites = cache.sprites.size();
    const quint64 generation = cache.generation;

    for (auto _ : state) {
        hud.build(canvas, cache, inputs, palette);
        benchmark::DoNotOptimize(canvas.vertices.data());
    }
    state.counters["vertices"] = double(canvas.vertices.size());
    state.counters["rasterised_after_first_frame"] = double(cache.sprites.size() - sprites);
    state.counters["atlas_resets"] = double(cache.generation - generation);
}
BENCHMARK(BM_MapBgfxHudBuild)->Unit(benchmark::kMicrosecond);

} // namespace
