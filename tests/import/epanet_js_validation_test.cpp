/*
 * Checks the findings reported before and around the conversion of an epanet-js project: bad or
 * repeated ids, link ends that do not resolve, projections that cannot be imported, and labels
 * EPANET cannot take. Each test builds a small in-memory snapshot or settings object, runs the
 * checks on a result, and reads the diagnostics the checks appended to it. The id and reference
 * checks share the id map in that result, so they run in a fixed sequence through one helper.
 * Diagnostics are compared by position, which makes their order and their exact wording part of
 * what is tested.
 */
#include "import/epanet_js_validation.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using zarvo::test::sqlNull;
using Severity = EpanetJsConversionDiagnosticSeverity;

using zarvo::test::testProjectUuid;
// Cells of a row are matched to these names by position, so the rows below give the link id, then
// the start node, then the end node.
const QStringList link_columns = {"id", "start_node_id", "end_node_id"};

// Holds no severity, because expectDiagnostics requires Error for every entry; tests that expect
// warnings compare their diagnostics themselves.
struct Expected {
    QString code;
    QString message;
    QString table;
    std::optional<qint64> sourceId;
};

void expectDiagnostics(const EpanetJsProjectConversionResult& result, const QList<Expected>& expected)
{
    // The sizes must agree before the loop, which indexes both lists with the same position.
    ASSERT_EQ(result.diagnostics.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const EpanetJsConversionDiagnostic& diagnostic = result.diagnostics.at(i);
        EXPECT_EQ(diagnostic.severity, Severity::Error);
        EXPECT_EQ(diagnostic.code, expected.at(i).code);
        EXPECT_EQ(diagnostic.message, expected.at(i).message);
        EXPECT_EQ(diagnostic.table, expected.at(i).table);
        EXPECT_EQ(diagnostic.sourceId, expected.at(i).sourceId);
    }
}

// Ids registered and references checked the way a conversion starts.
EpanetJsProjectConversionResult validated(const EpanetJsProjectSnapshot& snapshot)
{
    // The id map is set up from the project uuid before ids are registered in it. The order of the
    // three checks is also the order of their findings: id problems come first, then ids shared
    // between tables, then link ends.
    EpanetJsProjectConversionResult result;
    result.idMap = EpanetJsProjectIdMap(testProjectUuid);
    EpanetJsValidation::registerEntityIds(snapshot, result);
    EpanetJsValidation::validateReferenceDomains(snapshot, result);
    EpanetJsValidation::validateLinkEndpointReferences(snapshot, result);
    return result;
}

// An id held as the text "3" counts as an integer and can be the end of a pipe. Three junctions,
// two pipes and one zone make the six entries; the scenario is not registered, and that raises no
// diagnostic.
TEST(EpanetJsValidation, RegistersEveryValidIdOfTheEntityTables)
{
    const EpanetJsProjectConversionResult result = validated(snapshotOf({
        snapshotTable("junctions", {"id"}, {{qint64(1)}, {qint64(2)}, {"3"}}),
        snapshotTable("pipes", link_columns, {{qint64(1), qint64(1), qint64(2)}, {qint64(2), qint64(2), qint64(3)}}),
        snapshotTable("zones", {"id"}, {{qint64(1)}}),
        snapshotTable("scenarios", {"id"}, {{qint64(1)}}),
    }));
    expectDiagnostics(result, {});
    EXPECT_EQ(result.idMap.size(), 6);
    EXPECT_TRUE(result.idMap.contains("junctions", 3));
    EXPECT_TRUE(result.idMap.contains("zones", 1));
    EXPECT_FALSE(result.idMap.contains("scenarios", 1));
}

