// The editor overlay's frame with 1,000 and 10,000 nodes and as many pipes in
// view: the cost per entity should stay flat, and after the first frame
// nothing should be rasterised (the "rasterised" counter).

#include "editor_grid_snapshot.h"
#include "editor_overlay_rig.h"
#include "gfx_bench_renderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace zarvo::bench::editor_grid;
using zarvo::bench::EditorOverlayRig;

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
    EditorOverlayRig rig(snapshot, editor, QSizeF(side, side), kScale);
    rig.build();
    MapBgfxHudTextCache& cache = rig.cache;
    const qsizetype sprites = cache.sprites.size();
    const quint64 generation = cache.generation;
    for (auto _ : state) {
        rig.build();
        benchmark::DoNotOptimize(rig.canvas.vertices.data());
    }
    state.counters["vertices"] = double(rig.canvas.vertices.size());
    state.counters["rasterised"] = double(cache.sprites.size() - sprites + (cache.generation - generation));
    state.counters["per_entity"] = benchmark::Counter(
        double(2 * count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_MapBgfxEditorOverlayBuild)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
