#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_bytes.h"
#include "simulation/epanet_run_progress.h"
#include "simulation/epanet_runner.h"

#include "budget_chain_network.h"
#include "diagnostic_messages.h"
#include "imported_run_request.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Severity = HydraulicSimulationDiagnosticSeverity;

constexpr qint64 kMinute = 60;
constexpr qint64 kEndS = 3600;

// The user's stop request, raised once the pass reached a simulation time
// (as far as the run's progress tells), seen from the given poll on, and
// held, as the run control's flag is.
class StopAfter {
public:
    StopAfter(const EpanetRunProgress& progress, int pass, qint64 reachS, int polls)
        : progress_(progress), pass_(pass), reachS_(reachS), polls_(polls)
    {
    }

    bool operator()()
    {
        reached_ = reached_ || progress_.pass() > pass_ || (progress_.pass() == pass_ && progress_.timeS() >= reachS_);
        if (reached_)
            ++seen_;
        return reached_ && seen_ >= polls_;
    }

private:
    const EpanetRunProgress& progress_;
    int pass_;
    qint64 reachS_;
    int polls_;
    bool reached_ = false;
    int seen_ = 0;
};

template <typename Timeline>
qint64 lastKeptS(const Timeline& timeline)
{
    return timeline.results.isEmpty() ? 0 : timeline.results.last().timeS;
}

// The warning of the chain's negative pressures, written at every step.
struct Warned {
    qint64 steps = 0;
    QString to;
};

QList<Warned> negativePressureWarnings(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    static const QRegularExpression told("^WARNING: Negative pressures at 0:00:00 hrs\\. \\[at (\\d+) time steps, "
                                         "from 0:00:00 to (\\d+:\\d\\d:\\d\\d) hrs\\]$");
    QList<Warned> warned;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics) {
        const QRegularExpressionMatch match = told.match(diagnostic.message);
        if (match.hasMatch())
            warned.append({match.captured(1).toLongLong(), match.captured(2)});
    }
    return warned;
}

} // namespace

