#include "simulation/epanet_runner.h"

#include "budget_chain_network.h"
#include "imported_run_request.h"
#include "simulation/adapter/epanet_report_collector.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_bytes.h"
#include "test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <new>

namespace {

class EpanetLongRun : public ::testing::Test {
protected:
    EpanetLongRun() : request(importedRequest(budgetChainInp())) {}

    EpanetResultRun runWithin(qint64 budgetBytes) const
    {
        return EpanetRunner(retrieveEpanetInpText, budgetBytes).run(request);
    }

    EpanetRunRequest request;
};

template <typename Results>
QList<qint64> timesOf(const Results& results)
{
    QList<qint64> times;
    for (const auto& result : results)
        times.append(result.timeS);
    return times;
}

template <typename Results>
qint64 bytesOf(const Results& results)
{
    qint64 bytes = 0;
    for (const auto& result : results)
        bytes += epanetResultBytes(result);
    return bytes;
}

QStringList warningsOf(const QList<HydraulicSimulationDiagnostic>& diagnostics)
{
    QStringList warnings;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics)
        if (diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Warning)
            warnings.append(diagnostic.message);
    return warnings;
}

const QList<qint64> kReportingTimesAndLast = {0, 3600, 7200, 10800, 14400, 18000, 21600, 21900};

// A pump lifts water from a reservoir into a main of 20 junctions, each
// drawing 1 L/s, with a tank halfway and one at its end, wide enough to stay
// within their levels. Chlorine enters from the reservoir. A 1-minute step
// over 12 h gives 721 stops; the reporting times are the 16 from 0:20 every
// 0:45.
std::string pumpedMainInp()
{
    std::string junctions = "[JUNCTIONS]\n";
    std::string pipes = "[PIPES]\n";
    std::string coordinates = "[COORDINATES]\nR1 8.50000 47.37\nT1 8.5132 47.371\nT2 8.5264 47.371\n";
    for (int i = 1; i <= 20; ++i) {
        const std::string name = "J" + std::to_string(i);
        junctions += name + " 0 1\n";
        if (i > 1)
            pipes += "P" + std::to_string(i) + " J" + std::to_string(i - 1) + " " + name + " 200 300 120 0 Open\n";
        coordinates += name + " " + std::to_string(8.5 + 0.00132 * i) + " 47.37\n";
    }
    pipes += "PT1 J10 T1 100 300 120 0 Open\nPT2 J20 T2 100 300 120 0 Open\n";
    return "[TITLE]\nPumped main\n" + junctions + "[RESERVOIRS]\nR1 10\n"
           + "[TANKS]\nT1 30 5 0 20 50 0\nT2 30 5 0 20 50 0\n" + pipes
           + "[PUMPS]\nPU1 R1 J1 HEAD Lift\n[CURVES]\nLift 50 40\n"
             "[TIMES]\nDuration 12:00\nHydraulic Timestep 0:01\nQuality Timestep 0:01\n"
             "Report Timestep 0:45\nReport Start 0:20\n"
             "[QUALITY]\nR1 1.0\n[REACTIONS]\nGlobal Bulk -0.5\n"
             "[OPTIONS]\nUnits LPS\nHeadloss H-W\nQuality Chlorine mg/L\n"
           + coordinates + "[BACKDROP]\nUNITS DEGREES\n[END]\n";
}

QList<qint64> pumpedMainReportingTimesAndLast()
{
    QList<qint64> times;
    for (qint64 time = 1200; time <= 43200; time += 2700)
        times.append(time);
    times.append(43200);
    return times;
}

bool anyDiagnosticSays(const EpanetResultRun& run, const QString& text)
{
    QList<HydraulicSimulationDiagnostic> all = run.diagnostics + run.hydraulic.diagnostics;
    for (const EpanetQualityResult& analysis : run.qualityResults)
        all += analysis.timeline.diagnostics;
    return std::any_of(all.begin(), all.end(), [&text](const HydraulicSimulationDiagnostic& diagnostic) {
        return diagnostic.message.contains(text);
    });
}

class EpanetPumpedMainRun : public ::testing::Test {
protected:
    EpanetPumpedMainRun() : request(importedRequest(pumpedMainInp())) {}

    EpanetResultRun runWithin(qint64 budgetBytes) const
    {
        return EpanetRunner(retrieveEpanetInpText, budgetBytes).run(request);
    }

    EpanetRunRequest request;
};

} // namespace

