/*
 * Imports pipe material libraries from the JSON text in the project table and compares the
 * materials, their roughness rows and the errors reported. The helper library wraps the text in a
 * one-row snapshot, and imported sets the network uuid and headloss formula before calling
 * importPipeMaterials, which depends on both. The formula decides which of the three roughness
 * fields of a row is filled, and for Darcy-Weisbach the flow unit decides the scaling. Refusals
 * work at two levels, a single entry or a whole material, and a material left with no usable entry
 * is not added.
 */
#include "import/epanet_js_conversion_common.h"
#include "import/epanet_js_settings.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using EpanetJsSettings::importPipeMaterials;
using zarvo::test::snapshotOf;
using zarvo::test::snapshotTable;

using zarvo::test::testProjectUuid;

EpanetJsProjectSnapshot library(const QVariant& text)
{
    // The text is a QVariant so that a null column value can be passed as well as a string.
    return snapshotOf({snapshotTable("project", {"settings", "pipe_library"}, {{"{}", text}})});
}

EpanetJsProjectConversionResult imported(const EpanetJsProjectSnapshot& snapshot,
    HydraulicHeadlossFormula formula = HydraulicHeadlossFormula::HazenWilliams,
    const QJsonObject& units = {{"flow", "gpm"}})
{
    EpanetJsProjectConversionResult result;
    // Material uuids are derived from the network uuid, so a fixed one makes them predictable.
    result.network.uuid = testProjectUuid;
    result.network.headlossFormula = formula;
    importPipeMaterials(snapshot, {{"units", units}}, result);
    return result;
}

QStringList messages(const EpanetJsProjectConversionResult& result)
{
    QStringList list;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics) {
        // Each refusal in the library counts as an error on the project table, not as a warning,
        // unlike the skipped patterns and curves.
        EXPECT_EQ(diagnostic.severity, EpanetJsConversionDiagnosticSeverity::Error);
        EXPECT_EQ(diagnostic.table, "project");
        list.append(diagnostic.code + ": " + diagnostic.message);
    }
    return list;
}

TEST(EpanetJsPipeMaterials, ImportsNothingSilentlyWithoutALibrary)
{
    // A missing table, a missing column, a null, blank text and an empty array all mean that there
    // is no library. In the third case the array is not empty, so the silence comes from the
    // column name: its capitals keep it from matching.
    const EpanetJsProjectSnapshot cases[] = {
        {},
        snapshotOf({snapshotTable("project", {"settings"}, {{"{}"}})}),
        snapshotOf({snapshotTable("project", {"Pipe_Library"}, {{"[{}]"}})}),
        library(QVariant()),
        library("  "),
        library("[]"),
    };
    for (const EpanetJsProjectSnapshot& snapshot : cases) {
        const EpanetJsProjectConversionResult result = imported(snapshot);
        EXPECT_TRUE(result.network.pipeMaterials.isEmpty());
        EXPECT_TRUE(result.diagnostics.isEmpty());
    }
}

TEST(EpanetJsPipeMaterials, RefusesALibraryThatIsNotAnArray)
{
    // Valid JSON of the wrong shape and text that breaks off early share one message.
    for (const char* text : {R"({"label": "PVC"})", "[{"}) {
        const EpanetJsProjectConversionResult result = imported(library(text));
        EXPECT_TRUE(result.network.pipeMaterials.isEmpty());
        EXPECT_EQ(messages(result), QStringList {"invalid-pipe-library-json: epanet-js project.pipe_library is "
                                                 "not a valid JSON array."});
    }
}

