/*
 * Carries one request through validation, preparation, the hydraulics with the quality analyses
 * and the optional multi-species step. runWithin() holds that sequence and leaves early through
 * finishCancelled() or failedRun(), which settle the parts that never started and write the report
 * text. run() wraps it: it owns the prepared project, words the final statuses and, on
 * std::bad_alloc, returns a result built ahead. The multi-species step reads the input text and
 * hydraulics file kept by the executor and draws on the same budget, so it has to follow
 * executor.run().
 */
#include "simulation/epanet_runner.h"

#include "simulation/epanet_cancel_request.h"
#include "simulation/epanet_memory_shortfall.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/epanet_msx_run.h"
#include "simulation/adapter/epanet_msx_validator.h"
#include "simulation/epanet_multi_quality_run_executor.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_project_closing.h"
#include "simulation/epanet_result_validity.h"
#include "simulation/epanet_run_cancellation.h"
#include "simulation/epanet_run_report_text.h"

#include <QDateTime>

#include <memory>
#include <new>
#include <type_traits>

namespace {

// Gives each requested analysis its entry before anything runs, so a run that stops early still
// returns one per request, in order, in state NotRun for the marking calls to settle. All entries
// share the run's start time.
EpanetResultRun newRunResult(const EpanetRunRequest& request, const QDateTime& start)
{
    EpanetResultRun result;
    result.hydraulic.timeStamp = start;
    for (const WaterQualitySolverOptions& options : request.qualityRuns) {
        EpanetQualityResult analysis;
        analysis.options = options;
        analysis.timeline.analysisType = options.analysisType;
        analysis.timeline.timeStamp = start;
        result.qualityResults.append(analysis);
    }
    return result;
}

// Changes only a part still in NotRun, so one that has completed, failed or been cancelled keeps
// its state. Without a multi-species part it does nothing.
void markPendingMultiSpecies(EpanetResultRun& result, EpanetRunState state)
{
    if (result.multiSpecies && result.multiSpecies->state == EpanetRunState::NotRun)
        result.multiSpecies->state = state;
}

EpanetResultRun finishCancelled(EpanetResultRun result, const EpanetPreparedProject& prepared,
                                const NetworkHydraulic& network)
{
    result.state = EpanetRunState::Cancelled;
    markEpanetRunCancelledInHydraulics(result);
    markPendingQualityRuns(result, EpanetRunState::Cancelled);
    markPendingMultiSpecies(result, EpanetRunState::Cancelled);
    // Gathered here because a cancelled run leaves runWithin() before the line that does it for a
    // run that goes on.
    appendEpanetDiagnostics(result.diagnostics, prepared.project().diagnostics(), 0, -1);
    result.reportLines = prepared.reportCollector().lines();
    // Comes last, as the text is built from the report lines and states set above.
    finalizeReportText(result, network);
    return result;
}

EpanetResultRun failedRun(EpanetResultRun result, const HydraulicSimulationStatus& failure,
                          const EpanetPreparedProject& prepared, const NetworkHydraulic& network)
{
    // The failure goes into both statuses: a run that ends here has no hydraulic results either,
    // and a reader of the hydraulic part alone must see why.
    result.status = failure;
    result.hydraulic.status = failure;
    result.state = EpanetRunState::Failed;
    result.reportLines = prepared.reportCollector().lines();
    QList<HydraulicSimulationDiagnostic>& diagnostics = result.hydraulic.diagnostics;
    appendEpanetDiagnostics(diagnostics, prepared.project().diagnostics(), 0, -1);
    if (!failure.ok)
        appendEpanetDiagnosticIfUnique(diagnostics, epanetDiagnosticFromStatus(failure));
    prepared.reportCollector().appendDiagnostics(diagnostics);
    finalizeEpanetHydraulicResultValidity(result.hydraulic);
    appendEpanetDiagnostics(result.diagnostics, diagnostics, 0, -1);
    // Skipped, not Failed: these parts never started, and the failure itself is told once, by the
    // run. With two analyses requested and a failed preparation, both end as Skipped.
    markPendingQualityRuns(result, EpanetRunState::Skipped);
    markPendingMultiSpecies(result, EpanetRunState::Skipped);
    finalizeReportText(result, network);
    return result;
}

// Needs a value in both request.multiSpeciesRun and result.multiSpecies, which runWithin() tests
// before the call. The local part refers to the entry inside result, so the marking calls and the
// direct writes below change the same state.
void runMultiSpeciesStep(EpanetResultRun& result, const EpanetRunRequest& request,
                         const EpanetMultiQualityRunExecutor& executor, EpanetResultBudget& budget,
                         const std::function<bool()>& cancel, const QDateTime& start)
{
    EpanetMultiSpeciesResult& part = *result.multiSpecies;
    // Asked before the hydraulics: a cancelled run may lack a hydraulics file as well, and would
    // then read as Skipped instead of Cancelled.
    if (result.cancelled) {
        markPendingMultiSpecies(result, EpanetRunState::Cancelled);
        return;
    }
    if (!result.hydraulic.status.ok || !executor.hasHydraulicFile()) {
        markPendingMultiSpecies(result, EpanetRunState::Skipped);
        return;
    }
    part.state = EpanetRunState::Running;
    bool cancelled = false;
    const HydraulicSimulationStatus status = EpanetMsxProject().run(
        request.network, *request.multiSpeciesRun, executor.hydraulicInpText(),
        executor.hydraulicFilePath(), part.timeline, budget, cancel, cancelled);
    // Set after the run, so that the part carries the common start time whatever the run wrote
    // into the timeline.
    part.timeline.timestamp = start;
    appendEpanetDiagnostics(result.diagnostics, part.timeline.diagnostics, 0, -1);
    gatherEpanetTimelineWarnings(result);
    // As for the other passes, a stop it did not see stops nothing of it.
    if (cancelled) {
        part.state = EpanetRunState::Cancelled;
        result.cancelled = true;
        result.state = EpanetRunState::Cancelled;
    } else if (status.ok) {
        part.state = EpanetRunState::Completed;
    } else {
        part.state = EpanetRunState::Failed;
        // The first failure stays the run's status: if a quality analysis failed earlier, this one
        // shows in the part's state and in the diagnostics only.
        if (result.status.ok)
            result.status = status;
        appendEpanetDiagnosticIfUnique(result.diagnostics, epanetDiagnosticFromStatus(status));
        result.state = EpanetRunState::Failed;
    }
}

QString runSubject()
{
    return QStringLiteral("This run");
}

QString runAdvice()
{
    return QStringLiteral("Close other programs or shorten the run, then run it again.");
}

// The words of a run that ran out of memory, without the request's
// analyses. Built as the program loads: a copy shares its lists and texts,
// so that a heap full to the last byte still gets them.
const EpanetResultRun loadTimeShortfall =
    failedRun(EpanetResultRun(),
              epanetMemoryShortfall(runSubject(), QStringLiteral("Its results so far were let go. ") + runAdvice()),
              EpanetPreparedProject(), NetworkHydraulic());

// Moved into place after memory ran out, where a move that threw would end
// the program.
static_assert(std::is_nothrow_move_constructible_v<EpanetResultRun>);
static_assert(std::is_nothrow_move_assignable_v<EpanetResultRun>);

} // namespace

