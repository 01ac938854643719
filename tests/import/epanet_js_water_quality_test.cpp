/*
 * Checks how initial quality, quality sources, tank mixing and reaction coefficients are written
 * into a network whose records already exist. Each test describes rows as a snapshot, and
 * convertQuality registers their ids, creates bare records with matching uuids, sets the reaction
 * orders and then runs the import. The tests read the records by row position and the findings as
 * texts of code, table and id. Units come from the project settings and the kind of analysis from
 * the simulation settings, so the same rows can be converted in several ways.
 */
#include "import/epanet_js_water_quality.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using zarvo::test::diagnosticCodes;
using zarvo::test::registeredResult;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using zarvo::test::sqlNull;

// Builds the nested units object of the project settings. Water age defaults to hours, so only a
// test about age has to name it.
QJsonObject unitsOf(const QString& flow, const QString& chemical, const QString& waterAge = "h")
{
    return QJsonObject {{"units", QJsonObject {{"flow", flow}, {"chemicalConcentration", chemical},
        {"waterAge", waterAge}}}};
}

// Adds one converted record per row of the table to the list.
template <typename List>
void convertedRecords(const EpanetJsProjectSnapshot& snapshot, const QString& table, List& list,
    const EpanetJsProjectIdMap& ids)
{
    if (!snapshot.hasTable(table))
        return;
    // The records follow the order of the rows, which is why the tests can read row n at position
    // n - 1. Only the uuid is set; every other field keeps its default until the import fills it.
    for (const EpanetJsRow& row : snapshot.tables[table].rows) {
        typename List::value_type record;
        record.uuid = ids.uuidFor(table, row.value("id").toLongLong());
        list.append(record);
    }
}

EpanetJsProjectConversionResult convertQuality(const EpanetJsProjectSnapshot& snapshot,
    const QJsonObject& settings, const QString& analysis, double bulkOrder = 1, double wallOrder = 1,
    double tankOrder = 1)
{
    // The ids have to be registered first, because the records below take their uuids from this
    // map.
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    // No snapshot here has a patterns table, so pattern 7 is registered by hand and gets a
    // matching time pattern below. It is the one pattern a source can refer to; id 99 in the
    // sources test stays unresolved.
    result.idMap.registerId("patterns", 7, nullptr);
    NetworkHydraulic& network = result.network;
    convertedRecords(snapshot, "junctions", network.junctions, result.idMap);
    convertedRecords(snapshot, "reservoirs", network.reservoirs, result.idMap);
    convertedRecords(snapshot, "tanks", network.tanks, result.idMap);
    convertedRecords(snapshot, "pipes", network.pipes, result.idMap);
    network.timePatterns.append({"p", result.idMap.uuidFor("patterns", 7), {1.0}, {}});
    // The orders are set before the import because it copies them to pipes and tanks and needs
    // them to convert the coefficients.
    network.reactionBulkOrder = bulkOrder;
    network.reactionWallOrder = wallOrder;
    network.reactionTankOrder = tankOrder;
    EpanetJsWaterQuality::importWaterQualityEntityData(snapshot, settings,
        QJsonObject {{"qualitySimulationType", analysis}}, result);
    return result;
}

// Rows may be shorter than this list: the initial quality test fills only the first two cells.
const QStringList node_columns = {"id", "initial_quality", "chemical_source_type", "chemical_source_strength",
    "chemical_source_pattern_id"};

// The same column is read by analysis: 90 is 1.5 h for an age in minutes, and 0.09 mg/L for a
// chemical in ug/L. A negative number and a text are reported in every analysis checked for it,
// whereas zero and null are accepted silently.
TEST(EpanetJsWaterQuality, InitialQualityFollowsTheAnalysis)
{
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("junctions", node_columns, {
        {qint64(1), 90.0}, {qint64(2), 0.0}, {qint64(3), -1.0}, {qint64(4), "abc"}, {qint64(5), sqlNull()}})});
    const EpanetJsProjectConversionResult age
        = convertQuality(snapshot, unitsOf("l/s", "mg/L", "min"), "Water_Age");
    EXPECT_DOUBLE_EQ(age.network.junctions.at(0).initialWaterAgeH, 1.5);
    EXPECT_EQ(diagnosticCodes(age), QStringList({"invalid-initial-quality junctions 3",
        "invalid-initial-quality junctions 4"}));

    const EpanetJsProjectConversionResult chemical = convertQuality(snapshot, unitsOf("l/s", "ug/L"), "chem");
    EXPECT_DOUBLE_EQ(chemical.network.junctions.at(0).initialChemicalConcentrationMgPerL, 0.09);
    EXPECT_DOUBLE_EQ(chemical.network.junctions.at(0).initialWaterAgeH, 0.0);
    const EpanetJsProjectConversionResult ppm = convertQuality(snapshot, unitsOf("l/s", "ppm"), "chem");
    // Counts this code alone, since the rows with unusable values may add findings of their own.
    EXPECT_EQ(diagnosticCodes(ppm).filter("unsupported-initial-quality-unit").size(), 2);

    // Without a chemical or age analysis the value is kept as the project
    // holds it, in no unit of the project's: a trace starts from it.
    for (const char* analysis : {"none", "trace"}) {
        // The 90 is not scaled by the ug/L of the settings, which would have made it 0.09; it
        // lands in the concentration field and the age stays zero.
        const EpanetJsProjectConversionResult kept = convertQuality(snapshot, unitsOf("l/s", "ug/L"), analysis);
        EXPECT_EQ(kept.network.junctions.at(0).initialChemicalConcentrationMgPerL, 90.0) << analysis;
        EXPECT_EQ(kept.network.junctions.at(0).initialWaterAgeH, 0.0) << analysis;
        EXPECT_EQ(diagnosticCodes(kept), QStringList({"invalid-initial-quality junctions 3",
            "invalid-initial-quality junctions 4"})) << analysis;
    }
}

// Type none ignores its strength and its unknown pattern 99. A blank type is a fault only when a
// strength is given, so row 4 is reported and row 5 is not.
TEST(EpanetJsWaterQuality, Sources)
{
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("reservoirs", node_columns, {
        {qint64(1), sqlNull(), "Flow-Paced Booster", 1.2, sqlNull()},
        {qint64(2), sqlNull(), "MASS", 60.0, qint64(7)},
        {qint64(3), sqlNull(), "none", 5.0, qint64(99)},
        {qint64(4), sqlNull(), "  ", 5.0, sqlNull()},
        {qint64(5), sqlNull(), "  ", sqlNull(), sqlNull()},
        {qint64(6), sqlNull(), "Concen", sqlNull(), sqlNull()},
        {qint64(7), sqlNull(), "Concen", 1.0, qint64(0)},
        {qint64(8), sqlNull(), "Concen", 1.0, qint64(99)},
        {qint64(9), sqlNull(), "booster", 1.0, sqlNull()},
    })});
    const EpanetJsProjectConversionResult result = convertQuality(snapshot, unitsOf("l/s", "ug/L"), "chemical");
    EXPECT_EQ(diagnosticCodes(result), QStringList({"missing-quality-source-type reservoirs 4",
        "invalid-quality-source-strength reservoirs 6", "missing-quality-source-pattern-reference reservoirs 8",
        "unknown-quality-source-type reservoirs 9"}));
    const RecordList<HydraulicNodeReservoir>& reservoirs = result.network.reservoirs;
    EXPECT_EQ(reservoirs.at(0).qualitySource.type, HydraulicNodeQualitySourceType::FlowPacedBooster);
    // Strength is scaled from micrograms to milligrams: 1.2 * 0.001 = 0.0012.
    EXPECT_DOUBLE_EQ(reservoirs.at(0).qualitySource.chemicalConcentrationMgPerL, 0.0012);
    EXPECT_EQ(reservoirs.at(1).qualitySource.type, HydraulicNodeQualitySourceType::MassBooster);
    // A mass booster holds a mass per minute instead of a concentration, so 60 becomes 0.06 in its
    // own field and the concentration stays zero.
    EXPECT_DOUBLE_EQ(reservoirs.at(1).qualitySource.massFlowMgPerMin, 0.06);
    EXPECT_DOUBLE_EQ(reservoirs.at(1).qualitySource.chemicalConcentrationMgPerL, 0.0);
    EXPECT_EQ(reservoirs.at(1).qualitySource.patternUuid, result.idMap.uuidFor("patterns", 7));
    EXPECT_EQ(reservoirs.at(2).qualitySource.type, HydraulicNodeQualitySourceType::None);
    EXPECT_EQ(reservoirs.at(6).qualitySource.type, HydraulicNodeQualitySourceType::Concentration);
    // Pattern id 0 means no pattern: the source is kept, its pattern uuid is null and nothing is
    // reported.
    EXPECT_TRUE(reservoirs.at(6).qualitySource.patternUuid.isNull());
    // An unresolved pattern drops the whole source, rather than importing it with a constant
    // strength.
    EXPECT_EQ(reservoirs.at(7).qualitySource.type, HydraulicNodeQualitySourceType::None);
}

