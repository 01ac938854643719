/*
 * Runs EpanetMultiQualityRunExecutor on a small prepared network and checks the run record that it
 * fills in. A test builds a Prepared, hands its project and budget to an executor, makes a record
 * with runRecord() and passes it to run(), which writes states, statuses and results into that
 * record. Hydraulics that fail or are cancelled settle the state of all analyses, whereas one
 * failed analysis leaves the next one to run. Tests step in at two points: the function that
 * writes the input text and the one polled for cancellation.
 */
#include "simulation/epanet_multi_quality_run_executor.h"

#include "quality_network_fixture.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_result_budget.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace HydraulicSimulationStatusEnums;

namespace {

// The name matters to the Chemical type, which refuses a blank one; a water-age analysis completes
// without it.
WaterQualitySolverOptions analysis(WaterQualityAnalysisType type, const QString& chemical = {})
{
    WaterQualitySolverOptions options;
    options.analysisType = type;
    options.chemicalName = chemical;
    return options;
}

// Sets up the record as run() takes it: one result per analysis, in the given order, to be filled
// in place. The outcome of the first analysis is therefore found at index 0, that of the second at
// index 1. An empty list asks for hydraulics only.
EpanetResultRun runRecord(const QList<WaterQualitySolverOptions>& analyses)
{
    EpanetResultRun run;
    for (const WaterQualitySolverOptions& options : analyses) {
        EpanetQualityResult result;
        result.options = options;
        result.timeline.analysisType = options.analysisType;
        run.qualityResults.append(result);
    }
    return run;
}

// Keeps the project and the result budget of one run together. Each test declares it before the
// executor that is given both, so it is destroyed after that executor.
struct Prepared {
    explicit Prepared(const NetworkHydraulic& network)
    {
        const HydraulicSimulationStatus status = project.prepare(network);
        // A constructor cannot hold a fatal assertion, so a failed preparation throws. GoogleTest
        // reports the exception as a failure of the test and leaves the rest of its body out.
        if (!status.ok)
            throw std::runtime_error(status.message.toStdString());
    }

    EpanetPreparedProject project;
    EpanetResultBudget budget;
};

// Takes the place of the step that writes the input text, so a test decides what the snapshot
// holds. It reports success whatever the text is; a refusal of the text therefore comes from the
// executor itself.
HydraulicSimulationStatus writeText(const QString& text, QString& target)
{
    target = text;
    return makeEpanetSuccess();
}

} // namespace

TEST(EpanetMultiQualityRunExecutor, KeepsReusableHydraulicsOnlyWhenAskedAndWhileItLives)
{
    Prepared prepared(quality_network_fixture::chainNetwork());
    {
        EpanetMultiQualityRunExecutor executor(prepared.project, prepared.budget, false);
        EpanetResultRun run = runRecord({});
        // With an empty poll function nothing can cancel the run.
        executor.run(run, {});
        EXPECT_EQ(run.state, EpanetRunState::Completed);
        EXPECT_FALSE(executor.hasHydraulicFile());
        EXPECT_TRUE(executor.hydraulicFilePath().isEmpty());
        EXPECT_TRUE(executor.hydraulicInpText().isEmpty());
    }

    QString directory;
    {
        Prepared again(quality_network_fixture::chainNetwork());
        // The flag asks for reusable hydraulics, and the function supplies the input text that is
        // kept along with them.
        EpanetMultiQualityRunExecutor executor(
            again.project, again.budget, true, [](EpanetProject&, const NetworkHydraulic&, QString& text) {
                return writeText(QStringLiteral("[TITLE]\n"), text);
            });
        EpanetResultRun run = runRecord({});
        executor.run(run, {});
        EXPECT_EQ(run.state, EpanetRunState::Completed);
        ASSERT_TRUE(executor.hasHydraulicFile());
        const QFileInfo file(executor.hydraulicFilePath());
        EXPECT_EQ(file.fileName(), QStringLiteral("hydraulics.hyd"));
        EXPECT_TRUE(file.dir().dirName().startsWith(QStringLiteral("zarvo-epanet-hydraulics-")));
        // Both sides are made canonical because the temporary path may lead through a symbolic
        // link and the left one contains "..", so that plain strings could differ for the same
        // directory.
        EXPECT_EQ(QDir(file.dir().absolutePath() + "/..").canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        EXPECT_GT(file.size(), 0);
        EXPECT_EQ(executor.hydraulicInpText(), QStringLiteral("[TITLE]\n"));
        // Copied now, because the executor can no longer be asked for its path after the block.
        directory = file.dir().absolutePath();
    }
    // Executor and project ended with the block. The directory itself must be gone, not only the
    // file in it.
    EXPECT_FALSE(QFileInfo::exists(directory));
}

TEST(EpanetMultiQualityRunExecutor, ABlankInputTextFailsTheSaveAndKeepsNothing)
{
    Prepared prepared(quality_network_fixture::chainNetwork());
    EpanetMultiQualityRunExecutor executor(prepared.project, prepared.budget, true,
                                           [](EpanetProject&, const NetworkHydraulic&, QString& text) {
                                               // White space alone counts as empty, even though the
                                               // function reports success.
                                               return writeText(QStringLiteral(" \n\t"), text);
                                           });
    EpanetResultRun run = runRecord({analysis(WaterQualityAnalysisType::WaterAge)});
    executor.run(run, {});
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_EQ(run.status.message,
              QStringLiteral("EPANET produced an empty configured INP snapshot for reusable hydraulics"));
    EXPECT_EQ(run.status.entityType, EntityType::Project);
    EXPECT_EQ(run.hydraulic.status.message, run.status.message);
    // Skipped, not failed: the error belongs to the hydraulics, and the analysis has none of its
    // own.
    EXPECT_EQ(run.qualityResults[0].state, EpanetRunState::Skipped);
    // The hydraulic file goes too, although only the text was blank. A caller thus finds either
    // both the file and its text, as in the test above, or neither.
    EXPECT_FALSE(executor.hasHydraulicFile());
    EXPECT_TRUE(executor.hydraulicInpText().isEmpty());
}

TEST(EpanetMultiQualityRunExecutor, AnAnalysisOfTypeNoneIsSkippedWithoutAReport)
{
    Prepared prepared(quality_network_fixture::chainNetwork());
    EpanetMultiQualityRunExecutor executor(prepared.project, prepared.budget, false);
    int polls = 0;
    EpanetResultRun run = runRecord({analysis(WaterQualityAnalysisType::None)});
    executor.run(run, [&polls] {
        ++polls;
        return false;
    });
    // Saved before the counter is set back, since both lambdas count in the same variable.
    const int hydraulicPolls = polls;
    EXPECT_EQ(run.state, EpanetRunState::Completed);
    const EpanetQualityResult& skipped = run.qualityResults[0];
    EXPECT_EQ(skipped.state, EpanetRunState::Skipped);
    // Being skipped is not an error, so the status stays ok and the run as a whole can be
    // Completed.
    EXPECT_TRUE(skipped.timeline.status.ok);
    EXPECT_EQ(skipped.timeline.state, 0);
    EXPECT_TRUE(skipped.reportLines.isEmpty());

    // The same run without the analysis polls exactly as often.
    Prepared again(quality_network_fixture::chainNetwork());
    // A project of its own gives the second run the same starting point, which makes the two poll
    // counts comparable.
    EpanetMultiQualityRunExecutor plain(again.project, again.budget, false);
    polls = 0;
    EpanetResultRun hydraulicsOnly = runRecord({});
    plain.run(hydraulicsOnly, [&polls] {
        ++polls;
        return false;
    });
    EXPECT_EQ(polls, hydraulicPolls);
}

TEST(EpanetMultiQualityRunExecutor, AHydraulicConfigurationFailureSkipsEveryAnalysis)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    Prepared prepared(network);
    // Changed after the preparation and in the project's own network, so that the error appears in
    // run() and not already in prepare().
    prepared.project.network().headlossFormula = static_cast<HydraulicHeadlossFormula>(3);
    EpanetMultiQualityRunExecutor executor(prepared.project, prepared.budget, false);
    // Taken before run(), to show afterwards that the failed run added no line.
    const QStringList preparationLines = prepared.project.reportCollector().lines();
    EpanetResultRun run =
        runRecord({analysis(WaterQualityAnalysisType::WaterAge), analysis(WaterQualityAnalysisType::Chemical, "Cl")});
    executor.run(run, {});
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_EQ(run.status.message, QStringLiteral("Unsupported hydraulic headloss formula"));
    EXPECT_EQ(run.hydraulic.status.message, run.status.message);
    // Hydraulics that failed in their configuration have validity 2; the cancelled run further
    // down, which keeps one result, has 1.
    EXPECT_EQ(run.hydraulic.validity, 2);
    for (const EpanetQualityResult& result : run.qualityResults)
        EXPECT_EQ(result.state, EpanetRunState::Skipped);
    // The report was not written; the lines are those of the preparation.
    EXPECT_EQ(run.reportLines, preparationLines);
}

