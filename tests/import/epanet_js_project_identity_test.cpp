/*
 * Checks how an epanet-js project gets its identity and how that identity turns into UUIDs for its
 * rows. The project UUID comes from the settings' uniqueId when that is usable, and otherwise from
 * a name-based UUID over a seed text built from the snapshot's contents. EpanetJsProjectIdMap is
 * bound to a project UUID and derives a row's UUID from its table and id. The tests compare with
 * literal UUIDs, seeds and messages, because a change to the seed format or the naming would give
 * the same project different UUIDs.
 */
#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_project_id_map.h"
#include "import/epanet_js_project_identity.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using EpanetJsConversionCommon::uuidV5;
using EpanetJsProjectIdentity::fallbackProjectIdentitySeed;
using EpanetJsProjectIdentity::projectSettingsObject;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;

using zarvo::test::testProjectUuid;

EpanetJsTableSnapshot projectTable(const QVariantList& settings)
{
    QList<QVariantList> rows;
    // Each value makes one row with a single cell, so an empty list gives a project table without
    // rows.
    for (const QVariant& value : settings)
        rows.append({value});
    return snapshotTable("project", {"settings"}, rows);
}

TEST(EpanetJsProjectIdentity, MakesRfc4122NameBasedUuids)
{
    // The name-based example published with the standard's DNS namespace.
    EXPECT_EQ(uuidV5(QUuid("6ba7b810-9dad-11d1-80b4-00c04fd430c8"), "python.org"),
        QUuid("886313e1-3b8a-5372-9b90-0c9aee199e5d"));
    // A row's name is its table, a slash and its id, with the minus sign kept for a negative id.
    // The id map test below expects the same two UUIDs, which ties the map to this naming.
    EXPECT_EQ(uuidV5(testProjectUuid, "junctions/17"), QUuid("ebc90999-5c71-5534-b671-8ba6ac4a7d24"));
    EXPECT_EQ(uuidV5(testProjectUuid, "valves/-4"), QUuid("d5e2cde1-a76e-5012-a867-b17cdb3009cc"));
    for (const QByteArray name : {"", "pipes/1", "epanet-js/pipe-materials/PVC"}) {
        // In the 8-4-4-4-12 text the third group starts at index 14 and the fourth at index 19.
        // Index 14 holds the version digit; index 19 holds the variant, whose top bits 10 allow
        // the digits 8, 9, a and b.
        const QString text = uuidV5(testProjectUuid, name).toString(QUuid::WithoutBraces);
        EXPECT_EQ(text.at(14), '5');
        EXPECT_TRUE(QString("89ab").contains(text.at(19)));
    }
    EXPECT_FALSE(EpanetJsProjectIdentity::zarvoEpanetJsNamespace().isNull());
    EXPECT_EQ(EpanetJsProjectIdentity::zarvoEpanetJsNamespace(), EpanetJsProjectIdentity::zarvoEpanetJsNamespace());
}

TEST(EpanetJsProjectIdentity, ReadsTheSettingsOfTheFirstProjectRowAsAnObject)
{
    const QJsonObject settings {{"name", "first"}};
    EXPECT_EQ(projectSettingsObject(snapshotOf({projectTable({R"({"name":"first"})", R"({"name":"second"})"})})),
        settings);
    // Settings that are no JSON object read as an empty one: an array, broken JSON, a null cell, a
    // table without rows and a snapshot without tables.
    EXPECT_EQ(projectSettingsObject(snapshotOf({projectTable({"[1, 2]"})})), QJsonObject());
    EXPECT_EQ(projectSettingsObject(snapshotOf({projectTable({"{broken"})})), QJsonObject());
    EXPECT_EQ(projectSettingsObject(snapshotOf({projectTable({QVariant()})})), QJsonObject());
    EXPECT_EQ(projectSettingsObject(snapshotOf({projectTable({})})), QJsonObject());
    EXPECT_EQ(projectSettingsObject(EpanetJsProjectSnapshot()), QJsonObject());
}

