// Fitting the junction stamps of a whole-network view, done once the view
// rests: a square grid of junctions in drawing order row by row, 6 px
// markers, at 1024 x 768, the grid filling the view's height (side 225:
// 3 px apart) or a few pixels (one junction far away shrinks the town).

#include "map/render/map_bgfx_2d_marker_windows.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWindowsViewWidth = 1024;
constexpr int kWindowsViewHeight = 768;

void BM_MapBgfx2dMarkerWindows(benchmark::State& state)
{
    const int side = int(state.range(0));
    const double extent = state.range(1) != 0 ? 150.0 : 0.9 * kWindowsViewHeight;
    const double spacing = extent / (side - 1);
    QList<MapBgfx2dMarkerWindows::Marker> markers;
    markers.reserve(side * side);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column)
            markers.append({0.05 * kWindowsViewHeight + 0.137 + column * spacing, 0.05 * kWindowsViewHeight + 0.291 + row * spacing});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MapBgfx2dMarkerWindows::compute(markers, 6.0, 5.0, kWindowsViewWidth, kWindowsViewHeight));
    state.counters["junctions"] = double(markers.size());
}
// Grid sides 71 and 225; second argument 1: the town a few pixels wide.
BENCHMARK(BM_MapBgfx2dMarkerWindows)->Args({71, 0})->Args({71, 1})->Args({225, 0})->Args({225, 1})->Unit(
    benchmark::kMillisecond);

} // namespace
