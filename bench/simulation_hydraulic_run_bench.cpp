// A 24 h hydraulic run of KY4 through the model: preparation, engine build,
// run configuration, the solver loop and the reading of every hydraulic
// time. Counters: the engine's own stepping time (the same prepared project
// stepped without reading), the share of that time which reading adds, and
// the share of the whole run spent outside the engine's stepping.

#include "import/epanet_inp_importer.h"
#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/epanet_hydraulic_solver.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_result_reader.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const NetworkHydraulic& ky4()
{
    static const NetworkHydraulic network = [] {
        EpanetResultImport imported = importEpanetInp(QStringLiteral(ZARVO_TEST_NETWORKS_DIR "/ky4.inp"));
        if (!imported.status.ok)
            throw std::runtime_error(imported.status.message.toStdString());
        imported.network.durationS = 24 * 3600;
        return std::move(imported.network);
    }();
    return network;
}

void prepare(EpanetPreparedProject& prepared)
{
    HydraulicSimulationStatus status = prepared.prepare(ky4());
    if (status.ok)
        status = configureEpanetHydraulicRun(prepared.project(), prepared.network(), prepared.indices());
    if (!status.ok)
        throw std::runtime_error(status.message.toStdString());
}

// Steps the engine as the solver does, reading nothing.
double engineSeconds(EpanetPreparedProject& prepared)
{
    const EN_Project handle = prepared.project().handle();
    const Clock::time_point start = Clock::now();
    EN_openH(handle);
    EN_initH(handle, EN_SAVE_AND_INIT);
    long time = 0;
    long step = 0;
    do {
        EN_runH(handle, &time);
        EN_nextH(handle, &step);
    } while (step > 0);
    EN_closeH(handle);
    return secondsSince(start);
}

void BM_Ky4HydraulicRunThroughTheModel(benchmark::State& state)
{
    ky4();
    double engine = 0.0;
    double loop = 0.0;
    double total = 0.0;
    qsizetype results = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        EpanetPreparedProject prepared;
        prepare(prepared);
        const EpanetResultReader reader(prepared.project(), prepared.network(), prepared.indices());
        EpanetHydraulicSolver solver(prepared.project(), prepared.network(), reader);
        HydraulicSimulationResultTimeline timeline;
        bool cancelled = false;
        const Clock::time_point loopStart = Clock::now();
        if (!solver.run(timeline, {}, cancelled).ok)
            state.SkipWithError("the run failed");
        loop += secondsSince(loopStart);
        total += secondsSince(start);
        results = timeline.results.size();

        state.PauseTiming();
        EpanetPreparedProject bare;
        prepare(bare);
        engine += engineSeconds(bare);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["results"] = static_cast<double>(results);
    state.counters["engine_ms"] = engine / n * 1000.0;
    state.counters["reading_share_of_engine"] = (loop - engine) / engine;
    state.counters["outside_engine_share"] = (total - engine) / total;
}

} // namespace

BENCHMARK(BM_Ky4HydraulicRunThroughTheModel)->Unit(benchmark::kMillisecond);
