/*
 * Feeds rows of the pumps and valves tables to EpanetJsPumpsValves and checks the network records
 * and diagnostics that result. convertPumps and convertValves build a snapshot, register its ids,
 * and place the curves and patterns in the network before they call the importer, since the kind
 * of a curve and its number of points decide the outcome. The row helpers start from a plain row,
 * so a test names only the cells it is about. Diagnostics are compared as full lists, which also
 * proves that the other rows raised none.
 */
#include "import/epanet_js_pumps_valves.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_units.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using zarvo::test::diagnosticCodes;
using zarvo::test::registeredResult;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using zarvo::test::sqlNull;

using Definition = HydraulicLinkPumpDefinitionType;
using Price = HydraulicLinkPumpEnergyPriceInputType;

// pumpRow writes the first four cells by position and finds the others by name, so id, label and
// the two node ids must stay in front.
const QStringList pump_columns = {"id", "label", "start_node_id", "end_node_id", "initial_status", "speed",
    "speed_pattern_id", "definition_type", "curve_id", "curve_points", "power", "efficiency_curve_id",
    "energy_price", "energy_price_pattern_id", "coords"};

// Values in the rows are in these units, while the network holds m³/h, m, mm and kW, so the
// expected numbers below are converted ones.
const QJsonObject us_units {{"units", QJsonObject {{"flow", "gpm"}, {"power", "hp"}, {"head", "ft"},
    {"pressure", "psi"}, {"diameter", "in"}}}};

// Cells not named in values are SQL NULL. The keys must be names from pump_columns, because
// indexOf gives -1 for another name and that is no valid position.
QVariantList pumpRow(qint64 id, const QMap<QString, QVariant>& values)
{
    QVariantList row(pump_columns.size(), sqlNull());
    row[0] = id;
    row[1] = QString("PU%1").arg(id);
    // Nodes 1 and 2 are the junctions that convertPumps puts into the snapshot, so the end nodes
    // of a pump always resolve.
    row[2] = qint64(1);
    row[3] = qint64(2);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[pump_columns.indexOf(it.key())] = it.value();
    return row;
}

struct PumpFixture {
    EpanetJsProjectSnapshot snapshot;
    EpanetJsProjectConversionResult result;
};

// Pattern 20, pump-head curves 30 (1 point), 31 (3 points), 32 (5 points),
// 33 (no points), efficiency curve 40; junctions 1 and 2.
PumpFixture convertPumps(const QList<QVariantList>& rows, const QJsonObject& settings = us_units,
    double globalPrice = 0.0)
{
    PumpFixture fixture;
    fixture.snapshot = snapshotOf({snapshotTable("junctions", {"id"}, {{qint64(1)}, {qint64(2)}}),
        snapshotTable("patterns", {"id"}, {{qint64(20)}}),
        snapshotTable("curves", {"id"}, {{qint64(30)}, {qint64(31)}, {qint64(32)}, {qint64(33)}, {qint64(40)}}),
        snapshotTable("pumps", pump_columns, rows)});
    EpanetJsProjectConversionResult& result = fixture.result;
    // Has to come before the curves and the pattern are added, because their uuids are looked up
    // in the id map of this result.
    result = registeredResult(fixture.snapshot);
    const auto uuid = [&](const char* table, qint64 id) { return result.idMap.uuidFor(table, id); };
    result.network.timePatterns.append({"pat", uuid("patterns", 20), {1.0}, {}});
    // Makes points with falling head, for three points (0, 10), (1, 9) and (2, 8). With 0 points
    // the curve exists and can be referenced, but has nothing in it.
    const auto headCurve = [&](qint64 id, int points) {
        HydraulicCurvePumpHead curve {QString::number(id), uuid("curves", id), {}, {}};
        for (int i = 0; i < points; ++i)
            curve.points.append({double(i), 10.0 - i});
        result.network.curvesPumpHead.append(curve);
    };
    headCurve(30, 1);
    headCurve(31, 3);
    headCurve(32, 5);
    headCurve(33, 0);
    // Curve 40 is in the same snapshot table and id map as the others but only in the efficiency
    // list, so a pump that takes it as head curve has a known id of the wrong kind.
    result.network.curvesPumpEfficiency.append({"eff", uuid("curves", 40), {{0, 75}}, {}});
    // Set before the import, which falls back to this price for pumps that have none of their own.
    result.network.energyGlobalPricePerKwh = globalPrice;
    EpanetJsPumpsValves::importPumps(fixture.snapshot, settings, result);
    return fixture;
}

TEST(EpanetJsPumps, PowerConvertsFromHorsepowerAndKilowatts)
{
    EXPECT_EQ(EpanetJsPumpsValves::powerToKw(10, "hp"), 7.456998715822703);
    // Spaces and case in a unit name do not matter, inside the name as well as around it.
    EXPECT_EQ(EpanetJsPumpsValves::powerToKw(10, " Horse Power "), 7.456998715822703);
    EXPECT_EQ(EpanetJsPumpsValves::powerToKw(10, "kW"), 10.0);
    // An unsupported or empty unit gives no value, so that the caller can report it instead of
    // storing an unconverted number.
    EXPECT_EQ(EpanetJsPumpsValves::powerToKw(10, "W"), std::nullopt);
    EXPECT_EQ(EpanetJsPumpsValves::powerToKw(10, ""), std::nullopt);

    // The pump also names the usable curve 30, yet its definition_type wins. The type is matched
    // without regard to case or underscore.
    const PumpFixture fixture = convertPumps({pumpRow(1, {{"definition_type", "Constant_Power"}, {"power", 10.0},
                                                  {"curve_id", qint64(30)}})});
    ASSERT_TRUE(fixture.result.diagnostics.isEmpty()) << diagnosticCodes(fixture.result).join("; ").toStdString();
    EXPECT_EQ(fixture.result.network.pumps.at(0).definitionType, Definition::ConstantPower);
    EXPECT_DOUBLE_EQ(fixture.result.network.pumps.at(0).constantPowerKw, 7.456998715822703);

    QJsonObject watts = us_units;
    // Replaces the whole units object, so flow and head have no unit either. That raises no
    // diagnostic, as this pump has no inline curve to convert; the only one is for the power.
    watts["units"] = QJsonObject {{"power", "W"}};
    const PumpFixture refused = convertPumps({pumpRow(1, {{"definition_type", "power"}, {"power", 10.0}})}, watts);
    ASSERT_EQ(refused.result.diagnostics.size(), 1);
    EXPECT_EQ(refused.result.diagnostics.at(0).message,
        "ZARVO cannot convert the constant power for epanet-js pump id 1 with unit 'W'.");
}