// One faulty table must not stop the others from being checked. Of all the rows only reservoir 4
// and the first pipe 7 are registered, hence a map of size 2.
TEST(EpanetJsValidation, ReportsIdsThatCannotBeRegistered)
{
    // The junctions have no id column, so no node 1 exists and the first pipe's end is missing.
    // The valve's own id is unusable, yet its ends are still checked; with no id to name, the
    // message prints a question mark and the diagnostic has no source id.
    const EpanetJsProjectConversionResult result = validated(snapshotOf({
        snapshotTable("junctions", {"label"}, {{"J1"}}),
        snapshotTable("reservoirs", {"id"}, {{qint64(4)}}),
        snapshotTable("pipes", link_columns,
            {{qint64(7), qint64(4), qint64(1)}, {qint64(7), qint64(4), qint64(4)}}),
        snapshotTable("valves", link_columns, {{"V-1", qint64(4), sqlNull()}}),
    }));
    expectDiagnostics(result, {
        {"missing-id-column", "epanet-js table 'junctions' has no id column.", "junctions", std::nullopt},
        {"duplicate-source-id", "epanet-js table 'pipes' contains duplicate id 7.", "pipes", 7},
        {"invalid-source-id", "epanet-js table 'valves' contains a row with a non-integer id.", "valves",
            std::nullopt},
        {"missing-node-reference", "epanet-js pipes id 7 references missing node id 1 through end_node_id.",
            "pipes", 7},
        {"invalid-node-reference", "epanet-js valves id ? has a non-integer end_node_id.", "valves",
            std::nullopt},
    });
    EXPECT_EQ(result.idMap.size(), 2);
    EXPECT_FALSE(result.idMap.contains("junctions", 1));
}

// Node tables and link tables are separate domains: pipe 5 does not clash with node 5, but pipe 3
// clashes with pump 3. An id repeated inside one table is a duplicate, and becomes ambiguous only
// when a second table of the same domain holds it as well.
TEST(EpanetJsValidation, ReportsAmbiguousIdsOncePerIdAndEachAmbiguousReference)
{
    const EpanetJsProjectConversionResult result = validated(snapshotOf({
        snapshotTable("junctions", {"id"}, {{qint64(5)}, {qint64(9)}, {qint64(5)}}),
        snapshotTable("tanks", {"id"}, {{qint64(5)}, {qint64(1)}}),
        snapshotTable("reservoirs", {"id"}, {{qint64(1)}}),
        snapshotTable("pipes", link_columns, {{qint64(5), qint64(9), qint64(5)}, {qint64(3), qint64(5), qint64(9)}}),
        snapshotTable("pumps", link_columns, {{qint64(3), sqlNull(), qint64(1)}}),
    }));
    // Ambiguous ids are listed in ascending order, 1 before 5, although the snapshot meets 5
    // first. Table names are sorted too, and the first of them becomes the table of the
    // diagnostic, so node 1 is filed under reservoirs. After that, each link end pointing at such
    // a node gets its own finding.
    expectDiagnostics(result, {
        {"duplicate-source-id", "epanet-js table 'junctions' contains duplicate id 5.", "junctions", 5},
        {"ambiguous-node-id", "epanet-js node id 1 occurs in multiple tables: reservoirs, tanks.", "reservoirs", 1},
        {"ambiguous-node-id", "epanet-js node id 5 occurs in multiple tables: junctions, tanks.", "junctions", 5},
        {"ambiguous-link-id", "epanet-js link id 3 occurs in multiple tables: pipes, pumps.", "pipes", 3},
        {"ambiguous-node-reference", "epanet-js node id 5 occurs in multiple node tables: junctions, tanks.",
            "pipes", 5},
        {"ambiguous-node-reference", "epanet-js node id 5 occurs in multiple node tables: junctions, tanks.",
            "pipes", 3},
        {"invalid-node-reference", "epanet-js pumps id 3 has a non-integer start_node_id.", "pumps", 3},
        {"ambiguous-node-reference", "epanet-js node id 1 occurs in multiple node tables: reservoirs, tanks.",
            "pumps", 3},
    });
}

