/*
 * Checks the import of junctions, reservoirs and tanks from a snapshot, along with junction
 * demands and emitter settings. A test builds tables, registers their ids in a result, runs
 * importNodes on that result and compares the network and diagnostics. Emitter settings are a
 * second step that updates junctions already in the network, so it has to follow importNodes.
 * Values with problems are reported while their node is still imported.
 */
#include "import/epanet_js_nodes.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <numbers>

namespace {

using zarvo::test::diagnosticCodes;
using zarvo::test::registeredResult;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using zarvo::test::sqlNull;

// Puts the parsed units under the "units" key. Malformed JSON does not fail here: Qt then yields
// an empty object, and the mistake shows up later as unit diagnostics.
QJsonObject settingsWithUnits(const char* unitsJson)
{
    return QJsonObject {{"units", QJsonDocument::fromJson(unitsJson).object()}};
}

const QJsonObject metric_units = settingsWithUnits(
    R"({"flow": "l/s", "elevation": "m", "head": "m", "initialLevel": "m", "minLevel": "m", "maxLevel": "m",
        "tankDiameter": "m", "minVolume": "m^3", "baseDemand": "l/s"})");

TEST(EpanetJsNodes, TankCylinderGivesAreaAndVolumeAtMaximumLevel)
{
    const QStringList columns = {"id", "label", "coord_x", "coord_y", "elevation", "initial_level", "min_level",
        "max_level", "diameter", "min_volume"};
    // The tanks differ in two values. T2 adds a minimum volume to T1, and T3 has that volume but a
    // diameter of 0.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("tanks", columns, {
        {qint64(1), "T1", 10.0, 50.0, 100.0, 2.0, 1.0, 5.0, 10.0, sqlNull()},
        {qint64(2), "T2", 10.0, 50.0, 100.0, 2.0, 1.0, 5.0, 10.0, 20.0},
        {qint64(3), "T3", 10.0, 50.0, 100.0, 2.0, 1.0, 5.0, 0.0, 20.0},
    })});
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    EpanetJsNodes::importNodes(snapshot, metric_units, result);

    // Streams the codes into the failure text, since the bare check would not say what was
    // reported.
    EXPECT_TRUE(result.diagnostics.isEmpty()) << diagnosticCodes(result).join("; ").toStdString();
    ASSERT_EQ(result.network.tanks.size(), 3);
    const HydraulicNodeTank& plain = result.network.tanks.at(0);
    // Diameter 10 gives pi / 4 * 100 = 78.54 m2.
    EXPECT_DOUBLE_EQ(plain.crossSectionAreaM2, 78.53981633974483);
    // With no minimum volume the cylinder is filled from the bottom: 78.54 * 5 = 392.70 m3.
    EXPECT_DOUBLE_EQ(plain.volumeAtMaximumLevelM3, 392.69908169872417);
    EXPECT_DOUBLE_EQ(plain.bottomElevationM, 100.0);
    EXPECT_DOUBLE_EQ(plain.waterLevelInitialM, 2.0);
    // A minimum volume replaces the part below the minimum level, so 20 + 78.54 * (5 - 1) = 334.16
    // m3.
    EXPECT_DOUBLE_EQ(result.network.tanks.at(1).volumeAtMaximumLevelM3, 334.1592653589793);
    // A zero diameter raises no diagnostic, and the volume becomes 0 as well: the minimum volume
    // of 20 is not used on its own.
    EXPECT_DOUBLE_EQ(result.network.tanks.at(2).crossSectionAreaM2, 0.0);
    EXPECT_DOUBLE_EQ(result.network.tanks.at(2).volumeAtMaximumLevelM3, 0.0);
}

