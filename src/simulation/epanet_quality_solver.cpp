/*
 * Runs the engine's water-quality analysis from opening to closing and gathers the states it reads
 * into one timeline. The solver's run builds a QualityLoop, which opens and initializes the
 * engine's solver, then alternates EN_runQ with a step forward and reads the state in between.
 * Engine codes become statuses, and a failed one becomes a diagnostic on the timeline, with the
 * earliest kept as the outcome. The loop's methods share the current time, that earliest failure
 * and the caller's cancel flag. Closing follows a successful open even after a failed or cancelled
 * loop, and the keeper is finished last.
 */
#include "simulation/epanet_quality_solver.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_quality_result_reader.h"
#include "simulation/epanet_run_progress.h"
#include "simulation/epanet_timeline_keeper.h"
#include "simulation/adapter/epanet_status_helpers.h"

namespace {

using Stage = HydraulicSimulationStatusEnums::Stage;
using Operation = HydraulicSimulationStatusEnums::Operation;
using EntityType = HydraulicSimulationStatusEnums::EntityType;
using Severity = HydraulicSimulationDiagnosticSeverity;

// Stands both for "no time to report" in collect and for "no earlier pass" in stepThrough. It must
// stay negative, since 0 is a real simulation time.
constexpr long noTime = -1;

// Takes the status by value because the time is added to its details before it is stored. A status
// that is ok leaves everything untouched, so callers can pass each engine result without testing
// it first.
void collectQualityFailure(WaterQualitySimulationResultTimeline& timeline,
                           HydraulicSimulationStatus status, HydraulicSimulationStatus& first,
                           Severity severity, long time)
{
    if (status.ok)
        return;
    if (time >= 0)
        status.details.append(QStringLiteral("Simulation time: %1 s").arg(time));
    timeline.diagnostics.append(diagnosticFromStatus(status, severity));
    // Later failures still reach the diagnostics but never replace the first, whatever their
    // severity.
    if (first.ok)
        first = status;
}

HydraulicSimulationStatus engineResult(const EpanetProject& project, int code, Stage stage,
                                       Operation operation, const char* function,
                                       const QString& message)
{
    return processEpanetReturnCode(project, code, stage, operation, QLatin1String(function),
                                   EntityType::QualitySolver, QString(), message);
}

HydraulicSimulationStatus solverStatus(Stage stage, Operation operation, const QString& message)
{
    return makeEpanetStatus(stage, operation, EntityType::QualitySolver, QString(), message);
}

// The flag latches: once set it stays true, even if a later poll of the callback says false.
bool cancelRequested(const std::function<bool()>& cancel, bool& cancelled)
{
    if (cancel && cancel())
        cancelled = true;
    return cancelled;
}

// One run of the quality solver, from opening the engine's solver to closing it.
struct QualityLoop {
    EpanetProject& project;
    const NetworkHydraulic& network;
    const EpanetQualityResultReader& reader;
    WaterQualitySimulationResultTimeline& timeline;
    EpanetResultBudget& budget;
    EpanetRunProgress* progress;
    const std::function<bool()>& cancel;
    // The caller's flag, written through this reference, so run sees a cancellation noticed deep
    // in the loop.
    bool& cancelled;
    // Initialized from timeline, budget and network, so it must stay declared after them. The
    // callback captures the timeline itself rather than this object. Its warnings go straight to
    // the diagnostics and bypass first, so thinning messages or the like cannot fail the run.
    EpanetTimelineKeeper<WaterQualitySimulationResult>& keeper =
        EpanetTimelineKeeper<WaterQualitySimulationResult>::enlist(
            timeline.results, budget, EpanetReportingTimes::of(network), QStringLiteral("water-quality time steps"),
            [&timeline = timeline](const QString& warning) {
                timeline.diagnostics.append(diagnosticFromStatus(
                    solverStatus(Stage::RunQuality, Operation::RunQuality, warning), Severity::Warning));
            });
    HydraulicSimulationStatus first = makeEpanetSuccess();
    // Set by EN_runQ on each pass and moved to the end time by readEnd; readState stamps its
    // result with it.
    long time = 0;

    void collect(const HydraulicSimulationStatus& status, Severity severity, long at)
    {
        collectQualityFailure(timeline, status, first, severity, at);
    }