// The missing column is a fault of the table, not of its rows: two pipes give one finding, and so
// does the valves table that lacks both columns. The finding therefore carries no source id.
TEST(EpanetJsValidation, ReportsALinkTableWithoutBothEndColumnsOnce)
{
    const EpanetJsProjectConversionResult result = validated(snapshotOf({
        snapshotTable("junctions", {"id"}, {{qint64(1)}}),
        snapshotTable("pipes", {"id", "start_node_id"}, {{qint64(1), qint64(1)}, {qint64(2), qint64(1)}}),
        snapshotTable("valves", {"id"}, {{qint64(3)}}),
    }));
    expectDiagnostics(result, {
        {"missing-endpoint-column", "epanet-js table 'pipes' is missing start_node_id or end_node_id.", "pipes",
            std::nullopt},
        {"missing-endpoint-column", "epanet-js table 'valves' is missing start_node_id or end_node_id.", "valves",
            std::nullopt},
    });
}

// One settings object and the single finding it should give. Where code is empty the severity is
// not read, so the Warning in those rows is only a filler.
struct ProjectionCase {
    const char* name;
    QJsonObject settings;
    QString code;   // empty: accepted silently
    Severity severity;
};

// A projection that is absent, null or an empty object only warns, while a number or an array is
// an error because it is neither text nor an object. Local-grid names are matched as whole words
// after trimming and regardless of case, so " x-y " is refused and "xy2" passes. In an object
// either type or id can name the grid: type "crs" does not rescue id "NONE".
TEST(EpanetJsValidation, DecidesWhetherCoordinatesAreLongitudeLatitude)
{
    const ProjectionCase cases[] = {
        {"absent", {}, "missing-project-projection", Severity::Warning},
        {"null", {{"projection", QJsonValue::Null}}, "missing-project-projection", Severity::Warning},
        {"empty object", {{"projection", QJsonObject()}}, "empty-project-projection", Severity::Warning},
        {"number", {{"projection", 4326}}, "invalid-project-projection", Severity::Error},
        {"array", {{"projection", QJsonArray {"EPSG:4326"}}}, "invalid-project-projection", Severity::Error},
        {"EPSG text", {{"projection", "EPSG:4326"}}, {}, Severity::Warning},
        {"xy-grid text", {{"projection", "xy-grid"}}, "unsupported-local-grid-projection", Severity::Error},
        {"x-y text", {{"projection", " x-y "}}, "unsupported-local-grid-projection", Severity::Error},
        {"xy2 text", {{"projection", "xy2"}}, {}, Severity::Warning},
        {"Local Grid type", {{"projection", QJsonObject {{"type", "Local Grid"}}}},
            "unsupported-local-grid-projection", Severity::Error},
        {"Local_Grid id", {{"projection", QJsonObject {{"id", "Local_Grid"}}}},
            "unsupported-local-grid-projection", Severity::Error},
        {"NONE id", {{"projection", QJsonObject {{"type", "crs"}, {"id", "NONE"}}}},
            "unsupported-local-grid-projection", Severity::Error},
        {"numeric id", {{"projection", QJsonObject {{"id", 0}}}}, {}, Severity::Warning},
        {"neither type nor id", {{"projection", QJsonObject {{"wkt", "GEOGCS[...]"}}}}, {}, Severity::Warning},
    };
    for (const ProjectionCase& projection : cases) {
        SCOPED_TRACE(projection.name);
        EpanetJsProjectConversionResult result;
        EpanetJsValidation::validateProjectCoordinateStorage(projection.settings, result);
        // Also proves that there is no second finding, and keeps constFirst below from being
        // called on an empty list.
        ASSERT_EQ(result.diagnostics.size(), projection.code.isEmpty() ? 0 : 1);
        if (projection.code.isEmpty())
            continue;
        const EpanetJsConversionDiagnostic& diagnostic = result.diagnostics.constFirst();
        EXPECT_EQ(diagnostic.code, projection.code);
        EXPECT_EQ(diagnostic.severity, projection.severity);
        // A projection belongs to the whole project, so the finding points at no table and no row.
        EXPECT_TRUE(diagnostic.table.isEmpty());
        EXPECT_EQ(diagnostic.sourceId, std::nullopt);
        EXPECT_FALSE(diagnostic.message.isEmpty());
    }
}