TEST(EpanetJsPipeMaterials, ConvertsMaterialsWithRowsSortedByAge)
{
    // The entries are given as ages 20, 0, 10 and must come out as 0, 10, 20, each roughness still
    // beside its own age.
    const EpanetJsProjectConversionResult result = imported(library(R"([
        {"label": " Ductile Iron ", "entries": [{"age": 20, "roughness": 100}, {"age": 0, "roughness": 140},
                                               {"age": 10, "roughness": 120}]},
        {"label": "PVC", "entries": [{"age": 0, "roughness": 150}]}
    ])"));
    EXPECT_TRUE(result.diagnostics.isEmpty());
    ASSERT_EQ(result.network.pipeMaterials.size(), 2);
    const HydraulicPipeMaterial& iron = result.network.pipeMaterials.at(0);
    EXPECT_EQ(iron.name, "Ductile Iron");
    // The uuid is built from the trimmed, lower-case label, so a change of case or outer spaces in
    // the label keeps the same uuid. The name itself keeps its case.
    EXPECT_EQ(iron.uuid, EpanetJsConversionCommon::uuidV5(testProjectUuid, "epanet-js/pipe-materials/ductile iron"));
    EXPECT_EQ(iron.description, "Imported from epanet-js pipe library");
    ASSERT_EQ(iron.roughnessByAge.size(), 3);
    const int ages[] = {0, 10, 20};
    const double roughness[] = {140, 120, 100};
    for (int i = 0; i < 3; ++i) {
        const HydraulicPipeMaterialRoughnessAtAge& row = iron.roughnessByAge.at(i);
        EXPECT_EQ(row.ageYears, ages[i]);
        EXPECT_EQ(row.roughnessHw, roughness[i]);
        // Only the field of the network's formula is filled. The other two stay empty instead of
        // holding a guessed value.
        EXPECT_EQ(row.roughnessDwMm, std::nullopt);
        EXPECT_EQ(row.roughnessCm, std::nullopt);
    }
    EXPECT_EQ(result.network.pipeMaterials.at(1).name, "PVC");
}

TEST(EpanetJsPipeMaterials, StoresRoughnessForTheNetworksFormula)
{
    const QString text = R"([{"label": "Steel", "entries": [{"age": 0, "roughness": 0.5}]}])";
    const EpanetJsProjectConversionResult manning = imported(library(text), HydraulicHeadlossFormula::ChezyManning);
    // The Manning value is stored as given; no unit plays a part.
    EXPECT_EQ(manning.network.pipeMaterials.at(0).roughnessByAge.at(0).roughnessCm, 0.5);

    // Darcy-Weisbach heights in thousandths of a foot for US flow units.
    const EpanetJsProjectConversionResult darcy = imported(library(text), HydraulicHeadlossFormula::DarcyWeisbach);
    const HydraulicPipeMaterialRoughnessAtAge& row = darcy.network.pipeMaterials.at(0).roughnessByAge.at(0);
    // 0.5 thousandths of a foot * 0.3048 = 0.1524 mm.
    EXPECT_DOUBLE_EQ(*row.roughnessDwMm, 0.5 * 0.3048);
    EXPECT_EQ(row.roughnessHw, std::nullopt);

    const EpanetJsProjectConversionResult unknownFlow =
        imported(library(text), HydraulicHeadlossFormula::DarcyWeisbach, {{"flow", "furlongs"}});
    // The only entry is refused for its unknown flow unit, so Steel has no rows left and is not
    // added.
    EXPECT_TRUE(unknownFlow.network.pipeMaterials.isEmpty());
    EXPECT_EQ(messages(unknownFlow), QStringList {"unsupported-pipe-material-roughness: ZARVO cannot convert "
                                                  "roughness for epanet-js pipe material 'Steel' at age 0."});
}

