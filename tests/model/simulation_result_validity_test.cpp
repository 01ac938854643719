/*
 * Checks how diagnostics and the number of results are condensed into one validity or state
 * number. A diagnostic is first judged blocking or not by severity and stage; the timeline
 * functions then combine that with whether results exist and with a flag passed by the caller. The
 * hydraulic and water quality scales differ, so their numbers must not be mixed.
 */
#include "model/simulation_result_validity.h"

#include <gtest/gtest.h>

namespace {

using HydraulicSimulationStatusEnums::Stage;
using Severity = HydraulicSimulationDiagnosticSeverity;

HydraulicSimulationDiagnostic diagnostic(Severity severity, Stage stage)
{
    HydraulicSimulationDiagnostic result;
    result.severity = severity;
    result.stage = stage;
    return result;
}

// The results are default-constructed, as only their number matters to these tests.
HydraulicSimulationResultTimeline hydraulicTimeline(int resultCount,
                                                    QList<HydraulicSimulationDiagnostic> diagnostics)
{
    HydraulicSimulationResultTimeline timeline;
    timeline.results.resize(resultCount);
    timeline.diagnostics = std::move(diagnostics);
    return timeline;
}

WaterQualitySimulationResultTimeline qualityTimeline(WaterQualityAnalysisType type, int resultCount,
                                                     QList<HydraulicSimulationDiagnostic> diagnostics)
{
    WaterQualitySimulationResultTimeline timeline;
    timeline.analysisType = type;
    timeline.results.resize(resultCount);
    timeline.diagnostics = std::move(diagnostics);
    return timeline;
}

} // namespace

TEST(SimulationResultValidity, OnlyErrorsOutsideTheClosingStagesBlock)
{
    // At these stages even a fatal diagnostic does not block.
    for (Stage stage : {Stage::CloseHydraulics, Stage::CloseQuality, Stage::SaveHydraulics,
                        Stage::GenerateReport, Stage::Cleanup}) {
        EXPECT_FALSE(isBlockingSimulationDiagnostic(diagnostic(Severity::Error, stage)));
        EXPECT_FALSE(isBlockingSimulationDiagnostic(diagnostic(Severity::Fatal, stage)));
    }
    // Here the severity decides: errors and fatal diagnostics block, warnings and infos do not.
    // Stage::None belongs to this group, so an error without a particular stage blocks.
    for (Stage stage : {Stage::None, Stage::RunHydraulics, Stage::ReadResults, Stage::ReadInput}) {
        EXPECT_TRUE(isBlockingSimulationDiagnostic(diagnostic(Severity::Error, stage)));
        EXPECT_TRUE(isBlockingSimulationDiagnostic(diagnostic(Severity::Fatal, stage)));
        EXPECT_FALSE(isBlockingSimulationDiagnostic(diagnostic(Severity::Warning, stage)));
        EXPECT_FALSE(isBlockingSimulationDiagnostic(diagnostic(Severity::Info, stage)));
    }
}

TEST(SimulationResultValidity, HydraulicTimeline)
{
    const auto reportError = diagnostic(Severity::Error, Stage::GenerateReport);
    const auto readError = diagnostic(Severity::Error, Stage::ReadResults);
    const auto warning = diagnostic(Severity::Warning, Stage::RunHydraulics);

    // 0 means results and nothing blocking, 1 results cut short by a blocking diagnostic or the
    // flag, 2 no results at all. The report error does not block, so ten results still give 0.
    EXPECT_EQ(hydraulicResultValidity(hydraulicTimeline(10, {reportError}), false), 0);
    EXPECT_EQ(hydraulicResultValidity(hydraulicTimeline(10, {warning}), false), 0);
    EXPECT_EQ(hydraulicResultValidity(hydraulicTimeline(3, {warning, readError}), false), 1);
    EXPECT_EQ(hydraulicResultValidity(hydraulicTimeline(0, {readError}), false), 2);
    // No diagnostic is needed for 2; an empty timeline is enough.
    EXPECT_EQ(hydraulicResultValidity(hydraulicTimeline(0, {}), false), 2);
    // The flag alone lowers 0 to 1, just as a blocking error would.
    EXPECT_EQ(hydraulicResultValidity(hydraulicTimeline(3, {}), true), 1);
    EXPECT_EQ(hydraulicResultValidity(hydraulicTimeline(0, {}), true), 2);
}

TEST(SimulationResultValidity, WaterQualityTimeline)
{
    using Type = WaterQualityAnalysisType;
    const auto runError = diagnostic(Severity::Fatal, Stage::RunQuality);
    const auto closeError = diagnostic(Severity::Error, Stage::CloseQuality);
    const auto warning = diagnostic(Severity::Warning, Stage::RunQuality);

    // Without an analysis type the state is 0 whatever else holds: a fatal error, the flag or
    // missing results change nothing.
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::None, 5, {runError}), false), 0);
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::None, 5, {}), true), 0);
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::None, 0, {}), true), 0);
    // From here the scale is the hydraulic one moved up by one: 1 for results with nothing
    // blocking, 2 for results with a blocking diagnostic or the flag, 3 for none.
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::Chemical, 5, {warning}), false), 1);
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::WaterAge, 5, {closeError}), false), 1);
    // A warning does not block, so the 3 comes from the empty result list.
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::Chemical, 0, {warning}), false), 3);
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::SourceTrace, 5, {runError}), false), 2);
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::SourceTrace, 0, {runError}), false), 3);
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::Chemical, 3, {}), true), 2);
    EXPECT_EQ(waterQualityResultState(qualityTimeline(Type::Chemical, 0, {}), true), 3);
}
