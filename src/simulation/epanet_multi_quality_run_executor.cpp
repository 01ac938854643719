/*
 * Takes a prepared engine project through one hydraulic pass and then through the quality analyses
 * in list order, and settles the states and diagnostics of the whole run. Results gather in the
 * EpanetResultRun: a pass fills its own timeline first, its diagnostics are then copied to the
 * run's list, and the run's state is derived from both at the end. The passes share one engine
 * project, so a pass takes a checkpoint at its start to pick out the diagnostics that are its own.
 * The bool results steer control: false ends the run, while a failed analysis returns true and the
 * next one still gets its turn.
 */
#include "simulation/epanet_multi_quality_run_executor.h"

#include "simulation/epanet_cancel_request.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/epanet_hydraulic_run_configuration.h"
#include "simulation/epanet_hydraulic_solver.h"
#include "simulation/adapter/epanet_network_validator.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_quality_result_reader.h"
#include "simulation/epanet_quality_run_configuration.h"
#include "simulation/epanet_quality_solver.h"
#include "simulation/epanet_report_generation.h"
#include "simulation/epanet_result_reader.h"
#include "simulation/epanet_result_validity.h"
#include "simulation/epanet_run_cancellation.h"
#include "simulation/epanet_run_progress.h"
#include "simulation/epanet_told_warning_codes.h"

#include <algorithm>

