/*
 * Drives curvePoints, importPatterns and importCurves with hand-built tables and compares the
 * resulting network lists and warnings. The two importer groups first build a snapshot, then
 * register its ids through registered, and only then call the importer, because the importer looks
 * up each row's uuid in the id map that registration fills. Warnings gathered in the result are
 * flattened to text lines by warningLines, so one list comparison covers their order, code, id and
 * wording. Bad rows are expected to be skipped one by one while their neighbours are still
 * imported.
 */
#include "import/epanet_js_patterns_curves.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using EpanetJsPatternsCurves::curvePoints;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;

const QUuid project_uuid("12345678-1234-5678-1234-567812345678");
using Points = QList<QPointF>;

EpanetJsProjectConversionResult registered(const EpanetJsProjectSnapshot& snapshot)
{
    // Importers are handed this result rather than an empty one, since a row whose id is absent
    // from the id map is not imported.
    return zarvo::test::registeredResult(snapshot, project_uuid);
}

QStringList warningLines(const EpanetJsProjectConversionResult& result)
{
    QStringList list;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics) {
        // EXPECT is used because ASSERT returns from the function without a value and so cannot
        // stand in one that returns a list.
        EXPECT_EQ(diagnostic.severity, EpanetJsConversionDiagnosticSeverity::Warning);
        // The message is filled in last, so a percent sign followed by a digit inside it is not
        // taken for a placeholder. A diagnostic without a source id prints -999, which no row here
        // uses.
        list.append(QString("%1 %2 %3: %4")
                        .arg(diagnostic.table, diagnostic.code)
                        .arg(diagnostic.sourceId.value_or(-999))
                        .arg(diagnostic.message));
    }
    return list;
}

TEST(EpanetJsCurvePoints, AcceptsEveryPointForm)
{
    const Points two = {{1, 2}, {3, 4.5}};
    EXPECT_EQ(curvePoints("[1, 2, 3, 4.5]"), two);
    // The third number, 99, is dropped: a pair array may be longer than two but not shorter.
    EXPECT_EQ(curvePoints("[[1, 2], [3, 4.5, 99]]"), two);
    EXPECT_EQ(curvePoints(R"([{"x": 1, "y": 2, "label": "a"}, {"x": 3, "y": 4.5}])"), two);
    EXPECT_EQ(curvePoints(R"([[1, 2], {"x": 3, "y": 4.5}])"), two);
    EXPECT_EQ(curvePoints(R"({"x": 1, "y": 2})"), Points({{1, 2}}));
    // Two parallel arrays are zipped by index: x 1 goes with y 2, and x 3 with y 4.5.
    EXPECT_EQ(curvePoints(R"({"x": [1, 3], "y": [2, 4.5]})"), two);
    // An empty list is a parsed result here, unlike nullopt; it is importCurves that turns an
    // empty curve away.
    EXPECT_EQ(curvePoints("[]"), Points());
    EXPECT_EQ(curvePoints(R"({"x": [], "y": []})"), Points());
}

TEST(EpanetJsCurvePoints, RejectsMalformedPoints)
{
    // One bad item rejects the whole text, so no partial curve comes back. The cases include an
    // odd count of flat numbers, numbers written as strings, arrays of unequal length, a bare
    // number mixed with pairs, and text cut off early.
    for (const char* text : {"[1, 2, 3]", R"([1, "2", 3, 4])", "[[1]]", R"({"x": [1, 2], "y": [3]})",
             R"({"x": 1})", R"({"x": "1", "y": 2})", R"([[1, 2], 3])", R"([null, [1, 2]])", "[[1, 2]",
             R"({"x": [1, "a"], "y": [3, 4]})", "", "12"}) {
        EXPECT_EQ(curvePoints(text), std::nullopt) << text;
    }
}