TEST(EpanetJsPumps, DefinitionPrecedenceAndCurveTypes)
{
    // Without a definition_type a library curve comes first, then inline points, then power: pump
    // 1 has all three and takes curve 30. A curve_id of 0 means no curve, so pump 5 goes on to its
    // points and pump 6 to its power. The number of points picks the type, with 1 and 3 having
    // types of their own, but pump 4 states Library Curve and keeps that in spite of its 3 points.
    const PumpFixture fixture = convertPumps({
        pumpRow(1, {{"curve_id", qint64(30)}, {"curve_points", "[[1, 2]]"}, {"power", 5.0}}),
        pumpRow(2, {{"curve_id", qint64(31)}}),
        pumpRow(3, {{"curve_id", qint64(32)}}),
        pumpRow(4, {{"curve_id", qint64(31)}, {"definition_type", "Library Curve"}}),
        pumpRow(5, {{"curve_id", qint64(0)}, {"curve_points", "[[100, 50], [200, 40]]"}, {"power", 5.0}}),
        pumpRow(6, {{"curve_id", qint64(0)}, {"power", 5.0}}),
        pumpRow(7, {{"curve_id", qint64(33)}}),
        pumpRow(8, {{"curve_id", qint64(40)}}),
        pumpRow(9, {}),
    });
    const EpanetJsProjectConversionResult& result = fixture.result;
    // Pump 8 gets two codes, because its efficiency curve is not found among the head curves and
    // so supplies no points either.
    EXPECT_EQ(diagnosticCodes(result),
        QStringList({"empty-pump-head-curve pumps 7", "missing-pump-head-curve-reference pumps 8",
            "empty-pump-head-curve pumps 8", "missing-pump-definition pumps 9"}));
    const RecordList<HydraulicLinkPump>& pumps = result.network.pumps;
    // The pumps with problems are still imported, so position and id differ by just one: at(4) is
    // pump 5.
    ASSERT_EQ(pumps.size(), 9);
    EXPECT_EQ(pumps.at(0).definitionType, Definition::OnePointCurve);
    EXPECT_EQ(pumps.at(0).headCurveUuid, result.idMap.uuidFor("curves", 30));
    EXPECT_EQ(pumps.at(1).definitionType, Definition::ThreePointCurve);
    EXPECT_EQ(pumps.at(2).definitionType, Definition::MultiPointCurve);
    EXPECT_EQ(pumps.at(3).definitionType, Definition::LibraryCurve);
    EXPECT_EQ(pumps.at(4).definitionType, Definition::MultiPointCurve);
    EXPECT_EQ(pumps.at(5).definitionType, Definition::ConstantPower);
    EXPECT_DOUBLE_EQ(pumps.at(5).constantPowerKw, 5 * 0.7456998715822702);
    // The reference is kept even though the curve is of the wrong kind and was reported.
    EXPECT_EQ(pumps.at(7).headCurveUuid, result.idMap.uuidFor("curves", 40));

    // The inline curve is a new pump-head curve in canonical units.
    ASSERT_EQ(result.network.curvesPumpHead.size(), 5);
    const HydraulicCurvePumpHead& curve = result.network.curvesPumpHead.constLast();
    EXPECT_EQ(curve.uuid, pumps.at(4).headCurveUuid);
    // The uuid is derived from the network's uuid and a path with the pump id, so the same input
    // gives the same curve uuid again.
    EXPECT_EQ(curve.uuid, EpanetJsConversionCommon::uuidV5(result.network.uuid, "epanet-js/pumps/5/head-curve"));
    EXPECT_EQ(curve.id, "PU5");
    // The first point, 100 gpm at 50 ft, becomes 100 * 0.003785411784 * 60 = 22.712 m³/h at 15.24
    // m.
    ASSERT_EQ(curve.points.size(), 2);
    // 1 US gallon is 3.785411784 L; 1 ft is 0.3048 m.
    EXPECT_DOUBLE_EQ(curve.points.at(0).x, 100 * 3.785411784e-3 * 60);
    EXPECT_DOUBLE_EQ(curve.points.at(0).y, 50 * 0.3048);
}

TEST(EpanetJsPumps, InlineCurveProblems)
{
    // A blank head unit counts as unsupported, although the flow unit is still given.
    QJsonObject noHead = us_units;
    noHead["units"] = QJsonObject {{"flow", "gpm"}, {"head", " "}};
    const PumpFixture fixture = convertPumps({pumpRow(1, {{"curve_points", "[[1, 2]]"}}),
        pumpRow(2, {{"curve_points", "[1, 2, 3]"}})}, noHead);
    // Pump 2 has a flat list instead of pairs and is reported for its points, not for the unit, so
    // the form of the points is judged first.
    EXPECT_EQ(diagnosticCodes(fixture.result), QStringList({"unsupported-pump-curve-unit pumps 1",
        "invalid-pump-curve-points pumps 2"}));
    // Only the four curves of convertPumps are there; a curve that cannot be converted is not
    // added half done.
    EXPECT_EQ(fixture.result.network.curvesPumpHead.size(), 4);
    EXPECT_TRUE(fixture.result.network.pumps.at(0).headCurveUuid.isNull());
}