TEST(EpanetJsProjectIdentity, SeedsTheFallbackFromIdsAndLabelsInTextOrder)
{
    const EpanetJsProjectSnapshot snapshot = snapshotOf({
        snapshotTable("junctions", {"id", "label"}, {{qint64(2), "J2"}, {qint64(10), "J10"}}),
        snapshotTable("pipes", {"id", "label"}),
        snapshotTable("scenarios", {"id", "label"}, {{qint64(1), "not an entity table"}}),
    });
    // Ids sort as text, so 10 comes before 2. The empty pipes table still gets its line, the
    // scenarios table adds nothing, and without a project table there is no settings line.
    EXPECT_EQ(fallbackProjectIdentitySeed(snapshot),
        QByteArray("zarvo/epanet-js/project\njunctions=10:J10;2:J2;\npipes=\n"));

    // The order in which rows were stored is not part of a project's identity, so reversing them
    // in a copy must leave the seed alone.
    EpanetJsProjectSnapshot shuffled = snapshot;
    QList<EpanetJsRow>& rows = shuffled.tables["junctions"].rows;
    std::reverse(rows.begin(), rows.end());
    EXPECT_EQ(fallbackProjectIdentitySeed(shuffled), fallbackProjectIdentitySeed(snapshot));
}

TEST(EpanetJsProjectIdentity, SeedChangesWithLabelsIdsAndSettingsOnly)
{
    const EpanetJsProjectSnapshot base = snapshotOf({
        projectTable({"{not json"}),
        snapshotTable("tanks", {"id", "label", "elevation"},
            {{qint64(9), "T", 3.0}, {qint64(10), "b"}, {qint64(10), "a"}}),
    });
    // Settings that do not parse enter the seed as their raw text. The two rows with id 10 are
    // ordered by label, a before b, so even duplicate ids have a fixed order.
    EXPECT_EQ(fallbackProjectIdentitySeed(base),
        QByteArray("zarvo/epanet-js/project\nsettings={not json\ntanks=10:a;10:b;9:T;\n"));

    EpanetJsProjectSnapshot otherColumn = base;
    otherColumn.tables["tanks"].rows[0]["elevation"] = 4.0;
    EXPECT_EQ(fallbackProjectIdentitySeed(otherColumn), fallbackProjectIdentitySeed(base));

    EpanetJsProjectSnapshot otherLabel = base;
    // The added space counts as a change: labels go into the seed untrimmed.
    otherLabel.tables["tanks"].rows[0]["label"] = "T ";
    EXPECT_NE(fallbackProjectIdentitySeed(otherLabel), fallbackProjectIdentitySeed(base));

    EpanetJsProjectSnapshot otherId = base;
    otherId.tables["tanks"].rows[0]["id"] = qint64(8);
    EXPECT_NE(fallbackProjectIdentitySeed(otherId), fallbackProjectIdentitySeed(base));
}

TEST(EpanetJsProjectIdMap, RegistersEachRowOnceUnderItsNameBasedUuid)
{
    EpanetJsProjectIdMap map(testProjectUuid);
    QString error = "untouched";
    EXPECT_TRUE(map.registerId("junctions", 17, &error));
    EXPECT_TRUE(map.registerId("valves", -4, nullptr));
    // Success leaves the caller's error text as it was. The error pointer may be null, both here
    // and on a failure.
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(map.uuidFor("junctions", 17), QUuid("ebc90999-5c71-5534-b671-8ba6ac4a7d24"));
    EXPECT_EQ(map.uuidFor("valves", -4), QUuid("d5e2cde1-a76e-5012-a867-b17cdb3009cc"));

    // A second registration of the same table and id is refused and the first entry stays, so a
    // duplicate row is noticed instead of silently sharing a UUID.
    EXPECT_FALSE(map.registerId("junctions", 17, &error));
    EXPECT_EQ(error, "epanet-js table 'junctions' already contains id 17.");
    EXPECT_EQ(map.uuidFor("junctions", 17), QUuid("ebc90999-5c71-5534-b671-8ba6ac4a7d24"));

    EXPECT_FALSE(map.registerId("", 1, &error));
    EXPECT_EQ(error, "Cannot register an epanet-js id without a table name.");
    EXPECT_FALSE(map.registerId("", 1, nullptr));
    EXPECT_EQ(map.size(), 2);

    EpanetJsProjectIdMap unbound;
    EXPECT_FALSE(unbound.registerId("junctions", 1, &error));
    EXPECT_EQ(error, "Cannot register epanet-js ids without a project UUID.");
    EXPECT_EQ(unbound.size(), 0);
    EXPECT_TRUE(unbound.projectUuid().isNull());
}