// The chain of 200 junctions below its reservoir runs an hour in 1-minute
// steps, negative pressures warned at each, with or without its water age.
// Hydraulics and water age poll alike: right after a step's result is read,
// after the engine moved on, before the next step, and (the fourth poll in
// the hydraulics, the third in the water age) right after the next step was
// solved, before it is read. Wherever the stop lands, the headline names
// the time of the last result kept, the warnings are counted to it, and the
// results are partial; a stop that comes once every step of a pass is kept
// stops nothing of it: the hydraulics are saved and reported complete, and a
// run with nothing left is told completed with its warnings.
TEST(EpanetRunCancellation, TheHeadlineNamesTheLastResultKeptAndARunWhoseStepsAreAllKeptIsCompleted)
{
    struct Stop {
        const char* where;
        bool waterAge;
        int pass;
        qint64 reachS;
        int polls;
        QString headline; // empty: the run completed
    };
    const QString inHydraulics = QStringLiteral("The run was cancelled at 0:30:00 of its hydraulics.");
    const QString inWaterAge = QStringLiteral("The run was cancelled at 0:30:00 of its water-age analysis.");
    const QList<Stop> stops {
        {"after the step is read", false, 0, 1800, 1, inHydraulics},
        {"after the engine moved on", false, 0, 1800, 2, inHydraulics},
        {"before the next step", false, 0, 1800, 3, inHydraulics},
        {"after the next step is solved", false, 0, 1800, 4, inHydraulics},
        {"after the last step", false, 0, kEndS, 1, {}},
        {"after the last hydraulic step", true, 0, kEndS, 1,
         QStringLiteral("The run was cancelled at 0:00:00 of its water-age analysis.")},
        {"after the age is read", true, 1, 1800, 1, inWaterAge},
        {"before the next age step", true, 1, 1800, 2, inWaterAge},
        {"after the next age step is solved", true, 1, 1800, 3, inWaterAge},
        {"after the last age step", true, 1, kEndS, 1, {}},
    };
    EpanetRunRequest request = importedRequest(budgetChainInp("1:00", "0:01", "-10"));
    ASSERT_EQ(request.qualityRuns.size(), 1);
    const QList<WaterQualitySolverOptions> waterAge = request.qualityRuns;
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.where);
        request.qualityRuns = stop.waterAge ? waterAge : QList<WaterQualitySolverOptions>();
        EpanetRunProgress progress;
        const EpanetResultRun run =
            EpanetRunner().run(request, StopAfter(progress, stop.pass, stop.reachS, stop.polls), &progress);
        const bool hydraulicsCut = run.cancelled && stop.pass == 0 && stop.reachS < kEndS;

        if (stop.headline.isEmpty()) {
            EXPECT_FALSE(run.cancelled);
            EXPECT_EQ(run.state, EpanetRunState::CompletedWithWarnings);
            EXPECT_TRUE(run.status.ok) << run.status.message.toStdString();
        } else {
            EXPECT_TRUE(run.cancelled);
            EXPECT_EQ(run.state, EpanetRunState::Cancelled);
            EXPECT_EQ(run.status.message, stop.headline);
            EXPECT_EQ(run.diagnostics.value(0).message, stop.headline);
            EXPECT_EQ(run.diagnostics.value(0).severity, Severity::Info);
        }
        if (hydraulicsCut) {
            EXPECT_EQ(lastKeptS(run.hydraulic), stop.reachS);
            EXPECT_EQ(run.hydraulic.validity, 1);
        } else {
            EXPECT_EQ(run.hydraulic.results.size(), kEndS / kMinute + 1);
            EXPECT_EQ(lastKeptS(run.hydraulic), kEndS);
            EXPECT_EQ(run.hydraulic.validity, 0);
            EXPECT_GT(run.hydraulic.results.last().flowBalanceInflowM3PerH, 0.0) << "its summary is written";
        }
        if (stop.waterAge) {
            const WaterQualitySimulationResultTimeline& age = run.qualityResults.at(0).timeline;
            if (stop.pass == 1) {
                EXPECT_EQ(lastKeptS(age), stop.reachS);
                EXPECT_EQ(age.state, run.cancelled ? 2 : 1);
            } else {
                EXPECT_TRUE(age.results.isEmpty()) << "it did not start";
            }
            EXPECT_EQ(run.qualityResults.at(0).state,
                      run.cancelled ? EpanetRunState::Cancelled : EpanetRunState::Completed);
        }

        // Told once, counted to where the hydraulics' results end.
        const qint64 warnedToS = lastKeptS(run.hydraulic);
        const QList<Warned> warned = negativePressureWarnings(run.diagnostics);
        ASSERT_EQ(warned.size(), 1) << diagnosticMessages(run.diagnostics).join('\n').toStdString();
        EXPECT_EQ(warned.at(0).steps, warnedToS / kMinute + 1);
        EXPECT_EQ(warned.at(0).to, QStringLiteral("%1:%2:00").arg(warnedToS / 3600).arg(warnedToS / 60 % 60, 2, 10,
                                                                                      QLatin1Char('0')));
    }
}

// The water age of a single period polls before it, on entering its
// solver, before its one step, once the engine solved it and (no more)
// once its state is read. A stop seen before the read leaves no result; one
// raised after it stops nothing: the run is completed.
TEST(EpanetRunCancellation, ASinglePeriodAnalysisWhoseOnlyStateIsReadIsCompleted)
{
    EpanetRunRequest request = importedRequest(budgetChainInp("0:00", "0:01", "-10"));
    ASSERT_EQ(request.qualityRuns.size(), 1);
    for (const bool beforeTheRead : {true, false}) {
        SCOPED_TRACE(beforeTheRead ? "before the read" : "after the read");
        EpanetRunProgress progress;
        const EpanetResultRun run =
            EpanetRunner().run(request, StopAfter(progress, 1, 0, beforeTheRead ? 4 : 5), &progress);
        const WaterQualitySimulationResultTimeline& age = run.qualityResults.at(0).timeline;
        EXPECT_EQ(run.hydraulic.validity, 0);
        EXPECT_EQ(run.cancelled, beforeTheRead);
        if (beforeTheRead) {
            EXPECT_EQ(run.status.message, "The run was cancelled at 0:00:00 of its water-age analysis.");
            EXPECT_TRUE(age.results.isEmpty());
            EXPECT_EQ(age.state, 3);
        } else {
            EXPECT_EQ(run.state, EpanetRunState::CompletedWithWarnings);
            EXPECT_EQ(age.results.size(), 1);
            EXPECT_EQ(age.state, 1);
        }
    }
}