EpanetRunner::EpanetRunner(EpanetInpTextWriter inpTextWriter, qint64 resultBudgetBytes, qint64 diskReserveBytes)
    : inpTextWriter_(std::move(inpTextWriter)), resultBudgetBytes_(resultBudgetBytes),
      diskReserveBytes_(diskReserveBytes)
{
}

// Being noexcept, a throw in here would end the program, so nothing that needs memory may be
// added. The copy takes the ready words and only its time stamp is renewed.
EpanetResultRun EpanetRunner::memoryShortfall() noexcept
{
    EpanetResultRun result = loadTimeShortfall;
    result.hydraulic.timeStamp = QDateTime::currentDateTimeUtc();
    return result;
}

EpanetResultRun EpanetRunner::memoryShortfall(const EpanetRunRequest& request) noexcept
{
    try {
        // The analyses' entries are what needs room here; if they do not fit, the handler falls
        // back on the words alone. failedRun() wants a project only for its diagnostics and report
        // lines, so a fresh one serves.
        return failedRun(newRunResult(request, QDateTime::currentDateTimeUtc()), loadTimeShortfall.status,
                         EpanetPreparedProject(), request.network);
    } catch (const std::bad_alloc&) {
        return memoryShortfall();
    }
}

EpanetResultRun EpanetRunner::run(const EpanetRunRequest& request,
                                  const std::function<bool()>& cancel, EpanetRunProgress* progress) const
{
    // Built before the run takes any memory: once the heap is full, there may be no room left for
    // the analyses' entries.
    EpanetResultRun shortfall = memoryShortfall(request);
    return run(request, shortfall, cancel, progress);
}