TEST(EpanetJsPumps, StatusSpeedPatternsAndEfficiency)
{
    // Pump 1 has valid values throughout, and pump 2 has a wrong one in four cells. Pump 3 points
    // to pattern 21, which does not exist, while its efficiency curve id of -1 means no curve and
    // raises nothing.
    const PumpFixture fixture = convertPumps({
        pumpRow(1, {{"power", 1.0}, {"initial_status", "OPEN"}, {"speed", 0.8}, {"speed_pattern_id", qint64(20)},
            {"efficiency_curve_id", qint64(40)}, {"coords", "[[0, 0], [0.5, 0.5], [1, 1]]"}}),
        pumpRow(2, {{"power", 1.0}, {"initial_status", ""}, {"speed", -1.0}, {"speed_pattern_id", "x"},
            {"efficiency_curve_id", qint64(30)}, {"coords", "[[0, 0], [1, 1]]"}}),
        pumpRow(3, {{"power", 1.0}, {"initial_status", "Off"}, {"speed_pattern_id", qint64(21)},
            {"efficiency_curve_id", qint64(-1)}}),
    });
    const EpanetJsProjectConversionResult& result = fixture.result;
    // The order is by pump and then status, speed, pattern, efficiency. Pump 2 names curve 30,
    // which exists but is a head curve, so it counts as a missing efficiency curve.
    EXPECT_EQ(diagnosticCodes(result), QStringList({"unknown-pump-status pumps 2", "invalid-pump-speed pumps 2",
        "missing-pump-speed-pattern-reference pumps 2", "missing-pump-efficiency-curve-reference pumps 2",
        "missing-pump-speed-pattern-reference pumps 3"}));
    // An empty text is an unknown status, whereas a NULL status, as in the other tests, is
    // accepted without a diagnostic.
    EXPECT_EQ(result.diagnostics.at(0).message, "epanet-js pump id 2 has unknown initial_status ''.");
    // "x" cannot be an id at all and 21 is an id without a pattern: the code is the same, and only
    // the message tells them apart.
    EXPECT_EQ(result.diagnostics.at(2).message, "epanet-js pump id 2 has an invalid speed pattern reference.");
    EXPECT_EQ(result.diagnostics.at(4).message, "epanet-js pump id 3 references a missing speed pattern.");
    const RecordList<HydraulicLinkPump>& pumps = result.network.pumps;
    EXPECT_EQ(pumps.at(0).initialStatus, HydraulicLinkPumpInitialStatus::On);
    EXPECT_DOUBLE_EQ(pumps.at(0).initialSpeed, 0.8);
    EXPECT_EQ(pumps.at(0).speedPatternUuid, result.idMap.uuidFor("patterns", 20));
    EXPECT_EQ(pumps.at(0).efficiencyInputType, HydraulicLinkPumpEfficiencyInputType::Curve);
    // The coords include both end points, so three pairs leave one vertex, and the two pairs of
    // pump 2 leave none.
    EXPECT_EQ(pumps.at(0).vertices.size(), 1);
    // The refused speed of -1 is replaced by the normal speed 1.0.
    EXPECT_DOUBLE_EQ(pumps.at(1).initialSpeed, 1.0);
    EXPECT_EQ(pumps.at(1).efficiencyInputType, HydraulicLinkPumpEfficiencyInputType::Global);
    EXPECT_TRUE(pumps.at(1).vertices.isEmpty());
    EXPECT_EQ(pumps.at(2).initialStatus, HydraulicLinkPumpInitialStatus::Off);
}

TEST(EpanetJsPumps, EnergyPrice)
{
    // price and pattern are cell values and global is the network's price; the rest is what the
    // pump must hold afterwards.
    struct Case {
        const char* name;
        QVariant price;
        QVariant pattern;
        double global;
        Price type;
        double perKwh;
        bool withPattern;
        QStringList codes;
    };
    // A price of 0.0 and a NULL price differ: the zero falls back to the global price with a
    // diagnostic, the NULL falls back silently. A pattern needs a base price above zero, its own
    // 0.2 or the global 0.3, to take effect. A pattern that cannot be found costs the pump its own
    // price too: 0.2 with pattern 99 ends as Global with 0.0.
    const QList<Case> cases = {
        {"zero own price", 0.0, sqlNull(), 0.0, Price::Global, 0.0, false,
            {"zero-pump-energy-price-uses-global pumps 1"}},
        {"own price", 0.2, sqlNull(), 0.0, Price::Constant, 0.2, false, {}},
        {"own price and pattern", 0.2, qint64(20), 0.0, Price::Pattern, 0.2, true, {}},
        {"global price and pattern", sqlNull(), qint64(20), 0.3, Price::Pattern, 0.3, true, {}},
        {"no base price", sqlNull(), qint64(20), 0.0, Price::Global, 0.0, false,
            {"zero-effective-pump-energy-price pumps 1"}},
        // A pattern id of 0 or less is no pattern: the own price stays.
        {"own price and pattern 0", 0.2, qint64(0), 0.0, Price::Constant, 0.2, false, {}},
        {"zero own price and pattern -1", 0.0, qint64(-1), 0.0, Price::Global, 0.0, false,
            {"zero-pump-energy-price-uses-global pumps 1"}},
        {"negative price", -1.0, sqlNull(), 0.0, Price::Global, 0.0, false, {"invalid-pump-energy-price pumps 1"}},
        {"missing pattern", 0.2, qint64(99), 0.0, Price::Global, 0.0, false,
            {"missing-pump-energy-pattern-reference pumps 1"}},
        {"text pattern", 0.2, "abc", 0.0, Price::Global, 0.0, false,
            {"missing-pump-energy-pattern-reference pumps 1"}},
    };
    for (const Case& c : cases) {
        // The power of 1.0 gives the pump a valid definition, so that the list of codes holds
        // nothing but price problems.
        const PumpFixture fixture = convertPumps(
            {pumpRow(1, {{"power", 1.0}, {"energy_price", c.price}, {"energy_price_pattern_id", c.pattern}})},
            us_units, c.global);
        const HydraulicLinkPump& pump = fixture.result.network.pumps.at(0);
        EXPECT_EQ(diagnosticCodes(fixture.result), c.codes) << c.name;
        EXPECT_EQ(pump.energyPriceInputType, c.type) << c.name;
        EXPECT_DOUBLE_EQ(pump.energyPricePerKwh, c.perKwh) << c.name;
        EXPECT_EQ(pump.energyPricePatternUuid.isNull(), !c.withPattern) << c.name;
    }
}