TEST(EpanetJsPipeMaterials, ConvertsLibraryRoughnessPerFormula)
{
    using EpanetJsSettings::pipeLibraryRoughnessToCanonical;
    // With the third argument empty, the flow unit alone picks the scale: gpm gives 0.1524, l/s
    // keeps 0.5 as millimetres, and an unknown unit gives no value.
    EXPECT_DOUBLE_EQ(*pipeLibraryRoughnessToCanonical(0.5, HydraulicHeadlossFormula::DarcyWeisbach, "", "gpm"),
        0.1524);
    EXPECT_EQ(pipeLibraryRoughnessToCanonical(0.5, HydraulicHeadlossFormula::DarcyWeisbach, "", "l/s"), 0.5);
    EXPECT_EQ(pipeLibraryRoughnessToCanonical(0.5, HydraulicHeadlossFormula::DarcyWeisbach, "", "x"), std::nullopt);
    // Hazen-Williams needs no unit, so empty ones are accepted, but the value must be above zero.
    EXPECT_EQ(pipeLibraryRoughnessToCanonical(130, HydraulicHeadlossFormula::HazenWilliams, "", ""), 130);
    EXPECT_EQ(pipeLibraryRoughnessToCanonical(0, HydraulicHeadlossFormula::HazenWilliams, "", ""), std::nullopt);
    // The cast makes a formula from a bare number, and the answer is nullopt rather than a
    // roughness passed through unconverted.
    EXPECT_EQ(pipeLibraryRoughnessToCanonical(1, static_cast<HydraulicHeadlossFormula>(3), "", ""), std::nullopt);
    // Lookup keys ignore case and outer spaces, which is also what makes two labels duplicates.
    EXPECT_EQ(EpanetJsSettings::pipeMaterialLookupKey("  PVC "), EpanetJsSettings::pipeMaterialLookupKey("pvc"));
}

TEST(EpanetJsPipeMaterials, ReportsEveryRefusedMaterialAndEntry)
{
    // A refused item still claims its key. "PVC" has no usable entries but makes the later "pvc "
    // a duplicate, and in Cast the zero roughness at age 10 makes the good entry at age 10 a
    // duplicate too. Cast therefore ends with no rows.
    const EpanetJsProjectConversionResult result = imported(library(R"([
        "PVC",
        {"label": "  ", "entries": [{"age": 0, "roughness": 1}]},
        {"label": "PVC", "entries": "none"},
        {"label": "pvc ", "entries": [{"age": 0, "roughness": 1}]},
        {"label": "Cast", "entries": [7, {"age": 5.5, "roughness": 1}, {"age": -1, "roughness": 1},
                                      {"age": "5", "roughness": 1}, {"age": 3000000000, "roughness": 1},
                                      {"age": 10, "roughness": 0}, {"age": 10, "roughness": 90}]},
        {"label": "Lead", "entries": [{"age": 0, "roughness": 100}, {"age": 0, "roughness": 90}]}
    ])"));
    // Positions count from 0 and include refused items, so the bare 7 is entry 0 of Cast. Ages
    // must be whole, not negative, numeric and within range: 5.5, -1, "5" and 3000000000, which is
    // above the 32-bit limit of 2147483647, all fail.
    EXPECT_EQ(messages(result), QStringList({
        "invalid-pipe-material: epanet-js pipe library entry 0 is not an object.",
        "invalid-pipe-material-label: epanet-js pipe library entry 1 has no material label.",
        "invalid-pipe-material-entries: epanet-js pipe material 'PVC' has no roughness entries.",
        "duplicate-pipe-material-label: epanet-js pipe library contains duplicate material label 'pvc'.",
        "invalid-pipe-material-entry: epanet-js pipe material 'Cast' entry 0 is not an object.",
        "invalid-pipe-material-age: epanet-js pipe material 'Cast' entry 1 has an invalid age.",
        "invalid-pipe-material-age: epanet-js pipe material 'Cast' entry 2 has an invalid age.",
        "invalid-pipe-material-age: epanet-js pipe material 'Cast' entry 3 has an invalid age.",
        "invalid-pipe-material-age: epanet-js pipe material 'Cast' entry 4 has an invalid age.",
        "unsupported-pipe-material-roughness: ZARVO cannot convert roughness for epanet-js pipe material 'Cast' "
        "at age 10.",
        "duplicate-pipe-material-age: epanet-js pipe material 'Cast' contains duplicate age 10.",
        "duplicate-pipe-material-age: epanet-js pipe material 'Lead' contains duplicate age 0.",
    }));
    ASSERT_EQ(result.network.pipeMaterials.size(), 1);
    EXPECT_EQ(result.network.pipeMaterials.at(0).name, "Lead");
    // Of two entries with the same age the first is kept, so the roughness is 100 and not 90.
    EXPECT_EQ(result.network.pipeMaterials.at(0).roughnessByAge.at(0).roughnessHw, 100);
}

} // namespace