namespace {

using Severity = HydraulicSimulationDiagnosticSeverity;

// Fatal counts the same as Error, and an empty list gives false.
bool hasErrorDiagnostic(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    return std::any_of(diagnostics.cbegin(), diagnostics.cend(), [](const auto& diagnostic) {
        return diagnostic.severity == Severity::Error || diagnostic.severity == Severity::Fatal;
    });
}

// Looks for Warning exactly: a list with errors but no warning gives false. Callers that care
// about both therefore let the error test win.
bool hasWarning(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    return std::any_of(diagnostics.cbegin(), diagnostics.cend(), [](const auto& diagnostic) {
        return diagnostic.severity == Severity::Warning;
    });
}

// Called more than once for the same timeline in a run, first when its pass ends and again from
// gatherEpanetTimelineWarnings, so target may already hold entries of source.
void appendAll(QList<HydraulicSimulationDiagnostic>& target,
               const QList<HydraulicSimulationDiagnostic>& source)
{
    appendEpanetDiagnostics(target, source, 0, -1);
}

// The first recorded failure becomes the run's status; each one is listed.
void recordFailureStatus(EpanetResultRun& run, const HydraulicSimulationStatus& status)
{
    if (status.ok)
        return;
    // If the hydraulic report fails and a later analysis fails as well, the status stays with the
    // report and the analysis shows up in the diagnostics alone.
    if (run.status.ok)
        run.status = status;
    appendEpanetDiagnosticIfUnique(run.diagnostics, epanetDiagnosticFromStatus(status));
}

// The same diagnostic can sit in a timeline and, as a copy, in the run's list, so the codes have
// to be dropped from the hydraulics, the analyses and the run alike.
void dropToldWarningCodes(EpanetResultRun& run)
{
    dropEpanetWarningCodesTheReportTells(run.hydraulic.diagnostics);
    for (EpanetQualityResult& analysis : run.qualityResults)
        dropEpanetWarningCodesTheReportTells(analysis.timeline.diagnostics);
    dropEpanetWarningCodesTheReportTells(run.diagnostics);
}

// The last step on every way out of run(), reached once per run. Failures and a cancel must be
// recorded in run before this point, because the state is worked out from them here.
void finalizeRunState(EpanetResultRun& run, const EpanetPreparedProject& prepared)
{
    // Gathering comes first for two reasons: it can turn a Completed analysis into one with
    // warnings, which the state below depends on, and the copies it makes must pass through the
    // dropping of told codes too.
    gatherEpanetTimelineWarnings(run);
    dropToldWarningCodes(run);
    // A run whose hydraulics failed or were cancelled did not get as far as generateReport, so
    // what the collector holds stands in for the report.
    if (run.reportLines.isEmpty())
        run.reportLines = prepared.reportCollector().lines();
    // A cancel outranks errors and warnings: a run with an Error diagnostic still ends as
    // Cancelled. Analyses that had finished keep their states, and those not begun become
    // Cancelled.
    if (run.cancelled) {
        run.state = EpanetRunState::Cancelled;
        markPendingQualityRuns(run, EpanetRunState::Cancelled);
        return;
    }
    const auto analysisIn = [&run](EpanetRunState state) {
        return std::any_of(run.qualityResults.cbegin(), run.qualityResults.cend(),
                           [state](const EpanetQualityResult& analysis) { return analysis.state == state; });
    };
    // One bad part is enough. With analyses in the states Completed, CompletedWithWarnings and
    // Failed, the run is Failed; without the last it would be CompletedWithWarnings. A Skipped
    // analysis weighs on neither test.
    const bool failed = hasErrorDiagnostic(run.diagnostics) || !run.hydraulic.status.ok
                        || hasErrorDiagnostic(run.hydraulic.diagnostics)
                        || analysisIn(EpanetRunState::Failed);
    const bool warned = hasWarning(run.diagnostics) || hasWarning(run.hydraulic.diagnostics)
                        || analysisIn(EpanetRunState::CompletedWithWarnings);
    run.state = failed   ? EpanetRunState::Failed
                : warned ? EpanetRunState::CompletedWithWarnings
                         : EpanetRunState::Completed;
    // A status that already names a backend is left as it is, which keeps a recorded failure; a
    // blank one is filled with success.
    if (run.status.backend.isEmpty())
        run.status = makeEpanetSuccess();
}

// An analysis that the hydraulics did not let run says why, rather than
// looking like one that ran without results.
void skipPendingAnalyses(EpanetResultRun& run, const HydraulicSimulationStatus& status)
{
    for (EpanetQualityResult& analysis : run.qualityResults) {
        if (analysis.state != EpanetRunState::NotRun)
            continue;
        analysis.timeline.status = status;
        appendEpanetDiagnosticIfUnique(analysis.timeline.diagnostics, epanetDiagnosticFromStatus(status));
        finalizeEpanetQualityResultValidity(analysis.timeline);
    }
    // The states change after the loop because the loop picks its analyses by NotRun. Marked
    // earlier, they would be passed over and carry no reason.
    markPendingQualityRuns(run, EpanetRunState::Skipped);
}

// Shared ending for a failure to configure, solve or save the hydraulics. The hydraulic timeline
// is completed first, since its diagnostics are copied to the run as they stand at that moment.
// The run is finalised here, so the caller just returns.
void endWithHydraulicFailure(EpanetResultRun& run, const HydraulicSimulationStatus& status,
                             const EpanetPreparedProject& prepared)
{
    run.hydraulic.status = status;
    appendEpanetDiagnosticIfUnique(run.hydraulic.diagnostics, epanetDiagnosticFromStatus(status));
    // What the engine warned of before the failure is told too.
    prepared.reportCollector().appendDiagnostics(run.hydraulic.diagnostics);
    finalizeEpanetHydraulicResultValidity(run.hydraulic);
    appendAll(run.diagnostics, run.hydraulic.diagnostics);
    // Recorded ahead of finalizeRunState, which fills a status that is still blank with success.
    recordFailureStatus(run, status);
    skipPendingAnalyses(run, status);
    finalizeRunState(run, prepared);
}

// The engine wrote its warnings up to the cancel in the report, which no
// one asks it to finish: they are told as they stand, up to the last result
// kept.
void endWithHydraulicCancellation(EpanetResultRun& run, const HydraulicSimulationStatus& status,
                                  const EpanetPreparedProject& prepared)
{
    run.hydraulic.status = status;
    prepared.reportCollector().appendDiagnostics(run.hydraulic.diagnostics, epanetLastKeptTimeS(run.hydraulic));
    markEpanetHydraulicResultCancelled(run.hydraulic);
    appendAll(run.diagnostics, run.hydraulic.diagnostics);
    // The run has to be marked before finalizeRunState, which tests run.cancelled ahead of errors
    // and would otherwise judge the run by its diagnostics.
    markEpanetRunCancelledInHydraulics(run);
    finalizeRunState(run, prepared);
}

// An analysis that ended before its solver ran.
void endAnalysisAsFailed(EpanetResultRun& run, EpanetQualityResult& analysis,
                         const HydraulicSimulationStatus& status,
                         const EpanetPreparedProject& prepared)
{
    // Callers put their findings into the timeline's diagnostics before the call: the list is
    // copied to the run below, and status itself is added to the run's list, not to the
    // timeline's.
    analysis.timeline.status = status;
    finalizeEpanetQualityResultValidity(analysis.timeline);
    analysis.reportLines = prepared.reportCollector().lines();
    analysis.state = EpanetRunState::Failed;
    appendAll(run.diagnostics, analysis.timeline.diagnostics);
    recordFailureStatus(run, status);
}

// The tests run from grave to mild, so a timeline with both an error and a warning is Failed. An
// ok status is not enough for success: an Error or Fatal diagnostic also makes it Failed.
EpanetRunState finishedAnalysisState(const WaterQualitySimulationResultTimeline& timeline)
{
    if (timeline.analysisType == WaterQualityAnalysisType::None)
        return EpanetRunState::Skipped;
    if (!timeline.status.ok || hasErrorDiagnostic(timeline.diagnostics))
        return EpanetRunState::Failed;
    if (hasWarning(timeline.diagnostics))
        return EpanetRunState::CompletedWithWarnings;
    return EpanetRunState::Completed;
}

} // namespace

