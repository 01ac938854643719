/*
 * Times the conversion of project snapshots held in memory, without reading a file. Two generators
 * fill tables of named columns, whose rows refer to each other by id, and gather them into one
 * snapshot. Each benchmark builds its snapshot before the timed loop and converts that same
 * constant snapshot in every iteration. One benchmark varies the size of the network, the other
 * the number of controls and whether they share an id.
 */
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
    // Junctions lie 0.0001 degrees apart along latitude 47: junction 3 is at 8.0003.
    const auto longitude = [](qint64 i) { return 8.0 + i * 1e-4; };
    for (qint64 i = 1; i <= junctionCount; ++i) {
        junctions.rows.append({{"id", i}, {"label", QString("J%1").arg(i)}, {"coord_x", longitude(i)},
            {"coord_y", 47.0}, {"elevation", 10.0}});
        demands.rows.append({{"junction_id", i}, {"ordinal", 1}, {"base_demand", 0.1}});
    }
    // Junctions, pipes and customer points draw their ids from separate ranges, so no id occurs
    // twice among them. With 10000 junctions these take 1 to 10000, pipes 10002 to 20000 and
    // points 30010 to 39990.
    const qint64 firstPipe = junctionCount + 1;
    // Pipe i ends at junction i + 1, so the loop stops one short of the last junction.
    for (qint64 i = 1; i < junctionCount; ++i) {
        const qint64 id = firstPipe + i;
        // The drawn ends must match the coordinates of the two junctions. QString::arg writes a
        // double with six significant digits, which just holds the four decimals of a longitude
        // such as 17.9999; a finer step would be rounded here but not in the junction rows.
        pipes.rows.append({{"id", id}, {"label", QString("P%1").arg(i)}, {"start_node_id", i},
            {"end_node_id", i + 1}, {"length", 8.0}, {"diameter", 150.0}, {"roughness", 120.0},
            {"coords", QString("[[%1, 47], [%2, 47]]").arg(longitude(i)).arg(longitude(i + 1))}});
        if (i % 10 == 0) {
            const qint64 pointId = 3 * junctionCount + i;
            // The point sits halfway along its pipe, half a step east of junction i and slightly
            // north of the line. The snap position has the same longitude but latitude 47, so it
            // lies on the pipe.
            points.rows.append({{"id", pointId}, {"label", QString("C%1").arg(i)},
                {"coord_x", longitude(i) + 5e-5}, {"coord_y", 47.0001}, {"pipe_id", id}, {"junction_id", i},
                {"snap_x", longitude(i) + 5e-5}, {"snap_y", 47.0}});
            pointDemands.rows.append({{"customer_point_id", pointId}, {"ordinal", 1}, {"base_demand", 0.05}});
        }
    }
    EpanetJsProjectSnapshot snapshot;
    // The snapshot receives copies keyed by table name, so a row appended after this loop would
    // not reach it.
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
        // The text is cut to 200 characters to keep the report short. The temporary string behind
        // c_str() lives until the call returns.
        if (!result.success)
            state.SkipWithError(result.errorSummary().left(200).toStdString().c_str());
        benchmark::DoNotOptimize(result.network.pipes.size());
    }
    // N is the number of junctions, not of rows. Rows grow in step with it, at about 3.2 per
    // junction: a junction, a demand, a pipe and a tenth each of a point and its demand.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EpanetJsConvertGeneratedProject)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A reservoir feeding a tank through a pump, and `count` structured controls