// valveRow fills positions 0 to 5, 7 and 9 directly, so a column moved or inserted here changes
// what those numbers mean.
const QStringList valve_columns = {"id", "label", "start_node_id", "end_node_id", "valve_kind", "is_active",
    "initial_status", "diameter", "minor_loss", "setting", "curve_id", "target_node_id"};

// Starts from an active valve of 6 in with a setting of 10, valid unless its kind needs a curve.
// The kind is a QVariant so that a test can pass SQL NULL.
QVariantList valveRow(qint64 id, const QVariant& kind, const QMap<QString, QVariant>& values)
{
    QVariantList row(valve_columns.size(), sqlNull());
    row[0] = id;
    row[1] = QString("V%1").arg(id);
    row[2] = qint64(1);
    row[3] = qint64(2);
    row[4] = kind;
    row[5] = qint64(1);
    row[7] = 6.0;
    row[9] = 10.0;
    // Runs last, so values can replace the defaults above, also with sqlNull() to take a default
    // away.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[valve_columns.indexOf(it.key())] = it.value();
    return row;
}

// Headloss curve 50 and characteristic curve 51 over junctions 1 and 2.
EpanetJsProjectConversionResult convertValves(const QList<QVariantList>& rows)
{
    const EpanetJsProjectSnapshot snapshot
        = snapshotOf({snapshotTable("junctions", {"id"}, {{qint64(1)}, {qint64(2)}}),
            snapshotTable("curves", {"id"}, {{qint64(50)}, {qint64(51)}}),
            snapshotTable("valves", valve_columns, rows)});
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    // Needed before the import, because turning a pressure setting into metres of head depends on
    // the specific gravity.
    result.network.specificGravity = 1.0;
    // The two curves share one snapshot table but go to different lists, so a valve that names the
    // curve of the other kind can be told from one with a right reference.
    result.network.curvesValveHeadloss.append({"hl", result.idMap.uuidFor("curves", 50), {{0, 0}}, {}});
    result.network.curvesValveCharacteristic.append({"ch", result.idMap.uuidFor("curves", 51), {{0, 0}}, {}});
    EpanetJsPumpsValves::importValves(snapshot, us_units, result);
    return result;
}

