// A result step on the 2D network: new link colours and flow directions on
// unchanged geometry are one colour pass. Reported per link, so the cost
// per vertex can be compared between 10,000 and 100,000 links.

#include "gfx_bench_renderer.h"

#include "map/render/map_bgfx_2d_gpu.h"
#include "map/render/map_bgfx_network_colors.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// The square keeps this side, in world units, for every link count, so more links means shorter
// links in the same area.
constexpr double kSide = 8.0 / MapBgfx2dMesh::kGrid;

// Lays the links out row by row. 10,000 links give 100 columns; 100,000 give 317, with the last of
// 316 rows only partly filled.
MapBgfx2dScene squareOfLinks(int count)
{
    const int columns = int(std::ceil(std::sqrt(double(count))));
    const double step = kSide / columns;
    MapBgfx2dScene scene;
    scene.polylines.reserve(count);
    for (int i = 0; i < count; ++i) {
        const double x = 0.25 + (i % columns) * step;
        const double y = 0.25 + (i / columns) * step;
        // A link covers 0.6 by 0.3 of its cell, so neighbours never touch. Its id is the loop
        // index, the same key that resultStep uses for colours and flow.
        scene.polylines.append(
            MapBgfx2dPolyline{quint32(i), InfrastructureEntity::Pipe, {{x, y}, {x + 0.6 * step, y + 0.3 * step}}});
    }
    scene.prepared = true;
    scene.preparationId = MapBgfx2dScene::nextPreparationId();
    return scene;
}

// The symbology of one result step: every link coloured and flowing.
MapNetworkRenderSymbology resultStep(int links, int step)
{
    MapNetworkRenderSymbology symbology;
    symbology.linkVisual = VisualLink::FlowRate;
    for (int i = 0; i < links; ++i) {
        // The step enters both colour and direction, so two steps differ on every link: link 5
        // goes from red 5 to red 6, and its flow from 1 to -1.
        symbology.linkColors.insert(quint32(i), qRgb((i + step) % 256, (i * 7) % 256, step % 256));
        symbology.linkFlowDirections.insert(quint32(i), (i + step) % 2 ? 1 : -1);
    }
    return symbology;
}

void BM_MapBgfxResultStepColourPass(benchmark::State& state)
{
    using namespace zarvo::bench;
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const int links = int(state.range(0));
    MapBgfx2dGpu gpu;
    // The short circuit keeps synchronize from running on a renderer that did not initialise.
    // Either failure still releases before returning.
    if (!gpu.initialize(QImage(64, 64, QImage::Format_ARGB32_Premultiplied))
        || !gpu.synchronize(squareOfLinks(links), {})) {
        state.SkipWithError("2D network renderer did not start");
        gpu.release();
        return;
    }
    // Both steps are built before the loop, so filling their tables is not timed.
    const QList<MapNetworkRenderSymbology> steps = {resultStep(links, 0), resultStep(links, 1)};
    // Taken after the first synchronize, so the mesh_uploads counter shows only uploads made
    // during the colour passes.
    const quint64 meshUploads = gpu.meshUploads;
    double seconds = 0;
    int iteration = 0;
    for (auto _ : state) {
        const MapNetworkRenderSymbology& symbology = steps[iteration++ % 2];
        const auto start = std::chrono::steady_clock::now();
        const bool uploaded = gpu.updateColors(MapBgfxNetworkColors::colorFunction(symbology, {}),
                                               MapBgfxNetworkColors::flowFunction(symbology));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!uploaded) {
            state.SkipWithError("colour upload failed");
            break;
        }
        // Submitted outside the measured span: ns_per_link leaves the frame out, while the
        // benchmark's own time per iteration includes it.
        zgfx::frame();
    }
    state.counters["ns_per_link"] = iteration > 0 ? seconds * 1e9 / iteration / links : 0;
    state.counters["mesh_uploads"] = double(gpu.meshUploads - meshUploads);
    gpu.release();
    zgfx::frame();
}
BENCHMARK(BM_MapBgfxResultStepColourPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
