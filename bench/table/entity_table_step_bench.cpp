// One result step with the Junctions table page shown, on networks of
// 10,000 and 100,000 junctions with a day of two alternating results: the
// page takes the new time step and is painted. The cost of a step must not
// grow with the number of rows; the filter ranges of a step are folded when
// it is first shown, so the timed steps only look up those of the two.

#include "../bench_folders.h"
#include "../chain_network.h"
#include "junction_result_timeline.h"
#include "ui/tab_junctions_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

namespace {

void BM_JunctionTableResultStep(benchmark::State& state)
{
    usePrivateConfiguration();
    HydraulicData data;
    // The model's deferred start-up announcement runs before the network comes.
    QApplication::processEvents();
    const NetworkHydraulic network = chainNetwork(int(state.range(0)) - 1);
    data.replaceNetworkHydraulic(network, {});
    data.setSimulationResultTimeline(alternatingTimeline(network, 2));
    data.setCurrentSimulationResultIndex(0);
    JunctionsWidget page(&data, nullptr);
    page.resize(1280, 800);
    page.show();
    QApplication::processEvents();
    int step = 0;
    for (auto _ : state) {
        if (!data.setCurrentSimulationResultIndex(++step % 2)) {
            state.SkipWithError("the results are not shown");
            break;
        }
        QApplication::processEvents();
        page.repaint();
    }
}
BENCHMARK(BM_JunctionTableResultStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
