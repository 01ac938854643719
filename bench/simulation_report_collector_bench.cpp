// The report collector scans every line of an engine report as it arrives.
// A report of every node at every reporting time runs to millions of lines,
// a warning at every time step to tens of thousands: the cost per line of
// both, through the engine's report callback.

#include "simulation/adapter/epanet_report_collector.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include <cstdio>

namespace {

constexpr int kLines = 1000000;

void BM_ReportCollectorNodeTableLines(benchmark::State& state)
{
    QList<QByteArray> lines;
    for (int i = 0; i < 1000; ++i)
        lines.append(QByteArray("J") + QByteArray::number(i).leftJustified(19, ' ')
                     + "   60.00      1.00     50.00    -10.00      0.00");
    for (auto _ : state) {
        EpanetReportCollector collector;
        for (int i = 0; i < kLines; ++i)
            EpanetReportCollector::callback(&collector, nullptr, lines.at(i % lines.size()).constData());
        benchmark::DoNotOptimize(collector);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReportCollectorNodeTableLines)->Unit(benchmark::kMillisecond);

// Two kinds of warning, one at every second of the run.
void BM_ReportCollectorWarningLines(benchmark::State& state)
{
    char line[128];
    for (auto _ : state) {
        EpanetReportCollector collector;
        for (int i = 0; i < kLines; ++i) {
            std::snprintf(line, sizeof line, "WARNING: %s at %d:%02d:%02d hrs.",
                          i % 2 ? "FCV VA open but cannot deliver flow" : "Negative pressures", i / 3600,
                          i / 60 % 60, i % 60);
            EpanetReportCollector::callback(&collector, nullptr, line);
        }
        QList<HydraulicSimulationDiagnostic> diagnostics;
        collector.appendDiagnostics(diagnostics);
        if (diagnostics.size() != 2)
            state.SkipWithError("the warnings are not two entries");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReportCollectorWarningLines)->Unit(benchmark::kMillisecond);

} // namespace
