/*
 * Runs the engine's hydraulic analysis from opening to closing and fills a timeline with its
 * results. EpanetHydraulicSolver::run configures the report, opens and initializes the hydraulics,
 * then lets a HydraulicStepper repeat solve, read and advance. Failures become diagnostics on the
 * project, while one shared status keeps the first of them as the return value. Times that cannot
 * be balanced are gathered in UnsolvedTimes and reported after the loop. Energy and flow sums grow
 * as steps finish and are written to the last result once the engine is closed, unless the run was
 * cancelled.
 */
#include "epanet_hydraulic_solver.h"

#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/epanet_clock_text.h"
#include "simulation/epanet_cut_off_junctions.h"
#include "simulation/epanet_hydraulic_run_summary.h"
#include "simulation/epanet_junction_diagnostics.h"
#include "simulation/epanet_report_configuration.h"
#include "simulation/epanet_timeline_keeper.h"
#include "simulation/adapter/epanet_status_helpers.h"

using namespace HydraulicSimulationStatusEnums;
using Severity = HydraulicSimulationDiagnosticSeverity;

namespace {

// Any negative time makes collectHydraulicFailure leave out the time detail.
constexpr qint64 kNoTime = -1;

// Takes the failure by value because the time is added to its details. The diagnostic and the kept
// status are both made after that, so they tell the same time.
void collectHydraulicFailure(EpanetProject& project, HydraulicSimulationStatus failure,
                             HydraulicSimulationStatus& accumulated, Severity severity, qint64 timeS)
{
    if (failure.ok)
        return;
    if (timeS >= 0)
        failure.details.append(QStringLiteral("Simulation time: %1 s").arg(timeS));
    project.appendDiagnostic(diagnosticFromStatus(failure, severity));
    if (accumulated.ok)
        accumulated = failure;
}

// For failures found here rather than told by an engine return code.
HydraulicSimulationStatus solverFailure(Operation operation, const QString& message)
{
    return makeEpanetStatus(Stage::RunHydraulics, operation, EntityType::HydraulicSolver, QString(), message);
}

// The times the engine could not solve (code 110), told once when the run
// ends rather than once a time, with the junctions that make them unsolvable.
class UnsolvedTimes {
public:
    // The failure of the first such time becomes the run's status at once,
    // if it is the first failure, so that later ones come after it.
    void add(const HydraulicSimulationStatus& failure, qint64 time, HydraulicSimulationStatus& accumulated)
    {
        // The first failure is kept in full; later ones just raise the count and move the last
        // time.
        if (count_++ == 0) {
            failure_ = failure;
            failure_.details.append(QStringLiteral("Simulation time: %1 s").arg(time));
            first_ = time;
            // Remembers whether this failure became the run's status, so that report() may replace
            // it with the fuller text without hiding an earlier, different failure.
            leadsRun_ = accumulated.ok;
            if (leadsRun_)
                accumulated = failure_;
        }
        last_ = time;
    }

    // Called once after the loop, when the count and the last time are final.
    void report(EpanetProject& project, const NetworkHydraulic& network, HydraulicSimulationStatus& accumulated) const
    {
        if (count_ == 0)
            return;
        // Times 3600, 7200 and 10800 read "Unsolved at 3 hydraulic times, from 3600 s to 10800 s".
        const QString times = count_ == 1 ? QStringLiteral("Simulation time: %1 s").arg(first_)
                                          : QStringLiteral("Unsolved at %1 hydraulic times, from %2 s to %3 s")
                                                .arg(count_)
                                                .arg(first_)
                                                .arg(last_);
        // A copy, so that failure_ keeps just the first time's details. Those already name a
        // single time, so the range is added for two or more.
        HydraulicSimulationStatus failure = failure_;
        if (count_ > 1)
            failure.details.append(times + QStringLiteral("; their results are missing"));
        // The walk through the network is made here, so a run whose times were all solved does not
        // pay for it.
        const EpanetJunctionDiagnostics cutOff(
            epanetCutOffJunctions(network), QStringLiteral("are cut off from every reservoir and tank"),
            [](const QString& id) {
                return QStringLiteral("Junction %1 is cut off from every reservoir and tank: no link leads from it "
                                      "to one, so its head cannot be solved")
                    .arg(id);
            });
        cutOff.addCount(failure);
        // Has to come after addCount, so that the status returned says the same as the diagnostic.
        if (leadsRun_)
            accumulated = failure;
        project.appendDiagnostic(diagnosticFromStatus(failure, Severity::Error));
        cutOff.append(project, failure_, Severity::Error, {times});
    }

private:
    HydraulicSimulationStatus failure_;
    qint64 count_ = 0;
    qint64 first_ = 0;
    qint64 last_ = 0;
    bool leadsRun_ = false;
};

// The state of the stepping loop of one run.
class HydraulicStepper {
public:
    // The project, network, reader, timeline, budget and status are held by reference and must
    // outlive the stepper. enlist hands back a reference too, so the keeper is not owned here. The
    // warning callback refers to the timeline and needs it alive whenever it is called. pumps_
    // starts with one zeroed accumulator per network pump, as the energy functions match them by
    // position.
    HydraulicStepper(EpanetProject& project, const NetworkHydraulic& network, const EpanetResultReader& reader,
                     HydraulicSimulationResultTimeline& timeline, EpanetResultBudget& budget,
                     EpanetRunProgress* progress, HydraulicSimulationStatus& accumulated)
        : project_(project)
        , network_(network)
        , reader_(reader)
        , timeline_(timeline)
        , budget_(budget)
        , keeper_(EpanetTimelineKeeper<HydraulicSimulationResult>::enlist(
              timeline.results, budget, EpanetReportingTimes::of(network), QStringLiteral("hydraulic time steps"),
              [&timeline](const QString& warning) {
                  timeline.diagnostics.append(diagnosticFromStatus(
                      solverFailure(Operation::RunHydraulics, warning), Severity::Warning));
              }))
        , progress_(progress)
        , accumulated_(accumulated)
        , pumps_(network.pumps.size())
    {
    }

    // Steps until the end of the duration, a failure or a cancellation.
    void run(const std::function<bool()>& stop, bool& cancelled)
    {
        // Sets the caller's flag, which the code after the loop reads to decide whether results
        // are finished and summarized.
        const auto poll = [&] {
            if (stop())
                cancelled = true;
            return cancelled;
        };
        // -1 means no time has come yet, so checkTime has nothing to compare the first one with.
        qint64 previous = -1;
        // A run of 7200 s with 3600 s steps solves times 0, 3600 and 7200 and gets steps of 3600,
        // 3600 and 0. The zero step ends the loop, so the result at 7200 carries no weight in the
        // sums.
        for (;;) {
            if (poll())
                return;
            long time = 0;
            const int code = EN_runH(project_.handle(), &time);
            // Stored before any check, so that a later failure to close can name the time the run
            // got to.
            lastTime_ = time;
            // A solve may take long, so a stop is looked for again before its outcome is judged or
            // read.
            if (poll())
                return;
            bool skipped = false;
            if (code != 0 && !acceptSolve(code, time, skipped))
                return;
            if (!checkTime(time, previous))
                return;
            if (progress_)
                progress_->reach(time);
            // A skipped time has no solution to read, but the engine is still advanced past it
            // below.
            const bool appended = !skipped && readStep(time);
            // At the end of the duration only the engine's closing is left:
            // a stop would stop nothing.
            const bool last = time >= qint64(network_.durationS);
            // The order matters: a halt by the keeper has already been reported in readStep, and
            // testing it first keeps the disk check from adding a second failure. A result that
            // merely could not be read does not end the loop.
            if (keeper_.halted() || !checkDisk(time) || (!last && poll()))
                return;
            long step = 0;
            if (!advance(time, step))
                return;
            // finishStep works on the last result in the timeline. Without this test, the step of
            // a skipped or unread time would be charged to an earlier result.
            if (appended)
                finishStep(step);
            // Tested after finishStep, because a run without duration has just this one zero step
            // to count.
            if (step == 0)
                return checkEnd(time);
            if (poll())
                return;
            previous = time;
        }
    }

    void reportUnsolved() { unsolved_.report(project_, network_, accumulated_); }

    // One warning for the times left out to stay within the budget; a
    // cancelled run's results are not shown, so it has none.
    void finishKeeping() { keeper_.finish(); }

    // A run that kept no result has nowhere to put the sums, and last() needs a list that is not
    // empty.
    void writeSummaries()
    {
        if (timeline_.results.isEmpty())
            return;
        HydraulicSimulationResult& last = timeline_.results.last();
        writeEnergySummary(network_, pumps_, system_, last);
        writeFlowBalanceSummary(balance_, last);
    }

    qint64 lastTime() const { return lastTime_; }

private:
    // A warning changes nothing; an unsolved time (110) is skipped and the run
    // goes on; any other error ends it.
    bool acceptSolve(int code, qint64 time, bool& skipped)
    {
        // Warnings come back as ok here, which is why a nonzero code alone does not end the run.
        const HydraulicSimulationStatus status = processEpanetReturnCode(
            project_, code, Stage::RunHydraulics, Operation::RunHydraulics, QStringLiteral("EN_runH"),
            EntityType::HydraulicSolver, QString(), QStringLiteral("EPANET hydraulic analysis returned a diagnostic"));
        if (status.ok)
            return true;
        skipped = code == 110;
        if (skipped)
            unsolved_.add(status, time, accumulated_);
        else
            collectHydraulicFailure(project_, status, accumulated_, Severity::Fatal, time);
        // True for an unsolved time lets the loop go on; false ends it, with the fatal failure
        // already recorded.
        return skipped;
    }

    bool checkTime(qint64 time, qint64 previous)
    {
        // Such a time means nothing to a reader, so the failure is recorded without it.
        if (time < 0) {
            collectHydraulicFailure(project_,
                                    solverFailure(Operation::RunHydraulics,
                                                  QStringLiteral("EPANET returned a negative elapsed simulation time")),
                                    accumulated_, Severity::Fatal, kNoTime);
            return false;
        }
        // Time must grow strictly. An engine that kept returning the same time would otherwise
        // hold the loop forever.
        if (previous != -1 && time <= previous) {
            HydraulicSimulationStatus failure = solverFailure(
                Operation::RunHydraulics, QStringLiteral("EPANET hydraulic simulation time did not advance"));
            // Both times are given here, so kNoTime below avoids telling the current one twice.
            failure.details = {QStringLiteral("Previous simulation time: %1 s").arg(previous),
                               QStringLiteral("Current simulation time: %1 s").arg(time)};
            collectHydraulicFailure(project_, failure, accumulated_, Severity::Fatal, kNoTime);
            return false;
        }
        return true;
    }

    // The engine ends a run before its duration only when a time could not
    // be balanced and the network asks to stop then: the results so far are
    // those of a halted run, not of a complete one.
    void checkEnd(qint64 time)
    {
        // A stop at 7200 s in a run of 86400 s is reported as halted at 2:00:00, while one at
        // 86400 s or later is complete.
        if (time >= qint64(network_.durationS))
            return;
        collectHydraulicFailure(project_,
                                solverFailure(Operation::RunHydraulics,
                                              QStringLiteral("hydraulics unbalanced at %1, run halted as "
                                                             "UNBALANCED STOP asks")
                                                  .arg(epanetClockText(time))),
                                accumulated_, Severity::Error, time);
    }

    // The engine saved this time's hydraulics; the run halts before the disk
    // they go to fills.
    bool checkDisk(qint64 time)
    {
        if (budget_.diskHasRoom())
            return true;
        collectHydraulicFailure(project_, solverFailure(Operation::RunHydraulics, budget_.diskHaltMessage(time)),
                                accumulated_, Severity::Error, time);
        return false;
    }

    // Returns true when the result went into the timeline, which is the condition for finishStep.
    bool readStep(qint64 time)
    {
        HydraulicSimulationResult result;
        result.nextEventType = 1;
        result.timeS = time;
        const HydraulicSimulationStatus status = reader_.read(result);
        // An Error and not Fatal: this time's result is lost, but the loop goes on to the next
        // time.
        if (!status.ok) {
            collectHydraulicFailure(project_, status, accumulated_, Severity::Error, time);
            return false;
        }
        // Must precede keep(), which is given the result by move. It also means convergence covers
        // a time that the keeper then refuses.
        timeline_.convergence.add(result);
        if (keeper_.keep(std::move(result)))
            return true;
        collectHydraulicFailure(project_,
                                solverFailure(Operation::RunHydraulics,
                                              keeper_.haltMessage(QStringLiteral("hydraulic results"))),
                                accumulated_, Severity::Error, time);
        return false;
    }

