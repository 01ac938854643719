// Map imagery of a 2560 x 1440 view whose tiles are all resident: the
// layout is built and drawn every frame (scaled into the benchmark window).
// Reports the frame time as a ratio to an empty frame and the uploads per
// steady frame, which must stay 0.

#include "gfx_bench_renderer.h"

#include "map/render/map_bgfx_2d_imagery_gpu.h"

#include <QColor>
#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kViewWidth = 2560;
constexpr double kViewHeight = 1440;

MapBgfx2dImagery::Layout layoutOf(const MapBgfx2dImageryGpu& gpu)
{
    const MapBgfx2dImagery::Camera camera{0.3, 0.6, 12.3, kViewWidth, kViewHeight};
    return MapBgfx2dImagery::buildLayout(camera, 1, 19,
                                         [&gpu](const MapBgfx2dImagery::TileId& tile) { return gpu.hasTexture(tile); });
}

// Uploads what the layout still requests; returns the count.
int uploadRequested(MapBgfx2dImageryGpu& gpu, const MapBgfx2dImagery::Layout& layout, const QImage& image)
{
    int uploads = 0;
    for (const MapBgfx2dImagery::Request& request : layout.requests)
        uploads += gpu.uploadTexture(request.tile, image) ? 1 : 0;
    return uploads;
}

void BM_MapBgfx2dImageryResidentView(benchmark::State& state)
{
    using namespace zarvo::bench;
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const double empty = emptyGfxFrameSeconds();
    MapBgfx2dImageryGpu gpu;
    if (!gpu.initialize()) {
        state.SkipWithError("imagery program did not load");
        return;
    }
    QImage tile(256, 256, QImage::Format_RGBA8888);
    tile.fill(QColor(90, 140, 70));
    uploadRequested(gpu, layoutOf(gpu), tile);
    zgfx::frame();

    uint64_t frames = 0;
    uint64_t uploads = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const MapBgfx2dImagery::Layout layout = layoutOf(gpu);
        uploads += uint64_t(uploadRequested(gpu, layout, tile));
        gpu.markUsed(layout);
        beginGfxFrame();
        gpu.draw(0, layout, kViewWidth, kViewHeight, QColor(22, 50, 74), 0.2);
        gpu.endFrame();
        zgfx::frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++frames;
    }
    state.counters["ratio_to_empty_frame"] = frames > 0 && empty > 0 ? seconds / double(frames) / empty : 0;
    state.counters["uploads_per_frame"] = frames > 0 ? double(uploads) / double(frames) : 0;
    state.counters["quads"] = double(layoutOf(gpu).quads.size());
    gpu.release();
    zgfx::frame();
}
BENCHMARK(BM_MapBgfx2dImageryResidentView)->Unit(benchmark::kMillisecond);

} // namespace