TEST(EpanetJsPatterns, ImportsValidMultipliersUnderTheirIds)
{
    const QStringList columns = {"id", "label", "multipliers"};
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("patterns", columns, {
        {qint64(1), " Day ", "[1, 0.5, 1.25]"},
        {qint64(2), "  ", "[2]"},
        {qint64(3), "blank", "  "},
        {qint64(4), "object", R"({"values": [1]})"},
        {qint64(5), "empty", "[]"},
        {qint64(6), "text", R"([1, "2"])"},
        {qint64(7), "missing", QVariant()},
        {"x", "no id", "[1]"},
    })});
    EpanetJsProjectConversionResult result = registered(snapshot);
    // Id 8 is registered under curves only. Ids are kept per table, so this must not make pattern
    // 8 look registered.
    result.idMap.registerId("curves", 8, nullptr);
    EpanetJsProjectSnapshot withUnregistered = snapshot;
    // The row is added after registration, so patterns has no uuid for 8. It is passed over
    // without a warning, as is the row whose id is the text "x".
    withUnregistered.tables["patterns"].rows.append({{"id", qint64(8)}, {"label", "not registered"},
        {"multipliers", "[1]"}});

    EpanetJsPatternsCurves::importPatterns(withUnregistered, result);

    const QList<HydraulicPatternTime>& patterns = result.network.timePatterns;
    ASSERT_EQ(patterns.size(), 2);
    EXPECT_EQ(patterns.at(0).id, "Day");
    EXPECT_EQ(patterns.at(0).uuid, result.idMap.uuidFor("patterns", 1));
    EXPECT_EQ(patterns.at(0).multipliers, QList<double>({1, 0.5, 1.25}));
    EXPECT_TRUE(patterns.at(0).description.isEmpty());
    // A label that is blank after trimming is replaced by the source id as text.
    EXPECT_EQ(patterns.at(1).id, "2");
    // Two wordings tell the failures apart. Text that does not yield an array (blank, an object,
    // null) is invalid JSON, ids 3, 4 and 7; an array that is empty or holds a non-number is
    // invalid or empty, ids 5 and 6.
    EXPECT_EQ(warningLines(result),
        QStringList({
            "patterns invalid-pattern-multipliers 3: epanet-js pattern id 3 has invalid multipliers JSON and was "
            "skipped.",
            "patterns invalid-pattern-multipliers 4: epanet-js pattern id 4 has invalid multipliers JSON and was "
            "skipped.",
            "patterns invalid-pattern-multipliers 5: epanet-js pattern id 5 contains invalid or empty multipliers "
            "and "
            "was skipped.",
            "patterns invalid-pattern-multipliers 6: epanet-js pattern id 6 contains invalid or empty multipliers "
            "and "
            "was skipped.",
            "patterns invalid-pattern-multipliers 7: epanet-js pattern id 7 has invalid multipliers JSON and was "
            "skipped.",
        }));
}

const QStringList curve_columns = {"id", "label", "type", "points"};

TEST(EpanetJsCurves, FilesCurvesByKindInCanonicalUnits)
{
    // Types are matched without regard to case or surrounding spaces, as " Pump " and "HEADLOSS"
    // show. An empty type and the unknown type "tank" both end up as generic curves.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("curves", curve_columns, {
        {qint64(1), "P1", " Pump ", "[[100, 50]]"},
        {qint64(2), "E1", "efficiency", "[[100, 75]]"},
        {qint64(3), "V1", "volume", "[[10, 100]]"},
        {qint64(4), "H1", "HEADLOSS", "[[100, 2]]"},
        {qint64(5), "C1", "valve", "[[50, 20]]"},
        {qint64(6), "", "", "[[7, 8]]"},
        {qint64(7), "G2", "tank", "[[7, 8]]"},
    })});
    EpanetJsProjectConversionResult result = registered(snapshot);
    EpanetJsPatternsCurves::importCurves(snapshot,
        {{"units", QJsonObject {{"flow", "gpm"}, {"head", "ft"}, {"headloss", "m"}, {"level", "m"},
                       {"volume", "ft3"}}}},
        result);

    const NetworkHydraulic& network = result.network;
    EXPECT_TRUE(result.diagnostics.isEmpty());
    ASSERT_EQ(network.curvesPumpHead.size(), 1);
    EXPECT_EQ(network.curvesPumpHead.at(0).id, "P1");
    EXPECT_EQ(network.curvesPumpHead.at(0).uuid, result.idMap.uuidFor("curves", 1));
    // 100 US gal/min and 50 ft of head.
    EXPECT_DOUBLE_EQ(network.curvesPumpHead.at(0).points.at(0).x, 22.712470704);
    // 50 ft * 0.3048 = 15.24 m. The flow above is 100 * 0.22712470704, giving cubic metres per
    // hour.
    EXPECT_DOUBLE_EQ(network.curvesPumpHead.at(0).points.at(0).y, 15.24);
    ASSERT_EQ(network.curvesPumpEfficiency.size(), 1);
    EXPECT_DOUBLE_EQ(network.curvesPumpEfficiency.at(0).points.at(0).x, 22.712470704);
    // Only the flow axis of an efficiency curve is converted; 75 stays 75.
    EXPECT_EQ(network.curvesPumpEfficiency.at(0).points.at(0).y, 75);
    ASSERT_EQ(network.curvesTankVolume.size(), 1);
    EXPECT_EQ(network.curvesTankVolume.at(0).points.at(0).x, 10);
    // The level axis is already in metres and stays 10, while 100 cubic feet * 0.028316846592
    // gives 2.8316846592 cubic metres.
    EXPECT_DOUBLE_EQ(network.curvesTankVolume.at(0).points.at(0).y, 2.8316846592000004);
    ASSERT_EQ(network.curvesValveHeadloss.size(), 1);
    EXPECT_EQ(network.curvesValveHeadloss.at(0).points.at(0).y, 2);
    ASSERT_EQ(network.curvesValveCharacteristic.size(), 1);
    // The valve curve keeps its x of 50 although the project flow unit is gpm, so this kind is not
    // scaled.
    EXPECT_EQ(network.curvesValveCharacteristic.at(0).points.at(0).x, 50);
    ASSERT_EQ(network.curvesGeneric.size(), 2);
    EXPECT_EQ(network.curvesGeneric.at(0).id, "6");
    EXPECT_EQ(network.curvesGeneric.at(1).points.at(0).y, 8);
}

