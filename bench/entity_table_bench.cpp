// The junction and pipe tables of networks of 10,000 and 100,000 entities
// with a result: a whole rebuild, whose time_per_row must stay flat from the
// small to the large size, and one painted cell, whose cost must not grow
// with the size.

#include "bench_folders.h"
#include "bench_application.h"
#include "chain_network.h"
#include "config/unit_profile_manager.h"
#include "ui/hydraulic_entity_table_model.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Unit profiles come from a private folder, never from the user's settings.
void rebuildTable(benchmark::State& state, InfrastructureEntity kind)
{
    ensureApplication();
    usePrivateConfiguration();
    HydraulicData data;
    loadChainWithResult(data, static_cast<int>(state.range(0)));
    HydraulicEntityTableModel model(&data, kind, nullptr);
    model.rebuild();
    for (auto _ : state)
        model.rebuild();
    state.counters["time_per_row"] = benchmark::Counter(double(state.iterations()) * model.rowCount(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void rebuildJunctionTable(benchmark::State& state)
{
    rebuildTable(state, InfrastructureEntity::Junction);
}
BENCHMARK(rebuildJunctionTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void rebuildPipeTable(benchmark::State& state)
{
    rebuildTable(state, InfrastructureEntity::Pipe);
}
BENCHMARK(rebuildPipeTable)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Walks the rows so that every call converts and formats a fresh value.
void displayPipeFlow(benchmark::State& state)
{
    ensureApplication();
    usePrivateConfiguration();
    HydraulicData data;
    loadChainWithResult(data, static_cast<int>(state.range(0)));
    HydraulicEntityTableModel model(&data, InfrastructureEntity::Pipe, nullptr);
    model.rebuild();
    int flow = 0;
    while (model.tableColumns().at(flow).title != QStringLiteral("Flow [m³/h]"))
        ++flow;
    const int rows = model.rowCount();
    int row = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(model.data(model.index(row, flow), Qt::DisplayRole));
        row = (row + 7919) % rows;
    }
}
BENCHMARK(displayPipeFlow)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

} // namespace
