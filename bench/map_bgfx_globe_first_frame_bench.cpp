// The globe's first frame of a network, as after switching to the 3D view
// or importing while in it, as a ratio to the import of the same network;
// and a town with one junction 60 km away, joined to it by a pipe, against
// the same town without it: its first frame, the frame after hiding one
// junction, and a close frame over the town. Grids of junctions 30 m apart
// with about 10,000 and 100,000 links and 10,000 and 100,000 junctions.

#include "bench_folders.h"
#include "gfx_bench_renderer.h"
#include "grid_network.h"

#include "import/epanet_inp_importer.h"
#include "map/globe/map_globe_terrain_navigation.h"
#include "map/map_globe_camera.h"
#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "map/render/map_bgfx_globe_network.h"
#include "model/hydraulic_data.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <stdexcept>

// Named, as the benchmarks are compiled together.
namespace globe_town {

using namespace zarvo::bench;

const QSize kViewport(kGfxWidth, kGfxHeight);
constexpr double kSpacingM = 30.0;
constexpr double kDistantM = 60000.0;

// A k x k grid of junctions, fed by a reservoir at its corner, and with
// `distant` one more junction 60 km north-east of its last one, joined by
// a pipe.
void writeTown(std::ostream& out, int k, bool distant)
{
    out << "[JUNCTIONS]\n";
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            out << junction(r, c) << " " << (r * 7 + c * 3) % 11 << " 0.05\n";
    }
    if (distant)
        out << "FAR 40 0.05\n";
    out << "[RESERVOIRS]\nR1 80\n[PIPES]\n";
    writegridpipes(out, k);
    out << "F1 R1 " << junction(0, 0) << " 50 400 120\n";
    if (distant)
        out << "MAIN " << junction(k - 1, k - 1) << " FAR 60000 400 120\n";
    out << "[COORDINATES]\nR1 -20 -20\n";
    for (int r = 0; r < k; ++r) {
        for (int c = 0; c < k; ++c)
            out << junction(r, c) << " " << c * kSpacingM << " " << r * kSpacingM << "\n";
    }
    if (distant)
        out << "FAR " << (k - 1) * kSpacingM + kDistantM / std::sqrt(2.0) << " "
            << (k - 1) * kSpacingM + kDistantM / std::sqrt(2.0) << "\n";
    out << "[BACKDROP]\nUNITS METERS\n[OPTIONS]\nUNITS LPS\n[END]\n";
}

QString townFile(int k, bool distant)
{
    const QString path =
        temporaryDir().filePath(QStringLiteral("town-%1-%2.inp").arg(k).arg(distant));
    std::ofstream out(path.toStdString());
    writeTown(out, k, distant);
    return path;
}

// What an import does before the map shows the network: reading the file
// and handing the network to the model.
struct Imported {
    double seconds = 0.0;
    NetworkRenderSnapshot snapshot;
};

Imported importTown(int k, bool distant)
{
    static std::map<std::pair<int, bool>, Imported> done;
    const auto found = done.find({k, distant});
    if (found != done.end())
        return found->second;
    const QString path = townFile(k, distant);
    Imported imported;
    imported.seconds = 1e30;
    // The best of three, as the frames are, on a shared machine.
    for (int run = 0; run < 3; ++run) {
        const auto start = std::chrono::steady_clock::now();
        EpanetResultImport result = importEpanetInp(path);
        if (!result.status.ok)
            throw std::runtime_error(result.status.message.toStdString());
        HydraulicData model;
        model.replaceNetworkHydraulic(std::move(result.network), {});
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        imported.seconds = std::min(imported.seconds, seconds);
        imported.snapshot = model.networkRenderSnapshot();
    }
    return done[{k, distant}] = imported;
}

int townSide(const benchmark::State& state)
{
    return gridside(state);
}

// Straight down on the town's middle, from the given distance or from far
// enough to see all of it (the distant junction aside).
MapGlobeCamera cameraOverTown(const NetworkRenderSnapshot& snapshot, int k, double distanceM)
{
    const CoordinateWGS84 first = snapshot.nodes.at(0).coordinate;
    const CoordinateWGS84 last = snapshot.nodes.at(k * k - 1).coordinate;
    MapModel model;
    model.setViewMode(MapViewMode::Globe, kViewport);
    model.setViewGlobeFocusAnchor((first.longitude + last.longitude) / 2,
                                  (first.latitude + last.latitude) / 2, 0.0, 0.0, 90.0,
                                  distanceM > 0.0 ? distanceM : std::max(k * kSpacingM * 1.5, 1000.0),
                                  0.0, kViewport);
    MapGlobeCamera camera;
    camera.setViewportSize(kViewport);
    camera.syncFromMapModel(model);
    camera.updateRenderOrigin();
    return camera;
}

// The terrain as the map surface asks it, on a machine without internet:
// nothing cached.
struct OfflineTerrain {
    OfflineTerrain() { navigation.setTerrainRepository(&repository); }
    MapModel model;
    MapTerrainRepository repository;
    MapGlobeTerrainNavigation navigation {&model};
};