TEST(EpanetJsNodes, RequiredValuesReferencesAndCoordinatesAreReportedAndTheNodeKept)
{
    // R1 sits exactly on the coordinate limits and is valid; R2 is 0.0001 degrees past them.
    // Pattern id 0 and curve id -1 mean no reference, so they are not reported, unlike the unknown
    // pattern 9999.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({
        snapshotTable("reservoirs", {"id", "label", "coord_x", "coord_y", "head", "head_pattern_id"}, {
            {qint64(1), "R1", 180.0, -90.0, sqlNull(), qint64(0)},
            {qint64(2), "R2", 180.0001, 0.0, 50.0, qint64(9999)},
        }),
        snapshotTable("tanks", {"id", "label", "coord_x", "coord_y", "elevation", "initial_level", "min_level",
                                   "max_level", "volume_curve_id", "overflow"}, {
            {qint64(3), "T", 1.0, 1.0, 5.0, 1.0, 0.0, "x", qint64(-1), qint64(1)},
        }),
    });
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    EpanetJsNodes::importNodes(snapshot, metric_units, result);

    EXPECT_EQ(diagnosticCodes(result), QStringList({"missing-node-value reservoirs 1",
        "invalid-node-coordinate reservoirs 2", "missing-reservoir-pattern-reference reservoirs 2",
        "unsupported-node-length tanks 3"}));
    // A null in a required field is reported as missing. Text that is not a number, as in the
    // tank's max_level, is reported as a failed conversion instead.
    EXPECT_EQ(result.diagnostics.at(0).message, "epanet-js reservoirs id 1 is missing required field 'head'.");
    EXPECT_EQ(result.diagnostics.at(3).message,
        "ZARVO cannot convert epanet-js tanks id 3 field 'max_level' with unit 'm'.");
    ASSERT_EQ(result.network.reservoirs.size(), 2);
    EXPECT_EQ(result.network.reservoirs.at(0).coordinate, (CoordinateWGS84 {180.0, -90.0, std::nullopt}));
    // An invalid coordinate is replaced by the default one, so neither the longitude nor the valid
    // latitude of R2 survives.
    EXPECT_EQ(result.network.reservoirs.at(1).coordinate, CoordinateWGS84());
    // A reference to an unknown pattern leaves the head constant, so no dangling uuid is used.
    EXPECT_EQ(result.network.reservoirs.at(1).headPatternMode, HydraulicTimePatternMode::Constant);
    ASSERT_EQ(result.network.tanks.size(), 1);
    EXPECT_EQ(result.network.tanks.at(0).geometryInputType, HydraulicNodeTankGeometryInputType::Cylindrical);
    EXPECT_TRUE(result.network.tanks.at(0).canOverflow);
}

TEST(EpanetJsNodes, IsActiveColumnDisablesZeroNullAndText)
{
    const QStringList columns = {"id", "label", "coord_x", "coord_y", "is_active"};
    // Any non-zero integer enables the junction, as 5 shows. Null, 0 and unreadable text disable
    // it, and none of them is checked for a diagnostic here.
    const EpanetJsProjectSnapshot withColumn = snapshotOf({snapshotTable("junctions", columns, {
        {qint64(1), "a", 0.0, 0.0, sqlNull()}, {qint64(2), "b", 0.0, 0.0, qint64(1)},
        {qint64(3), "c", 0.0, 0.0, qint64(5)}, {qint64(4), "d", 0.0, 0.0, qint64(0)},
        {qint64(5), "e", 0.0, 0.0, "yes"}})});
    EpanetJsProjectConversionResult result = registeredResult(withColumn);
    EpanetJsNodes::importNodes(withColumn, metric_units, result);
    QList<bool> enabled;
    for (const HydraulicNodeJunction& junction : result.network.junctions)
        enabled.append(junction.metadata.enabled);
    EXPECT_EQ(enabled, QList<bool>({false, true, true, false, false}));

    // An absent column is different from a null value: without the column the junction is enabled,
    // whereas a null in it disables the junction.
    const EpanetJsProjectSnapshot without = snapshotOf(
        {snapshotTable("junctions", {"id", "label", "coord_x", "coord_y"}, {{qint64(1), "a", 0.0, 0.0}})});
    EpanetJsProjectConversionResult plain = registeredResult(without);
    EpanetJsNodes::importNodes(without, metric_units, plain);
    ASSERT_EQ(plain.network.junctions.size(), 1);
    EXPECT_TRUE(plain.network.junctions.at(0).metadata.enabled);
}

TEST(EpanetJsNodes, JunctionDemandsSortByJunctionAndOrdinal)
{
    const QStringList junctionColumns = {"id", "label", "coord_x", "coord_y", "elevation"};
    // Junction 2 lists ordinal 3 before ordinal 1, with a row of junction 1 between them, so both
    // sort keys matter. The last rows name an unknown junction and no junction at all.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({
        snapshotTable(
            "junctions", junctionColumns, {{qint64(1), "J1", 0.0, 0.0, 1.0}, {qint64(2), "J2", 0.0, 0.0, 2.0}}),
        snapshotTable("junction_demands", {"junction_id", "ordinal", "base_demand", "pattern_id"},
            {
                {qint64(2), qint64(3), 3.0, sqlNull()},
                {qint64(1), qint64(2), 2.0, qint64(0)},
                {qint64(2), qint64(1), 1.0, qint64(77)},
                {qint64(9), qint64(1), 1.0, sqlNull()},
                {sqlNull(), qint64(1), 1.0, sqlNull()},
            }),
    });
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    EpanetJsNodes::importNodes(snapshot, metric_units, result);

    // The row with the null junction is last in the table but first in this list, so diagnostics
    // do not follow table order.
    EXPECT_EQ(diagnosticCodes(result),
        QStringList({"invalid-junction-demand-reference junction_demands -1",
            "missing-demand-pattern-reference junction_demands 2",
            "missing-junction-demand-reference junction_demands 9"}));
    ASSERT_EQ(result.network.junctions.size(), 2);
    // Pattern id 0 counts as no pattern, so this demand is kept without a diagnostic.
    ASSERT_EQ(result.network.junctions.at(0).demands.size(), 1);
    EXPECT_DOUBLE_EQ(result.network.junctions.at(0).demands.at(0).baseDemandM3PerH, 7.2);
    ASSERT_EQ(result.network.junctions.at(1).demands.size(), 2);
    // This is ordinal 1 with the unknown pattern 77: the reference is reported, but the demand of
    // 1 l/s stays as 3.6 m3/h. Ordinal 3 follows with 3 l/s, or 10.8.
    EXPECT_DOUBLE_EQ(result.network.junctions.at(1).demands.at(0).baseDemandM3PerH, 3.6);
    EXPECT_DOUBLE_EQ(result.network.junctions.at(1).demands.at(1).baseDemandM3PerH, 10.8);
}

TEST(EpanetJsNodes, EmitterExponentAndCoefficients)
{
    const QStringList columns = {"id", "label", "coord_x", "coord_y", "emitter_coefficient"};
    // One junction each for a positive, zero, negative and null coefficient. The negative one
    // alone is reported; zero and null are accepted.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("junctions", columns, {
        {qint64(1), "a", 0.0, 0.0, 2.0}, {qint64(2), "b", 0.0, 0.0, 0.0}, {qint64(3), "c", 0.0, 0.0, -1.0},
        {qint64(4), "d", 0.0, 0.0, sqlNull()}})});
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    EpanetJsNodes::importNodes(snapshot, metric_units, result);
    EpanetJsNodes::applyEmitterSettings(snapshot, metric_units, QJsonObject {{"emitterExponent", 0.5}}, result);

    EXPECT_EQ(diagnosticCodes(result), QStringList({"unsupported-emitter-coefficient-unit junctions 3"}));
    EXPECT_EQ(result.diagnostics.at(0).message,
        "ZARVO cannot convert epanet-js junction 3 emitter coefficient using flow unit 'l/s' and emitter exponent "
        "0.5.");
    // 2 (l/s) / m^0.5 is 7.2 m3/h per m^0.5.
    EXPECT_DOUBLE_EQ(result.network.junctions.at(0).emitterCoefficient, 7.2);
    EXPECT_DOUBLE_EQ(result.network.junctions.at(1).emitterCoefficient, 0.0);
    // Junction 4 has no coefficient and still receives the exponent, so the setting is applied to
    // junctions without an emitter too.
    EXPECT_DOUBLE_EQ(result.network.junctions.at(3).emitterPressureExponent, 0.5);

    // Starts from a new result, because the first one already carries converted coefficients and a
    // diagnostic.
    EpanetJsProjectConversionResult zero = registeredResult(snapshot);
    EpanetJsNodes::importNodes(snapshot, metric_units, zero);
    // A marker value that differs from the 0.5 used above, so that any write to the exponent would
    // be noticed.
    for (HydraulicNodeJunction& junction : zero.network.junctions)
        junction.emitterPressureExponent = 0.7;
    // An exponent of 0 is rejected before any junction is touched: the marker 0.7 remains, and the
    // coefficient of 2 from the table is not applied. The single diagnostic concerns the settings,
    // so junction 3's negative coefficient is not reported this time.
    EpanetJsNodes::applyEmitterSettings(snapshot, metric_units, QJsonObject {{"emitterExponent", 0}}, zero);
    EXPECT_EQ(diagnosticCodes(zero), QStringList({"invalid-emitter-exponent simulation_settings -1"}));
    EXPECT_DOUBLE_EQ(zero.network.junctions.at(0).emitterPressureExponent, 0.7);
    EXPECT_DOUBLE_EQ(zero.network.junctions.at(0).emitterCoefficient, 0.0);
}

} // namespace
