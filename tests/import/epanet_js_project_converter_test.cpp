/*
 * Runs whole snapshots through EpanetJsProjectConverter::convert and inspects what only shows once
 * the steps work together: completed units, project identity, the order of diagnostics and the
 * final success flag. Each snapshot starts from projectWith, which holds one valid junction so
 * that a conversion can succeed, and tests then add or remove tables. The helpers codesInOrder and
 * messagesOf read the diagnostics, the first for order and the second for the wording under one
 * code. Errors do not stop the later steps; they decide success at the end.
 */
#include "import/epanet_js_project_converter.h"

#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_project_identity.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;

// This is a bare member without outer braces, meant to be spliced into the settings object by
// projectWith.
const QString projection = R"("projection": {"type": "wgs84", "id": "EPSG:4326"})";

// A project of one junction with the given settings members.
EpanetJsProjectSnapshot projectWith(const QString& settingsMembers, const QString& simulationData = "{}")
{
    // The comma is added only when there are further members, since a trailing one would make the
    // settings invalid JSON. Callers pass members without the enclosing braces.
    const QString settings = "{" + projection + (settingsMembers.isEmpty() ? "" : ", " + settingsMembers) + "}";
    return snapshotOf({snapshotTable("project", {"id", "settings"}, {{qint64(1), settings}}),
        snapshotTable("simulation_settings", {"id", "data"}, {{qint64(1), simulationData}}),
        snapshotTable("junctions", {"id", "label", "coord_x", "coord_y"}, {{qint64(1), "J", 0.0, 0.0}})});
}

QStringList codesInOrder(const EpanetJsProjectConversionResult& result)
{
    QStringList list;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics)
        list.append(diagnostic.code);
    return list;
}

QStringList messagesOf(const EpanetJsProjectConversionResult& result, const QString& code)
{
    QStringList list;
    // Filtering by code keeps these tests from depending on unrelated diagnostics, such as the one
    // for a generated project uuid.
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics)
        if (diagnostic.code == code)
            list.append(diagnostic.message);
    return list;
}

QJsonObject json(const char* text)
{
    // Text that does not parse gives an empty object. Comparing objects ignores the order of keys,
    // so expected units can be written in any order.
    return QJsonDocument::fromJson(text).object();
}

TEST(EpanetJsUnitResolution, UsFlowUnitCompletesEveryKeyWithWarnings)
{
    const EpanetJsProjectConversionResult result =
        EpanetJsProjectConverter::convert(projectWith(R"("units": {"flow": "gpm", "other": 3})"));
    // Nine units are inferred from gpm. The seven keys from baseDemand to minVolume are then
    // filled from flow, level, length or volume units, and the unrelated member "other" passes
    // through untouched.
    EXPECT_EQ(result.units, json(R"({"flow": "gpm", "other": 3, "elevation": "ft", "head": "ft", "level": "ft",
        "length": "ft", "headloss": "ft", "diameter": "in", "pressure": "psi", "volume": "ft^3", "power": "hp",
        "baseDemand": "gpm", "customerDemand": "gpm", "initialLevel": "ft", "minLevel": "ft", "maxLevel": "ft",
        "tankDiameter": "ft", "minVolume": "ft^3"})"));
    // Only the nine inferred units are reported; the keys filled from them raise no such message.
    EXPECT_EQ(messagesOf(result, "inferred-unit"), QStringList({"Missing epanet-js unit 'elevation'; using 'ft'.",
        "Missing epanet-js unit 'head'; using 'ft'.", "Missing epanet-js unit 'level'; using 'ft'.",
        "Missing epanet-js unit 'length'; using 'ft'.", "Missing epanet-js unit 'headloss'; using 'ft'.",
        "Missing epanet-js unit 'diameter'; using 'in'.", "Missing epanet-js unit 'pressure'; using 'psi'.",
        "Missing epanet-js unit 'volume'; using 'ft^3'.", "Missing epanet-js unit 'power'; using 'hp'."}));
    EXPECT_TRUE(result.success);
}

