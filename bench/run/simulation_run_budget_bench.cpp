// The run of DMAs.inp cut to 6 h, hydraulics only, through the model's run
// road: the network in the model, Run in the simulation manager, the
// results handed back to the model. From about hour 5 the engine stops
// every second, far more results than a run may keep: the run keeps its
// reporting times and its last stop within the 2 GB budget. peak_gb is the
// process's peak resident memory during the run (at most 3 GB: the budget
// and the rest), stops the engine's hydraulic stops, kept what the model
// holds; every whole hour must be among them.

#include "../bench_folders.h"

#include "model/hydraulic_data.h"
#include "simulation/epanet_runner.h"
#include "simulation/simulation_manager.h"

#include <benchmark/benchmark.h>

#include <QApplication>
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

void BM_DmasCutToSixHoursThroughTheModel(benchmark::State& state)
{
    usePrivateConfiguration();
    EpanetResultImport imported =
        EpanetRunner().importInp(QStringLiteral(ZARVO_TEST_NETWORKS_DIR "/DMAs.inp"));
    if (!imported.status.ok) {
        state.SkipWithError("DMAs.inp does not import");
        return;
    }
    imported.network.durationS = kCutS;
    HydraulicData data;
    QApplication::processEvents();
    data.replaceNetworkHydraulic(std::move(imported.network), {});
    QWidget window;
    SimulationManager manager(&data, &window);
    manager.setRunResultBudgetBytes(kBudgetBytes);
    double peak = 0.0;
    for (auto _ : state) {
        data.clearSimulationResultTimeline();
        resetPeakResidentMemory();
        QEventLoop finished;
        QObject::connect(&manager, &SimulationManager::signalSimulationFinished, &finished, &QEventLoop::quit);
        manager.run({});
        finished.exec();
        peak = std::max(peak, peakResidentGb());
    }
    const std::optional<HydraulicSimulationResultTimeline>& timeline = data.simulationResultTimeline();
    if (!timeline || timeline->validity != 0 || !holdsEveryWholeHour(*timeline)) {
        state.SkipWithError("the model does not hold a complete timeline with every whole hour");
        return;
    }
    state.counters["peak_gb"] = peak;
    state.counters["stops"] = double(engineStops(*timeline));
    state.counters["kept"] = double(timeline->results.size());
}
BENCHMARK(BM_DmasCutToSixHoursThroughTheModel)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace
