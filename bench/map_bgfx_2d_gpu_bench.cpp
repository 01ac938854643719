// 10,000 and 100,000 short links drawn by the 2D network renderer, flow
// arrows on: the frame time as a ratio to an empty frame, with every chunk
// in view (second argument 0) and with the camera moved so that about half
// of the chunks are culled (1). The ratio is given twice: to empty frames
// timed once before, and to empty frames timed between the network frames,
// which other work on a shared machine sways far less.

#include "gfx_bench_renderer.h"

#include "map/render/map_bgfx_2d_gpu.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// Eight by six chunks, about 1000 x 750 px at the benchmark's scale.
constexpr double kWidth = 8.0 / MapBgfx2dMesh::kGrid;
constexpr double kHeight = 6.0 / MapBgfx2dMesh::kGrid;
constexpr double kLeft = 0.25;
constexpr double kTop = 0.25;
constexpr double kScale = 1000.0 / kWidth;

// About `links` links over the same area, 8 columns for every 5 rows.
MapBgfx2dScene gridOfLinks(int links)
{
    const int rows = int(std::lround(std::sqrt(links * 5.0 / 8.0)));
    const int columns = (links + rows - 1) / rows;
    MapBgfx2dScene scene;
    scene.polylines.reserve(columns * rows);
    const double dx = kWidth / columns;
    const double dy = kHeight / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const double x = kLeft + column * dx;
            const double y = kTop + row * dy;
            scene.polylines.append(MapBgfx2dPolyline{quint32(row * columns + column + 1), InfrastructureEntity::Pipe,
                                                     {{x, y}, {x + 0.6 * dx, y + 0.3 * dy}}});
        }
    }
    scene.prepared = true;
    scene.preparationId = MapBgfx2dScene::nextPreparationId();
    return scene;
}

void BM_MapBgfx2dNetworkDraw(benchmark::State& state)
{
    using namespace zarvo::bench;
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const double empty = emptyGfxFrameSeconds();
    MapBgfx2dGpu gpu;
    if (!gpu.initialize(QImage(64, 64, QImage::Format_ARGB32_Premultiplied)) || !gpu.synchronize(gridOfLinks(int(state.range(0))), {})
        || !gpu.updateColors([](MapBgfx2dPrimitive, quint32 id, InfrastructureEntity) { return 0xFF000000u | id; },
                             [](quint32) { return MapBgfx2dFlowAttribute{0xFFFFFFFFu, 1.0f, 0.0f}; })) {
        state.SkipWithError("2D network renderer did not start");
        gpu.release();
        return;
    }
    const double centreX = kLeft + kWidth * (state.range(1) == 0 ? 0.5 : 1.0);
    const MapBgfx2d::Camera camera{centreX, kTop + 0.5 * kHeight, kScale, kGfxWidth, kGfxHeight};
    MapBgfx2dGpu::Style style;
    style.linkWidth = 2;
    style.flowArrowSize = 10;
    style.flowArrowHalfStroke = 1;

    uint64_t frames = 0;
    double seconds = 0;
    double emptySeconds = 0;
    MapBgfx2dGpu::FrameStats stats;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        beginGfxFrame();
        stats = gpu.draw(camera, style);
        zgfx::frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
        // An empty frame right after a network frame runs a little slow:
        // the one timed follows another empty frame.
        state.PauseTiming();
        timedEmptyGfxFrameSeconds();
        emptySeconds += timedEmptyGfxFrameSeconds();
        state.ResumeTiming();
    }
    state.counters["ratio_to_empty_frame"] = frames > 0 && empty > 0 ? seconds / double(frames) / empty : 0;
    state.counters["ratio_to_empty_frames_between"] = emptySeconds > 0 ? seconds / emptySeconds : 0;
    state.counters["chunks"] = stats.chunkCount;
    state.counters["visible_chunks"] = stats.visibleChunkCount;
    state.counters["draw_calls"] = stats.drawCalls;
    gpu.release();
    zgfx::frame();
}
BENCHMARK(BM_MapBgfx2dNetworkDraw)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
