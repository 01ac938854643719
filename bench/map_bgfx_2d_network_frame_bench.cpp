// The 2D frame the user gets with the whole network in view: a square grid
// of junctions joined by pipes, straight or with bends, prepared, meshed and
// coloured the way the map does it, with the default symbology after a run
// (pressures on the junctions, flows on the pipes, flow arrows on), at
// 1024 x 768. Also the
// same grid with one junction 60 km away joined by a pipe, which shrinks the
// town to a few pixels. The frame time is given as a ratio to empty frames
// timed between the network frames. Resting, every frame draws the same
// view; zooming, every frame has a new scale.

#include "map_2d_grid_snapshot.h"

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
    MapBgfx2d::Camera camera = cameraOnWholeGrid(scene);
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
    gpu.release();
    zgfx::frame();
}
// Grid sides 71 (9,940 pipes) and 225 (100,800 pipes); second argument 1
// adds the distant junction; third argument 1 zooms, 2 plays: every frame
// takes the colours of the next time step; fourth: bends per pipe.
BENCHMARK(BM_MapBgfx2dNetworkFrame)
    ->Args({71, 0, 0, 0})
    ->Args({71, 1, 0, 0})
    ->Args({225, 0, 0, 0})
    ->Args({225, 1, 0, 0})
    ->Args({225, 0, 1, 0})
    ->Args({225, 1, 1, 0})
    ->Args({225, 0, 2, 0})
    ->Args({225, 1, 2, 0})
    ->Args({225, 0, 0, 1})
    ->Args({225, 1, 0, 1})
    ->Args({225, 0, 1, 1})
    ->Args({225, 0, 0, 10})
    ->Args({225, 1, 0, 10})
    ->Args({225, 0, 1, 10})
    ->Unit(benchmark::kMillisecond);

} // namespace
