// Hover on the 2D map: the entity under the pointer at each move, on grid
// networks of 10,000 and 100,000 links with the same spacing seen at the
// same zoom. A move should cost the same whatever the network's size; the
// counter ratio_to_10000_links tells.

#include "size_ratio.h"

#include "map/globe/map_icon_atlas.h"
#include "map/render/map_bgfx_2d_picking.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// About 50 m at the equator, between neighbouring junctions.
constexpr double kPickStep = 1.25e-6;
// Links about 40 px long.
constexpr double kPickScale = 40.0 / kPickStep;

// Junctions in a square grid, each joined to its right and lower neighbour
// by a link with one bend; every tenth link is a pump.
MapBgfx2dScene pickGridScene(int links)
{
    const int side = int(std::ceil(std::sqrt(links / 2.0))) + 1;
    MapBgfx2dScene scene;
    const auto at = [](int r, int c) { return MapBgfx2d::WorldPoint{0.25 + c * kPickStep, 0.25 + r * kPickStep}; };
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c)
            scene.points.append({at(r, c).x, at(r, c).y, quint32(r * side + c + 1), InfrastructureEntity::Junction});
    }
    const auto link = [&](MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b) {
        const auto index = quint32(scene.polylines.size() + 1);
        const MapBgfx2d::WorldPoint bend{(a.x + b.x) / 2 + kPickStep / 10, (a.y + b.y) / 2 + kPickStep / 10};
        scene.polylines.append({index, index % 10 == 0 ? InfrastructureEntity::Pump : InfrastructureEntity::Pipe,
                                {a, bend, b}});
    };
    for (int r = 0; r < side && scene.polylines.size() < links; ++r) {
        for (int c = 0; c < side && scene.polylines.size() < links; ++c) {
            if (c + 1 < side)
                link(at(r, c), at(r, c + 1));
            if (r + 1 < side)
                link(at(r, c), at(r + 1, c));
        }
    }
    scene.prepared = true;
    scene.preparationId = MapBgfx2dScene::nextPreparationId();
    return scene;
}

void BM_MapBgfx2dPickPerPointerMove(benchmark::State& state)
{
    const int links = int(state.range(0));
    const MapBgfx2dScene scene = pickGridScene(links);
    const auto built = std::chrono::steady_clock::now();
    const MapBgfx2dPickIndex index(scene);
    // Paid once per prepared scene, at the first hover.
    state.counters["index_build_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - built).count();
    // The middle of the grid, 1024 x 768 px.
    const double middle = 0.25 + std::sqrt(links / 2.0) * kPickStep / 2;
    const MapBgfx2d::Camera camera{middle, middle, kPickScale, 1024, 768};
    const MapBgfx2dPicking::Options options{20.0, 4.0, 2.0, true, true, mapHasIcon, {}};
    int step = 0;
    quint64 hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const MapBgfx2d::ScreenPoint pointer{100.0 + (step * 7) % 824, 100.0 + (step * 13) % 568};
        hits += MapBgfx2dPicking::pick(index, camera, pointer, options) != 0;
        ++step;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perMove = seconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["us_per_move"] = perMove * 1e6;
    state.counters["ratio_to_10000_links"] = zarvo::bench::ratioToSmallestSize("2d pick", links, perMove);
    state.counters["hit_share"] = double(hits) / double(std::max(step, 1));
}
BENCHMARK(BM_MapBgfx2dPickPerPointerMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
