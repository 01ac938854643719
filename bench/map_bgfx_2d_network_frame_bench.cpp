// The 2D frame the user gets with the whole network in view, or 4 or 16
// times closer: a square grid of junctions joined by pipes, straight or bent
// as streets are, prepared, meshed and coloured the way the map does it,
// with the default symbology after a run (pressures on the junctions, flows
// on the pipes, flow arrows on), at 1024 x 768 or 3840 x 2160. Also the same
// grid with one junction 60 km away joined by a pipe, which shrinks the town
// to a few pixels. The frame time is given as a ratio to empty frames of the
// same size timed between the network frames. Resting, every frame draws
// the same view; zooming, every frame has a new scale.

#include "map_2d_grid_snapshot.h"
#include "map_2d_mesh_bytes.h"

#include "map/globe/map_retained_network_scene.h"
#include "map/render/map_bgfx_2d_gpu.h"
#include "map/render/map_bgfx_2d_symbology.h"
#include "map/render/map_bgfx_network_colors.h"

#include <QImage>
#include <QUuid>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

using namespace zarvo::bench;

void BM_MapBgfx2dNetworkFrame(benchmark::State& state)
{
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const NetworkRenderSnapshot snapshot = gridSnapshot2d(int(state.range(0)), state.range(1) != 0, int(state.range(3)));
    MapRetainedNetworkScene retained;
    retained.takeSnapshot(snapshot);
    MapBgfx2dScene scene;
    scene.prepare(retained);
    const MapNetworkRenderSymbology symbology = gridSymbologyAfterRun(snapshot);
    const MapNetworkRenderSymbology nextStep = gridSymbologyAfterRun(snapshot, 1);
    const MapBgfx2dColorFn stepColours[2] = {MapBgfxNetworkColors::colorFunction(symbology, {}),
                                             MapBgfxNetworkColors::colorFunction(nextStep, {})};
    const MapBgfx2dFlowFn stepFlows[2] = {MapBgfxNetworkColors::flowFunction(symbology),
                                          MapBgfxNetworkColors::flowFunction(nextStep)};

    MapBgfx2dGpu gpu;
    if (!gpu.initialize(QImage(64, 64, QImage::Format_ARGB32_Premultiplied))
        || !gpu.synchronize(scene, MapBgfxNetworkColors::iconSprite)
        || !gpu.updateColors(stepColours[0], stepFlows[0])) {
        state.SkipWithError("2D network renderer did not start");
        gpu.release();
        return;
    }
    const bool large = state.range(5) != 0;
    const auto width = uint16_t(large ? 3840 : kGfxWidth), height = uint16_t(large ? 2160 : kGfxHeight);
    setGfxFrameSize(width, height);
    // Warms the frame size up: the driver's buffers, the network's.
    for (int i = 0; i < 3; ++i)
        timedEmptyGfxFrameSeconds();
    MapBgfx2d::Camera camera = cameraOnWholeGrid(scene, width, height);
    camera.scale *= std::exp2(double(state.range(4)));
    const bool zooming = state.range(2) == 1, playing = state.range(2) == 2;
    const double zoom = std::log2(camera.scale / 256.0);
    MapBgfx2dGpu::Style style = MapBgfx2dSymbology::sizes(symbology, kGridLatitude, zoom);

    double seconds = 0;
    double emptySeconds = 0;
    MapBgfx2dGpu::FrameStats stats;
    for (auto _ : state) {
        if (zooming)
            camera.scale *= state.iterations() % 2 ? 1.001 : 1.0 / 1.001;
        const auto start = std::chrono::steady_clock::now();
        if (playing)
            gpu.updateColors(stepColours[state.iterations() % 2], stepFlows[state.iterations() % 2]);
        beginGfxFrame();
        stats = gpu.draw(camera, style);
        zgfx::frame();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // An empty frame right after a network frame runs a little slow:
        // the one timed follows another empty frame.
        state.PauseTiming();
        timedEmptyGfxFrameSeconds();
        emptySeconds += timedEmptyGfxFrameSeconds();
        state.ResumeTiming();
    }
    state.counters["ratio_to_empty_frames_between"] = emptySeconds > 0 ? seconds / emptySeconds : 0;
    state.counters["links"] = double(snapshot.links.size());
    state.counters["junctions"] = double(snapshot.nodes.size());
    state.counters["visible_chunks"] = stats.visibleChunkCount;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["mesh_MB"] = meshMegabytes(gpu.mesh);
    state.counters["uploaded_MB"] = double(gpu.uploadedBytes) / (1024.0 * 1024.0);
    gpu.release();
    setGfxFrameSize(kGfxWidth, kGfxHeight);
    zgfx::frame();
}
// Grid sides 71 (9,940 pipes) and 225 (100,800 pipes); second argument 1
// adds the distant junction; third argument 1 zooms, 2 plays: every frame
// takes the colours of the next time step; fourth: most inner vertices per
// pipe (0: straight); fifth: the view is 2^n times closer than the whole
// network; sixth: 1 for 3840 x 2160.
BENCHMARK(BM_MapBgfx2dNetworkFrame)
    ->Args({71, 0, 0, 0, 0, 0})
    ->Args({71, 1, 0, 0, 0, 0})
    ->Args({225, 0, 0, 0, 0, 0})
    ->Args({225, 1, 0, 0, 0, 0})
    ->Args({225, 0, 1, 0, 0, 0})
    ->Args({225, 1, 1, 0, 0, 0})
    ->Args({225, 0, 2, 0, 0, 0})
    ->Args({225, 1, 2, 0, 0, 0})
    ->Args({225, 0, 0, 0, 2, 0})
    ->Args({225, 0, 0, 0, 0, 1})
    ->Args({71, 0, 0, 12, 0, 0})
    ->Args({71, 0, 0, 12, 2, 0})
    ->Args({71, 0, 0, 12, 0, 1})
    ->Args({71, 0, 0, 12, 2, 1})
    ->Args({225, 0, 0, 12, 0, 0})
    ->Args({225, 1, 0, 12, 0, 0})
    ->Args({225, 0, 1, 12, 0, 0})
    ->Args({225, 0, 0, 12, 2, 0})
    ->Args({225, 0, 0, 12, 4, 0})
    ->Args({225, 0, 0, 12, 0, 1})
    ->Args({225, 0, 0, 12, 2, 1})
    ->Args({225, 0, 0, 12, 4, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