TEST(EpanetJsProjectIdMap, ResolvesNodesAndLinksOnlyWhenOneTableHoldsTheId)
{
    EpanetJsProjectIdMap map(testProjectUuid);
    for (const auto& [table, id] : QList<std::pair<QString, qint64>> {
             {"tanks", 5}, {"junctions", 5}, {"reservoirs", 7}, {"junctions", 1}, {"pipes", 1}})
        ASSERT_TRUE(map.registerId(table, id, nullptr));

    // Id 5 is in two node tables, so nodeUuid gives null instead of picking one, while uuidFor
    // still tells them apart by table. Junctions is listed first although tanks was registered
    // first.
    EXPECT_EQ(map.nodeTablesForId(5), QList<QString>({"junctions", "tanks"}));
    EXPECT_TRUE(map.nodeUuid(5).isNull());
    EXPECT_NE(map.uuidFor("junctions", 5), map.uuidFor("tanks", 5));
    EXPECT_FALSE(map.uuidFor("tanks", 5).isNull());

    EXPECT_EQ(map.nodeUuid(7), map.uuidFor("reservoirs", 7));
    EXPECT_TRUE(map.linkUuid(7).isNull());
    EXPECT_TRUE(map.linkTablesForId(7).isEmpty());

    // Nodes and links are looked up separately, so id 1 in both junctions and pipes is not
    // ambiguous.
    EXPECT_EQ(map.nodeUuid(1), map.uuidFor("junctions", 1));
    EXPECT_EQ(map.linkUuid(1), map.uuidFor("pipes", 1));
    EXPECT_NE(map.nodeUuid(1), map.linkUuid(1));

    EXPECT_FALSE(map.contains("pumps", 1));
    EXPECT_TRUE(map.uuidFor("pumps", 1).isNull());
    EXPECT_EQ(map.size(), 5);
}

TEST(EpanetJsProjectIdentity, TakesTheProjectsOwnUniqueIdWhenItIsAUuid)
{
    const EpanetJsProjectSnapshot snapshot =
        snapshotOf({snapshotTable("junctions", {"id", "label"}, {{qint64(1), "J1"}})});
    for (const char* text : {"12345678-1234-5678-1234-567812345678", "{12345678-1234-5678-1234-567812345678}"}) {
        EpanetJsProjectConversionResult result;
        EXPECT_EQ(EpanetJsProjectIdentity::projectUuid(snapshot, {{"uniqueId", text}}, result), testProjectUuid);
        EXPECT_TRUE(result.diagnostics.isEmpty());
    }

    const QUuid derived = uuidV5(EpanetJsProjectIdentity::zarvoEpanetJsNamespace(),
        fallbackProjectIdentitySeed(snapshot));
    // All of these fall back to the derived UUID: no uniqueId, the null UUID, a number, a short
    // text, an unclosed brace, a leading space and a UUID without dashes.
    const QJsonObject unusable[] = {
        {},
        {{"uniqueId", "00000000-0000-0000-0000-000000000000"}},
        {{"uniqueId", 12345678}},
        {{"uniqueId", "1234"}},
        {{"uniqueId", "{12345678-1234-5678-1234-567812345678"}},
        {{"uniqueId", " 12345678-1234-5678-1234-567812345678"}},
        {{"uniqueId", "12345678123456781234567812345678"}},
    };
    for (const QJsonObject& settings : unusable) {
        // A fresh result for each case makes the single diagnostic belong to this call alone.
        EpanetJsProjectConversionResult result;
        EXPECT_EQ(EpanetJsProjectIdentity::projectUuid(snapshot, settings, result), derived);
        ASSERT_EQ(result.diagnostics.size(), 1);
        const EpanetJsConversionDiagnostic& warning = result.diagnostics.at(0);
        EXPECT_EQ(warning.code, "generated-project-uuid");
        EXPECT_EQ(warning.severity, EpanetJsConversionDiagnosticSeverity::Warning);
        EXPECT_EQ(warning.message, "The epanet-js project has no valid settings.uniqueId; ZARVO generated a "
                                   "deterministic project UUID from the project contents.");
        // The warning concerns the project as a whole, so it names neither a table nor a source
        // id.
        EXPECT_TRUE(warning.table.isEmpty());
        EXPECT_EQ(warning.sourceId, std::nullopt);
    }
}

} // namespace