TEST_F(EpanetLongRun, WithinTheBudgetEveryStopIsKept)
{
    const EpanetResultRun run = runWithin(EpanetResultBudget::defaultLimitBytes());
    ASSERT_EQ(run.state, EpanetRunState::Completed) << run.status.message.toStdString();
    EXPECT_EQ(run.hydraulic.results.size(), 74);
    ASSERT_EQ(run.qualityResults.size(), 1);
    EXPECT_EQ(run.qualityResults.first().timeline.results.size(), 74);
    // The budgets below are shaped by the size of one result.
    const qint64 hydraulic = epanetResultBytes(run.hydraulic.results.first());
    const qint64 quality = epanetResultBytes(run.qualityResults.first().timeline.results.first());
    EXPECT_GT(74 * hydraulic, kMiB);
    EXPECT_LT(8 * (hydraulic + quality), kMiB);
    EXPECT_GT(8 * hydraulic, kMiB / 5);
}

// Past the budget the timelines keep the reporting times and the last stop;
// the last one carries the summaries of every stop, the dropped ones too.
TEST_F(EpanetLongRun, PastTheBudgetTheReportingTimesAndTheLastStopAreKept)
{
    const EpanetResultRun run = runWithin(kMiB);
    ASSERT_EQ(run.state, EpanetRunState::CompletedWithWarnings) << run.status.message.toStdString();
    EXPECT_EQ(run.hydraulic.validity, 0);
    EXPECT_EQ(timesOf(run.hydraulic.results), kReportingTimesAndLast);
    EXPECT_EQ(warningsOf(run.hydraulic.diagnostics),
              QStringList({"66 of 74 hydraulic time steps were not kept: keeping all of them would need more "
                           "than the 1.0 MB of memory that the results of a run may take. Playback shows the "
                           "reporting times and the last time step."}));

    // 37 steps of 300 s at 10 L/s and 36 at 20 L/s, all of it from R1.
    const HydraulicSimulationResult& last = run.hydraulic.results.last();
    const double averageM3PerH = (37 * 10.0 + 36 * 20.0) / 73 * 3.6;
    EXPECT_NEAR(last.flowBalanceInflowM3PerH, averageM3PerH, 1e-6);
    EXPECT_NEAR(last.flowBalanceConsumerDemandM3PerH, averageM3PerH, 1e-6);
    EXPECT_NEAR(last.flowBalanceRatio, 1.0, 1e-9);
    for (const HydraulicSimulationResult& kept : run.hydraulic.results)
        EXPECT_NEAR(kept.pipes.first().flowM3PerH, kept.timeS % 600 == 0 ? 36.0 : 72.0, 1e-6) << kept.timeS;

    ASSERT_EQ(run.qualityResults.size(), 1);
    const EpanetQualityResult& age = run.qualityResults.first();
    EXPECT_EQ(age.state, EpanetRunState::CompletedWithWarnings);
    EXPECT_EQ(age.timeline.state, 1);
    EXPECT_EQ(timesOf(age.timeline.results), kReportingTimesAndLast);
    const QStringList ageWarnings = warningsOf(age.timeline.diagnostics);
    ASSERT_EQ(ageWarnings.size(), 1);
    EXPECT_TRUE(ageWarnings.first().endsWith(" of 74 water-quality time steps were not kept: keeping all of them "
                                             "would need more than the 1.0 MB of memory that the results of a "
                                             "run may take. Playback shows the reporting times and the last "
                                             "time step."))
        << ageWarnings.first().toStdString();
    EXPECT_LE(bytesOf(run.hydraulic.results) + bytesOf(age.timeline.results), kMiB);
}

// Even the reporting times do not fit: the run halts once the next one
// cannot be kept, with what it holds kept and the reason as its status.
TEST_F(EpanetLongRun, AReportingTimeBeyondTheBudgetHaltsTheRun)
{
    const qint64 budget = kMiB / 5;
    const EpanetResultRun run = runWithin(budget);
    ASSERT_EQ(run.state, EpanetRunState::Failed);
    const QRegularExpression halted(
        "^The run was halted at (\\d+):(\\d\\d):00: even the hydraulic results at the reporting times alone would "
        "need more than the 0\\.2 MB of memory that the results of a run may take\\. The results up to then "
        "are kept\\.$");
    const QRegularExpressionMatch match = halted.match(run.status.message);
    ASSERT_TRUE(match.hasMatch()) << run.status.message.toStdString();
    const qint64 haltS = match.captured(1).toLongLong() * 3600 + match.captured(2).toLongLong() * 60;
    EXPECT_EQ(run.status.details, QStringList({QStringLiteral("Simulation time: %1 s").arg(haltS)}));

    QList<qint64> before;
    for (qint64 time = 0; time < haltS; time += 3600)
        before.append(time);
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(timesOf(run.hydraulic.results), before);
    EXPECT_LE(bytesOf(run.hydraulic.results), budget);
    EXPECT_GT(bytesOf(run.hydraulic.results) + epanetResultBytes(run.hydraulic.results.first()), budget);
    EXPECT_EQ(run.hydraulic.validity, 1);
    EXPECT_TRUE(warningsOf(run.hydraulic.diagnostics).isEmpty()) << "the halt alone says why";
    ASSERT_EQ(run.qualityResults.size(), 1);
    EXPECT_EQ(run.qualityResults.first().state, EpanetRunState::Skipped);
}

// The engine saves the hydraulics of every time step to a scratch file: a
// run halts before the disk that holds it has less than the reserve free,
// here at once, with the time it reached kept.
TEST_F(EpanetLongRun, ADiskWithoutRoomForTheSavedHydraulicsHaltsTheRun)
{
    const qint64 moreThanAnyDisk = std::numeric_limits<qint64>::max() / 2;
    const EpanetResultRun run = EpanetRunner(retrieveEpanetInpText, 64 * kMiB, moreThanAnyDisk).run(request);
    ASSERT_EQ(run.state, EpanetRunState::Failed);
    const QRegularExpression halted(
        "^The run was halted at 0:00:00: the disk that holds its scratch files \\((.+)\\) has less than [0-9.]+ GB "
        "free, and the hydraulics it saves grow at every time step\\. The results up to then are kept\\.$");
    const QRegularExpressionMatch match = halted.match(run.status.message);
    ASSERT_TRUE(match.hasMatch()) << run.status.message.toStdString();
    EXPECT_EQ(match.captured(1).toStdString(), std::filesystem::temp_directory_path().string());
    EXPECT_EQ(timesOf(run.hydraulic.results), QList<qint64>({0}));
    EXPECT_EQ(run.hydraulic.validity, 1);
    ASSERT_EQ(run.qualityResults.size(), 1);
    EXPECT_EQ(run.qualityResults.first().state, EpanetRunState::Skipped);

    const EpanetResultRun roomy = EpanetRunner(retrieveEpanetInpText, 64 * kMiB, 0).run(request);
    EXPECT_EQ(roomy.state, EpanetRunState::Completed) << roomy.status.message.toStdString();
}

// An allocation that fails anywhere on the worker ends the run as failed.
TEST_F(EpanetLongRun, AnAllocationFailureIsAFailedRun)
{
    int polls = 0;
    const EpanetResultRun run = EpanetRunner().run(request, [&polls]() -> bool {
        if (++polls == 40)
            throw std::bad_alloc();
        return false;
    });
    EXPECT_EQ(polls, 40);
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_FALSE(run.status.ok);
    EXPECT_EQ(run.status.message, "This run needs more memory than is free");
    EXPECT_EQ(run.hydraulic.status.message, run.status.message);
    EXPECT_TRUE(run.hydraulic.results.isEmpty());
    EXPECT_EQ(run.hydraulic.validity, 2);
    ASSERT_EQ(run.qualityResults.size(), 1);
    EXPECT_EQ(run.qualityResults.first().state, EpanetRunState::Skipped);
    ASSERT_FALSE(run.diagnostics.isEmpty());
    EXPECT_EQ(run.diagnostics.first().severity, HydraulicSimulationDiagnosticSeverity::Error);
    EXPECT_EQ(run.diagnostics.first().message, run.status.message);
}

