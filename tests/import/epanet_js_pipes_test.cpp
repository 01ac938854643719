/*
 * Converts rows of a pipes table into network pipes and compares their units, status, geometry,
 * roughness source and diagnostics. Most tests go through convertPipes, which joins the rows to
 * two fixed junctions, registers all ids, sets the formula and materials, and then calls
 * importPipes; that order matters because the import reads all of these. pipeRow fills a plain row
 * with nulls, so a test names only the columns it is about. A bad value leaves its field at the
 * default and is reported, whereas a pipe whose own id or end nodes cannot be resolved is dropped
 * without a word.
 */
#include "import/epanet_js_pipes.h"

#include "import/epanet_js_geometry.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using zarvo::test::diagnosticCodes;
using zarvo::test::registeredResult;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;
using zarvo::test::sqlNull;

// pipeRow fills its values by position, so a column added or moved here must be added or moved
// there as well.
const QStringList pipe_columns = {"id", "label", "start_node_id", "end_node_id", "is_active", "material", "year",
    "length", "diameter", "roughness", "minor_loss", "initial_status", "coords"};

const EpanetJsTableSnapshot two_junctions
    = snapshotTable("junctions", {"id", "label"}, {{qint64(1), "A"}, {qint64(2), "B"}});

QJsonObject units(const QString& length = "ft")
{
    // No roughness unit is given, so a Darcy-Weisbach test has to supply settings of its own.
    return QJsonObject {{"units", QJsonObject {{"length", length}, {"diameter", "in"}, {"flow", "gpm"}}}};
}

// One pipe row from 1 to 2 with the given values over an otherwise plain row.
QVariantList pipeRow(qint64 id, const QMap<QString, QVariant>& values)
{
    // Thirteen values for thirteen columns: id, label, both ends, is_active as 1, then eight nulls
    // from material to coords.
    QVariantList row = {id, QString("P%1").arg(id), qint64(1), qint64(2), qint64(1), sqlNull(), sqlNull(),
        sqlNull(), sqlNull(), sqlNull(), sqlNull(), sqlNull(), sqlNull()};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[pipe_columns.indexOf(it.key())] = it.value();
    return row;
}

EpanetJsProjectConversionResult convertPipes(const QList<QVariantList>& rows,
    const QJsonObject& settings = units(),
    HydraulicHeadlossFormula formula = HydraulicHeadlossFormula::HazenWilliams,
    const QList<HydraulicPipeMaterial>& materials = {})
{
    const EpanetJsProjectSnapshot snapshot
        = snapshotOf({two_junctions, snapshotTable("pipes", pipe_columns, rows)});
    // Registration covers the junctions as well as the pipes, which lets node ids 1 and 2 be
    // resolved to uuids.
    EpanetJsProjectConversionResult result = registeredResult(snapshot);
    // Must be set before the import, because the formula decides which roughness field receives
    // the row's value.
    result.network.headlossFormula = formula;
    result.network.pipeMaterials = materials;
    EpanetJsPipes::importPipes(snapshot, settings, result);
    return result;
}