    bool open()
    {
        const EN_Project handle = project.handle();
        collect(engineResult(project, EN_openQ(handle), Stage::RunQuality, Operation::OpenQuality,
                             "EN_openQ", QStringLiteral("Failed to open EPANET water-quality analysis")),
                Severity::Fatal, noTime);
        // Nothing has been collected before open, so first tells here whether this very call
        // failed.
        if (!first.ok)
            return false;
        collect(engineResult(project, EN_initQ(handle, 1), Stage::RunQuality,
                             Operation::InitializeQuality, "EN_initQ",
                             QStringLiteral("Failed to initialize EPANET water-quality analysis")),
                Severity::Fatal, noTime);
        if (first.ok)
            return true;
        // A false return makes run skip close, so the solver that EN_openQ opened has to be closed
        // here. The initialization failure stays the first one even if closing fails too.
        collect(engineResult(
                    project, EN_closeQ(handle), Stage::CloseQuality, Operation::CloseQuality,
                    "EN_closeQ",
                    QStringLiteral("Failed to close EPANET water-quality analysis after initialization failure")),
                Severity::Error, noTime);
        return false;
    }

    // False ends the loop. previous is -1 on the first pass.
    bool runAndRead(long previous)
    {
        const int code = EN_runQ(project.handle(), &time);
        // Polled before the code is looked at: once cancelled, whatever EN_runQ returned is
        // dropped without a diagnostic.
        if (cancelRequested(cancel, cancelled))
            return false;
        const HydraulicSimulationStatus status =
            engineResult(project, code, Stage::RunQuality, Operation::RunQuality, "EN_runQ",
                         QStringLiteral("EPANET water-quality analysis returned a diagnostic"));
        if (!status.ok) {
            collect(status, Severity::Fatal, time);
            return false;
        }
        if (time < 0) {
            collect(solverStatus(Stage::RunQuality, Operation::RunQuality,
                                 QStringLiteral("EPANET returned a negative water-quality simulation time")),
                    Severity::Fatal, noTime);
            return false;
        }
        // Guards against an endless loop. After a pass at 3600 s, another at 3600 s or earlier is
        // fatal; the first pass has no predecessor, so its time 0 is accepted.
        if (previous != noTime && time <= previous) {
            HydraulicSimulationStatus stalled =
                solverStatus(Stage::RunQuality, Operation::RunQuality,
                             QStringLiteral("EPANET water-quality simulation time did not advance"));
            stalled.details = {QStringLiteral("Previous simulation time: %1 s").arg(previous),
                               QStringLiteral("Current simulation time: %1 s").arg(time)};
            // Both times are already in the details, so noTime keeps collect from adding a third.
            collect(stalled, Severity::Fatal, noTime);
            return false;
        }
        // At the end of the duration a stop would stop nothing.
        return readState() && (time >= qint64(network.durationS) || !cancelRequested(cancel, cancelled));
    }

    // The state at the current time joins the timeline; a failed read drops
    // it. False when the budget halts the run.
    bool readState()
    {
        if (progress)
            progress->reach(time);
        WaterQualitySimulationResult result;
        result.timeS = time;
        result.status = makeEpanetSuccess();
        const HydraulicSimulationStatus read = reader.read(result);
        // Returning true lets the run go on: one unreadable state costs its own result and an
        // error, not the rest of the timeline.
        if (!read.ok) {
            collect(read, Severity::Error, time);
            return true;
        }
        // The result is moved away here and must not be used afterwards.
        if (keeper.keep(std::move(result)))
            return true;
        collect(solverStatus(Stage::RunQuality, Operation::RunQuality,
                             keeper.haltMessage(QStringLiteral("water-quality results"))),
                Severity::Error, time);
        return false;
    }

    // The last step reaches the end of the duration, where the hydraulic
    // timeline has its last result too; the engine holds that state without
    // another EN_runQ, which would look for hydraulics beyond the end.
    void readEnd()
    {
        long end = 0;
        const HydraulicSimulationStatus status = engineResult(
            project, EN_gettimeparam(project.handle(), EN_QTIME, &end), Stage::RunQuality,
            Operation::StepQuality, "EN_gettimeparam(EN_QTIME)",
            QStringLiteral("Failed to read the end time of the EPANET water-quality analysis"));
        if (!status.ok) {
            collect(status, Severity::Error, time);
            return;
        }
        // An end no later than the last time read would put the same state into the timeline
        // twice.
        if (end <= time || cancelRequested(cancel, cancelled))
            return;
        // Must precede readState, which labels the result with it. The return value is not needed,
        // as the loop ends after this in either case.
        time = end;
        readState();
    }

