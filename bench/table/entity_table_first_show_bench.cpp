// The Junctions table page first shown on a network of 100,000 junctions
// with a run of 2 and of 2,016 hourly steps (a week at five minutes has as
// many). Showing the page must cost the same whatever the run's length: the
// ratio printed at the end (at 2016 / at 2) must stay near 1.

#include "../bench_folders.h"
#include "../chain_network.h"
#include "junction_result_timeline.h"
#include "ui/tab_junctions_widget.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

constexpr int junctionCount = 100000;

void BM_JunctionTableFirstShow(benchmark::State& state)
{
    usePrivateConfiguration();
    HydraulicData data;
    // The model's deferred start-up announcement runs before the network comes.
    QApplication::processEvents();
    const NetworkHydraulic network = chainNetwork(junctionCount - 1);
    data.replaceNetworkHydraulic(network, {});
    data.setSimulationResultTimeline(alternatingTimeline(network, int(state.range(0))));
    if (!data.setCurrentSimulationResultIndex(0)) {
        state.SkipWithError("the results are not shown");
        return;
    }
    const auto showPage = [&data] {
        JunctionsWidget page(&data, nullptr);
        page.resize(1280, 800);
        page.show();
        QApplication::processEvents();
    };
    // The first page of the process also loads fonts and styles.
    showPage();
    for (auto _ : state)
        showPage();
}
BENCHMARK(BM_JunctionTableFirstShow)->Arg(2)->Arg(2016)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
