/*
 * Checks how a finished or cancelled timeline is graded from its result count and its diagnostics,
 * without running the engine. Hydraulic timelines use 0 for complete, 1 for partial and 2 for no
 * results. Quality timelines store the grade in state and shift it by one, because 0 there means
 * that no analysis was asked for. The last test covers the values the run records start with,
 * before any grading.
 */
#include "simulation/epanet_result_validity.h"
#include "simulation/epanet_run_records.h"

#include <gtest/gtest.h>

using HydraulicSimulationStatusEnums::Stage;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

// Only severity and stage are set, as those two decide whether a diagnostic counts against the
// results.
HydraulicSimulationDiagnostic diagnostic(Severity severity, Stage stage)
{
    HydraulicSimulationDiagnostic d;
    d.severity = severity;
    d.stage = stage;
    return d;
}

HydraulicSimulationResultTimeline hydraulicTimeline(int results, QList<HydraulicSimulationDiagnostic> diagnostics)
{
    HydraulicSimulationResultTimeline timeline;
    // The results are default-made; only how many there are matters to the grade.
    timeline.results.resize(results);
    timeline.diagnostics = diagnostics;
    return timeline;
}

WaterQualitySimulationResultTimeline qualityTimeline(WaterQualityAnalysisType analysis, int results,
                                                     QList<HydraulicSimulationDiagnostic> diagnostics)
{
    WaterQualitySimulationResultTimeline timeline;
    timeline.analysisType = analysis;
    timeline.results.resize(results);
    timeline.diagnostics = diagnostics;
    return timeline;
}

} // namespace

// An error or fatal diagnostic counts only if its stage produces results. With 10 results, an
// error from RunHydraulics gives 1, while one from writing the report or closing the solver leaves
// 0. Without results the grade is 2, with or without a diagnostic.
TEST(EpanetResultValidity, HydraulicTimelinesCountOnlyBlockingDiagnostics)
{
    struct Case {
        const char* name;
        int results;
        QList<HydraulicSimulationDiagnostic> diagnostics;
        int validity;
    };
    const QList<Case> cases {
        {"report error leaves it complete", 10, {diagnostic(Severity::Error, Stage::GenerateReport)}, 0},
        {"closing error leaves it complete", 10, {diagnostic(Severity::Fatal, Stage::CloseHydraulics)}, 0},
        {"solver error makes it partial", 10, {diagnostic(Severity::Error, Stage::RunHydraulics)}, 1},
        {"warnings never count", 10, {diagnostic(Severity::Warning, Stage::RunHydraulics)}, 0},
        {"fatal without results", 0, {diagnostic(Severity::Fatal, Stage::RunHydraulics)}, 2},
        {"nothing at all", 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HydraulicSimulationResultTimeline timeline = hydraulicTimeline(c.results, c.diagnostics);
        finalizeEpanetHydraulicResultValidity(timeline);
        EXPECT_EQ(timeline.validity, c.validity);
    }
}

// The analysis type is looked at first: None gives 0 even with 5 results and a solver error. For
// the other types, results without a blocking diagnostic give 1, results with one give 2, and no
// results give 3.
TEST(EpanetResultValidity, QualityTimelinesFollowTheirAnalysis)
{
    using Type = WaterQualityAnalysisType;
    struct Case {
        const char* name;
        Type analysis;
        int results;
        QList<HydraulicSimulationDiagnostic> diagnostics;
        int validity;
    };
    const QList<Case> cases {
        {"no analysis whatever it holds", Type::None, 5, {diagnostic(Severity::Error, Stage::RunQuality)}, 0},
        {"chemical with warnings only", Type::Chemical, 5, {diagnostic(Severity::Warning, Stage::RunQuality)}, 1},
        {"chemical without results", Type::Chemical, 0, {}, 3},
        {"closing error leaves it complete", Type::WaterAge, 5, {diagnostic(Severity::Error, Stage::CloseQuality)}, 1},
        {"solver error makes it partial", Type::SourceTrace, 5, {diagnostic(Severity::Error, Stage::RunQuality)}, 2},
        {"solver error without results", Type::SourceTrace, 0, {diagnostic(Severity::Fatal, Stage::RunQuality)}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterQualitySimulationResultTimeline timeline = qualityTimeline(c.analysis, c.results, c.diagnostics);
        finalizeEpanetQualityResultValidity(timeline);
        EXPECT_EQ(timeline.state, c.validity);
    }
}

// A cancelled timeline is never graded complete: three results and no diagnostics, which would
// otherwise be 0, become partial.
TEST(EpanetResultValidity, CancellationLooksOnlyAtTheResults)
{
    HydraulicSimulationResultTimeline hydraulic = hydraulicTimeline(3, {});
    markEpanetHydraulicResultCancelled(hydraulic);
    EXPECT_EQ(hydraulic.validity, 1);
    hydraulic.results.clear();
    // Marking the same timeline again grades it afresh, so the earlier 1 does not stick once the
    // results are gone.
    markEpanetHydraulicResultCancelled(hydraulic);
    EXPECT_EQ(hydraulic.validity, 2);

    // Not even an analysis of type none escapes.
    WaterQualitySimulationResultTimeline quality = qualityTimeline(WaterQualityAnalysisType::None, 3, {});
    markEpanetQualityResultCancelled(quality);
    // Finalizing would give 0 for this type; cancelling gives partial, or 3 once the results are
    // cleared.
    EXPECT_EQ(quality.state, 2);
    quality.results.clear();
    markEpanetQualityResultCancelled(quality);
    EXPECT_EQ(quality.state, 3);
}

// A fresh record reads as ok and yet not run, so status.ok alone does not tell that a run took
// place; state does.
TEST(EpanetRunRecords, NewResultsStartUnrunAndSuccessful)
{
    const EpanetResultRun run;
    EXPECT_TRUE(run.status.ok);
    EXPECT_EQ(run.status.backend, QStringLiteral("EPANET"));
    // The hydraulic timeline starts at 2, the grade for no results, so a run that stops early is
    // not mistaken for a complete one.
    EXPECT_EQ(run.hydraulic.validity, 2);
    EXPECT_TRUE(run.hydraulic.status.ok);
    // Only the run's own status names the backend from the start; the timeline's is still blank.
    EXPECT_TRUE(run.hydraulic.status.backend.isEmpty());
    EXPECT_EQ(run.state, EpanetRunState::NotRun);
    EXPECT_FALSE(run.cancelled);
    EXPECT_FALSE(run.multiSpecies.has_value());
    EXPECT_EQ(EpanetQualityResult().state, EpanetRunState::NotRun);
    EXPECT_EQ(EpanetMultiSpeciesResult().timeline.validity, MultiSpeciesSimulationResultValidity::None);
}