// A fault in one cell does not discard the others: tanks 1 and 2 keep their two-compartment model
// although the fraction is missing or above 1, and tank 4 keeps its fraction although the model is
// unknown. An empty model silently gives complete mixing.
TEST(EpanetJsWaterQuality, TankMixingAndBulkReaction)
{
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("tanks",
        {"id", "mixing_model", "mixing_fraction", "bulk_reaction_coeff"}, {
            {qint64(1), "2-Comp", sqlNull(), -0.5},
            {qint64(2), "2comp", 1.2, sqlNull()},
            {qint64(3), "last-in first-out", 0.0, "x"},
            {qint64(4), "stratified", 1.0, sqlNull()},
            {qint64(5), "", sqlNull(), sqlNull()},
        })});
    const EpanetJsProjectConversionResult result
        = convertQuality(snapshot, unitsOf("l/s", "ug/L"), "none", 1, 1, 2);
    EXPECT_EQ(diagnosticCodes(result), QStringList({"missing-tank-mixing-fraction tanks 1",
        "invalid-tank-mixing-fraction tanks 2", "invalid-tank-bulk-reaction tanks 3",
        "unknown-tank-mixing-model tanks 4"}));
    const RecordList<HydraulicNodeTank>& tanks = result.network.tanks;
    EXPECT_EQ(tanks.at(0).qualityMixingModel, HydraulicNodeTankMixingModel::TwoCompartment);
    EXPECT_TRUE(tanks.at(0).overrideBulkReaction);
    // At order 2 the coefficient is per concentration, so going from ug/L to mg/L divides by
    // 0.001: -0.5 becomes -500.
    EXPECT_DOUBLE_EQ(tanks.at(0).bulkReactionCoefficient, -500.0);
    EXPECT_DOUBLE_EQ(tanks.at(0).bulkReactionOrder, 2.0);
    EXPECT_EQ(tanks.at(1).qualityMixingModel, HydraulicNodeTankMixingModel::TwoCompartment);
    EXPECT_EQ(tanks.at(2).qualityMixingModel, HydraulicNodeTankMixingModel::LastInFirstOut);
    EXPECT_DOUBLE_EQ(tanks.at(2).qualityMixingFraction, 0.0);
    EXPECT_DOUBLE_EQ(tanks.at(3).qualityMixingFraction, 1.0);
    EXPECT_EQ(tanks.at(4).qualityMixingModel, HydraulicNodeTankMixingModel::CompleteMix);
}

// Pipe 1 has both coefficients, pipe 2 has an unreadable bulk one and pipe 3 has neither, which
// shows that bulk and wall are decided independently.
TEST(EpanetJsWaterQuality, PipeReactionsConvertByOrderAndUnits)
{
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("pipes",
        {"id", "bulk_reaction_coeff", "wall_reaction_coeff"}, {{qint64(1), -0.5, 0.5}, {qint64(2), "x", 0.5},
            {qint64(3), sqlNull(), sqlNull()}})});
    struct Case {
        const char* flow;
        const char* chemical;
        double bulkOrder;
        double wallOrder;
        double bulk;   // NaN: not converted
        double wall;
    };
    // Marks a coefficient that must not be converted. NaN never equals itself, so the checks below
    // use std::isnan instead of a comparison.
    const double no = std::nan("");
    // A first-order bulk coefficient has no concentration or length in it, so it passes unchanged
    // even with ppm or furlongs. A zero-order wall one is per area: 0.5 per square foot is 0.5 /
    // 0.09290304 = 5.38 per square metre. At first order it is a length, 0.5 ft = 0.1524 m. Bulk
    // order -1 scales like order 0: both give -0.5 * 0.001 = -0.0005.
    const QList<Case> cases = {
        {"gpm", "mg/L", 1, 0, -0.5, 5.381955208354861},
        {"GPM", "ppm", 1, 1, -0.5, 0.5 * 0.3048},
        {"l/s", "ug/L", 2, 1, -500, 0.5},
        {"l/s", "ug/L", 0, 0, -0.0005, 0.5 * 0.001},
        {"l/s", "ug/L", -1, 1, -0.0005, 0.5},
        {"l/s", "ppm", 2, 0, no, no},
        {"furlongs", "mg/L", 1, 1, -0.5, no},
    };
    for (const Case& c : cases) {
        const EpanetJsProjectConversionResult result =
            convertQuality(snapshot, unitsOf(c.flow, c.chemical), "chemical", c.bulkOrder, c.wallOrder);
        const HydraulicLinkPipe& pipe = result.network.pipes.at(0);
        const std::string name = std::string(c.flow) + " " + c.chemical;
        EXPECT_EQ(pipe.overrideBulkReaction, !std::isnan(c.bulk)) << name;
        EXPECT_EQ(pipe.overrideWallReaction, !std::isnan(c.wall)) << name;
        if (!std::isnan(c.bulk)) {
            EXPECT_DOUBLE_EQ(pipe.bulkReactionCoefficient, c.bulk) << name;
        }
        if (!std::isnan(c.wall)) {
            EXPECT_DOUBLE_EQ(pipe.wallReactionCoefficient, c.wall) << name;
        }
        // The order is copied even when the coefficient is refused, as in the case of ppm with
        // order 2, and pipe 3 gets its wall order without any coefficient.
        EXPECT_DOUBLE_EQ(pipe.bulkReactionOrder, c.bulkOrder) << name;
        EXPECT_DOUBLE_EQ(result.network.pipes.at(2).wallReactionOrder, c.wallOrder) << name;
        // The unreadable bulk cell of pipe 2 must not cost it the wall coefficient next to it.
        EXPECT_EQ(result.network.pipes.at(1).overrideWallReaction, !std::isnan(c.wall)) << name;
        EXPECT_FALSE(result.network.pipes.at(1).overrideBulkReaction) << name;
        EXPECT_FALSE(result.network.pipes.at(2).overrideBulkReaction) << name;
    }
    // Both units are unknown here, and each message names only those its conversion depends on:
    // the chemical unit for bulk, flow and chemical units for wall. Findings come pipe by pipe, so
    // pipe 2's unreadable cell is third.
    const EpanetJsProjectConversionResult refused
        = convertQuality(snapshot, unitsOf("furlongs", "ppm"), "chemical", 2, 0);
    EXPECT_EQ(refused.diagnostics.at(0).message,
        "ZARVO cannot convert epanet-js pipe id 1 bulk reaction coefficient "
        "for chemical unit 'ppm' and reaction order 2.");
    EXPECT_EQ(refused.diagnostics.at(1).message,
        "ZARVO cannot convert epanet-js pipe id 1 wall reaction coefficient "
        "for flow unit 'furlongs', chemical unit 'ppm', and reaction order 0.");
    EXPECT_EQ(refused.diagnostics.at(2).code, "invalid-pipe-bulk-reaction");
}

} // namespace
