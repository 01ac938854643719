#include "import/epanet_js_project_converter.h"

#include <benchmark/benchmark.h>

namespace {

EpanetJsTableSnapshot table(const QString& name, const QStringList& columns)
{
    return {name, columns, {}};
}

// A chain of junctions with one demand each, joined by pipes with drawn
// coordinates, and a customer point on every tenth pipe: the rows most
// projects have in their hundreds of thousands.
EpanetJsProjectSnapshot generatedProject(int junctionCount)
{
    EpanetJsTableSnapshot project = table("project", {"id", "settings"});
    project.rows.append({{"id", 1}, {"settings", R"({"name": "generated", "units": {"flow": "l/s"},
        "projection": {"type": "wgs84", "id": "EPSG:4326"}})"}});
    EpanetJsTableSnapshot junctions = table("junctions", {"id", "label", "coord_x", "coord_y", "elevation"});
    EpanetJsTableSnapshot demands = table("junction_demands", {"junction_id", "ordinal", "base_demand"});
    EpanetJsTableSnapshot pipes = table("pipes", {"id", "label", "start_node_id", "end_node_id", "length",
        "diameter", "roughness", "coords"});
    EpanetJsTableSnapshot points = table("customer_points", {"id", "label", "coord_x", "coord_y", "pipe_id",
        "junction_id", "snap_x", "snap_y"});
    EpanetJsTableSnapshot pointDemands = table("customer_point_demands", {"customer_point_id", "ordinal",
        "base_demand"});
    const auto longitude = [](qint64 i) { return 8.0 + i * 1e-4; };
    for (qint64 i = 1; i <= junctionCount; ++i) {
        junctions.rows.append({{"id", i}, {"label", QString("J%1").arg(i)}, {"coord_x", longitude(i)},
            {"coord_y", 47.0}, {"elevation", 10.0}});
        demands.rows.append({{"junction_id", i}, {"ordinal", 1}, {"base_demand", 0.1}});
    }
    const qint64 firstPipe = junctionCount + 1;
    for (qint64 i = 1; i < junctionCount; ++i) {
        const qint64 id = firstPipe + i;
        pipes.rows.append({{"id", id}, {"label", QString("P%1").arg(i)}, {"start_node_id", i},
            {"end_node_id", i + 1}, {"length", 8.0}, {"diameter", 150.0}, {"roughness", 120.0},
            {"coords", QString("[[%1, 47], [%2, 47]]").arg(longitude(i)).arg(longitude(i + 1))}});
        if (i % 10 == 0) {
            const qint64 pointId = 3 * junctionCount + i;
            points.rows.append({{"id", pointId}, {"label", QString("C%1").arg(i)},
                {"coord_x", longitude(i) + 5e-5}, {"coord_y", 47.0001}, {"pipe_id", id}, {"junction_id", i},
                {"snap_x", longitude(i) + 5e-5}, {"snap_y", 47.0}});
            pointDemands.rows.append({{"customer_point_id", pointId}, {"ordinal", 1}, {"base_demand", 0.05}});
        }
    }
    EpanetJsProjectSnapshot snapshot;
    for (EpanetJsTableSnapshot* t : {&project, &junctions, &demands, &pipes, &points, &pointDemands})
        snapshot.tables.insert(t->name, *t);
    return snapshot;
}

// Conversion of a generated project: the time per row must not grow with the
// size of the project.
void BM_EpanetJsConvertGeneratedProject(benchmark::State& state)
{
    const EpanetJsProjectSnapshot snapshot = generatedProject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const EpanetJsProjectConversionResult result = EpanetJsProjectConverter::convert(snapshot);
        if (!result.success)
            state.SkipWithError(result.errorSummary().left(200).toStdString().c_str());
        benchmark::DoNotOptimize(result.network.pipes.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EpanetJsConvertGeneratedProject)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
