/*
 * Turns a run's diagnostics, results and cancel flag into one code for its timeline. Both kinds of
 * run share the test for blocking diagnostics, but their codes differ: 0 means complete for
 * hydraulics and no analysis for water quality.
 */
#include "simulation_result_validity.h"

#include <algorithm>

namespace {

using HydraulicSimulationStatusEnums::Stage;

bool hasBlockingDiagnostic(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    return std::any_of(diagnostics.cbegin(), diagnostics.cend(), isBlockingSimulationDiagnostic);
}

} // namespace

bool isBlockingSimulationDiagnostic(const HydraulicSimulationDiagnostic& diagnostic)
{
    if (diagnostic.severity != HydraulicSimulationDiagnosticSeverity::Error
        && diagnostic.severity != HydraulicSimulationDiagnosticSeverity::Fatal)
        return false;
    switch (diagnostic.stage) {
    case Stage::CloseHydraulics:
    case Stage::CloseQuality:
    case Stage::SaveHydraulics:
    case Stage::GenerateReport:
    case Stage::Cleanup:
        return false;
    // Stages not listed above block, so a newly added one does too until it gets a case here.
    default:
        return true;
    }
}

int hydraulicResultValidity(const HydraulicSimulationResultTimeline& timeline, bool cancelled)
{
    // Tested before cancellation: a cancelled run without results gives 2, not 1.
    if (timeline.results.isEmpty())
        return 2;
    return cancelled || hasBlockingDiagnostic(timeline.diagnostics) ? 1 : 0;
}

int waterQualityResultState(const WaterQualitySimulationResultTimeline& timeline, bool cancelled)
{
    // No analysis has no state, cancelled or not.
    if (timeline.analysisType == WaterQualityAnalysisType::None)
        return 0;
    if (timeline.results.isEmpty())
        return 3;
    return cancelled || hasBlockingDiagnostic(timeline.diagnostics) ? 2 : 1;
}