// The progress of a run moves through the hydraulics, the first of its two
// passes, to their whole, then through the analysis to its whole; within a
// pass it is the share of the duration reached.
TEST_F(EpanetLongRun, ProgressMovesThroughTheHydraulicsAndTheAnalysis)
{
    EpanetRunProgress progress;
    QList<std::pair<int, int>> seen; // pass, permille
    const EpanetResultRun run = EpanetRunner().run(
        request,
        [&] {
            seen.append({progress.pass(), progress.permille()});
            EXPECT_EQ(progress.permille(), int(progress.timeS() * 1000 / (6 * 3600 + 300)));
            return false;
        },
        &progress);
    ASSERT_EQ(run.state, EpanetRunState::Completed);
    EXPECT_EQ(progress.passes(), 2);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    const auto within = [&seen](int pass, int low, int high) {
        return std::any_of(seen.begin(), seen.end(), [=](const std::pair<int, int>& at) {
            return at.first == pass && at.second > low && at.second < high;
        });
    };
    EXPECT_TRUE(within(0, 0, 1000)) << "the hydraulics";
    EXPECT_TRUE(within(1, 0, 1000)) << "the water age";
    EXPECT_EQ(progress.pass(), 1);
    EXPECT_EQ(progress.permille(), 1000);

    // Nothing polls once the hydraulics reached their end, where they end.
    EpanetRunRequest hydraulicsOnly = request;
    hydraulicsOnly.qualityRuns.clear();
    EpanetRunProgress alone;
    ASSERT_EQ(EpanetRunner().run(hydraulicsOnly, {}, &alone).state, EpanetRunState::Completed);
    EXPECT_EQ(alone.passes(), 1);
    EXPECT_EQ(alone.permille(), 1000) << "the hydraulics to their end";
}

// A report of every junction at every hour of a week: 200 junctions at 169
// reporting times outgrow what a report keeps, in the hydraulics' report and
// the water age's alike; its first lines and its last node table stay.
TEST(EpanetLongReport, KeepsItsFirstAndLastLines)
{
    std::string inp = budgetChainInp("168:00", "1:00");
    inp.insert(inp.find("[END]"), "[REPORT]\nNodes ALL\n");

    const EpanetResultRun run = EpanetRunner().run(importedRequest(inp));
    ASSERT_EQ(run.state, EpanetRunState::Completed) << run.status.message.toStdString();
    ASSERT_EQ(run.qualityResults.size(), 1);
    const QRegularExpression leftOut(QStringLiteral(
        R"(^\[(\d+) lines of the engine's report are left out here: the log keeps the first and the last 10000 )"
        R"(lines of a report\.\]$)"));
    for (const QStringList& lines : {run.reportLines, run.qualityResults.first().reportLines}) {
        ASSERT_EQ(lines.size(), 2 * EpanetReportCollector::kLinesKeptAtEachEnd + 1);
        const QRegularExpressionMatch match = leftOut.match(lines.at(EpanetReportCollector::kLinesKeptAtEachEnd));
        ASSERT_TRUE(match.hasMatch()) << lines.at(EpanetReportCollector::kLinesKeptAtEachEnd).toStdString();
        // 169 tables of 200 junctions and a reservoir: more left out than kept.
        EXPECT_GT(match.captured(1).toLongLong(), 169 * 201 - 2 * EpanetReportCollector::kLinesKeptAtEachEnd);
        const auto heading = [](const QString& time) {
            const QString start = QStringLiteral("Node Results at %1 hrs:").arg(time);
            return [=](const QString& line) { return line.startsWith(start); };
        };
        EXPECT_TRUE(std::any_of(lines.begin(), lines.begin() + 300, heading(QStringLiteral("0:00:00"))));
        EXPECT_TRUE(std::any_of(lines.end() - 300, lines.end(), heading(QStringLiteral("168:00:00"))));
    }
}

