/*
 * Both entry points word a message from the pass and the time of its last kept result, wrap it in
 * a status for that stage and hand it to one helper, which changes the run. The timelines are only
 * read.
 */
#include "simulation/epanet_run_cancellation.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/epanet_clock_text.h"

using namespace HydraulicSimulationStatusEnums;

namespace {

// Stopping is the user's choice, no fault: the entry informs.
void markCancelled(EpanetResultRun& run, const HydraulicSimulationStatus& where)
{
    run.cancelled = true;
    // The earlier status is replaced, while diagnostics gathered so far stay and move back one
    // place.
    run.status = where;
    run.diagnostics.prepend(diagnosticFromStatus(where, HydraulicSimulationDiagnosticSeverity::Info));
}

QString cancelledAt(const QString& pass, qint64 timeS)
{
    // Both placeholders are filled in one call, so a percent sign in the first text cannot be
    // taken for the second placeholder.
    return QStringLiteral("The run was cancelled at %1 of its %2.").arg(epanetClockText(timeS), pass);
}

QString analysisName(WaterQualityAnalysisType analysis)
{
    switch (analysis) {
    case WaterQualityAnalysisType::Chemical:
        return QStringLiteral("chemical analysis");
    case WaterQualityAnalysisType::WaterAge:
        return QStringLiteral("water-age analysis");
    case WaterQualityAnalysisType::SourceTrace:
        return QStringLiteral("source-trace analysis");
    case WaterQualityAnalysisType::None:
        break;
    }
    // Reached for None and for a value outside the enumeration, so the message always has a name
    // for the pass.
    return QStringLiteral("water-quality analysis");
}

} // namespace

void markEpanetRunCancelledInHydraulics(EpanetResultRun& run)
{
    const QString message = cancelledAt(QStringLiteral("hydraulics"), epanetLastKeptTimeS(run.hydraulic));
    markCancelled(run, makeEpanetStatus(Stage::RunHydraulics, Operation::RunHydraulics, EntityType::HydraulicSolver,
                                        QString(), message));
}

void markEpanetRunCancelledInAnalysis(EpanetResultRun& run, const EpanetQualityResult& analysis)
{
    const QString message =
        cancelledAt(analysisName(analysis.options.analysisType), epanetLastKeptTimeS(analysis.timeline));
    markCancelled(run, makeEpanetStatus(Stage::RunQuality, Operation::RunQuality, EntityType::QualitySolver,
                                        QString(), message));
}