EpanetResultRun EpanetRunner::run(const EpanetRunRequest& request, EpanetResultRun& shortfall,
                                  const std::function<bool()>& cancel, EpanetRunProgress* progress) const
{
    try {
        const QDateTime start = QDateTime::currentDateTimeUtc();
        // Held by pointer so that ownership can pass to the closing below. If runWithin() throws,
        // the project is destroyed in the unwinding, before the handler runs.
        auto prepared = std::make_unique<EpanetPreparedProject>();
        EpanetResultRun result = runWithin(request, *prepared, cancel, progress, start);
        // Only now may the project go: runWithin() reads its diagnostics and report lines until it
        // returns, and the result comes back by value.
        closeEpanetProjectBeside(std::move(prepared));
        // Both statuses go through the same wording because failedRun() puts one failure into
        // both; wording one alone would let them differ.
        result.status = epanetWordedShortfall(result.status, runSubject(), runAdvice());
        result.hydraulic.status = epanetWordedShortfall(result.hydraulic.status, runSubject(), runAdvice());
        return result;
    } catch (const std::bad_alloc&) {
        // What the run held went with the unwinding, which may have left
        // no room at all: the words were built ahead.
        return std::move(shortfall);
    }
}

EpanetResultRun EpanetRunner::runWithin(const EpanetRunRequest& request, EpanetPreparedProject& prepared,
                                        const std::function<bool()>& cancel, EpanetRunProgress* progress,
                                        const QDateTime& start) const
{
    EpanetResultRun result = newRunResult(request, start);
    if (cancelRequested(cancel))
        return finishCancelled(std::move(result), prepared, request.network);

    if (request.multiSpeciesRun) {
        EpanetMultiSpeciesResult part;
        part.options = *request.multiSpeciesRun;
        part.timeline.timestamp = start;
        // Stored before the validation, so that a refused request still returns its multi-species
        // part: its state is NotRun here and failedRun() turns it into Skipped.
        result.multiSpecies = part;
        const HydraulicSimulationStatus valid =
            validateEpanetMultiSpeciesRun(request.network, *request.multiSpeciesRun, nullptr);
        if (!valid.ok)
            return failedRun(std::move(result), valid, prepared, request.network);
    }

    const HydraulicSimulationStatus preparation = prepared.prepare(request.network, cancel);
    // Cancellation is asked before the status: prepare() was given cancel too, and one cut short
    // may come back not ok. The other order would report as Failed what the user stopped.
    if (cancelRequested(cancel))
        return finishCancelled(std::move(result), prepared, request.network);
    if (!preparation.ok)
        return failedRun(std::move(result), preparation, prepared, request.network);
    // The early exits gather these themselves, so only a run that goes on needs it here.
    appendEpanetDiagnostics(result.diagnostics, prepared.project().diagnostics(), 0, -1);

    // One budget for the whole run: the multi-species step gets what the hydraulics and the
    // analyses have left of it, not a fresh allowance.
    EpanetResultBudget budget(resultBudgetBytes_, diskReserveBytes_);
    EpanetMultiQualityRunExecutor executor(prepared, budget, request.multiSpeciesRun.has_value(),
                                           inpTextWriter_);
    executor.run(result, cancel, progress);
    if (request.multiSpeciesRun && result.multiSpecies)
        runMultiSpeciesStep(result, request, executor, budget, cancel, start);
    finalizeReportText(result, request.network);
    return result;
}

EpanetResultRun EpanetRunner::run(const EpanetRunRequest& request) const
{
    // The braces make an empty cancel function; with two arguments only the overload without a
    // shortfall fits.
    return run(request, {});
}
