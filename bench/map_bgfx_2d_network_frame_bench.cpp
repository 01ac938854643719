// The 2D frame the user gets with the whole network in view: a square grid
// of junctions joined by straight pipes, prepared, meshed and coloured the
// way the map does it, with the default symbology after a run (pressures on
// the junctions, flows on the pipes, flow arrows on), at 1024 x 768. Also the
// same grid with one junction 60 km away joined by a pipe, which shrinks the
// town to a few pixels. The frame time is given as a ratio to empty frames
// timed between the network frames. Resting, the markers are composited
// from layers per pixel laid out at the second frame; zooming, every frame
// has a new scale, so that the view never rests and the markers are drawn
// one stamp each.

#include "gfx_bench_renderer.h"

#include "map/globe/map_network_render_symbology.h"
#include "map/globe/map_retained_network_scene.h"
#include "map/globe/network_symbology_palettes.h"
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

constexpr double kLongitude = 8.0;
constexpr double kLatitude = 47.0;
constexpr double kStepDegrees = 50.0 / 111320.0;

NetworkRenderNode junctionAt(int renderIndex, double longitude, double latitude)
{
    NetworkRenderNode node;
    node.renderIndex = renderIndex;
    node.uuid = QUuid::createUuid();
    node.entityType = InfrastructureEntity::Junction;
    node.coordinate = CoordinateWGS84{longitude, latitude, std::nullopt};
    node.elevationM = 400.0;
    return node;
}

void addPipe(NetworkRenderSnapshot& s, int from, int to)
{
    const NetworkRenderNode& a = s.nodes.at(from);
    const NetworkRenderNode& b = s.nodes.at(to);
    NetworkRenderLink link;
    link.renderIndex = int(s.links.size()) + 1;
    link.uuid = QUuid::createUuid();
    link.entityType = InfrastructureEntity::Pipe;
    link.node1RenderIndex = a.renderIndex;
    link.node2RenderIndex = b.renderIndex;
    link.vertices = {a.coordinate, b.coordinate};
    link.vertexElevationsM = {a.elevationM, b.elevationM};
    s.links.append(link);
}

// side x side junctions 50 m apart, each joined to its right and lower
// neighbour; with a distant junction, one more 60 km east of the last.
NetworkRenderSnapshot gridSnapshot(int side, bool distantJunction)
{
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c)
            s.nodes.append(junctionAt(r * side + c + 1, kLongitude + c * kStepDegrees, kLatitude - r * kStepDegrees));
    }
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            if (c + 1 < side)
                addPipe(s, r * side + c, r * side + c + 1);
            if (r + 1 < side)
                addPipe(s, r * side + c, (r + 1) * side + c);
        }
    }
    if (distantJunction) {
        const NetworkRenderNode& last = std::as_const(s.nodes).last();
        const double east = 60000.0 / (111320.0 * std::cos(kLatitude * M_PI / 180.0));
        s.nodes.append(junctionAt(int(s.nodes.size()) + 1, last.coordinate.longitude + east, last.coordinate.latitude));
        addPipe(s, int(s.nodes.size()) - 2, int(s.nodes.size()) - 1);
    }
    return s;
}

// The default symbology after a run at one of two time steps: every
// junction coloured by its pressure, every pipe by its flow, which runs one
// way or the other.
MapNetworkRenderSymbology symbologyAfterRun(const NetworkRenderSnapshot& s, int step = 0)
{
    MapNetworkRenderSymbology symbology;
    symbology.nodeVisual = VisualNode::Pressure;
    symbology.linkVisual = VisualLink::FlowRate;
    const auto ramp = [step](int i) {
        return networkSymbologyInterpolatedRampColor(double((i + 13 * step) % 97) / 96.0,
                                                     NetworkSymbologyPalette::Viridis, false)
            .rgb();
    };
    for (const NetworkRenderNode& node : s.nodes)
        symbology.nodeColors.insert(quint32(node.renderIndex), ramp(node.renderIndex));
    for (const NetworkRenderLink& link : s.links) {
        symbology.linkColors.insert(quint32(link.renderIndex), ramp(link.renderIndex * 7));
        symbology.linkFlowDirections.insert(quint32(link.renderIndex), link.renderIndex % 3 == 0 ? -1 : 1);
    }
    return symbology;
}

// The camera that shows the whole scene, with a margin of 5 % on each side.
MapBgfx2d::Camera cameraOnWhole(const MapBgfx2dScene& scene)
{
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    for (const MapBgfx2dPoint& p : scene.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    using zarvo::bench::kGfxHeight;
    using zarvo::bench::kGfxWidth;
    const double scale = 0.9 * std::min(kGfxWidth / (maxX - minX), kGfxHeight / (maxY - minY));
    return {0.5 * (minX + maxX), 0.5 * (minY + maxY), scale, double(kGfxWidth), double(kGfxHeight)};
}

void BM_MapBgfx2dNetworkFrame(benchmark::State& state)
{
    using namespace zarvo::bench;
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return;
    }
    const NetworkRenderSnapshot snapshot = gridSnapshot(int(state.range(0)), state.range(1) != 0);
    MapRetainedNetworkScene retained;
    retained.takeSnapshot(snapshot);
    MapBgfx2dScene scene;
    scene.prepare(retained);
    const MapNetworkRenderSymbology symbology = symbologyAfterRun(snapshot);
    const MapNetworkRenderSymbology nextStep = symbologyAfterRun(snapshot, 1);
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
    MapBgfx2d::Camera camera = cameraOnWhole(scene);
    const bool zooming = state.range(2) == 1, playing = state.range(2) == 2;
    const double zoom = std::log2(camera.scale / 256.0);
    MapBgfx2dGpu::Style style = MapBgfx2dSymbology::sizes(symbology, kLatitude, zoom);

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
// takes the colours of the next time step.
BENCHMARK(BM_MapBgfx2dNetworkFrame)
    ->Args({71, 0, 0})
    ->Args({71, 1, 0})
    ->Args({225, 0, 0})
    ->Args({225, 1, 0})
    ->Args({225, 0, 1})
    ->Args({225, 1, 1})
    ->Args({225, 0, 2})
    ->Args({225, 1, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace
