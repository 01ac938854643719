// What the GUI does on networks of 10,000 and 100,000 entities, each
// benchmark at both sizes: preparing and building the engine project, an
// import that warns about every fifth entity (20,000 warnings at the large
// size), selecting and editing one entity, receiving a run's day of results
// and applying one of them. The counter time_per_entity must stay flat from the small to the
// large size. Each is measured in steady state, after one untimed pass.

#include "bench_folders.h"
#include "import/epanet_inp_importer.h"
#include "model/hydraulic_data.h"
#include "simulation/epanet_prepared_project.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace {

// A tree of junctions fed by one reservoir: junction i hangs on junction
// i / 2 through link i. A junction, its link and, with labels, one
// map label in five anchored to a node that does not exist.
void writeTreeNetwork(std::ostream& out, int entities, bool labels)
{
    const int labelCount = labels ? entities / 5 : 0;
    const int junctions = (entities - labelCount) / 2;
    const auto parent = [](int i) {
        return i == 1 ? std::string("R1") : std::string("J").append(std::to_string(i / 2));
    };
    out << "[JUNCTIONS]\n";
    for (int i = 1; i <= junctions; ++i)
        out << "J" << i << " 10 0.01\n";
    // Every tenth link is a throttle valve, so valve checks see thousands.
    out << "[RESERVOIRS]\nR1 60\n[PIPES]\n";
    for (int i = 1; i <= junctions; ++i) {
        if (i % 10 != 0)
            out << "P" << i << " " << parent(i) << " J" << i << " 100 300 120\n";
    }
    out << "[VALVES]\n";
    for (int i = 10; i <= junctions; i += 10)
        out << "V" << i << " " << parent(i) << " J" << i << " 300 TCV 1 0\n";
    out << "[COORDINATES]\nR1 0 0\n";
    for (int i = 1; i <= junctions; ++i)
        out << "J" << i << " " << i % 1000 << " " << i / 1000 << "\n";
    out << "[LABELS]\n";
    for (int i = 1; i <= labelCount; ++i)
        out << i % 1000 << " " << i / 1000 << " \"L" << i << "\" MISSING" << i << "\n";
    out << "[OPTIONS]\nUNITS LPS\nHEADLOSS H-W\n[END]\n";
}

QString treeFile(int entities, bool labels)
{
    const QString path = temporaryDir().filePath(
        QStringLiteral("tree-%1-%2.inp").arg(entities).arg(labels ? "labels" : "plain"));
    std::ofstream out(path.toStdString());
    writeTreeNetwork(out, entities, labels);
    return path;
}

const NetworkHydraulic& treeNetwork(int entities)
{
    static std::map<int, NetworkHydraulic> networks;
    auto found = networks.find(entities);
    if (found == networks.end()) {
        EpanetResultImport imported = importEpanetInp(treeFile(entities, false));
        if (!imported.status.ok)
            throw std::runtime_error(imported.status.message.toStdString());
        found = networks.emplace(entities, std::move(imported.network)).first;
    }
    return found->second;
}

// Seconds of CPU time per entity.
void reportPerEntity(benchmark::State& state, double entities)
{
    state.counters["time_per_entity"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * entities,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PrepareAndBuild(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    const NetworkHydraulic& network = treeNetwork(entities);
    EpanetPreparedProject().prepare(network);
    for (auto _ : state) {
        EpanetPreparedProject prepared;
        if (!prepared.prepare(network).ok)
            state.SkipWithError("preparation failed");
    }
    reportPerEntity(state, entities);
}

void BM_ImportWithWarnings(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    const QString path = treeFile(entities, true);
    qsizetype warnings = 0;
    importEpanetInp(path);
    for (auto _ : state) {
        const EpanetResultImport imported = importEpanetInp(path);
        warnings = imported.diagnostics.size();
    }
    state.counters["warnings"] = static_cast<double>(warnings);
    reportPerEntity(state, entities);
}

// The model as the GUI holds it. No event loop runs here, so the model's
// start-up announcement stays queued.
struct LoadedModel {
    explicit LoadedModel(int entities)
    {
        model.replaceNetworkHydraulic(treeNetwork(entities), {});
    }
    HydraulicData model;
};

void BM_SelectAndEditOne(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    LoadedModel loaded(entities);
    const RecordList<HydraulicLinkPipe>& pipes = loaded.model.networkHydraulic().pipes;
    QRandomGenerator random(11);
    double diameter = 300.0;
    for (auto _ : state) {
        const QUuid pipe = pipes.at(random.bounded(pipes.size())).uuid;
        loaded.model.setSelectedUuid(InfrastructureEntity::Pipe, pipe);
        benchmark::DoNotOptimize(loaded.model.linkCommonData(InfrastructureEntity::Pipe, pipe));
        diameter = diameter > 400.0 ? 300.0 : diameter + 1.0;
        if (!loaded.model.setPipeDiameterMm(pipe, diameter))
            state.SkipWithError("the edit was refused");
    }
    reportPerEntity(state, entities);
}

// A day of hourly results for every node and link, with an error on every
// tenth node as a run that went wrong leaves them. Each result holds its own
// records, as a run's reading leaves them.
HydraulicSimulationResultTimeline dayOfResults(const NetworkHydraulic& network)
{
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    timeline.status.ok = true;
    // One record per entity, named as the entity, with one value set.
    const auto fillRecords = [](auto& records, const auto& entities, auto setValue) {
        records.reserve(entities.size());
        for (const auto& entity : entities) {
            typename std::decay_t<decltype(records)>::value_type record;
            record.id = entity.id;
            record.uuid = entity.uuid;
            setValue(record);
            records.append(record);
        }
    };
    for (int hour = 0; hour < 24; ++hour) {
        HydraulicSimulationResult result;
        result.timeS = hour * 3600;
        fillRecords(result.junctions, network.junctions,
                    [hour](auto& record) { record.pressureM = 30.0 + hour; });
        fillRecords(result.pipes, network.pipes,
                    [hour](auto& record) { record.flowM3PerH = 1.0 + hour; });
        timeline.results.append(result);
    }
    for (qsizetype i = 0; i < network.junctions.size(); i += 10) {
        HydraulicSimulationDiagnostic diagnostic;
        diagnostic.severity = HydraulicSimulationDiagnosticSeverity::Error;
        diagnostic.entityType = HydraulicSimulationStatusEnums::EntityType::Node;
        diagnostic.entityUuid = network.junctions.at(i).uuid;
        timeline.diagnostics.append(diagnostic);
    }
    return timeline;
}

// Playback: each step shows the next hour of the day, as the GUI does, so a
// step reads records the steps before it did not touch.
void BM_ApplyOneResult(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    LoadedModel loaded(entities);
    loaded.model.setSimulationResultTimeline(dayOfResults(loaded.model.networkHydraulic()));
    NetworkSymbologySettings settings;
    settings.nodeVisual = VisualNode::Pressure;
    settings.linkVisual = VisualLink::FlowRate;
    int hour = 0;
    for (auto _ : state) {
        hour = (hour + 1) % 24;
        if (!loaded.model.setCurrentSimulationResultIndex(hour))
            state.SkipWithError("the result is not shown");
        benchmark::DoNotOptimize(loaded.model.symbologyRanges(settings));
        benchmark::DoNotOptimize(loaded.model.simulationErrorEntities());
    }
    reportPerEntity(state, entities);
}

void BM_ReceiveDayOfResults(benchmark::State& state)
{
    const int entities = static_cast<int>(state.range(0));
    LoadedModel loaded(entities);
    const HydraulicSimulationResultTimeline day = dayOfResults(loaded.model.networkHydraulic());
    for (auto _ : state) {
        loaded.model.setSimulationResultTimeline(day);
        benchmark::DoNotOptimize(loaded.model.simulationErrorEntities());
    }
    reportPerEntity(state, entities);
}

} // namespace

BENCHMARK(BM_PrepareAndBuild)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ImportWithWarnings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SelectAndEditOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveDayOfResults)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyOneResult)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