TEST(EpanetJsPipes, ConvertsValuesWithTheProjectUnits)
{
    const EpanetJsProjectConversionResult result = convertPipes({pipeRow(10,
        {{"year", qint64(1987)}, {"length", 100.0}, {"diameter", 12.0}, {"roughness", 120.0}, {"minor_loss", 0.5},
            {"initial_status", " Check_Valve "},
            {"coords", "[[10, 50], [10.001, 50], [10.001, 50.001], [10.002, 50.001]]"}})});
    ASSERT_TRUE(result.diagnostics.isEmpty()) << diagnosticCodes(result).join("; ").toStdString();
    ASSERT_EQ(result.network.pipes.size(), 1);
    const HydraulicLinkPipe& pipe = result.network.pipes.at(0);
    EXPECT_EQ(pipe.id, "P10");
    EXPECT_EQ(pipe.uuid, result.idMap.uuidFor("pipes", 10));
    EXPECT_EQ(pipe.node1Uuid, result.idMap.uuidFor("junctions", 1));
    EXPECT_EQ(pipe.node2Uuid, result.idMap.uuidFor("junctions", 2));
    // Only a year is stored in the source, so the date becomes the first of January.
    EXPECT_EQ(pipe.metadata.dateInstalled, QDate(1987, 1, 1));
    // 100 ft * 0.3048 = 30.48 m, and 12 in * 25.4 = 304.8 mm.
    EXPECT_DOUBLE_EQ(*pipe.measuredLengthM, 30.48);
    EXPECT_DOUBLE_EQ(pipe.diameterMm, 304.8);
    EXPECT_DOUBLE_EQ(pipe.roughnessHw, 120.0);
    // The fields of the two formulas not in use keep their defaults, 0.1 and 0.013.
    EXPECT_DOUBLE_EQ(pipe.roughnessDwMm, 0.1);
    EXPECT_DOUBLE_EQ(pipe.roughnessCm, 0.013);
    EXPECT_DOUBLE_EQ(pipe.minorLoss, 0.5);
    EXPECT_EQ(pipe.initialStatus, HydraulicLinkPipeInitialStatus::CheckValve);
    // Of the four coordinates, the first and last are the pipe's ends and only the two between
    // them become vertices.
    ASSERT_EQ(pipe.vertices.size(), 2);
    EXPECT_EQ(pipe.vertices.at(0).coordinate, (CoordinateWGS84 {10.001, 50, std::nullopt}));
    // lengthM is summed over all three legs, ends included. It is independent of the length
    // column, which went into measuredLengthM as 30.48.
    const double expected = EpanetJsGeometry::approximateDistanceMeters({10, 50, {}}, {10.001, 50, {}})
        + EpanetJsGeometry::approximateDistanceMeters({10.001, 50, {}}, {10.001, 50.001, {}})
        + EpanetJsGeometry::approximateDistanceMeters({10.001, 50.001, {}}, {10.002, 50.001, {}});
    EXPECT_DOUBLE_EQ(pipe.lengthM, expected);
    // A tenth of a thousandth of a degree of latitude is about 111 m.
    EXPECT_NEAR(pipe.lengthM, 2 * 71.5 + 111.2, 1.0);
}

TEST(EpanetJsPipes, BadValuesAreReportedInRowOrderAndThePipeKept)
{
    // The first row has a bad value in each checked field. The other two probe limits: year 9999
    // and length 0 are accepted, year 10000 is not, and a blank status is treated as none given.
    const EpanetJsProjectConversionResult result = convertPipes({
        pipeRow(1, {{"label", " "}, {"year", qint64(0)}, {"length", -1.0}, {"diameter", 0.0}, {"roughness", -3.0},
            {"minor_loss", -1.0}, {"initial_status", "shut"}, {"coords", "[[0, 0]]"}}),
        pipeRow(2, {{"year", qint64(9999)}, {"length", 0.0}, {"initial_status", "CLOSED"}}),
        pipeRow(3, {{"year", qint64(10000)}, {"initial_status", " "}}),
    });
    // Diagnostics come row by row, and within a row in a fixed field order. Row 2 adds none.
    EXPECT_EQ(diagnosticCodes(result),
        QStringList({"generated-entity-id pipes 1", "invalid-pipe-installation-year pipes 1",
            "unsupported-pipe-length pipes 1", "unsupported-pipe-diameter pipes 1",
            "invalid-pipe-roughness pipes 1", "invalid-pipe-minor-loss pipes 1", "unknown-pipe-status pipes 1",
            "invalid-pipe-coordinates pipes 1", "invalid-pipe-installation-year pipes 3"}));
    EXPECT_EQ(result.diagnostics.at(6).message, "epanet-js pipe id 1 has unknown initial_status 'shut'.");
    ASSERT_EQ(result.network.pipes.size(), 3);
    const HydraulicLinkPipe& bad = result.network.pipes.at(0);
    // A blank label is replaced by the table name and the source id, and this is reported.
    EXPECT_EQ(bad.id, "pipes-1");
    EXPECT_FALSE(bad.measuredLengthM.has_value());
    // Refused values leave the defaults in place: diameter 100, roughness 130, status open.
    EXPECT_DOUBLE_EQ(bad.diameterMm, 100.0);
    EXPECT_DOUBLE_EQ(bad.roughnessHw, 130.0);
    EXPECT_EQ(bad.initialStatus, HydraulicLinkPipeInitialStatus::Open);
    // A single coordinate does not make a line, so there is no geometry to measure.
    EXPECT_DOUBLE_EQ(bad.lengthM, 0.0);
    EXPECT_EQ(result.network.pipes.at(1).metadata.dateInstalled, QDate(9999, 1, 1));
    // A measured length of 0 is a present value, unlike the refused -1 of the first pipe, which
    // leaves the optional empty.
    EXPECT_EQ(result.network.pipes.at(1).measuredLengthM, 0.0);
    EXPECT_EQ(result.network.pipes.at(1).initialStatus, HydraulicLinkPipeInitialStatus::Closed);
    EXPECT_EQ(result.network.pipes.at(2).initialStatus, HydraulicLinkPipeInitialStatus::Open);

    // Only the length is set, so it alone needs a unit; the null diameter raises nothing.
    const EpanetJsProjectConversionResult noUnit = convertPipes({pipeRow(4, {{"length", 5.0}})}, units(""));
    ASSERT_EQ(noUnit.diagnostics.size(), 1);
    EXPECT_EQ(noUnit.diagnostics.at(0).message, "ZARVO cannot convert epanet-js pipe id 4 length with unit ''.");
}