void gatherEpanetTimelineWarnings(EpanetResultRun& run)
{
    appendAll(run.diagnostics, run.hydraulic.diagnostics);
    for (EpanetQualityResult& analysis : run.qualityResults) {
        appendAll(run.diagnostics, analysis.timeline.diagnostics);
        // Only Completed is changed; a Failed or Cancelled analysis keeps the graver state.
        if (analysis.state == EpanetRunState::Completed && hasWarning(analysis.timeline.diagnostics))
            analysis.state = EpanetRunState::CompletedWithWarnings;
    }
}

// Used with Skipped after a hydraulic failure and with Cancelled after a stop. Analyses that have
// begun or ended are left alone.
void markPendingQualityRuns(EpanetResultRun& run, EpanetRunState state)
{
    for (EpanetQualityResult& analysis : run.qualityResults) {
        if (analysis.state == EpanetRunState::NotRun)
            analysis.state = state;
    }
}

EpanetMultiQualityRunExecutor::EpanetMultiQualityRunExecutor(EpanetPreparedProject& prepared,
                                                             EpanetResultBudget& budget,
                                                             bool persistReusableHydraulics,
                                                             EpanetInpTextWriter inpTextWriter)
    : prepared_(prepared), budget_(budget), hydraulics_(persistReusableHydraulics, std::move(inpTextWriter))
{
}

// This and the two getters below ask hydraulics_, which run() discards on entry, so the answers
// belong to the latest run.
bool EpanetMultiQualityRunExecutor::hasHydraulicFile() const
{
    return hydraulics_.hasFile();
}

QString EpanetMultiQualityRunExecutor::hydraulicFilePath() const
{
    return hydraulics_.filePath();
}

QString EpanetMultiQualityRunExecutor::hydraulicInpText() const
{
    return hydraulics_.inpText();
}

void EpanetMultiQualityRunExecutor::run(EpanetResultRun& run, const std::function<bool()>& cancel,
                                        EpanetRunProgress* progress)
{
    // Dropped before anything can fail, so a run that ends early does not leave the hydraulics of
    // an earlier one on offer.
    hydraulics_.discard();
    run.state = EpanetRunState::Running;
    // Three analyses make four passes: pass 0 is the hydraulics, and the analysis at index 0 is
    // pass 1. An analysis of type None takes up a pass too, though it returns at once.
    if (progress)
        progress->begin(1 + int(run.qualityResults.size()), qint64(prepared_.network().durationS));
    // The run is already finalised when this is false, unlike in the loop below, where a cancelled
    // analysis leaves that to run().
    if (!runHydraulics(run, cancel, progress))
        return;
    for (qsizetype index = 0; index < run.qualityResults.size(); ++index) {
        if (progress)
            progress->startPass(int(index) + 1);
        if (!runQualityAnalysis(run, index, cancel, progress)) {
            finalizeRunState(run, prepared_);
            return;
        }
    }
    // The copies made per pass end with that pass's last appendSince, so this takes in what the
    // project collected later. A cancelled run returns above without it.
    appendAll(run.diagnostics, prepared_.project().diagnostics());
    finalizeRunState(run, prepared_);
}

