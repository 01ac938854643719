/*
 * Checks how the quality part of epanet-js simulation settings turns into water-quality solver
 * options. Each test sends JSON through mapped(), which registers a few node ids, runs the
 * converter and hands back the result whose analyses and diagnostics are then compared. In the
 * refusal cases the analysis list stays empty and an error explains why, whereas a missing
 * chemical name is reported without being an error and a default name is used.
 */
#include "import/epanet_js_settings.h"

#include "epanet_js_test_snapshot.h"
#include "qstring_printer.h"

#include <gtest/gtest.h>

namespace {

using zarvo::test::testProjectUuid;

EpanetJsProjectConversionResult mapped(const QJsonObject& settings, const QJsonObject& units = {})
{
    EpanetJsProjectConversionResult result;
    result.idMap = EpanetJsProjectIdMap(testProjectUuid);
    // Ids must be registered before mapping, because a trace node is looked up among them. Id 12
    // is both a junction and a tank, so a bare 12 is ambiguous, while 7 belongs to a reservoir
    // alone.
    for (const auto& [table, id] : QList<std::pair<QString, qint64>> {{"junctions", 12}, {"tanks", 12}, {"reservoirs", 7}})
        result.idMap.registerId(table, id, nullptr);
    EpanetJsSettings::mapQualitySimulationSettings(settings, {{"units", units}}, result);
    return result;
}

// Returns the diagnostic codes in order and, on the way, checks that each one points at the
// settings table and carries no row id.
QStringList settingsCodes(const EpanetJsProjectConversionResult& result)
{
    QStringList list;
    for (const EpanetJsConversionDiagnostic& diagnostic : result.diagnostics) {
        EXPECT_EQ(diagnostic.table, "simulation_settings");
        EXPECT_EQ(diagnostic.sourceId, std::nullopt);
        list.append(diagnostic.code);
    }
    return list;
}

TEST(EpanetJsQualitySettings, AsksForNoAnalysisWithoutAType)
{
    // The type is trimmed and compared without case, so " None " counts as none. A number in place
    // of the type, or a tolerance without a type, is passed over silently.
    for (const QJsonObject& settings : {QJsonObject(), QJsonObject {{"tolerance", 1}},
             QJsonObject {{"qualitySimulationType", " None "}}, QJsonObject {{"qualitySimulationType", 3}}}) {
        const EpanetJsProjectConversionResult result = mapped(settings);
        EXPECT_TRUE(result.qualityAnalyses.isEmpty());
        EXPECT_TRUE(result.diagnostics.isEmpty());
    }
}

TEST(EpanetJsQualitySettings, ConvertsAChemicalAnalysis)
{
    // The short form "chem" is accepted and the name loses its outer spaces. With no tolerance or
    // diffusivity given, the defaults of 0.01 mg/L and 1.0 remain.
    const EpanetJsProjectConversionResult named = mapped({{"qualitySimulationType", "chem"},
        {"qualityChemicalName", "  Chlorine "}});
    ASSERT_EQ(named.qualityAnalyses.size(), 1);
    const WaterQualitySolverOptions& chlorine = named.qualityAnalyses.at(0);
    EXPECT_EQ(chlorine.analysisType, WaterQualityAnalysisType::Chemical);
    EXPECT_EQ(chlorine.chemicalName, "Chlorine");
    EXPECT_EQ(chlorine.chemicalToleranceMgPerL, 0.01);
    EXPECT_EQ(chlorine.relativeDiffusivity, 1.0);
    EXPECT_TRUE(named.diagnostics.isEmpty());

    // The tolerance is converted to mg/L: 5 µg/L / 1000 = 0.005. A diffusivity of 0 is a valid
    // value and must not be replaced by the default 1.0.
    const EpanetJsProjectConversionResult unnamed = mapped({{"qualitySimulationType", "Chemical"},
        {"tolerance", 5}, {"diffusivity", 0}}, {{"chemicalConcentration", "\u00B5g/L"}});
    ASSERT_EQ(unnamed.qualityAnalyses.size(), 1);
    EXPECT_EQ(unnamed.qualityAnalyses.at(0).chemicalName, "Chemical");
    EXPECT_DOUBLE_EQ(unnamed.qualityAnalyses.at(0).chemicalToleranceMgPerL, 0.005);
    EXPECT_EQ(unnamed.qualityAnalyses.at(0).relativeDiffusivity, 0);
    EXPECT_EQ(settingsCodes(unnamed), QStringList {"missing-quality-chemical-name"});
    EXPECT_EQ(unnamed.diagnostics.at(0).message,
        "epanet-js chemical quality analysis has no chemical name; ZARVO uses 'Chemical'.");
    EXPECT_FALSE(unnamed.hasErrors());
}

TEST(EpanetJsQualitySettings, ConvertsWaterAgeToleranceToHours)
{
    // A tolerance of 30 becomes 30 / 60 = 0.5 h for minutes and 30 * 24 = 720 h for days; an empty
    // unit is read as hours. The spellings differ in case and separator on purpose.
    for (const auto& [written, unit, hours] : {std::tuple {"Water Age", "min", 0.5}, std::tuple {"water_age", "", 30.0},
             std::tuple {"AGE", "days", 720.0}}) {
        const EpanetJsProjectConversionResult result = mapped({{"qualitySimulationType", written}, {"tolerance", 30}},
            {{"waterAge", unit}});
        ASSERT_EQ(result.qualityAnalyses.size(), 1) << written;
        EXPECT_EQ(result.qualityAnalyses.at(0).analysisType, WaterQualityAnalysisType::WaterAge);
        EXPECT_DOUBLE_EQ(result.qualityAnalyses.at(0).waterAgeToleranceH, hours);
        // The age tolerance goes to its own field and leaves the chemical default untouched.
        EXPECT_EQ(result.qualityAnalyses.at(0).chemicalToleranceMgPerL, 0.01);
    }
}

TEST(EpanetJsQualitySettings, TracesOnlyAnUnambiguousNode)
{
    const EpanetJsProjectConversionResult reservoir = mapped({{"qualitySimulationType", "Source Trace"},
        {"qualityTraceNodeId", 7}, {"tolerance", 2}});
    ASSERT_EQ(reservoir.qualityAnalyses.size(), 1);
    EXPECT_EQ(reservoir.qualityAnalyses.at(0).analysisType, WaterQualityAnalysisType::SourceTrace);
    EXPECT_EQ(reservoir.qualityAnalyses.at(0).sourceTraceNodeUuid, reservoir.idMap.uuidFor("reservoirs", 7));
    EXPECT_EQ(reservoir.qualityAnalyses.at(0).sourceTraceTolerancePercent, 2);

    const EpanetJsProjectConversionResult text = mapped({{"qualitySimulationType", "trace"}, {"qualityTraceNodeId", "7"}});
    // A numeric string is accepted as a node id. Comparing with the other result's map works
    // because equal project uuid, table and id give an equal uuid.
    EXPECT_EQ(text.qualityAnalyses.at(0).sourceTraceNodeUuid, reservoir.idMap.uuidFor("reservoirs", 7));

    // In order: an id held by two tables, an unknown id, null, text that is not a number, and
    // Undefined, which stands for leaving the key out.
    for (const QJsonValue& node : {QJsonValue(12), QJsonValue(99), QJsonValue(QJsonValue::Null), QJsonValue("J7"),
             QJsonValue(QJsonValue::Undefined)}) {
        QJsonObject settings {{"qualitySimulationType", "source-trace"}};
        if (!node.isUndefined())
            settings.insert("qualityTraceNodeId", node);
        const EpanetJsProjectConversionResult result = mapped(settings);
        EXPECT_TRUE(result.qualityAnalyses.isEmpty());
        EXPECT_EQ(result.errorSummary(),
            "epanet-js source-trace quality analysis does not reference an existing unambiguous node.");
    }
}

TEST(EpanetJsQualitySettings, RefusesAnalysesItCannotPreserve)
{
    // One refused configuration; message is the complete error summary expected for it.
    struct Case {
        QJsonObject settings;
        QJsonObject units;
        QString message;
    };
    // Diffusivity is validated for a water-age run too, and the string "1" is refused there,
    // unlike a trace node id, which may be text.
    const Case cases[] = {
        {{{"qualitySimulationType", "Chlorine Decay"}}, {},
            "epanet-js quality simulation type 'Chlorine Decay' is unknown; ZARVO cannot preserve the configured "
            "water-quality run."},
        {{{"qualitySimulationType", "age"}, {"diffusivity", -1}}, {},
            "epanet-js quality diffusivity must be a finite non-negative value."},
        {{{"qualitySimulationType", "age"}, {"diffusivity", "1"}}, {},
            "epanet-js quality diffusivity must be a finite non-negative value."},
        {{{"qualitySimulationType", "age"}, {"tolerance", -0.1}}, {},
            "epanet-js quality tolerance must be a finite non-negative value."},
        {{{"qualitySimulationType", "chemical"}, {"qualityChemicalName", "F"}, {"tolerance", 1}},
            {{"chemicalConcentration", "ppm"}}, "ZARVO cannot convert epanet-js chemical quality tolerance unit 'ppm'."},
        {{{"qualitySimulationType", "age"}, {"tolerance", 1}}, {{"waterAge", "weeks"}},
            "ZARVO cannot convert epanet-js water-age tolerance unit 'weeks'."},
    };
    for (const Case& refused : cases) {
        const EpanetJsProjectConversionResult result = mapped(refused.settings, refused.units);
        EXPECT_TRUE(result.qualityAnalyses.isEmpty());
        EXPECT_EQ(result.errorSummary(), refused.message);
        // Conversion reports a single problem here, so the summary holds no second message.
        EXPECT_EQ(result.diagnostics.size(), 1);
    }
}

} // namespace