TEST(EpanetJsUnitResolution, FallbacksDarcyRoughnessAndUnknownFlow)
{
    // Flow is taken from baseDemand. The given head unit, ft, then serves for the missing lengths
    // even though l/s is metric, while diameter and volume follow the flow unit. A diameter of 4
    // is not a unit name and counts as missing.
    const EpanetJsProjectConversionResult fromDemand = EpanetJsProjectConverter::convert(
        projectWith(R"("units": {"baseDemand": "l/s", "head": "ft", "diameter": 4})"));
    EXPECT_EQ(fromDemand.units.value("flow"), "l/s");
    EXPECT_EQ(fromDemand.units.value("elevation"), "ft");
    EXPECT_EQ(fromDemand.units.value("level"), "ft");
    EXPECT_EQ(fromDemand.units.value("length"), "ft");
    EXPECT_EQ(fromDemand.units.value("diameter"), "mm");
    EXPECT_EQ(fromDemand.units.value("volume"), "m^3");
    const QStringList inferred = messagesOf(fromDemand, "inferred-unit");
    // Nine units could be inferred, less the head unit that was given.
    EXPECT_EQ(inferred.size(), 8);
    EXPECT_TRUE(inferred.contains("Missing epanet-js unit 'elevation'; using 'ft'."));
    EXPECT_TRUE(inferred.contains("Missing epanet-js unit 'diameter'; using 'mm'."));

    const EpanetJsProjectConversionResult darcy = EpanetJsProjectConverter::convert(
        projectWith(R"("headlossFormula": "D-W", "units": {"flow": "l/s"})", R"({"qualityMassUnit": " ug/L "})"));
    const QStringList darcyWarnings = messagesOf(darcy, "inferred-unit");
    // The Darcy-Weisbach roughness comes first and adds one to the usual nine.
    ASSERT_EQ(darcyWarnings.size(), 10);
    EXPECT_EQ(darcyWarnings.at(0),
        "Missing epanet-js Darcy-Weisbach roughness unit; using 'mm' based on flow unit 'l/s'.");
    EXPECT_EQ(darcy.units.value("roughness"), "mm");
    // The mass unit of the simulation settings is trimmed and becomes the concentration unit.
    EXPECT_EQ(darcy.units.value("chemicalConcentration"), "ug/L");

    const EpanetJsProjectConversionResult unknown =
        EpanetJsProjectConverter::convert(projectWith(R"("headlossFormula": "D-W", "units": {"level": "m"})"));
    // Without a flow unit nothing is inferred from it, so no such warning appears. The level unit
    // still spreads to the other lengths, but diameter, pressure, volume, power and roughness stay
    // unset rather than guessed.
    EXPECT_TRUE(messagesOf(unknown, "inferred-unit").isEmpty());
    EXPECT_EQ(unknown.units, json(R"({"level": "m", "elevation": "m", "head": "m", "length": "m", "headloss": "m",
        "initialLevel": "m", "minLevel": "m", "maxLevel": "m", "tankDiameter": "m"})"));
}

