#include "simulation/epanet_runner.h"

#include "budget_chain_network.h"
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

constexpr qint64 kMiB = 1024 * 1024;

// The run of an input file written into the folder and imported.
EpanetRunRequest importedRequest(const zarvo::test::TemporaryDirectory& folder, const std::string& inp)
{
    const std::filesystem::path path = folder.file("chain.inp");
    zarvo::test::writeTextFile(path, inp);
    EpanetResultImport imported = EpanetRunner().importInp(QString::fromStdString(path.string()));
    EXPECT_TRUE(imported.status.ok) << imported.status.message.toStdString();
    EpanetRunRequest request;
    request.network = std::move(imported.network);
    request.qualityRuns = imported.qualityAnalyses;
    return request;
}

class EpanetLongRun : public ::testing::Test {
protected:
    EpanetLongRun() : request(importedRequest(folder, budgetChainInp())) {}

    EpanetResultRun runWithin(qint64 budgetBytes) const
    {
        return EpanetRunner(retrieveEpanetInpText, budgetBytes).run(request);
    }

    zarvo::test::TemporaryDirectory folder;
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
    EXPECT_TRUE(seen.contains(std::pair(0, 1000))) << "the hydraulics to their end";
    EXPECT_TRUE(within(1, 0, 1000)) << "the water age";
    EXPECT_EQ(progress.pass(), 1);
    EXPECT_EQ(progress.permille(), 1000);
}

// A report of every junction at every hour of a week: 200 junctions at 169
// reporting times outgrow what a report keeps, in the hydraulics' report and
// the water age's alike; its first lines and its last node table stay.
TEST(EpanetLongReport, KeepsItsFirstAndLastLines)
{
    zarvo::test::TemporaryDirectory folder;
    std::string inp = budgetChainInp("168:00", "1:00");
    inp.insert(inp.find("[END]"), "[REPORT]\nNodes ALL\n");

    const EpanetResultRun run = EpanetRunner().run(importedRequest(folder, inp));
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