// The cases sit on the edges of the rule. Blanks around a label are tolerated, as in "  J2  ", but
// one inside it is not. A null or empty label gives no warning, and 31 characters pass where 32 do
// not; the limit is worded in bytes, which equals characters for these plain letters.
TEST(EpanetJsValidation, WarnsForEachLabelTheEngineCannotTakeAsAnId)
{
    EpanetJsProjectConversionResult result;
    EpanetJsValidation::warnUnusableEngineLabels(snapshotOf({
        snapshotTable("junctions", {"id", "label"},
            {{qint64(1), "Main Street 1"}, {qint64(2), "  J2  "}, {qint64(3), sqlNull()}, {qint64(4), ""}}),
        snapshotTable("pipes", {"id", "label"}, {{qint64(5), "P;5"}, {qint64(6), QString(31, 'P')}}),
        snapshotTable("patterns", {"id", "label"}, {{qint64(7), QString(32, 'D')}}),
        snapshotTable("curves", {"id", "label"}, {{qint64(8), "\"C8"}}),
        snapshotTable("valves", {"id", "label"}, {{qint64(9), "V\t9"}}),
        // Customer points never become engine entities.
        snapshotTable("customer_points", {"id", "label"}, {{qint64(10), "Point 10"}}),
    }), result);
    const QString tail = QStringLiteral(". Rename it before running or exporting the network.");
    // Findings come in the order junctions, pipes, valves, patterns, curves, which is not the
    // order of the tables in the snapshot: there the valves follow the curves.
    const QList<std::pair<QString, QString>> expected = {
        {"junctions", "epanet-js junctions id 1 is labelled 'Main Street 1', which EPANET cannot take as an ID: "
                      "it contains a blank" + tail},
        {"pipes", "epanet-js pipes id 5 is labelled 'P;5', which EPANET cannot take as an ID: it contains a ';'"
                      + tail},
        {"valves", "epanet-js valves id 9 is labelled 'V\t9', which EPANET cannot take as an ID: it contains a "
                   "control character such as a tab or a line break" + tail},
        {"patterns", "epanet-js patterns id 7 is labelled '" + QString(32, 'D')
                         + "', which EPANET cannot take as an ID: it is longer than 31 bytes" + tail},
        {"curves", "epanet-js curves id 8 is labelled '\"C8', which EPANET cannot take as an ID: it begins "
                   "with '\"'" + tail},
    };
    ASSERT_EQ(result.diagnostics.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const EpanetJsConversionDiagnostic& diagnostic = result.diagnostics.at(i);
        // An unusable label is only a warning, so it does not count as an error of the conversion.
        EXPECT_EQ(diagnostic.severity, Severity::Warning);
        EXPECT_EQ(diagnostic.code, "unusable-engine-id");
        EXPECT_EQ(diagnostic.table, expected.at(i).first);
        EXPECT_EQ(diagnostic.message, expected.at(i).second);
    }
    EXPECT_EQ(result.diagnostics.at(0).sourceId, 1);
}

// With a single error the summary is that error's message and nothing more, so this pins the exact
// text. The word "cartesian" is one more name of a local grid that the table of cases does not
// hold.
TEST(EpanetJsValidation, WordsTheLocalGridRefusalForTheUser)
{
    EpanetJsProjectConversionResult result;
    EpanetJsValidation::validateProjectCoordinateStorage({{"projection", "cartesian"}}, result);
    EXPECT_EQ(result.errorSummary(),
        "The epanet-js project uses a non-georeferenced X-Y grid. ZARVO does not yet import local-grid "
        ".ejsdb geometry because mapping those coordinates into WGS84 would require inventing a "
        "geographic location.");
}

} // namespace
