// The frame that follows a move once the view comes to rest: 100,489
// junctions (a grid of side 317) joined by straight pipes, the default
// symbology after a run, at 1024 x 768 with the whole network in view and 3,
// 4 and 16 times closer to its centre, and at 3840 x 2160 with the whole
// network in view. Each iteration moves the camera a little and draws the new
// view three times: the first frame as a move draws it, the second as the
// view comes to rest, the third as it stays at rest. Reported: the frames in
// milliseconds, on the clock and in processor time of all the process's
// threads (the rasteriser's too, less swayed by a loaded machine), the first
// resting frame as a ratio to the moving one and to an empty frame, and how
// far the process's resident memory grew over the first resting frame of the
// process at that size.

#include "map_2d_grid_snapshot.h"

#include "map/globe/map_retained_network_scene.h"
#include "map/render/map_bgfx_2d_gpu.h"
#include "map/render/map_bgfx_2d_symbology.h"
#include "map/render/map_bgfx_network_colors.h"

#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>

namespace {

using namespace zarvo::bench;

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0.0;
}

struct FrameSeconds {
    double wall = 0.0;
    double cpu = 0.0;
    FrameSeconds& operator+=(const FrameSeconds& other)
    {
        wall += other.wall;
        cpu += other.cpu;
        return *this;
    }
};

FrameSeconds timedFrame(const MapBgfx2dGpu& gpu, const MapBgfx2d::Camera& camera, const MapBgfx2dGpu::Style& style)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpu = processCpuSeconds();
    beginGfxFrame();
    gpu.draw(camera, style);
    zgfx::frame();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), processCpuSeconds() - cpu};
}

void BM_MapBgfx2dFirstRestingFrame(benchmark::State& state)
{
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const auto width = uint16_t(state.range(0)), height = uint16_t(state.range(1));
    const NetworkRenderSnapshot snapshot = gridSnapshot2d(317, false);
    MapRetainedNetworkScene retained;
    retained.takeSnapshot(snapshot);
    MapBgfx2dScene scene;
    scene.prepare(retained);
    const MapNetworkRenderSymbology symbology = gridSymbologyAfterRun(snapshot);
    MapBgfx2dGpu gpu;
    if (!gpu.initialize(QImage(64, 64, QImage::Format_ARGB32_Premultiplied))
        || !gpu.synchronize(scene, MapBgfxNetworkColors::iconSprite)
        || !gpu.updateColors(MapBgfxNetworkColors::colorFunction(symbology, {}),
                             MapBgfxNetworkColors::flowFunction(symbology))) {
        state.SkipWithError("2D network renderer did not start");
        gpu.release();
        return;
    }
    setGfxFrameSize(width, height);
    MapBgfx2d::Camera camera = cameraOnWholeGrid(scene, width, height);
    camera.scale *= double(state.range(2));
    const MapBgfx2dGpu::Style style =
        MapBgfx2dSymbology::sizes(symbology, kGridLatitude, std::log2(camera.scale / 256.0));
    // Warms the new frame size up: the driver's buffers, the network's.
    for (int i = 0; i < 3; ++i)
        timedEmptyGfxFrameSeconds();
    camera.scale *= 1.001;
    timedFrame(gpu, camera, style);

    FrameSeconds moving, resting, still;
    double empty = 0, growth = -1;
    for (auto _ : state) {
        camera.scale *= state.iterations() % 2 ? 1.001 : 1.0 / 1.001;
        moving += timedFrame(gpu, camera, style);
        const double before = residentMegabytes();
        resting += timedFrame(gpu, camera, style);
        if (growth < 0)
            growth = residentMegabytes() - before;
        still += timedFrame(gpu, camera, style);
        state.PauseTiming();
        timedEmptyGfxFrameSeconds();
        empty += timedEmptyGfxFrameSeconds();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["moving_ms"] = 1000.0 * moving.wall / n;
    state.counters["resting_ms"] = 1000.0 * resting.wall / n;
    state.counters["resting_to_moving"] = moving.wall > 0 ? resting.wall / moving.wall : 0;
    state.counters["resting_to_empty"] = empty > 0 ? resting.wall / empty : 0;
    state.counters["still_resting_ms"] = 1000.0 * still.wall / n;
    state.counters["moving_cpu_ms"] = 1000.0 * moving.cpu / n;
    state.counters["resting_cpu_ms"] = 1000.0 * resting.cpu / n;
    state.counters["still_resting_cpu_ms"] = 1000.0 * still.cpu / n;
    state.counters["resting_to_moving_cpu"] = moving.cpu > 0 ? resting.cpu / moving.cpu : 0;
    state.counters["first_resting_growth_MB"] = growth;
    state.counters["junctions"] = double(snapshot.nodes.size());
    state.counters["closer"] = double(state.range(2));
    gpu.release();
    setGfxFrameSize(kGfxWidth, kGfxHeight);
    zgfx::frame();
}
BENCHMARK(BM_MapBgfx2dFirstRestingFrame)
    ->ArgNames({"width", "height", "closer"})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 3})
    ->Args({1024, 768, 4})
    ->Args({1024, 768, 16})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace
