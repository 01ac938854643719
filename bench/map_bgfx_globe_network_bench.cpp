// The globe network renderer on Mesa: the frame time of 100,000 links in
// view as a ratio to an empty frame, that of a close view of them against
// 10,000 links, the time per link of uploading the streams again after a
// colour change, which should stay flat from 10,000 to 100,000 links, and
// the bytes a zoom frame uploads with 20 tank models
// sized in metres against those without models, and with flow arrows on
// against off.

#include "gfx_bench_renderer.h"
#include "globe_grid_snapshot.h"
#include "size_ratio.h"

#include "map/map_globe_camera.h"
#include "map/map_model.h"
#include "map/render/map_bgfx_globe_network.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

namespace {

using namespace zarvo::bench;

const QSize kViewport(kGfxWidth, kGfxHeight);

// Straight down on the middle of the grid, from the given distance or far
// enough to see all of it.
MapGlobeCamera cameraOver(const NetworkRenderSnapshot& snapshot, double distanceM = 0.0)
{
    const CoordinateWGS84 first = snapshot.nodes.first().coordinate;
    const CoordinateWGS84 last = snapshot.nodes.last().coordinate;
    const double spanM = (last.latitude - first.latitude) * 111320.0;
    MapModel model;
    model.setViewMode(MapViewMode::Globe, kViewport);
    model.setViewGlobeFocusAnchor((first.longitude + last.longitude) / 2,
                                  (first.latitude + last.latitude) / 2, 0.0, 0.0, 90.0,
                                  distanceM > 0.0 ? distanceM : std::max(spanM * 1.5, 1000.0), 0.0, kViewport);
    MapGlobeCamera camera;
    camera.setViewportSize(kViewport);
    camera.syncFromMapModel(model);
    camera.updateRenderOrigin();
    return camera;
}

// Two colourings that differ for every link.
std::array<MapNetworkRenderSymbology, 2> alternatingColours(const NetworkRenderSnapshot& snapshot)
{
    std::array<MapNetworkRenderSymbology, 2> steps;
    for (int step = 0; step < 2; ++step) {
        steps[step].linkVisual = VisualLink(11);
        for (const NetworkRenderLink& link : snapshot.links)
            steps[step].linkColors.insert(quint32(link.renderIndex),
                                          0xff000000u | quint32(step * 0x40 + link.renderIndex % 200));
    }
    return steps;
}

bool startNetwork(benchmark::State& state, MapBgfxGlobeNetwork& network,
                  const NetworkRenderSnapshot& snapshot)
{
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return false;
    }
    network.setNetworkSnapshot(snapshot);
    network.setUndergroundMode(MapUndergroundMode::Hide);
    if (!network.initialize()) {
        state.SkipWithError("globe network renderer did not start");
        return false;
    }
    return true;
}

// Frames of the network from a camera, as a ratio to an empty frame; also
// the seconds per frame. Each network frame is followed by an empty one, so
// that both are timed under the same load of a shared machine.
double networkFrames(benchmark::State& state, double distanceM)
{
    const NetworkRenderSnapshot snapshot = gridSnapshot(int(state.range(0)));
    MapBgfxGlobeNetwork network;
    if (!startNetwork(state, network, snapshot))
        return 0.0;
    const MapGlobeCamera camera = cameraOver(snapshot, distanceM);
    // The first frame uploads everything.
    beginGfxFrame();
    network.render(0, camera, kViewport, zgfx::TextureHandle());
    zgfx::frame();

    uint64_t frames = 0;
    double seconds = 0;
    double emptySeconds = 0;
    MapBgfxGlobeNetwork::FrameResult result;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        beginGfxFrame();
        result = network.render(0, camera, kViewport, zgfx::TextureHandle());
        zgfx::frame();
        const auto drawn = std::chrono::steady_clock::now();
        beginGfxFrame();
        zgfx::frame();
        const double frameSeconds = std::chrono::duration<double>(drawn - start).count();
        state.SetIterationTime(frameSeconds);
        seconds += frameSeconds;
        emptySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn).count();
        ++frames;
    }
    const double perFrame = frames > 0 ? seconds / double(frames) : 0.0;
    state.counters["ratio_to_empty_frame"] = emptySeconds > 0 ? seconds / emptySeconds : 0;
    state.counters["draw_calls"] = result.drawCalls;
    network.release();
    zgfx::frame();
    return perFrame;
}

// The whole network in view.
void BM_MapBgfxGlobeNetworkFrame(benchmark::State& state)
{
    networkFrames(state, 0.0);
}
BENCHMARK(BM_MapBgfxGlobeNetworkFrame)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// From 1.5 km over the middle of the grid, which shows the same part of it
// at both sizes: the frame should cost as much at 100,000 links as at 10,000.
void BM_MapBgfxGlobeNetworkCloseFrame(benchmark::State& state)
{
    const double seconds = networkFrames(state, 1500.0);
    state.counters["ratio_to_10000_links"] =
        ratioToSmallestSize("globe close frame", long(state.range(0)), seconds);
}
BENCHMARK(BM_MapBgfxGlobeNetworkCloseFrame)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_MapBgfxGlobeNetworkUpload(benchmark::State& state)
{
    const int links = int(state.range(0));
    const NetworkRenderSnapshot snapshot = gridSnapshot(links);
    MapBgfxGlobeNetwork network;
    if (!startNetwork(state, network, snapshot))
        return;
    const MapGlobeCamera camera = cameraOver(snapshot);
    const std::array<MapNetworkRenderSymbology, 2> steps = alternatingColours(snapshot);
    network.setSymbology(steps[0]);
    beginGfxFrame();
    network.render(0, camera, kViewport, zgfx::TextureHandle());
    zgfx::frame();
    zgfx::readBackBuffer();

    int step = 0;
    double seconds = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        step = 1 - step;
        network.setSymbology(steps[step]);
        beginGfxFrame();
        const auto start = std::chrono::steady_clock::now();
        bytes = network.render(0, camera, kViewport, zgfx::TextureHandle()).uploadedBytes;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        zgfx::frame();
        // Waits for the frame's drawing, so that the next upload does not
        // wait for it inside the driver.
        zgfx::readBackBuffer();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["us_per_link"] = seconds / iterations / links * 1e6;
    state.counters["uploaded_bytes"] = double(bytes);
    network.release();
    zgfx::frame();
}
BENCHMARK(BM_MapBgfxGlobeNetworkUpload)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

struct ZoomFrames {
    double bytesPerFrame = 0;
    double secondsPerFrame = 0;
};

// Bytes over those of the frame compared with, which may upload none: a
// frame uploading nothing counts as one byte.
double uploadRatio(double bytes, double baseBytes)
{
    return std::max(bytes, 1.0) / std::max(baseBytes, 1.0);
}

// Zoom frames through the given camera distances and back, one per
// iteration, over a grid with 20 tanks drawn as models 30 m wide or as
// icons, and with or without flow arrows on every link as result playback
// shows them.
ZoomFrames zoomFrames(benchmark::State& state, bool models, bool flows,
                      const QList<double>& distancesM)
{
    NetworkRenderSnapshot snapshot = gridSnapshot(int(state.range(0)));
    for (int tank = 0; tank < 20; ++tank)
        snapshot.nodes[tank * snapshot.nodes.size() / 20].entityType = InfrastructureEntity::Tank;
    MapNetworkRenderSymbology symbology;
    symbology.iconSizeUnit = NetworkSymbologySizeUnit::Metres;
    symbology.iconSizeM = 30.0;
    for (const NetworkRenderLink& link : snapshot.links)
        symbology.linkFlowDirections.insert(quint32(link.renderIndex), 1);
    symbology.flowDirectionsVisible = flows;
    MapBgfxGlobeNetwork network;
    if (!startNetwork(state, network, snapshot))
        return {};
    network.setSymbology(symbology);
    network.setUse3dIconModels(models);
    QList<MapGlobeCamera> cameras;
    for (double distance : distancesM)
        cameras.append(cameraOver(snapshot, distance));
    for (qsizetype back = distancesM.size() - 2; back > 0; --back)
        cameras.append(cameras.at(back));
    beginGfxFrame();
    network.render(0, cameras.constFirst(), kViewport, zgfx::TextureHandle());
    zgfx::frame();
    zgfx::readBackBuffer();
    uint64_t bytes = 0;
    double seconds = 0;
    qsizetype frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        beginGfxFrame();
        bytes += network.render(0, cameras.at(++frame % cameras.size()), kViewport,
                                zgfx::TextureHandle())
                     .uploadedBytes;
        zgfx::frame();
        zgfx::readBackBuffer();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    network.release();
    zgfx::frame();
    const double frames = double(std::max<qsizetype>(frame, 1));
    return {double(bytes) / frames, seconds / frames};
}

// Bytes uploaded by a frame that zooms in or out by a tenth at about 30 px
// per link, with or without 20 tank models sized in metres.
void BM_MapBgfxGlobeZoomFrameUploads(benchmark::State& state)
{
    const bool models = state.range(1) != 0;
    const double bytes = zoomFrames(state, models, true, {1500.0, 1650.0}).bytesPerFrame;
    static std::map<int64_t, double> withoutModels;
    if (!models)
        withoutModels[state.range(0)] = bytes;
    state.counters["uploaded_bytes"] = bytes;
    const auto base = withoutModels.find(state.range(0));
    if (models && base != withoutModels.end())
        state.counters["ratio_to_models_off"] = uploadRatio(bytes, base->second);
}
BENCHMARK(BM_MapBgfxGlobeZoomFrameUploads)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

// Bytes a zoom frame uploads and its time with flow arrows on against off,
// zooming in by a tenth per frame from 12 to 380 px per link and back out:
// the arrows appear, then multiply to two and three per link on the way.
void BM_MapBgfxGlobeFlowZoomFrame(benchmark::State& state)
{
    const bool flows = state.range(1) != 0;
    QList<double> distancesM;
    for (double distance = 4000.0; distance > 120.0; distance /= 1.1)
        distancesM.append(distance);
    const ZoomFrames frames = zoomFrames(state, false, flows, distancesM);
    static std::map<int64_t, ZoomFrames> withoutFlows;
    if (!flows)
        withoutFlows[state.range(0)] = frames;
    state.counters["uploaded_bytes"] = frames.bytesPerFrame;
    state.counters["ms_per_frame"] = frames.secondsPerFrame * 1e3;
    const auto base = withoutFlows.find(state.range(0));
    if (flows && base != withoutFlows.end()) {
        state.counters["bytes_ratio_to_flows_off"] =
            uploadRatio(frames.bytesPerFrame, base->second.bytesPerFrame);
        state.counters["time_ratio_to_flows_off"] =
            frames.secondsPerFrame / std::max(base->second.secondsPerFrame, 1e-9);
    }
}
BENCHMARK(BM_MapBgfxGlobeFlowZoomFrame)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(72)
    ->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Hover on the globe: the entity under the pointer at each move, looking
// down on the middle of grids of 10,000 and 100,000 links from 1.5 km.
void BM_MapBgfxGlobeHitPerPointerMove(benchmark::State& state)
{
    const int links = int(state.range(0));
    const NetworkRenderSnapshot snapshot = gridSnapshot(links);
    MapBgfxGlobeNetwork network;
    network.setNetworkSnapshot(snapshot);
    const MapGlobeCamera camera = cameraOver(snapshot, 1500.0);
    network.hitTest(QPointF(0, 0), camera, kViewport);
    int step = 0;
    quint64 hits = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const QPointF pointer(100.0 + (step * 7) % 824, 100.0 + (step * 13) % 568);
        hits += network.hitTest(pointer, camera, kViewport).isHit();
        ++step;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
        / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["ratio_to_10000_links"] = ratioToSmallestSize("globe pick", links, seconds);
    state.counters["hit_share"] = double(hits) / double(std::max(step, 1));
}
BENCHMARK(BM_MapBgfxGlobeHitPerPointerMove)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
