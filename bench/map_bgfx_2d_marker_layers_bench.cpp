// Laying out the junction markers of a whole-network view per pixel, done
// once the view rests: a square grid of junctions in drawing order row by
// row, 6 px markers, at 1024 x 768, the grid filling the view's height
// (side 225: 3 px apart) or a few pixels (one junction far away shrinks the
// town).

#include "map/render/map_bgfx_2d_marker_layers.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLayersViewWidth = 1024;
constexpr int kLayersViewHeight = 768;
// A common 4x pattern.
constexpr MapBgfx2dMarkerLayers::SampleOffsets kSamples = {-0.125f, 0.375f, 0.375f, 0.125f, -0.375f, -0.125f, 0.125f, -0.375f};

void BM_MapBgfx2dMarkerLayers(benchmark::State& state)
{
    const int side = int(state.range(0));
    const double extent = state.range(1) != 0 ? 150.0 : 0.9 * kLayersViewHeight;
    const double spacing = extent / (side - 1);
    QList<MapBgfx2dMarkerLayers::Marker> markers;
    markers.reserve(side * side);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            markers.append({0.05 * kLayersViewHeight + 0.137 + column * spacing, 0.05 * kLayersViewHeight + 0.291 + row * spacing});
    }
    qsizetype entries = 0;
    for (auto _ : state) {
        const MapBgfx2dMarkerLayers layers =
            MapBgfx2dMarkerLayers::compute(markers, 6.0, 5.0 / 6.0, kSamples, kLayersViewWidth, kLayersViewHeight);
        entries = layers.entries.size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["junctions"] = double(markers.size());
    state.counters["entries"] = double(entries);
}
// Grid sides 71 and 225; second argument 1: the town a few pixels wide.
BENCHMARK(BM_MapBgfx2dMarkerLayers)->Args({71, 0})->Args({71, 1})->Args({225, 0})->Args({225, 1})->Unit(
    benchmark::kMillisecond);

} // namespace