// of that pump; every one of them under the same id when `repeated`.
EpanetJsProjectSnapshot controlledProject(int count, bool repeated)
{
    EpanetJsTableSnapshot project = table("project", {"id", "settings"});
    project.rows.append({{"id", 1}, {"settings", R"({"name": "controlled", "units": {"flow": "l/s", "level": "m"},
        "projection": {"type": "wgs84", "id": "EPSG:4326"}})"}});
    EpanetJsTableSnapshot reservoirs = table("reservoirs", {"id", "label", "coord_x", "coord_y", "head"});
    reservoirs.rows.append({{"id", 1}, {"label", "R1"}, {"coord_x", 8.0}, {"coord_y", 47.0}, {"head", 50.0}});
    EpanetJsTableSnapshot tanks = table("tanks", {"id", "label", "coord_x", "coord_y", "elevation",
        "initial_level", "min_level", "max_level", "diameter"});
    // The controls below switch at levels 1 and 4, which lie within this tank's range of 1 to 5.
    // Their tankId must stay equal to this id, as must the pump's end node.
    tanks.rows.append({{"id", 5}, {"label", "T5"}, {"coord_x", 8.001}, {"coord_y", 47.0}, {"elevation", 30.0},
        {"initial_level", 2.0}, {"min_level", 1.0}, {"max_level", 5.0}, {"diameter", 10.0}});
    EpanetJsTableSnapshot curves = table("curves", {"id", "label", "type", "points"});
    curves.rows.append({{"id", 40}, {"label", "PumpCurve"}, {"type", "pump"}, {"points", "[[10, 30]]"}});
    EpanetJsTableSnapshot pumps = table("pumps", {"id", "label", "start_node_id", "end_node_id",
        "definition_type", "curve_id"});
    // Joins reservoir 1 to tank 5 and takes its curve by id 40. Every control names this pump as
    // linkId 20, so these ids have to change together.
    pumps.rows.append({{"id", 20}, {"label", "PU20"}, {"start_node_id", 1}, {"end_node_id", 5},
        {"definition_type", "curve"}, {"curve_id", 40}});
    QStringList controls;
    controls.reserve(count);
    // With a count of 3 the ids are fill0, fill1 and fill2, or fill three times when repeated;
    // nothing else differs between the two variants, so a difference in time comes from the ids.
    for (int i = 0; i < count; ++i)
        controls.append(QStringLiteral(R"({"id": "%1", "type": "level-setting", "linkId": 20, "tankId": 5,
            "on": {"level": 1}, "off": {"level": 4}})")
                            .arg(repeated ? QStringLiteral("fill") : QStringLiteral("fill%1").arg(i)));
    EpanetJsTableSnapshot data = table("controls", {"id", "data"});
    // All controls share one row, as a JSON array in a single text cell, so a larger count
    // lengthens that text and adds no rows.
    data.rows.append({{"id", 1}, {"data", QLatin1Char('[') + controls.join(QLatin1Char(',')) + QLatin1Char(']')}});
    EpanetJsProjectSnapshot snapshot;
    for (EpanetJsTableSnapshot* t : {&project, &reservoirs, &tanks, &curves, &pumps, &data})
        snapshot.tables.insert(t->name, *t);
    return snapshot;
}

// Structured controls that all repeat one id convert in the time of as many
// controls with ids of their own: the time per control does not grow.
void BM_EpanetJsConvertRepeatedControlIds(benchmark::State& state)
{
    const EpanetJsProjectSnapshot snapshot = controlledProject(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        const EpanetJsProjectConversionResult result = EpanetJsProjectConverter::convert(snapshot);
        // Each structured control must yield two simple ones, one for on and one for off: 4000
        // controls give 8000. The check also holds for repeated ids, so a fast run that dropped
        // duplicates would count as an error.
        if (!result.success || result.network.controlsSimple.size() != 2 * state.range(0))
            state.SkipWithError(result.errorSummary().left(200).toStdString().c_str());
        benchmark::DoNotOptimize(result.diagnostics.size());
    }
    state.SetComplexityN(state.range(0));
}
// The second argument selects ids of their own (0) or one shared id (1). Compare the two at the
// same count, then across the counts.
BENCHMARK(BM_EpanetJsConvertRepeatedControlIds)
    ->ArgsProduct({{4000, 16000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