TEST(EpanetJsCurves, SkipsCurvesWhoseUnitsOrPointsDoNotConvert)
{
    const EpanetJsProjectSnapshot snapshot = snapshotOf({snapshotTable("curves", curve_columns, {
        {qint64(1), "P1", "pump", "[[100, 50]]"},
        {qint64(2), "E1", "efficiency", "[[100, 75]]"},
        {qint64(3), "V1", "volume", "[[10, 100]]"},
        {qint64(4), "H1", "headloss", "[[100, 2]]"},
        {qint64(5), "G1", "generic", "[[1, 2]]"},
        {qint64(6), "C1", "valve", "[[1, 2]]"},
        {qint64(7), "X1", "pump", "[]"},
        {qint64(8), "X2", "pump", "[[1]]"},
    })});
    EpanetJsProjectConversionResult result = registered(snapshot);
    // The flow unit is unknown and the other units are absent. Generic and valve curves need no
    // unit and survive; the four kinds that do are refused.
    EpanetJsPatternsCurves::importCurves(snapshot, {{"units", QJsonObject {{"flow", "furlongs"}}}}, result);

    EXPECT_EQ(result.network.curvesGeneric.size(), 1);
    EXPECT_EQ(result.network.curvesValveCharacteristic.size(), 1);
    EXPECT_TRUE(result.network.curvesPumpHead.isEmpty());
    EXPECT_TRUE(result.network.curvesPumpEfficiency.isEmpty());
    EXPECT_TRUE(result.network.curvesTankVolume.isEmpty());
    EXPECT_TRUE(result.network.curvesValveHeadloss.isEmpty());
    // Curves 7 and 8 are pump curves under the same unknown flow unit, yet they report their
    // points: point data is judged before units, and one row gives one warning.
    EXPECT_EQ(warningLines(result),
        QStringList({
            "curves unsupported-curve-unit 1: epanet-js pump curve id 1 uses unsupported project units and was "
            "skipped.",
            "curves unsupported-curve-unit 2: epanet-js efficiency curve id 2 uses an unsupported flow unit and "
            "was "
            "skipped.",
            "curves unsupported-curve-unit 3: epanet-js volume curve id 3 uses unsupported project units and was "
            "skipped.",
            "curves unsupported-curve-unit 4: epanet-js headloss curve id 4 uses unsupported project units and "
            "was "
            "skipped.",
            "curves invalid-curve-points 7: epanet-js curve id 7 has invalid or empty point data and was skipped.",
            "curves invalid-curve-points 8: epanet-js curve id 8 has invalid or empty point data and was skipped.",
        }));
}

} // namespace