    // Asks the engine for the length of the step that follows the time just solved. A nonzero code
    // that counts as ok still leaves a usable step, so it falls through to the sign check.
    bool advance(qint64 time, long& step)
    {
        const int code = EN_nextH(project_.handle(), &step);
        if (code != 0) {
            const HydraulicSimulationStatus status = processEpanetReturnCode(
                project_, code, Stage::RunHydraulics, Operation::AdvanceHydraulics, QStringLiteral("EN_nextH"),
                EntityType::HydraulicSolver, QString(),
                QStringLiteral("EPANET hydraulic timestep advance returned a diagnostic"));
            if (!status.ok) {
                collectHydraulicFailure(project_, status, accumulated_, Severity::Fatal, time);
                return false;
            }
        }
        // A negative step would turn the weights of the energy and flow sums negative, so the run
        // ends before finishStep sees it.
        if (step < 0) {
            HydraulicSimulationStatus failure = solverFailure(
                Operation::AdvanceHydraulics, QStringLiteral("EPANET returned a negative hydraulic timestep"));
            failure.details.append(QStringLiteral("Hydraulic timestep: %1 s").arg(step));
            collectHydraulicFailure(project_, failure, accumulated_, Severity::Fatal, time);
            return false;
        }
        return true;
    }

    // The forecast of what ends the step holds only when the engine took
    // exactly that step; the step's weight goes into the integrals.
    void finishStep(long step)
    {
        HydraulicSimulationResult& result = timeline_.results.last();
        // Compared before the duration is overwritten below. If a tank event was forecast in 1800
        // s but the engine stepped 600 s, the event is cleared back to type 1 and the duration
        // becomes 600.
        if (result.nextEventDurationS != step) {
            result.nextEventType = 1;
            result.nextEventTankId.clear();
            result.nextEventTankUuid = QUuid();
            result.nextEventControlId.clear();
            result.nextEventControlUuid = QUuid();
        }
        result.nextEventDurationS = step;
        if (step > 0) {
            // Energy needs real hours, since power times hours gives kWh. The flow balance divides
            // by its total weight, so seconds serve as well.
            accumulatePumpEnergy(network_, result, static_cast<double>(step) / 3600.0, pumps_, system_);
            accumulateFlowBalance(result, static_cast<double>(step), balance_);
        } else if (network_.durationS == 0) {
            // A run without duration has a single state and no step. It is counted as one hour,
            // which writeEnergySummary scales to a day by 24, and as a flow weight of 1.
            accumulatePumpEnergy(network_, result, 1.0, pumps_, system_);
            accumulateFlowBalance(result, 1.0, balance_);
        }
    }

    EpanetProject& project_;
    const NetworkHydraulic& network_;
    const EpanetResultReader& reader_;
    HydraulicSimulationResultTimeline& timeline_;
    const EpanetResultBudget& budget_;
    // Refers to the keeper enlisted with the budget; it decides which results stay in the
    // timeline.
    EpanetTimelineKeeper<HydraulicSimulationResult>& keeper_;
    // May be null, in which case no progress is told.
    EpanetRunProgress* progress_;
    // The status that run() of the solver returns; failures before, in and after the loop share
    // it, so the earliest one wins.
    HydraulicSimulationStatus& accumulated_;
    QList<PumpEnergyAccumulator> pumps_;
    SystemEnergyAccumulator system_;
    FlowBalanceAccumulator balance_;
    UnsolvedTimes unsolved_;
    // Stays 0 when the loop was cancelled before its first solve.
    qint64 lastTime_ = 0;
};

// The engine refuses junctions without a link with this one code and names
// them only in its report.
constexpr int kUnlinkedNodesCode = 233;

// Empty for any other refusal.
EpanetJunctionDiagnostics unlinkedJunctions(const NetworkHydraulic& network, int code)
{
    // The network is searched just for this one code; otherwise the list is empty and there are no
    // junctions to name.
    return EpanetJunctionDiagnostics(
        code == kUnlinkedNodesCode ? epanetUnlinkedJunctions(network) : QList<const HydraulicNodeJunction*>(),
        QStringLiteral("are connected to no pipe, pump or valve"),
        [](const QString& id) {
            return QStringLiteral("Junction %1 is connected to no pipe, pump or valve, so the run cannot start")
                .arg(id);
        });
}

} // namespace

// Keeps references and a progress pointer that may be null; what they refer to must outlive the
// solver.
EpanetHydraulicSolver::EpanetHydraulicSolver(EpanetProject& project, const NetworkHydraulic& network,
                                             const EpanetResultReader& reader, EpanetResultBudget& budget,
                                             EpanetRunProgress* progress)
    : project_(project)
    , network_(network)
    , reader_(reader)
    , budget_(budget)
    , progress_(progress)
{
}