bool EpanetMultiQualityRunExecutor::runHydraulics(EpanetResultRun& run,
                                                  const std::function<bool()>& cancel,
                                                  EpanetRunProgress* progress)
{
    EpanetProject& project = prepared_.project();
    QList<HydraulicSimulationDiagnostic>& diagnostics = run.hydraulic.diagnostics;
    // Taken before configuring, so that diagnostics the project collected earlier are not put down
    // to the hydraulics.
    const EpanetDiagnosticCheckpoint checkpoint(project.diagnostics());

    HydraulicSimulationStatus status =
        configureEpanetHydraulicRun(project, prepared_.network(), prepared_.indices());
    // Copied before the status is looked at, so the failure ending finds the engine's own messages
    // in the timeline. The same order holds after solving and saving.
    checkpoint.appendSince(diagnostics, project.diagnostics());
    if (!status.ok) {
        endWithHydraulicFailure(run, status, prepared_);
        return false;
    }

    const EpanetResultReader reader(project, prepared_.network(), prepared_.indices());
    EpanetHydraulicSolver solver(project, prepared_.network(), reader, budget_, progress);
    bool cancelled = false;
    status = solver.run(run.hydraulic, cancel, cancelled);
    checkpoint.appendSince(diagnostics, project.diagnostics());
    // Only a stop the solver saw cut the pass short. One that came after its
    // last poll found the pass ended of itself, run through or failed, and it
    // is told as it ended; the next pass, if any, sees the stop.
    if (cancelled) {
        endWithHydraulicCancellation(run, status, prepared_);
        return false;
    }
    if (!status.ok) {
        endWithHydraulicFailure(run, status, prepared_);
        return false;
    }

    // The quality analyses run on the saved hydraulics, so a failed save ends the run as a
    // hydraulic failure even though the solving succeeded.
    status = hydraulics_.save(prepared_);
    checkpoint.appendSince(diagnostics, project.diagnostics());
    if (!status.ok) {
        endWithHydraulicFailure(run, status, prepared_);
        return false;
    }

    run.hydraulic.status = makeEpanetSuccess();
    finalizeEpanetHydraulicResultValidity(run.hydraulic);
    const HydraulicSimulationStatus report = generateReport(prepared_, run.reportLines, diagnostics);
    // A failed report does not end the run: the hydraulics are saved, so the analyses still go
    // ahead. The run will end as Failed, because the hydraulic status is no longer ok.
    if (!report.ok) {
        run.hydraulic.status = report;
        recordFailureStatus(run, report);
    }
    // Done again because the report may have added diagnostics or replaced the status since the
    // first time.
    finalizeEpanetHydraulicResultValidity(run.hydraulic);
    appendAll(run.diagnostics, diagnostics);
    return true;
}