// The renderer as the map surface sets it up: the terrain's questions
// wired, underground pipes in the default X-ray.
bool startNetwork(benchmark::State& state, MapBgfxGlobeNetwork& network)
{
    if (!gfxRendererReady()) {
        state.SkipWithError("no OpenGL renderer under Xvfb");
        return false;
    }
    static OfflineTerrain terrain;
    network.setTerrainElevationResolver(
        [](const CoordinateWGS84& coordinate, double* elevationM, double* resolutionM) {
            return terrain.navigation.terrainElevationAtCoordinate(coordinate, elevationM, resolutionM);
        });
    network.setSurfaceHeightResolver([](const CoordinateWGS84& coordinate, double* heightM) {
        return terrain.navigation.drawnSurfaceHeightAtCoordinate(coordinate, heightM);
    });
    if (!network.initialize()) {
        state.SkipWithError("globe network renderer did not start");
        return false;
    }
    return true;
}

// A frame drawn and waited for; its seconds.
double timedFrame(MapBgfxGlobeNetwork& network, const MapGlobeCamera& camera)
{
    const auto start = std::chrono::steady_clock::now();
    beginGfxFrame();
    network.render(0, camera, kViewport, zgfx::TextureHandle());
    zgfx::frame();
    zgfx::readBackBuffer();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds per iteration of the same benchmark and size without the distant
// junction, which runs first.
double ratioToEven(const char* family, const benchmark::State& state, double seconds)
{
    static std::map<std::pair<std::string, int64_t>, double> even;
    const std::pair<std::string, int64_t> key(family, state.range(0));
    if (state.range(1) == 0)
        even[key] = seconds;
    const auto found = even.find(key);
    return found != even.end() && found->second > 0.0 ? seconds / found->second : 0.0;
}

void reportSize(benchmark::State& state, const NetworkRenderSnapshot& snapshot)
{
    state.counters["links"] = double(snapshot.links.size());
    state.counters["junctions"] = double(snapshot.nodes.size());
}

// Each iteration hands over the network as a new geometry and draws the
// first frame of it. The best frame counts, as for the import.
void BM_GlobeFirstFrame(benchmark::State& state)
{
    const int k = townSide(state);
    const bool distant = state.range(1) != 0;
    const Imported imported = importTown(k, distant);
    NetworkRenderSnapshot snapshot = imported.snapshot;
    MapBgfxGlobeNetwork network;
    if (!startNetwork(state, network))
        return;
    const MapGlobeCamera camera = cameraOverTown(snapshot, k, 0.0);
    double best = 1e30;
    for (auto _ : state) {
        ++snapshot.geometryRevision;
        const auto start = std::chrono::steady_clock::now();
        network.setNetworkSnapshot(snapshot);
        timedFrame(network, camera);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    reportSize(state, snapshot);
    state.counters["import_s"] = imported.seconds;
    state.counters["ratio_to_import"] = best / imported.seconds;
    state.counters["ratio_to_even"] = ratioToEven("first frame", state, best);
    network.release();
    zgfx::frame();
}

// Hiding one junction and showing it again, as the editor does with what
// it moves: each iteration is the frame after one change.
void BM_GlobeFrameAfterHiding(benchmark::State& state)
{
    const int k = townSide(state);
    const NetworkRenderSnapshot snapshot = importTown(k, state.range(1) != 0).snapshot;
    MapBgfxGlobeNetwork network;
    if (!startNetwork(state, network))
        return;
    network.setNetworkSnapshot(snapshot);
    const MapGlobeCamera camera = cameraOverTown(snapshot, k, 0.0);
    timedFrame(network, camera);
    const QSet<QUuid> hidden = {snapshot.nodes.at(k * k / 2).uuid};
    bool hide = false;
    double best = 1e30;
    for (auto _ : state) {
        hide = !hide;
        network.setHiddenEntityUuids(hide ? hidden : QSet<QUuid>());
        const double seconds = timedFrame(network, camera);
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
    }
    reportSize(state, snapshot);
    state.counters["ratio_to_even"] = ratioToEven("after hiding", state, best);
    network.release();
    zgfx::frame();
}

// From 1.5 km over the town's middle: a part of it in view.
void BM_GlobeCloseFrameOfTown(benchmark::State& state)
{
    const int k = townSide(state);
    const NetworkRenderSnapshot snapshot = importTown(k, state.range(1) != 0).snapshot;
    MapBgfxGlobeNetwork network;
    if (!startNetwork(state, network))
        return;
    network.setNetworkSnapshot(snapshot);
    const MapGlobeCamera camera = cameraOverTown(snapshot, k, 1500.0);
    timedFrame(network, camera);
    double seconds = 0.0;
    for (auto _ : state) {
        const double frame = timedFrame(network, camera);
        state.SetIterationTime(frame);
        seconds += frame;
    }
    reportSize(state, snapshot);
    state.counters["ratio_to_even"] = ratioToEven(
        "close frame", state, seconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1)));
    network.release();
    zgfx::frame();
}

// Junctions: 5,041 and 50,176 give about 10,000 and 100,000 links; 10,000
// and 100,489 about 20,000 and 200,000.
void townSizes(benchmark::internal::Benchmark* b)
{
    for (int junctions : {5041, 10000, 50176, 100489}) {
        b->Args({junctions, 0});
        b->Args({junctions, 1});
    }
}

BENCHMARK(BM_GlobeFirstFrame)->Apply(townSizes)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobeFrameAfterHiding)->Apply(townSizes)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobeCloseFrameOfTown)->Apply(townSizes)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace globe_town