TEST(EpanetJsPipes, UnplaceableRowsAreSkippedSilently)
{
    // Id 2 belongs to both a junction and a tank, so an end that refers to 2 names no single node
    // and pipe 6 is dropped. Pipe 8 starts and ends at node 1 and is still kept.
    const EpanetJsProjectSnapshot snapshot = snapshotOf({
        snapshotTable("junctions", {"id", "label"}, {{qint64(1), "A"}, {qint64(2), "B"}}),
        snapshotTable("tanks", {"id", "label"}, {{qint64(2), "T"}}),
        snapshotTable("pipes", {"id", "label", "start_node_id", "end_node_id"}, {
            {"abc", "text id", qint64(1), qint64(1)},
            {qint64(5), "null end", qint64(1), sqlNull()},
            {qint64(6), "ambiguous", qint64(2), qint64(1)},
            {qint64(7), "unregistered", qint64(1), qint64(1)},
            {qint64(8), "kept", qint64(1), qint64(1)},
        }),
    });
    // Registration passed 7 over, for example as a duplicate.
    EpanetJsProjectSnapshot registeredRows = snapshot;
    // Index 3 is the row with id 7. Only the copy used for registration loses it; the import still
    // meets the row and finds no uuid for it.
    registeredRows.tables["pipes"].rows.removeAt(3);
    EpanetJsProjectConversionResult result = registeredResult(registeredRows);
    EpanetJsPipes::importPipes(snapshot, units(), result);
    EXPECT_TRUE(result.diagnostics.isEmpty());
    ASSERT_EQ(result.network.pipes.size(), 1);
    EXPECT_EQ(result.network.pipes.at(0).id, "kept");
    // Without the is_active column every pipe is enabled.
    EXPECT_TRUE(result.network.pipes.at(0).metadata.enabled);
}

