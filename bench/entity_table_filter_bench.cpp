// Filtering the pipe table of 10,000 and 100,000 rows: a text filter that
// formats one cell per row and a range filter on raw values, whose
// time_per_row must stay flat from the small to the large size, and an
// unchanged filter set again, which must cost the same at both sizes.

#include "bench_folders.h"
#include "bench_application.h"
#include "chain_network.h"
#include "config/unit_profile_manager.h"
#include "ui/hydraulic_entity_filter_proxy_model.h"
#include "ui/hydraulic_entity_table_model.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace {

// Unit profiles come from a private folder, never from the user's settings.
// A pipe table of the given number of rows behind its proxy, sorted by ID
// as a page sorts it.
struct FilteredPipes {
    explicit FilteredPipes(int rows)
        : model(&data, InfrastructureEntity::Pipe, nullptr)
        , proxy(nullptr)
    {
        ensureApplication();
        usePrivateConfiguration();
        loadChainWithResult(data, 2 * rows);
        model.rebuild();
        proxy.setSourceModel(&model);
        proxy.setSortRole(HydraulicEntityTableModel::ValueRole);
        proxy.setDynamicSortFilter(true);
        proxy.sort(0, Qt::AscendingOrder);
        while (model.tableColumns().at(flow).title != QStringLiteral("Flow [m³/h]"))
            ++flow;
        // The proxy maps rows only once asked, as a view does at once.
        benchmark::DoNotOptimize(proxy.rowCount());
    }

    HydraulicData data;
    HydraulicEntityTableModel model;
    HydraulicEntityFilterProxyModel proxy;
    int flow = 0;
};

void setRowCounter(benchmark::State& state, const FilteredPipes& pipes)
{
    state.counters["time_per_row"] = benchmark::Counter(double(state.iterations()) * pipes.model.rowCount(),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void filterPipeIds(benchmark::State& state)
{
    FilteredPipes pipes(static_cast<int>(state.range(0)));
    const std::array<QString, 2> texts{QStringLiteral("p1"), QStringLiteral("p2")};
    int turn = 0;
    for (auto _ : state) {
        pipes.proxy.setColumnFilter(0, ColumnFilterKind::Text, texts[++turn % 2]);
        benchmark::DoNotOptimize(pipes.proxy.rowCount());
    }
    setRowCounter(state, pipes);
}
BENCHMARK(filterPipeIds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void filterPipeFlows(benchmark::State& state)
{
    FilteredPipes pipes(static_cast<int>(state.range(0)));
    const std::array<double, 2> maxima{10.0, 20.0};
    int turn = 0;
    for (auto _ : state) {
        pipes.proxy.setNumericColumnFilter(pipes.flow, 0.0, maxima[++turn % 2]);
        benchmark::DoNotOptimize(pipes.proxy.rowCount());
    }
    setRowCounter(state, pipes);
}
BENCHMARK(filterPipeFlows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same text and range again: no re-filtering at any size.
void setUnchangedFilters(benchmark::State& state)
{
    FilteredPipes pipes(static_cast<int>(state.range(0)));
    pipes.proxy.setColumnFilter(0, ColumnFilterKind::Text, QStringLiteral("p1"));
    pipes.proxy.setNumericColumnFilter(pipes.flow, 0.0, 10.0);
    for (auto _ : state) {
        pipes.proxy.setColumnFilter(0, ColumnFilterKind::Text, QStringLiteral(" p1 "));
        pipes.proxy.setNumericColumnFilter(pipes.flow, 0.0, 10.0);
        benchmark::DoNotOptimize(pipes.proxy.rowCount());
    }
}
BENCHMARK(setUnchangedFilters)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

} // namespace
