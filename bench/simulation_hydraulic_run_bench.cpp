// A whole hydraulic run through EpanetRunner (preparation, engine build,
// configuration, the solver loop, the reading of every hydraulic time and
// the report) against the engine's own run of the same network: the engine
// reads the input text that the run configures, solves and saves the
// hydraulics and writes its report and output file. Both are timed in every
// iteration, in CPU time of this thread, as other processes share the
// machine; run_ratio is their quotient. Networks: KY4 and a generated day of
// a 100 x 100 grid. The grid runs once more with the freed memory given back
// before each run, as the application does a quiet while after a run
// (trim_ms: what giving it back costs).

#include "bench_folders.h"
#include "day_network.h"

#include "config/process_memory.h"
#include "import/epanet_inp_importer.h"
#include "simulation/epanet_runner.h"

#include "engine/epanet.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <ctime>
#include <fstream>
#include <stdexcept>
#include <utility>

namespace {

double threadSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

NetworkHydraulic imported(const QString& path)
{
    EpanetResultImport result = importEpanetInp(path);
    if (!result.status.ok)
        throw std::runtime_error(result.status.message.toStdString());
    return std::move(result.network);
}

// The network of one benchmark and the input file the run would hand the
// engine for it.
struct RunCase {
    EpanetRunRequest request;
    QByteArray inpPath;
    QByteArray reportPath;
    QByteArray outputPath;
};

RunCase runCase(NetworkHydraulic network, const QTemporaryDir& dir, const QString& name)
{
    RunCase run;
    run.request.network = std::move(network);
    const EpanetResultInp inp = EpanetRunner().retrieveInp(run.request);
    if (!inp.status.ok)
        throw std::runtime_error(inp.status.message.toStdString());
    const QString path = dir.filePath(name + QStringLiteral(".inp"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(inp.inpText.toUtf8()) < 0)
        throw std::runtime_error("could not write the input file");
    run.inpPath = path.toLocal8Bit();
    run.reportPath = dir.filePath(name + QStringLiteral(".rpt")).toLocal8Bit();
    run.outputPath = dir.filePath(name + QStringLiteral(".out")).toLocal8Bit();
    // Measured in steady state: the memory a first run gets from the system
    // is kept for the runs after it.
    EpanetRunner().run(run.request);
    return run;
}

const RunCase& ky4()
{
    static const RunCase run = runCase(
        imported(QStringLiteral(ZARVO_TEST_NETWORKS_DIR "/ky4.inp")), temporaryDir(), "ky4");
    return run;
}

const RunCase& grid10k()
{
    static const RunCase run = [] {
        const QString path = temporaryDir().filePath(QStringLiteral("grid-source.inp"));
        {
            std::ofstream out(path.toStdString());
            zarvo::bench::writedaynetwork(out, 100);
        }
        return runCase(imported(path), temporaryDir(), "grid");
    }();
    return run;
}

// The engine alone, as it runs a project on its own.
double engineRunSeconds(const RunCase& run)
{
    const double start = threadSeconds();
    EN_Project project = nullptr;
    EN_createproject(&project);
    const int code = EN_runproject(project, run.inpPath.constData(), run.reportPath.constData(),
                                   run.outputPath.constData(), nullptr);
    EN_deleteproject(project);
    if (code > 100)
        throw std::runtime_error("the engine's own run failed");
    return threadSeconds() - start;
}

void runRatio(benchmark::State& state, const RunCase& run, bool givingBack = false)
{
    double runner = 0.0;
    double engine = 0.0;
    double trim = 0.0;
    qsizetype results = 0;
    for (auto _ : state) {
        if (givingBack) {
            const double start = threadSeconds();
            giveBackFreedMemory();
            trim += threadSeconds() - start;
        }
        const double start = threadSeconds();
        const EpanetResultRun result = EpanetRunner().run(run.request);
        runner += threadSeconds() - start;
        if (result.state != EpanetRunState::Completed
            && result.state != EpanetRunState::CompletedWithWarnings)
            state.SkipWithError("the run failed");
        results = result.hydraulic.results.size();
        engine += engineRunSeconds(run);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["results"] = static_cast<double>(results);
    state.counters["runner_ms"] = runner / n * 1000.0;
    state.counters["engine_ms"] = engine / n * 1000.0;
    state.counters["run_ratio"] = runner / engine;
    if (givingBack)
        state.counters["trim_ms"] = trim / n * 1000.0;
}

void BM_RunRatioKy4(benchmark::State& state)
{
    runRatio(state, ky4());
}

void BM_RunRatioGrid10k(benchmark::State& state)
{
    runRatio(state, grid10k());
}

void BM_RunRatioGrid10kGivingBack(benchmark::State& state)
{
    runRatio(state, grid10k(), true);
}

} // namespace

BENCHMARK(BM_RunRatioKy4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RunRatioGrid10k)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_RunRatioGrid10kGivingBack)->Unit(benchmark::kMillisecond)->Iterations(4);