// Validation, configuration and solver failures return true, so run() goes on to the next
// analysis. They show in analysis.state and in the run's diagnostics; run.state is left to
// finalizeRunState.
bool EpanetMultiQualityRunExecutor::runQualityAnalysis(EpanetResultRun& run, qsizetype index,
                                                       const std::function<bool()>& cancel,
                                                       EpanetRunProgress* progress)
{
    EpanetQualityResult& analysis = run.qualityResults[index];
    WaterQualitySimulationResultTimeline& timeline = analysis.timeline;
    const WaterQualitySolverOptions& options = analysis.options;
    // Tested before the cancel poll. If the list holds one analysis of type None and a stop
    // arrives after the hydraulics, the run therefore ends as it would without the stop.
    if (options.analysisType == WaterQualityAnalysisType::None) {
        timeline.status = makeEpanetSuccess();
        timeline.state = 0;
        analysis.state = EpanetRunState::Skipped;
        return true;
    }
    // Catches a stop that came after the last poll of the pass before, while this analysis is
    // still untouched.
    if (cancelRequested(cancel)) {
        markEpanetRunCancelledInAnalysis(run, analysis);
        return false;
    }

    // The passes share one collector, so the lines of the previous pass must go first. The failure
    // endings below copy its lines into this analysis.
    prepared_.reportCollector().restartFromHeader();
    analysis.state = EpanetRunState::Running;
    QList<HydraulicSimulationStatus> failures;
    const HydraulicSimulationStatus validation =
        validateEpanetQualityRun(prepared_.network(), options, &failures);
    if (!validation.ok) {
        // validation is the one status the timeline gets, while failures holds the separate
        // findings. They are listed here because endAnalysisAsFailed does not add them.
        for (const HydraulicSimulationStatus& failure : failures)
            appendEpanetDiagnosticIfUnique(timeline.diagnostics, epanetDiagnosticFromStatus(failure));
        endAnalysisAsFailed(run, analysis, validation, prepared_);
        return true;
    }

    EpanetProject& project = prepared_.project();
    // A new checkpoint for this analysis keeps the messages of earlier passes out of its timeline.
    const EpanetDiagnosticCheckpoint checkpoint(project.diagnostics());
    const HydraulicSimulationStatus configured =
        configureEpanetQualityRun(project, prepared_.network(), prepared_.indices(), options);
    checkpoint.appendSince(timeline.diagnostics, project.diagnostics());
    if (!configured.ok) {
        appendEpanetDiagnosticIfUnique(timeline.diagnostics, epanetDiagnosticFromStatus(configured));
        endAnalysisAsFailed(run, analysis, configured, prepared_);
        return true;
    }

    const EpanetQualityResultReader reader(project, prepared_.network(), prepared_.indices(),
                                           options.analysisType);
    EpanetQualitySolver solver(project, prepared_.network(), reader, budget_, progress);
    bool cancelled = false;
    const HydraulicSimulationStatus solved = solver.run(timeline, cancel, cancelled);
    checkpoint.appendSince(timeline.diagnostics, project.diagnostics());
    if (!solved.ok)
        appendEpanetDiagnosticIfUnique(timeline.diagnostics, epanetDiagnosticFromStatus(solved));
    timeline.status = solved;

    // As in the hydraulics, only a stop the solver saw.
    if (cancelled) {
        prepared_.reportCollector().appendDiagnostics(timeline.diagnostics, epanetLastKeptTimeS(timeline));
        markEpanetQualityResultCancelled(timeline);
        analysis.reportLines = prepared_.reportCollector().lines();
        // Set directly, since finishedAnalysisState has no Cancelled outcome.
        analysis.state = EpanetRunState::Cancelled;
        appendAll(run.diagnostics, timeline.diagnostics);
        markEpanetRunCancelledInAnalysis(run, analysis);
        return false;
    }

    finalizeEpanetQualityResultValidity(timeline);
    // An analysis whose stepping failed stopped before its end and saved
    // nothing to report on: why it stopped is the news, not that the report
    // has nothing.
    if (solved.ok || solved.stage != HydraulicSimulationStatusEnums::Stage::RunQuality) {
        const HydraulicSimulationStatus report =
            generateReport(prepared_, analysis.reportLines, timeline.diagnostics);
        if (!report.ok) {
            timeline.status = report;
            recordFailureStatus(run, report);
        }
        finalizeEpanetQualityResultValidity(timeline);
    } else {
        analysis.reportLines = prepared_.reportCollector().lines();
    }
    // Worked out after the report, because a failed report has replaced timeline.status and its
    // diagnostics count as well.
    analysis.state = finishedAnalysisState(timeline);
    appendAll(run.diagnostics, timeline.diagnostics);
    recordFailureStatus(run, solved);
    return true;
}
