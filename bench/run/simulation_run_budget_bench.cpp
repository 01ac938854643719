// The run of DMAs.inp cut to 6 h, hydraulics only, through the model's run
// road: the network in the model, Run in the simulation manager, the
// results handed back to the model. From about hour 5 the engine stops
// every second, far more results than a run may keep: the run keeps its
// reporting times and its last stop within the 2 GB budget. peak_gb is the
// process's peak resident memory during the run (at most 3 GB: the budget
// and the rest), stops the engine's hydraulic stops, kept what the model
// holds; every whole hour must be among them. A second run is stopped among
// the 1 s stops.

#include "../bench_folders.h"

#include "model/hydraulic_data.h"
#include "simulation/epanet_runner.h"
#include "simulation/simulation_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>
#include <QEventLoop>

#include <algorithm>

namespace {

constexpr qint64 kCutS = 6 * 3600;
constexpr qint64 kBudgetBytes = qint64(2) * 1024 * 1024 * 1024;

// The peak counts from here on.
void resetPeakResidentMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakResidentGb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    const QRegularExpression peak(QStringLiteral("VmHWM:\\s+(\\d+) kB"));
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toDouble() / (1024.0 * 1024.0) : 0.0;
}

// The engine's stops, as the warning of the thinned timeline counts them.
qint64 engineStops(const HydraulicSimulationResultTimeline& timeline)
{
    const QRegularExpression counted(QStringLiteral("^\\d+ of (\\d+) hydraulic time steps were not kept"));
    for (const HydraulicSimulationDiagnostic& diagnostic : timeline.diagnostics) {
        const QRegularExpressionMatch match = counted.match(diagnostic.message);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return timeline.results.size();
}

bool holdsEveryWholeHour(const HydraulicSimulationResultTimeline& timeline)
{
    for (qint64 hour = 0; hour * 3600 <= kCutS; ++hour) {
        const auto at = [hour](const HydraulicSimulationResult& result) { return result.timeS == hour * 3600; };
        if (std::none_of(timeline.results.begin(), timeline.results.end(), at))
            return false;
    }
    return true;
}

// DMAs.inp cut to 6 h in the model, with a simulation manager of the
// window's kind that runs it within the 2 GB budget.
struct DmasRoad {
    DmasRoad() : manager(&data, &window)
    {
        usePrivateConfiguration();
        EpanetResultImport imported =
            EpanetRunner().importInp(QStringLiteral(ZARVO_TEST_NETWORKS_DIR "/DMAs.inp"));
        ready = imported.status.ok;
        imported.network.durationS = kCutS;
        QApplication::processEvents();
        data.replaceNetworkHydraulic(std::move(imported.network), {});
        manager.setRunResultBudgetBytes(kBudgetBytes);
    }

    void waitForFinish()
    {
        QEventLoop finished;
        QObject::connect(&manager, &SimulationManager::signalSimulationFinished, &finished, &QEventLoop::quit);
        finished.exec();
    }

    bool ready = false;
    HydraulicData data;
    QWidget window;
    SimulationManager manager;
};

void BM_DmasCutToSixHoursThroughTheModel(benchmark::State& state)
{
    DmasRoad road;
    if (!road.ready) {
        state.SkipWithError("DMAs.inp does not import");
        return;
    }
    double peak = 0.0;
    for (auto _ : state) {
        road.data.clearSimulationResultTimeline();
        resetPeakResidentMemory();
        road.manager.run({});
        road.waitForFinish();
        peak = std::max(peak, peakResidentGb());
    }
    const std::optional<HydraulicSimulationResultTimeline>& timeline = road.data.simulationResultTimeline();
    if (!timeline || timeline->validity != 0 || !holdsEveryWholeHour(*timeline)) {
        state.SkipWithError("the model does not hold a complete timeline with every whole hour");
        return;
    }
    state.counters["peak_gb"] = peak;
    state.counters["stops"] = double(engineStops(*timeline));
    state.counters["kept"] = double(timeline->results.size());
    if (peak > 3.0)
        state.SkipWithError("the run's peak memory passed 3 GB");
}
BENCHMARK(BM_DmasCutToSixHoursThroughTheModel)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Stop pressed among the engine's 1 s stops, past hour 5: stop_s is the
// time from the press until the run has ended and the model holds its
// timeline, whose results it does not show and has let go (at most a
// second), sim_s_per_s how fast the progress's simulation time moves there.
void BM_DmasStopAmongOneSecondStops(benchmark::State& state)
{
    constexpr qint64 kWatchFromS = 5 * 3600 + 60;
    constexpr qint64 kStopAtS = kWatchFromS + 600;
    DmasRoad road;
    if (!road.ready) {
        state.SkipWithError("DMAs.inp does not import");
        return;
    }
    double stopS = 0.0;
    double simulatedPerSecond = 0.0;
    for (auto _ : state) {
        QElapsedTimer wall;
        qint64 watchedFromS = -1;
        QEventLoop reached;
        const QMetaObject::Connection watching = QObject::connect(
            &road.manager, &SimulationManager::signalSimulationProgress, &reached,
            [&](int, int, int, qint64 timeS) {
                if (watchedFromS < 0 && timeS >= kWatchFromS) {
                    watchedFromS = timeS;
                    wall.start();
                }
                if (timeS >= kStopAtS) {
                    simulatedPerSecond = double(timeS - watchedFromS) / (double(wall.elapsed()) / 1000.0);
                    reached.quit();
                }
            });
        road.manager.run({});
        reached.exec();
        QObject::disconnect(watching);
        QElapsedTimer stopping;
        stopping.start();
        road.manager.stop();
        road.waitForFinish();
        stopS = double(stopping.elapsed()) / 1000.0;
    }
    const std::optional<HydraulicSimulationResultTimeline>& timeline = road.data.simulationResultTimeline();
    if (!timeline) {
        state.SkipWithError("the stopped run handed nothing to the model");
        return;
    }
    if (!timeline->results.isEmpty()) {
        state.SkipWithError("the model holds results of the stopped run that it does not show");
        return;
    }
    state.counters["stop_s"] = stopS;
    state.counters["sim_s_per_s"] = simulatedPerSecond;
    if (stopS > 1.0)
        state.SkipWithError("the stop took more than a second");
}
BENCHMARK(BM_DmasStopAmongOneSecondStops)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