    // False ends the loop: a failure, the end of the duration or a steady state.
    bool advance()
    {
        // A steady state has one pass: runAndRead has kept its result, EN_nextQ completes the
        // analysis, and false ends the loop whether or not that call failed. The step it reports
        // is not used.
        if (network.durationS == 0) {
            long step = 0;
            collect(engineResult(project, EN_nextQ(project.handle(), &step), Stage::RunQuality,
                                 Operation::StepQuality, "EN_nextQ",
                                 QStringLiteral("Failed to finalize steady-state EPANET water-quality analysis")),
                    Severity::Fatal, time);
            return false;
        }
        // With a duration of 3600 s and quality steps of 300 s, the first step leaves 3300 s and
        // the loop continues with EN_runQ at 300 s. The step that leaves 0 s has arrived at 3600
        // s, which readEnd then reads.
        long timeLeft = 0;
        const HydraulicSimulationStatus status =
            engineResult(project, EN_stepQ(project.handle(), &timeLeft), Stage::RunQuality,
                         Operation::StepQuality, "EN_stepQ",
                         QStringLiteral("Failed to advance EPANET water-quality timestep"));
        if (!status.ok) {
            collect(status, Severity::Fatal, time);
            return false;
        }
        // Tested apart from 0, so that a negative remainder is reported as a failure instead of
        // passing for a normal end.
        if (timeLeft < 0) {
            HydraulicSimulationStatus negative = solverStatus(
                Stage::RunQuality, Operation::StepQuality,
                QStringLiteral("EPANET returned a negative remaining water-quality simulation time"));
            negative.details.append(QStringLiteral("Time left: %1 s").arg(timeLeft));
            collect(negative, Severity::Fatal, time);
            return false;
        }
        if (timeLeft == 0)
            readEnd();
        return timeLeft > 0;
    }

    // The order in the condition matters: poll, run and read the current state, then advance.
    // previous is updated after a full pass, so runAndRead compares against the time of the pass
    // before.
    void stepThrough()
    {
        long previous = noTime;
        while (!cancelRequested(cancel, cancelled) && runAndRead(previous) && advance())
            previous = time;
    }

    // Reached after failures and cancellations as well. A closing error becomes the outcome if
    // nothing failed earlier.
    void close()
    {
        collect(engineResult(project, EN_closeQ(project.handle()), Stage::CloseQuality,
                             Operation::CloseQuality, "EN_closeQ",
                             QStringLiteral("Failed to close EPANET water-quality analysis")),
                Severity::Error, time);
    }
};

} // namespace

EpanetQualitySolver::EpanetQualitySolver(EpanetProject& project, const NetworkHydraulic& network,
                                         const EpanetQualityResultReader& reader, EpanetResultBudget& budget,
                                         EpanetRunProgress* progress)
    : project_(project), network_(network), reader_(reader), budget_(budget), progress_(progress)
{
}

// A cancellation seen before the loop is built returns with the timeline untouched, its status
// included.
HydraulicSimulationStatus EpanetQualitySolver::run(WaterQualitySimulationResultTimeline& timeline,
                                                   const std::function<bool()>& cancel,
                                                   bool& cancelled)
{
    cancelled = false;
    if (cancelRequested(cancel, cancelled))
        return makeEpanetSuccess();
    // The braces fill the members in declaration order up to cancelled; keeper, first and time
    // take their default initializers. Reordering the members changes what is passed where.
    QualityLoop loop {project_, network_, reader_, timeline, budget_, progress_, cancel, cancelled};
    // When open fails it has cleaned up after itself, so neither close nor finish is due.
    if (loop.open()) {
        loop.stepThrough();
        loop.close();
        loop.keeper.finish();
    }
    // Cancellation outranks failure: errors collected before it stay in the diagnostics, but the
    // status is success.
    timeline.status = cancelled ? makeEpanetSuccess() : loop.first;
    return timeline.status;
}
