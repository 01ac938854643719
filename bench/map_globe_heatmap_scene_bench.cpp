#include "config/geo_web_mercator.h"
#include "map/globe/map_globe_heatmap_scene.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A square grid of markers about 55 m apart around (8, 47): more markers
// cover a larger area at the same local density.
QList<MapGlobeHeatmapMarker> markerGrid(int count)
{
    const int side = int(std::ceil(std::sqrt(double(count))));
    constexpr double step = 0.0005;
    QList<MapGlobeHeatmapMarker> markers;
    markers.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int row = i / side;
        const int column = i % side;
        markers.append({quint32(i + 1), 8.0 + (column - side / 2) * step,
                        47.0 + (row - side / 2) * step, i % 3 != 0, QColor(0xff, i % 256, 0)});
    }
    return markers;
}

// The four tiles at zoom 15 around the grid's centre, inside even the
// smallest grid, each laid out afresh: the cost per tile should not grow
// with the number of markers.
void heatmapStampsForTile(benchmark::State& state)
{
    MapGlobeHeatmapScene scene(19);
    scene.setOverlay(markerGrid(int(state.range(0))), 400.0, 0.7);
    constexpr int zoom = 15;
    const int centreX = int(GeoWebMercator::lonToTileX(8.0, zoom));
    const int centreY = int(GeoWebMercator::latToTileY(47.0, zoom));
    constexpr int tiles = 4;
    qint64 stamps = 0;
    for (auto _ : state) {
        for (int i = 0; i < tiles; ++i) {
            const MapGlobeHeatmapTile tile {zoom, centreX + i % 2 - 1, centreY + i / 2 - 1, false};
            stamps += scene.stampsForTile(tile).size();
        }
    }
    benchmark::DoNotOptimize(stamps);
    state.SetItemsProcessed(state.iterations() * tiles);
}
BENCHMARK(heatmapStampsForTile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