TEST(EpanetJsPipes, RoughnessFollowsTheFormulaOrTheMaterial)
{
    // An explicit roughness unit of mm is given, so 0.5 is stored unscaled.
    const QJsonObject dw {{"units", QJsonObject {{"roughness", "mm"}, {"flow", "l/s"}}}};
    const EpanetJsProjectConversionResult darcy =
        convertPipes({pipeRow(1, {{"roughness", 0.5}})}, dw, HydraulicHeadlossFormula::DarcyWeisbach);
    EXPECT_DOUBLE_EQ(darcy.network.pipes.at(0).roughnessDwMm, 0.5);
    EXPECT_DOUBLE_EQ(darcy.network.pipes.at(0).roughnessHw, 130.0);
    const EpanetJsProjectConversionResult manning =
        convertPipes({pipeRow(1, {{"roughness", 0.011}})}, units(), HydraulicHeadlossFormula::ChezyManning);
    EXPECT_DOUBLE_EQ(manning.network.pipes.at(0).roughnessCm, 0.011);

    const QUuid pvc("aaaaaaaa-0000-4000-8000-000000000001");
    // The two names differ only in case and share a lookup key, which shows which one wins: the
    // first in the list.
    const QList<HydraulicPipeMaterial> library = {{"PVC", pvc, {}, {}},
        {"pvc", QUuid("aaaaaaaa-0000-4000-8000-000000000002"), {}, {}}};
    const EpanetJsProjectConversionResult materials = convertPipes({
        pipeRow(1, {{"material", " pvc "}, {"year", qint64(2001)}}),
        pipeRow(2, {{"material", "PVC"}}),
        pipeRow(3, {{"material", "Steel"}}),
        pipeRow(4, {{"material", "Steel"}, {"roughness", 100.0}}),
        pipeRow(5, {{"material", "PVC"}, {"roughness", 100.0}}),
        pipeRow(6, {{"material", ""}}),
    }, units(), HydraulicHeadlossFormula::HazenWilliams, library);
    // Pipe 2 has a material but no year, so its age is unknown and it warns. Pipe 3 needs Steel
    // for its roughness and Steel is missing. Pipe 4 also names Steel but has a roughness of its
    // own, so nothing is reported.
    EXPECT_EQ(diagnosticCodes(materials), QStringList({"missing-pipe-material-age pipes 2",
        "missing-pipe-material-reference pipes 3"}));
    EXPECT_EQ(materials.diagnostics.at(1).message, "epanet-js pipe id 3 uses material 'Steel' for roughness, but "
                                                   "that material is not present in project.pipe_library.");
    const RecordList<HydraulicLinkPipe>& pipes = materials.network.pipes;
    EXPECT_EQ(pipes.at(0).materialUuid, pvc);
    EXPECT_EQ(pipes.at(0).roughnessMode, HydraulicPipeRoughnessMode::MaterialAndAge);
    // The missing year is only reported; the pipe still takes its roughness from the material.
    EXPECT_EQ(pipes.at(1).roughnessMode, HydraulicPipeRoughnessMode::MaterialAndAge);
    EXPECT_TRUE(pipes.at(2).materialUuid.isNull());
    EXPECT_TRUE(pipes.at(3).materialUuid.isNull());
    EXPECT_EQ(pipes.at(4).materialUuid, pvc);
    // An explicit roughness wins over the material's table, while the link to the material is
    // kept.
    EXPECT_EQ(pipes.at(4).roughnessMode, HydraulicPipeRoughnessMode::ExplicitValues);
    EXPECT_DOUBLE_EQ(pipes.at(4).roughnessHw, 100.0);
    // An empty material counts as none, so the pipe uses explicit values without a warning.
    EXPECT_EQ(pipes.at(5).roughnessMode, HydraulicPipeRoughnessMode::ExplicitValues);
}

TEST(EpanetJsPipes, IsActiveNullDisablesAndStatusTokensNormalise)
{
    QList<QVariantList> rows;
    // Case, spaces, hyphens and the underscore of the first test do not matter, and CV is accepted
    // as a short form of check valve.
    const QStringList statuses = {"CV", "check-valve", "c v", "open", "OPEN"};
    for (qint64 i = 0; i < statuses.size(); ++i)
        rows.append(
            pipeRow(i + 1, {{"initial_status", statuses.at(i)}, {"is_active", i == 0 ? sqlNull() : QVariant(1)}}));
    const EpanetJsProjectConversionResult result = convertPipes(rows);
    EXPECT_TRUE(result.diagnostics.isEmpty());
    // A null in is_active disables the pipe, whereas a table lacking the column leaves its pipes
    // enabled.
    EXPECT_FALSE(result.network.pipes.at(0).metadata.enabled);
    EXPECT_TRUE(result.network.pipes.at(1).metadata.enabled);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(result.network.pipes.at(i).initialStatus, HydraulicLinkPipeInitialStatus::CheckValve) << i;
    EXPECT_EQ(result.network.pipes.at(4).initialStatus, HydraulicLinkPipeInitialStatus::Open);
}

} // namespace