TEST(EpanetMultiQualityRunExecutor, AFailedValidationDoesNotStopTheNextAnalysis)
{
    Prepared prepared(quality_network_fixture::chainNetwork());
    EpanetMultiQualityRunExecutor executor(prepared.project, prepared.budget, false);
    // Two faults in one analysis, a blank name and a negative diffusivity: validation has to
    // collect both instead of stopping at the first.
    WaterQualitySolverOptions broken = analysis(WaterQualityAnalysisType::Chemical, QStringLiteral(" "));
    broken.relativeDiffusivity = -1.0;
    EpanetResultRun run = runRecord({broken, analysis(WaterQualityAnalysisType::WaterAge)});
    executor.run(run, {});
    // One failed analysis makes the whole run Failed, even though the second one completes.
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    const EpanetQualityResult& failed = run.qualityResults[0];
    EXPECT_EQ(failed.state, EpanetRunState::Failed);
    EXPECT_EQ(failed.timeline.state, 3);
    ASSERT_EQ(failed.timeline.diagnostics.size(), 2);
    // The status repeats the first diagnostic and the run repeats that status, so the order of the
    // checks decides which message a caller sees first.
    EXPECT_EQ(failed.timeline.status.message, failed.timeline.diagnostics[0].message);
    EXPECT_EQ(failed.timeline.diagnostics[1].message,
              QStringLiteral("Chemical water-quality analysis requires a chemical name"));
    EXPECT_EQ(run.status.message, failed.timeline.status.message);
    EXPECT_EQ(run.qualityResults[1].state, EpanetRunState::Completed);
    EXPECT_EQ(run.qualityResults[1].timeline.results.size(), 361);
}

TEST(EpanetMultiQualityRunExecutor, ACancelledHydraulicRunCancelsEveryAnalysisAndKeepsItsResults)
{
    Prepared prepared(quality_network_fixture::chainNetwork());
    EpanetMultiQualityRunExecutor executor(prepared.project, prepared.budget, false);
    int polls = 0;
    // Three polls before the first step, then one before each engine
    // call, one after it and one after the result is read: the ninth
    // comes right after the engine solved 1:00, before it is read, so the
    // last result kept is that of 0:00.
    EpanetResultRun run =
        runRecord({analysis(WaterQualityAnalysisType::WaterAge), analysis(WaterQualityAnalysisType::None)});
    // False for polls 1 to 8 and true from the ninth on.
    executor.run(run, [&polls] { return ++polls > 8; });
    EXPECT_EQ(run.state, EpanetRunState::Cancelled);
    EXPECT_TRUE(run.cancelled);
    // The time named is that of the last result kept, not the 1:00 that was already solved.
    EXPECT_EQ(run.status.message, "The run was cancelled at 0:00:00 of its hydraulics.");
    ASSERT_FALSE(run.diagnostics.isEmpty());
    EXPECT_EQ(run.diagnostics.first().message, run.status.message);
    // A cancellation is reported as information, not as an error.
    EXPECT_EQ(run.diagnostics.first().severity, HydraulicSimulationDiagnosticSeverity::Info);
    EXPECT_EQ(run.hydraulic.results.size(), 1);
    EXPECT_EQ(run.hydraulic.validity, 1);
    // This includes the analysis of type None, which an uncancelled run marks as Skipped:
    // cancellation takes precedence over the type.
    for (const EpanetQualityResult& result : run.qualityResults)
        EXPECT_EQ(result.state, EpanetRunState::Cancelled);
}