TEST(EpanetJsProjectConverter, IdentityFromSettings)
{
    const EpanetJsProjectConversionResult braced = EpanetJsProjectConverter::convert(
        projectWith(R"("name": "  Town net ", "uniqueId": "{0f8fad5b-d9cb-469f-a165-70867728950e}",
            "units": {"flow": "l/s"})"));
    const EpanetJsProjectConversionResult bare = EpanetJsProjectConverter::convert(
        projectWith(R"("name": "   ", "uniqueId": "0f8fad5b-d9cb-469f-a165-70867728950e")"));
    EXPECT_EQ(braced.network.uuid, QUuid("0f8fad5b-d9cb-469f-a165-70867728950e"));
    // The uuid may be written with or without braces; both give the same project.
    EXPECT_EQ(bare.network.uuid, braced.network.uuid);
    EXPECT_EQ(braced.network.name, "Town net");
    // A name that is blank after trimming falls back to a fixed one.
    EXPECT_EQ(bare.network.name, "epanet-js-project");
    EXPECT_FALSE(codesInOrder(braced).contains("generated-project-uuid"));
    // Entity uuids are derived from the project uuid with the table name and source id, so a
    // changed project uuid changes them all.
    EXPECT_EQ(braced.network.junctions.at(0).uuid,
        EpanetJsConversionCommon::uuidV5(braced.network.uuid, "junctions/1"));

    // A number is no usable uniqueId. The project uuid is then derived from a seed taken from the
    // snapshot, and this is reported once.
    const EpanetJsProjectSnapshot snapshot = projectWith(R"("uniqueId": 5)");
    const EpanetJsProjectConversionResult derived = EpanetJsProjectConverter::convert(snapshot);
    EXPECT_EQ(codesInOrder(derived).count("generated-project-uuid"), 1);
    EXPECT_EQ(derived.network.uuid,
        EpanetJsConversionCommon::uuidV5(EpanetJsProjectIdentity::zarvoEpanetJsNamespace(),
            EpanetJsProjectIdentity::fallbackProjectIdentitySeed(snapshot)));
    // The derived uuid holds no random part, so converting the same snapshot twice gives the same
    // project.
    EXPECT_EQ(EpanetJsProjectConverter::convert(snapshot).network.uuid, derived.network.uuid);
}

TEST(EpanetJsProjectConverter, OpeningTheProjectWarnsOfLabelsTheEngineCannotTake)
{
    EpanetJsProjectSnapshot snapshot = projectWith("");
    // The label contains spaces, unlike the "J" of the first junction, so exactly one warning is
    // expected.
    snapshot.tables["junctions"].rows.append(
        {{"id", qint64(2)}, {"label", "Main Street 1"}, {"coord_x", 0.0}, {"coord_y", 0.0}});
    const EpanetJsProjectConversionResult result = EpanetJsProjectConverter::convert(snapshot);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(codesInOrder(result).count("unusable-engine-id"), 1);
    ASSERT_EQ(result.network.junctions.size(), 2);
    // The label is reported but not altered, and being a warning it leaves success true.
    EXPECT_EQ(result.network.junctions.at(1).id, "Main Street 1");
}

TEST(EpanetJsProjectConverter, PipeReactionsReachTheConvertedPipes)
{
    // Reaction data is written into pipes the pipe step made before.
    EpanetJsProjectSnapshot snapshot = projectWith(R"("units": {"flow": "l/s", "chemicalConcentration": "mg/L"})",
        R"({"qualitySimulationType": "chemical", "qualityChemicalName": "Cl"})");
    // The pipe needs a second end node; without it the end id 2 could not be resolved and the pipe
    // would be dropped.
    snapshot.tables["junctions"].rows.append({{"id", qint64(2)}, {"label", "K"}, {"coord_x", 0.001}, {"coord_y", 0.0}});
    snapshot.tables.insert("pipes",
        snapshotTable("pipes",
            {"id", "label", "start_node_id", "end_node_id", "length", "diameter", "roughness", "bulk_reaction_coeff",
                "wall_reaction_coeff"},
            {{qint64(3), "P", qint64(1), qint64(2), 100.0, 200.0, 120.0, -0.5, -0.25}}));

    const EpanetJsProjectConversionResult result = EpanetJsProjectConverter::convert(snapshot);

    ASSERT_TRUE(result.success) << result.errorSummary().toStdString();
    ASSERT_EQ(result.network.pipes.size(), 1);
    const HydraulicLinkPipe& pipe = result.network.pipes.at(0);
    // A coefficient given in the row also sets its override flag, and the value is carried over
    // with its sign.
    EXPECT_TRUE(pipe.overrideBulkReaction);
    EXPECT_DOUBLE_EQ(pipe.bulkReactionCoefficient, -0.5);
    EXPECT_TRUE(pipe.overrideWallReaction);
    EXPECT_DOUBLE_EQ(pipe.wallReactionCoefficient, -0.25);
}

TEST(EpanetJsProjectConverter, SuccessIsDecidedByErrorsAtTheEnd)
{
    // Without units or a uniqueId there are things to warn about, but warnings alone do not make a
    // conversion fail.
    const EpanetJsProjectConversionResult warningsOnly = EpanetJsProjectConverter::convert(projectWith(""));
    EXPECT_TRUE(warningsOnly.success);
    EXPECT_FALSE(codesInOrder(warningsOnly).contains("no-convertible-entities"));

    EpanetJsProjectSnapshot empty = projectWith("");
    empty.tables.remove("junctions");
    const EpanetJsProjectConversionResult nothing = EpanetJsProjectConverter::convert(empty);
    EXPECT_FALSE(nothing.success);
    // The check for an empty result comes after the other diagnostics, so its code is the last in
    // the list.
    EXPECT_EQ(codesInOrder(nothing).constLast(), "no-convertible-entities");

    // An id error of the registration does not keep the converters from running.
    EpanetJsProjectSnapshot bad = projectWith(R"("units": {"flow": "l/s"})");
    // The junction's id is text, which registration reports as an error.
    bad.tables["junctions"].rows.append({{"id", "x"}, {"label", "bad"}, {"coord_x", 0.0}, {"coord_y", 0.0}});
    bad.tables.insert("reservoirs", snapshotTable("reservoirs", {"id", "label", "coord_x", "coord_y", "head"},
                                        {{qint64(2), "R", 0.0, 0.0, QVariant()}}));
    const EpanetJsProjectConversionResult result = EpanetJsProjectConverter::convert(bad);
    EXPECT_FALSE(result.success);
    // indexOf gives -1 for a code that is absent, so it is the summary comparison below that shows
    // both are present.
    EXPECT_LT(codesInOrder(result).indexOf("invalid-source-id"), codesInOrder(result).indexOf("missing-node-value"));
    // The reservoir is kept although its head is missing; the error is reported beside it.
    EXPECT_EQ(result.network.reservoirs.size(), 1);
    // The summary joins error messages by line breaks, in the order they arose, and leaves out
    // warnings such as the generated project uuid.
    EXPECT_EQ(result.errorSummary(), "epanet-js table 'junctions' contains a row with a non-integer id.\n"
                                     "epanet-js reservoirs id 2 is missing required field 'head'.");
}

} // namespace