// The hydraulics fit the budget whole, the chlorine then does not: the
// hydraulics fall back to their reporting times and the last stop, which
// carries the summaries of every stop, and the chlorine keeps the same times.
TEST_F(EpanetPumpedMainRun, AnAnalysisShortOfTheBudgetHasTheHydraulicsFallBackToTheirReportingTimes)
{
    const EpanetResultRun whole = runWithin(EpanetResultBudget::defaultLimitBytes());
    ASSERT_EQ(whole.state, EpanetRunState::Completed) << whole.status.message.toStdString();
    ASSERT_EQ(whole.hydraulic.results.size(), 721);
    ASSERT_EQ(whole.qualityResults.size(), 1);
    ASSERT_EQ(whole.qualityResults.first().timeline.results.size(), 721);
    // 4.71 MB of hydraulics; what is left holds not even the chlorine's 17
    // reporting times and last stop.
    const qint64 budget = 4720000;
    const qint64 hydraulics = bytesOf(whole.hydraulic.results);
    ASSERT_LT(hydraulics, budget);
    ASSERT_GT(hydraulics + 17 * epanetResultBytes(whole.qualityResults.first().timeline.results.first()), budget);

    const EpanetResultRun run = runWithin(budget);
    ASSERT_EQ(run.state, EpanetRunState::CompletedWithWarnings) << run.status.message.toStdString();
    EXPECT_TRUE(run.status.ok);
    EXPECT_EQ(run.hydraulic.validity, 0);
    const QList<qint64> kept = pumpedMainReportingTimesAndLast();
    EXPECT_EQ(timesOf(run.hydraulic.results), kept);
    const QString hydraulicWarning = QStringLiteral(
        "704 of 721 hydraulic time steps were not kept: keeping all of them would need more than the 4.5 MB of "
        "memory that the results of a run may take. Playback shows the reporting times and the last time step.");
    EXPECT_EQ(warningsOf(run.hydraulic.diagnostics), QStringList({hydraulicWarning}));
    EXPECT_TRUE(warningsOf(run.diagnostics).contains(hydraulicWarning));
    // 20 junctions at 1 L/s over every stop, the dropped ones too.
    EXPECT_NEAR(run.hydraulic.results.last().flowBalanceConsumerDemandM3PerH, 20 * 3.6, 1e-6);

    const EpanetQualityResult& analysis = run.qualityResults.first();
    EXPECT_EQ(analysis.state, EpanetRunState::CompletedWithWarnings);
    EXPECT_EQ(analysis.timeline.state, 1);
    EXPECT_EQ(timesOf(analysis.timeline.results), kept);
    EXPECT_EQ(warningsOf(analysis.timeline.diagnostics),
              QStringList({"704 of 721 water-quality time steps were not kept: keeping all of them would need "
                           "more than the 4.5 MB of memory that the results of a run may take. Playback shows "
                           "the reporting times and the last time step."}));
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const qsizetype at = kept.at(i) / 60;
        EXPECT_EQ(analysis.timeline.results.at(i).junctions.last().chemicalConcentrationMgPerL,
                  whole.qualityResults.first().timeline.results.at(at).junctions.last().chemicalConcentrationMgPerL)
            << kept.at(i);
    }
    EXPECT_LE(bytesOf(run.hydraulic.results) + bytesOf(analysis.timeline.results), budget);
    EXPECT_FALSE(anyDiagnosticSays(run, QStringLiteral("Failed to generate EPANET report")));
}

// Not even the reporting times of both timelines fit: the chlorine halts,
// and the halt is the run's headline with no report failure after it.
TEST_F(EpanetPumpedMainRun, ReportingTimesBeyondTheBudgetHaltTheAnalysisAndTheHaltIsTheHeadline)
{
    const EpanetResultRun whole = runWithin(EpanetResultBudget::defaultLimitBytes());
    ASSERT_EQ(whole.qualityResults.size(), 1);
    const qint64 hydraulic = epanetResultBytes(whole.hydraulic.results.first());
    const qint64 chlorine = epanetResultBytes(whole.qualityResults.first().timeline.results.first());
    // The 17 hydraulic results kept and 8 of the chlorine.
    const qint64 budget = 17 * hydraulic + 8 * chlorine + chlorine / 2;

    const EpanetResultRun run = runWithin(budget);
    ASSERT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_EQ(run.hydraulic.validity, 0);
    EXPECT_EQ(timesOf(run.hydraulic.results), pumpedMainReportingTimesAndLast());
    const QRegularExpression halted(
        "^The run was halted at (\\d+):(\\d\\d):00: even the water-quality results at the reporting times alone "
        "would need more than the [0-9.]+ MB of memory that the results of a run may take\\. The results up to "
        "then are kept\\.$");
    const QRegularExpressionMatch match = halted.match(run.status.message);
    ASSERT_TRUE(match.hasMatch()) << run.status.message.toStdString();
    // Past the eighth reporting time, 5:35, the next stop finds no room.
    EXPECT_EQ(match.captured(1).toInt() * 60 + match.captured(2).toInt(), 5 * 60 + 36);

    const EpanetQualityResult& analysis = run.qualityResults.first();
    EXPECT_EQ(analysis.state, EpanetRunState::Failed);
    EXPECT_EQ(analysis.timeline.status.message, run.status.message);
    EXPECT_EQ(timesOf(analysis.timeline.results), pumpedMainReportingTimesAndLast().mid(0, 8));
    EXPECT_FALSE(analysis.reportLines.isEmpty());
    EXPECT_FALSE(anyDiagnosticSays(run, QStringLiteral("Failed to generate EPANET report")));
    EXPECT_FALSE(anyDiagnosticSays(run, QStringLiteral("no results saved to report on")));
}