// A pass that fails of itself is told failed, its failure the headline,
// whatever stop comes once it has failed; a stop the pass saw first is a
// cancel. Richmond, cut to two hours, halts unbalanced at 1:43:51 as its
// UNBALANCED STOP asks, once its solver read that time (its first poll
// there) and the engine moved on to the end (no poll of the solver comes
// then). The chain's water age, given room for the hydraulics' reporting
// times and last step and for three of its own results, halts for want of
// memory at 2:05, the step it could not keep, and polls no more.
TEST(EpanetRunCancellation, APassThatFailedOfItselfIsToldFailedWhateverStopComesAfterIt)
{
    struct Stop {
        const char* where;
        int pass;
        qint64 reachS;
        int polls;
        QString headline; // empty: told as the run that nobody stopped
    };
    struct Network {
        const char* name;
        EpanetRunRequest request;
        qint64 budgetBytes;
        QString failure;
        QList<Stop> stops;
    };

    EpanetRunRequest richmond =
        importedRequest(zarvo::test::readTextFile(zarvo::test::networkFile("richmond.inp")));
    richmond.network.durationS = 2 * 3600;
    const EpanetRunRequest chain = importedRequest(budgetChainInp());
    const EpanetResultRun roomy = EpanetRunner().run(chain);
    ASSERT_EQ(roomy.qualityResults.size(), 1);
    const qint64 hydraulicBytes = epanetResultBytes(roomy.hydraulic.results.first());
    const qint64 ageBytes = epanetResultBytes(roomy.qualityResults.first().timeline.results.first());

    const QList<Network> networks {
        {"richmond",
         richmond,
         EpanetResultBudget::defaultLimitBytes(),
         QStringLiteral("hydraulics unbalanced at 1:43:51, run halted as UNBALANCED STOP asks"),
         {{"once the engine halted", 0, 6231, 2, {}},
          {"after the halting step is read", 0, 6231, 1,
           QStringLiteral("The run was cancelled at 1:43:51 of its hydraulics.")},
          {"from the middle of the pass on", 0, 6231 / 2, 1,
           QStringLiteral("The run was cancelled at 0:59:58 of its hydraulics.")}}},
        {"chain",
         chain,
         8 * hydraulicBytes + 3 * ageBytes + ageBytes / 2,
         QStringLiteral("The run was halted at 2:05:00: even the water-quality results at the reporting times alone "
                        "would need more than the 0.5 MB of memory that the results of a run may take. The results "
                        "up to then are kept."),
         {{"once the water age halted", 1, 2 * 3600 + 5 * kMinute, 1, {}},
          {"from the middle of the water age on", 1, (2 * 3600 + 5 * kMinute) / 2, 1,
           QStringLiteral("The run was cancelled at 1:05:00 of its water-age analysis.")}}},
    };
    for (const Network& network : networks) {
        SCOPED_TRACE(network.name);
        const EpanetRunner runner(retrieveEpanetInpText, network.budgetBytes);
        const EpanetResultRun unstopped = runner.run(network.request, [] { return false; });
        ASSERT_EQ(unstopped.state, EpanetRunState::Failed);
        ASSERT_EQ(unstopped.status.message, network.failure);
        for (const Stop& stop : network.stops) {
            SCOPED_TRACE(stop.where);
            EpanetRunProgress progress;
            const EpanetResultRun run =
                runner.run(network.request, StopAfter(progress, stop.pass, stop.reachS, stop.polls), &progress);
            const QStringList told = diagnosticMessages(run.diagnostics);
            if (stop.headline.isEmpty()) {
                EXPECT_FALSE(run.cancelled);
                EXPECT_EQ(run.state, EpanetRunState::Failed);
                EXPECT_EQ(run.status.message, network.failure);
                EXPECT_EQ(told, diagnosticMessages(unstopped.diagnostics));
                EXPECT_EQ(run.hydraulic.validity, unstopped.hydraulic.validity);
                EXPECT_EQ(run.hydraulic.results.size(), unstopped.hydraulic.results.size());
                for (qsizetype i = 0; i < run.qualityResults.size(); ++i) {
                    EXPECT_EQ(run.qualityResults.at(i).state, EpanetRunState::Failed);
                    EXPECT_EQ(run.qualityResults.at(i).timeline.status.message, network.failure);
                }
            } else {
                EXPECT_TRUE(run.cancelled);
                EXPECT_EQ(run.state, EpanetRunState::Cancelled);
                EXPECT_EQ(run.status.message, stop.headline);
                EXPECT_EQ(told.value(0), stop.headline);
                EXPECT_FALSE(told.contains(network.failure)) << told.join('\n').toStdString();
            }
        }
    }
}