// A cancelled run may return success, so the caller has to look at cancelled before trusting the
// status. Results gathered up to then stay in the timeline, without summaries.
HydraulicSimulationStatus EpanetHydraulicSolver::run(HydraulicSimulationResultTimeline& timeline,
                                                     const std::function<bool()>& cancel, bool& cancelled)
{
    cancelled = false;
    // Lets the rest of the run ask without testing for an empty function.
    const auto stop = [&cancel] { return cancel && cancel(); };
    if (stop()) {
        cancelled = true;
        return makeEpanetSuccess();
    }
    const HydraulicSimulationStatus report = configureEpanetReport(project_, network_);
    if (!report.ok)
        return report;
    if (stop()) {
        cancelled = true;
        return makeEpanetSuccess();
    }

    HydraulicSimulationStatus accumulated = makeEpanetSuccess();
    const auto engineFailure = [this](int code, Stage stage, Operation operation, const char* function,
                                      const char* message) {
        return processEpanetReturnCode(project_, code, stage, operation, QLatin1String(function),
                                       EntityType::HydraulicSolver, QString(), QLatin1String(message));
    };
    int code = EN_openH(project_.handle());
    if (code != 0) {
        HydraulicSimulationStatus failure = engineFailure(code, Stage::RunHydraulics, Operation::OpenHydraulics,
                                                          "EN_openH", "Failed to open EPANET hydraulics");
        const EpanetJunctionDiagnostics unlinked = unlinkedJunctions(network_, code);
        // Added before the failure is recorded, so the diagnostic and the returned status both
        // carry the count. The junctions themselves are appended after it.
        unlinked.addCount(failure);
        collectHydraulicFailure(project_, failure, accumulated, Severity::Fatal, kNoTime);
        unlinked.append(project_, failure, Severity::Fatal, {});
        // A code that counts as a warning leaves the status ok, and the run goes on.
        if (!accumulated.ok)
            return accumulated;
    }
    // Makes the engine save the hydraulics of its solved times to its hydraulics file and start
    // from initial link flows. The disk check in the loop watches over the room for that file.
    code = EN_initH(project_.handle(), EN_SAVE_AND_INIT);
    if (code != 0) {
        const HydraulicSimulationStatus initFailure =
            engineFailure(code, Stage::RunHydraulics, Operation::InitializeHydraulics, "EN_initH",
                          "Failed to initialize EPANET hydraulics");
        collectHydraulicFailure(project_, initFailure, accumulated, Severity::Fatal, kNoTime);
        if (!initFailure.ok) {
            // The hydraulics are open by now and must not stay so. A failure to close is recorded
            // second, so the returned status remains the failed initialization.
            const int closed = EN_closeH(project_.handle());
            if (closed != 0)
                collectHydraulicFailure(project_,
                                        engineFailure(closed, Stage::CloseHydraulics, Operation::CloseHydraulics,
                                                      "EN_closeH",
                                                      "Failed to close EPANET hydraulics after initialization failure"),
                                        accumulated, Severity::Error, kNoTime);
            return accumulated;
        }
    }

    HydraulicStepper stepper(project_, network_, reader_, timeline, budget_, progress_, accumulated);
    // Opening and initializing take time too, so a stop asked meanwhile is seen before the first
    // solve.
    if (stop())
        cancelled = true;
    else
        stepper.run(stop, cancelled);
    // Done for cancelled runs as well, and before closing, so that a failure to close comes after
    // the unsolved times.
    stepper.reportUnsolved();
    if (!cancelled)
        stepper.finishKeeping();

    // Reached however the loop ended, so the engine's hydraulics are closed after a failure or a
    // cancellation too.
    code = EN_closeH(project_.handle());
    if (code != 0)
        collectHydraulicFailure(project_,
                                engineFailure(code, Stage::CloseHydraulics, Operation::CloseHydraulics, "EN_closeH",
                                              "Failed to close EPANET hydraulics"),
                                accumulated, Severity::Error, stepper.lastTime());
    // A run ended early by a failure still gets summaries, made from the steps finished until
    // then.
    if (!cancelled)
        stepper.writeSummaries();
    return accumulated;
}