TEST(EpanetJsValves, KindsSettingsAndCurves)
{
    // Kinds are matched by short or full name, whatever the case, spaces, hyphens or underscores.
    // Valve 2 targets node 2, its own end node, which is accepted; valve 12 targets node 1 and is
    // reported. Valve 5 has no setting and needs none, as its curve 50 says it all.
    const EpanetJsProjectConversionResult result = convertValves({
        valveRow(1, " Pressure Reducing Valve ", {{"setting", 50.0}, {"initial_status", "OPEN"}}),
        valveRow(2, "pressure-reducing_valve", {{"target_node_id", qint64(2)}}),
        valveRow(3, "FCV", {{"setting", 100.0}, {"curve_id", qint64(50)}}),
        valveRow(4, "tcv", {{"setting", 3.0}, {"minor_loss", 0.4}}),
        valveRow(5, "GPV", {{"setting", sqlNull()}, {"curve_id", qint64(50)}}),
        valveRow(6, "pcv", {{"setting", 40.0}, {"curve_id", qint64(51)}}),
        valveRow(7, "gpv", {}),
        valveRow(8, "GPV", {{"curve_id", qint64(51)}}),
        valveRow(9, "PCV", {{"curve_id", qint64(0)}}),
        valveRow(10, "butterfly", {}),
        valveRow(11, sqlNull(), {}),
        valveRow(12, "PSV", {{"target_node_id", qint64(1)}, {"diameter", sqlNull()}, {"setting", "x"}}),
    });
    // Valve 3 is an FCV, which has no use for a curve, so the reference is ignored with a code.
    // Valve 8 names the characteristic curve 51 where a headloss curve is required, and valve 9
    // has the id 0, which is no curve.
    EXPECT_EQ(diagnosticCodes(result),
        QStringList({"ignored-valve-curve-reference valves 3", "missing-gpv-curve-reference valves 7",
            "missing-gpv-curve-reference valves 8", "missing-pcv-curve-reference valves 9",
            "unknown-valve-type valves 10", "unknown-valve-type valves 11", "invalid-valve-diameter valves 12",
            "invalid-valve-setting valves 12", "unsupported-remote-prv-target valves 12"}));
    EXPECT_EQ(result.diagnostics.at(1).message, "epanet-js GPV id 7 has no headloss curve.");
    EXPECT_EQ(result.diagnostics.at(2).message, "epanet-js GPV id 8 references a missing or non-headloss curve.");
    EXPECT_EQ(result.diagnostics.at(4).message, "epanet-js valve id 10 has unsupported valve_kind 'butterfly'.");
    EXPECT_EQ(result.diagnostics.at(5).message, "epanet-js valve id 11 has unsupported valve_kind ''.");
    EXPECT_EQ(result.diagnostics.at(8).severity, EpanetJsConversionDiagnosticSeverity::Error);
    EXPECT_EQ(result.diagnostics.at(0).severity, EpanetJsConversionDiagnosticSeverity::Warning);

    const RecordList<HydraulicLinkValve>& valves = result.network.valves;
    // Valves 10 and 11 have no usable kind and are dropped, which leaves 10 of 12 rows. From there
    // on positions shift: at(9) is valve 12.
    ASSERT_EQ(valves.size(), 10);
    EXPECT_EQ(valves.at(0).valveType, HydraulicLinkValveType::PRV);
    EXPECT_EQ(valves.at(0).initialStatus, HydraulicLinkValveInitialStatus::Open);
    // The expected value comes from the project's own conversion, so the rough check that follows
    // guards against an error shared by both sides.
    EXPECT_DOUBLE_EQ(valves.at(0).settingPressureHeadM, *EpanetJsUnits::pressureToHeadM(50, "psi", 1.0));
    // 50 psi is about 35.2 m of water.
    EXPECT_NEAR(valves.at(0).settingPressureHeadM, 35.2, 0.1);
    // The default of 6 in is 6 * 25.4 = 152.4 mm.
    EXPECT_DOUBLE_EQ(valves.at(0).diameterMm, 152.4);
    EXPECT_EQ(valves.at(1).valveType, HydraulicLinkValveType::PRV);
    EXPECT_EQ(valves.at(2).valveType, HydraulicLinkValveType::FCV);
    EXPECT_DOUBLE_EQ(valves.at(2).settingFlowM3PerH, 100 * 3.785411784e-3 * 60);
    // For a TCV the setting is the loss coefficient, and the minor_loss column is kept beside it
    // as a separate value.
    EXPECT_DOUBLE_EQ(valves.at(3).settingLossCoefficient, 3.0);
    EXPECT_DOUBLE_EQ(valves.at(3).minorLoss, 0.4);
    EXPECT_EQ(valves.at(4).headLossCurveUuid, result.idMap.uuidFor("curves", 50));
    // The setting of a PCV is already a percentage, so 40 is taken over without conversion.
    EXPECT_DOUBLE_EQ(valves.at(5).settingPositionPercent, 40.0);
    EXPECT_EQ(valves.at(5).characteristicCurveUuid, result.idMap.uuidFor("curves", 51));
    EXPECT_EQ(valves.at(9).valveType, HydraulicLinkValveType::PSV);
    // A missing diameter is reported but does not drop the valve, which is kept with 0.
    EXPECT_DOUBLE_EQ(valves.at(9).diameterMm, 0.0);
}

} // namespace
