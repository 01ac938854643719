/*
 * Drives whole EPANET runs through EpanetRunner and checks the states, results, report text and
 * diagnostics that come back. The tests put a small network and a list of analyses into a request
 * and read one EpanetResultRun, whose quality results stand in the order of the request.
 * Hydraulics come first, then the analyses in turn, then the multi-species run: failed hydraulics
 * skip what follows, while a stop keeps the finished analyses and marks the later ones cancelled.
 * Stops are raised by a callback that the runner polls. Several tests depend on the exact number
 * of polls, so a poll added to or removed from a run shifts their figures.
 */
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_bytes.h"
#include "simulation/epanet_runner.h"

#include "diagnostic_messages.h"
#include "hydraulic_run_fixture.h"
#include "quality_network_fixture.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QFile>
#include <QMetaEnum>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace HydraulicSimulationStatusEnums;
using quality_network_fixture::chemical;
using quality_network_fixture::requestFor;
using quality_network_fixture::uuid;

namespace {

WaterQualitySolverOptions waterAge()
{
    WaterQualitySolverOptions options;
    options.analysisType = WaterQualityAnalysisType::WaterAge;
    return options;
}

// The node is named by UUID, not by its EPANET ID, and is handed on unchecked.
WaterQualitySolverOptions traceFrom(const QUuid& node)
{
    WaterQualitySolverOptions options;
    options.analysisType = WaterQualityAnalysisType::SourceTrace;
    options.sourceTraceNodeUuid = node;
    return options;
}

// Looks for an exact match in seconds, with no interpolation, so the time must be one at which a
// result was stored. The reference points into the timeline: the run that owns it has to be a
// named variable that outlives the use. A missing time throws, which GoogleTest reports as a
// failure of the test that asked.
const WaterQualitySimulationResult& resultAt(const WaterQualitySimulationResultTimeline& timeline,
                                             qint64 timeS)
{
    for (const WaterQualitySimulationResult& result : timeline.results) {
        if (result.timeS == timeS)
            return result;
    }
    throw std::runtime_error("no result at " + std::to_string(timeS));
}

// The pipe is a position in the result's pipe list, not an ID. The flow is returned with its sign.
double pipeFlowAt(const HydraulicSimulationResultTimeline& timeline, qint64 timeS, int pipe)
{
    for (const HydraulicSimulationResult& result : timeline.results) {
        if (result.timeS == timeS)
            return result.pipes.at(pipe).flowM3PerH;
    }
    throw std::runtime_error("no hydraulic result at " + std::to_string(timeS));
}

// Counts the polls of a run that is never cancelled.
int pollsOfWholeRun(const EpanetRunRequest& request)
{
    // The run's result is dropped, as just the count matters. A caller can use it to place a stop
    // relative to the end of the run, provided that the same request is polled equally often the
    // next time.
    int polls = 0;
    EpanetRunner().run(request, [&polls] {
        ++polls;
        return false;
    });
    return polls;
}

// Whether the multi-species run's scratch folder is in the folder.
bool holdsMultiSpeciesFolder(const std::filesystem::path& folder)
{
    // Looks at the direct entries of the folder, without descending. A folder that can't be opened
    // makes the iterator throw instead of answering false.
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        // The prefix has to stay the same as the one the run gives its scratch folder; otherwise
        // the stop test at the end of the file would not see the folder open.
        if (entry.path().filename().string().starts_with("zarvo-msx-"))
            return true;
    }
    return false;
}

} // namespace

// Runs three analyses in one request and then each alone, and expects the same numbers. A
// difference would mean that one analysis influences another when they share the hydraulics.
TEST(EpanetRunner, ThreeAnalysesMatchSingleAnalysisRuns)
{
    const NetworkHydraulic network = quality_network_fixture::twoSourceNetwork();
    const QList<WaterQualitySolverOptions> analyses = {chemical(), waterAge(), traceFrom(uuid(1))};
    const EpanetResultRun all = EpanetRunner().run(requestFor(network, analyses));
    ASSERT_EQ(all.state, EpanetRunState::Completed) << all.status.message.toStdString();
    EXPECT_TRUE(all.status.ok);
    EXPECT_EQ(all.hydraulic.validity, 0);
    // Asserted, not just expected, because the loop below indexes this list with the positions of
    // the requested analyses.
    ASSERT_EQ(all.qualityResults.size(), 3);

    for (qsizetype i = 0; i < analyses.size(); ++i) {
        const EpanetResultRun single = EpanetRunner().run(requestFor(network, {analyses[i]}));
        const EpanetQualityResult& together = all.qualityResults[i];
        const EpanetQualityResult& alone = single.qualityResults[0];
        EXPECT_EQ(together.state, EpanetRunState::Completed) << i;
        EXPECT_EQ(together.timeline.state, 1) << i;
        ASSERT_EQ(together.timeline.results.size(), alone.timeline.results.size()) << i;
        // The three times are the start, one hour and five hours (18000 s). The elements are all
        // long long because a braced list in a range-for needs a single element type.
        for (qint64 time : {0LL, 3600LL, 5 * 3600LL}) {
            // Junction 1 is the one fed by both sources, so its values depend on the mixing.
            // Concentration, age and trace are all compared for each analysis, including those it
            // wasn't asked for, so a value left over from a neighbouring analysis would show up
            // too.
            const auto& a = resultAt(together.timeline, time).junctions[1];
            const auto& b = resultAt(alone.timeline, time).junctions[1];
            EXPECT_NEAR(a.chemicalConcentrationMgPerL, b.chemicalConcentrationMgPerL, 1e-9) << i;
            EXPECT_NEAR(a.waterAgeH, b.waterAgeH, 1e-9) << i;
            EXPECT_NEAR(a.sourceTracePercent, b.sourceTracePercent, 1e-9) << i;
        }
    }
}

// Compares the engine's results with values worked out by hand from travel times and flows, where
// the test above only compares runs with each other.
TEST(EpanetRunner, WaterAgeAndTraceFollowTheHydraulics)
{
    const EpanetResultRun chain = EpanetRunner().run(
        requestFor(quality_network_fixture::chainNetwork(), {waterAge()}));
    ASSERT_EQ(chain.state, EpanetRunState::Completed);
    // Four hours in, the age has to have settled. Junction i lies i + 1 pipes behind the source,
    // so its age is that many pipe travel times: the third junction (i = 2) is expected at three
    // of them.
    const WaterQualitySimulationResult& settled = resultAt(chain.qualityResults[0].timeline, 4 * 3600);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(settled.junctions[i].waterAgeH, quality_network_fixture::kChainPipeTravelH * (i + 1), 0.01);

    const EpanetResultRun mix = EpanetRunner().run(
        requestFor(quality_network_fixture::twoSourceNetwork(), {traceFrom(uuid(1))}));
    ASSERT_EQ(mix.state, EpanetRunState::Completed);
    // Pipes 0 and 1 bring the water of the two sources to junction 1. The traced share is the
    // first flow over the sum: flows of 30 and 10 would give 75 percent. The signs count, so both
    // pipes have to be defined in the direction of the junction. The flows are read at the same
    // time as the trace.
    const double fromR1 = pipeFlowAt(mix.hydraulic, 3 * 3600, 0);
    const double fromR2 = pipeFlowAt(mix.hydraulic, 3 * 3600, 1);
    const WaterQualitySimulationResult& mixed = resultAt(mix.qualityResults[0].timeline, 3 * 3600);
    EXPECT_NEAR(mixed.junctions[1].sourceTracePercent, 100.0 * fromR1 / (fromR1 + fromR2), 0.01);
}

TEST(EpanetRunner, CancellationDuringTheSecondAnalysisKeepsTheFirstComplete)
{
    const EpanetRunRequest request = requestFor(quality_network_fixture::chainNetwork(),
                                                {chemical(), waterAge(), traceFrom(uuid(1))});
    // Each analysis of six hours in 60 s steps is polled 1 + 1 + 3 * 360 + 1
    // times: before it, on entering the solver, three times per step, before
    // reading the end.
    const int perAnalysis = 3 + 3 * 360;
    // Counted back from the end, so the polls of the hydraulics and of the first analysis need not
    // be known. One analysis takes 1083 polls: going back 1083 skips the trace, and another 541
    // (integer half) lands on poll 1083 - 541 = 542 of the water age.
    const int cancelAt = pollsOfWholeRun(request) - perAnalysis - perAnalysis / 2;
    int polls = 0;
    // With >= the answer stays true after the first stop, as a user's cancellation would; with ==
    // a later poll would be told to go on.
    const EpanetResultRun run = EpanetRunner().run(request, [&polls, cancelAt] { return ++polls >= cancelAt; });
    EXPECT_EQ(run.state, EpanetRunState::Cancelled);
    EXPECT_TRUE(run.cancelled);
    // The 542nd poll of the water age is the third of its step 179, after
    // the state at 179 min was read.
    EXPECT_EQ(run.status.message, "The run was cancelled at 2:59:00 of its water-age analysis.");
    // value(0) gives a default diagnostic when the list is empty, so a missing entry fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(run.diagnostics.value(0).message, run.status.message);
    EXPECT_EQ(run.hydraulic.validity, 0);
    ASSERT_EQ(run.qualityResults.size(), 3);
    EXPECT_EQ(run.qualityResults[0].state, EpanetRunState::Completed);
    EXPECT_EQ(run.qualityResults[0].timeline.state, 1);
    // Six hours in 60 s steps give 360 steps and, with the state at time 0, 361 results.
    EXPECT_EQ(run.qualityResults[0].timeline.results.size(), 361);
    EXPECT_EQ(run.qualityResults[1].state, EpanetRunState::Cancelled);
    EXPECT_EQ(run.qualityResults[1].timeline.state, 2);
    // What was calculated before the stop is kept: the states at 0 to 179 minutes, 180 in all.
    EXPECT_EQ(run.qualityResults[1].timeline.results.size(), 180);
    // The trace was not reached, yet it has its entry, cancelled and without results, so positions
    // still match the request.
    EXPECT_EQ(run.qualityResults[2].state, EpanetRunState::Cancelled);
    EXPECT_TRUE(run.qualityResults[2].timeline.results.isEmpty());
    EXPECT_TRUE(run.reportText.contains(QStringLiteral("CANCELLED: The water-quality run was cancelled.")));
}

TEST(EpanetRunner, ReportTextHasAHydraulicsSectionAndOnePerAnalysis)
{
    // Default options request no analysis, which gives a skipped entry instead of an error. The
    // third analysis has a name of two blanks and fails, which makes the whole run fail without
    // taking away the chlorine result before it.
    WaterQualitySolverOptions none;
    const EpanetResultRun run = EpanetRunner().run(requestFor(
        quality_network_fixture::chainNetwork(), {chemical(), none, chemical(QStringLiteral("  "))}));
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_EQ(run.status.message, QStringLiteral("Chemical water-quality analysis requires a chemical name"));
    EXPECT_EQ(run.qualityResults[0].state, EpanetRunState::Completed);
    EXPECT_EQ(run.qualityResults[1].state, EpanetRunState::Skipped);
    EXPECT_EQ(run.qualityResults[2].state, EpanetRunState::Failed);

    const QString& text = run.reportText;
    EXPECT_TRUE(text.startsWith(QStringLiteral("=== Hydraulics ===\n\n")));
    // indexOf gives -1 for a section that isn't there. As each position has to be greater than the
    // one before, the comparisons below catch a missing section as well as a wrong order. The
    // first must be above 0 because the hydraulics section stands at 0.
    const qsizetype chlorine = text.indexOf(QStringLiteral("=== Water quality: Chemical (Chlorine) ===\n\n"));
    const qsizetype skipped = text.indexOf(
        QStringLiteral("=== Water quality: None ===\n\nSKIPPED: The water-quality run was not executed."));
    // The name is printed as it was given, with its two blanks.
    const qsizetype failed = text.indexOf(QStringLiteral("=== Water quality: Chemical (  ) ===\n\n"));
    EXPECT_GT(chlorine, 0);
    EXPECT_GT(skipped, chlorine);
    EXPECT_GT(failed, skipped);
    EXPECT_TRUE(text.endsWith(
        QStringLiteral("ERROR: Chemical water-quality analysis requires a chemical name")));
    // The quality report follows its header once: the hydraulic report holds
    // the header, each analysis section only what came after it.
    EXPECT_FALSE(run.qualityResults[0].reportLines.isEmpty());
    EXPECT_EQ(run.qualityResults[0].reportText, run.qualityResults[0].reportLines.join('\n'));
}

// The engine's report goes to the run's report text; standard output
// belongs to the application.
TEST(EpanetRunner, NothingOfARunGoesToStandardOutput)
{
    // The capture has to end before the first expectation, or the message of a failed one would
    // itself land in the captured text.
    testing::internal::CaptureStdout();
    const EpanetResultRun run =
        EpanetRunner().run(requestFor(quality_network_fixture::chainNetwork(), {chemical(), waterAge()}));
    // Output still held in the C library's buffer has to reach the redirected stream before it is
    // read.
    std::fflush(stdout);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.state, EpanetRunState::Completed);
    EXPECT_EQ(printed, "");
    // Shows that the engine did write its report, so the empty output above isn't merely the
    // result of a silent run.
    EXPECT_TRUE(run.reportText.contains(QStringLiteral("E P A N E T")));
}

TEST(EpanetRunner, CancelledBeforeAnythingRan)
{
    // Proves that the callback was polled at all, so the cancellation really comes from it.
    bool asked = false;
    const EpanetResultRun run = EpanetRunner().run(
        requestFor(quality_network_fixture::chainNetwork(), {chemical(), waterAge()}), [&asked] {
            asked = true;
            return true;
        });
    EXPECT_TRUE(asked);
    EXPECT_EQ(run.state, EpanetRunState::Cancelled);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.status.message, "The run was cancelled at 0:00:00 of its hydraulics.");
    EXPECT_EQ(run.hydraulic.validity, 2);
    // The stop came at the first poll, before the engine had anything to report.
    EXPECT_TRUE(run.reportLines.isEmpty());
    for (const EpanetQualityResult& analysis : run.qualityResults)
        EXPECT_EQ(analysis.state, EpanetRunState::Cancelled);
    // With nothing reported for the hydraulics their section is left out entirely, while each
    // analysis still gets its own. The exact comparison also fixes the separator: a blank line
    // between sections and no line end after the last.
    EXPECT_EQ(run.reportText.toStdString(),
              "=== Water quality: Chemical (Chlorine) ===\n\nCANCELLED: The water-quality run was cancelled.\n\n"
              "=== Water quality: Water age ===\n\nCANCELLED: The water-quality run was cancelled.");
}

TEST(EpanetRunner, AnInvalidNetworkFailsAndSkipsEveryAnalysis)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    // Points the second pipe at a UUID that belongs to no node, so the network is refused before
    // any solving.
    network.pipes[1].node2Uuid = uuid(999);
    const EpanetResultRun run = EpanetRunner().run(requestFor(network, {chemical()}));
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_FALSE(run.status.ok);
    EXPECT_EQ(run.hydraulic.status.message, run.status.message);
    EXPECT_EQ(run.hydraulic.validity, 2);
    // Skipped, not failed: the analysis had no fault of its own, it just had no hydraulics to work
    // on.
    EXPECT_EQ(run.qualityResults[0].state, EpanetRunState::Skipped);
    ASSERT_FALSE(run.diagnostics.isEmpty());
    // The run's list holds as many entries as that of the hydraulics, so the skipped analysis adds
    // no diagnostic of its own.
    EXPECT_EQ(run.diagnostics.size(), run.hydraulic.diagnostics.size());
    EXPECT_EQ(run.diagnostics.first().severity, HydraulicSimulationDiagnosticSeverity::Error);
}

// Junctions left without a link, as after the block around them was deleted:
// the engine refuses the run and writes their IDs only into its log. Each
// gets an entry of its own with its id and UUID, so that it can be found.
TEST(EpanetRunner, ARunRefusedForJunctionsWithoutLinksNamesThem)
{
    const QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("cut.inp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[JUNCTIONS]\nJ1 0 10\nJ2 0 10\nJ3 0 10\n[RESERVOIRS]\nR1 50\n"
               "[PIPES]\nP1 R1 J1 1000 300 100 0 Open\n[OPTIONS]\nUnits LPS\n[END]\n");
    // Closing writes out the buffered text; the import opens the file by its path and would
    // otherwise find it incomplete.
    file.close();
    const EpanetResultImport imported = EpanetRunner().importInp(path);
    ASSERT_TRUE(imported.status.ok) << imported.status.message.toStdString();

    const EpanetResultRun run = EpanetRunner().run(requestFor(imported.network, {}));
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    QStringList entries;
    for (const HydraulicSimulationDiagnostic& diagnostic : run.diagnostics) {
        // Other diagnostics of the run are left out here; the entries of code 233 are compared in
        // full, in their order.
        if (diagnostic.backendCode != 233)
            continue;
        // Severity, entity type, ID, message and details become one line, so a failed comparison
        // shows readable text. The strings go in through a single arg call, which fills all places
        // at once: a percent sign with a digit in a message would otherwise be taken for a place
        // to fill. With an empty ID the blank before the colon remains, as in "HydraulicSolver :".
        entries.append(QStringLiteral("%1 %2 %3: %4 | %5")
                           .arg(int(diagnostic.severity))
                           .arg(QMetaEnum::fromType<EntityType>().valueToKey(int(diagnostic.entityType)),
                                diagnostic.entityId, diagnostic.message, diagnostic.details.join(" | ")));
        // The solver's own entry has no entity ID and must have a null UUID. Empty IDs are
        // excluded from the search so that such an entry can't match a junction without an ID.
        const auto junction = std::find_if(imported.network.junctions.cbegin(), imported.network.junctions.cend(),
            [&](const HydraulicNodeJunction& j) { return !j.id.isEmpty() && j.id == diagnostic.entityId; });
        EXPECT_EQ(diagnostic.entityUuid, junction == imported.network.junctions.cend() ? QUuid() : junction->uuid)
            << diagnostic.message.toStdString();
    }
    EXPECT_EQ(entries, QStringList({"3 HydraulicSolver : Failed to open EPANET hydraulics | ",
                                    "3 Junction J2: Junction J2 is connected to no pipe, pump or valve, so the run "
                                    "cannot start | ",
                                    "3 Junction J3: Junction J3 is connected to no pipe, pump or valve, so the run "
                                    "cannot start | "}))
        << entries.join("\n").toStdString();
}

// J3 and J4 are joined to each other but to no reservoir or tank (J5 has a
// tank): no time can be solved. The run says so once and names the two
// junctions with their UUIDs, so that each can be found on the map.
TEST(EpanetRunner, AnUnsolvableRunNamesTheJunctionsCutOffFromEverySource)
{
    // All junctions have a link here, so the engine accepts the network and fails only on solving.
    // A duration of two hours in steps of one hour gives three hydraulic times, 0, 3600 and 7200
    // s, which is the count expected in the messages below.
    const NetworkHydraulic network = hydraulic_run_fixture::networkFromInp(
        "[JUNCTIONS]\nJ1 0 10\nJ2 0 10\nJ3 0 10\nJ4 0 0\nJ5 0 1\n[RESERVOIRS]\nR1 50\n"
        "[TANKS]\nT1 0 5 0 10 10 0\n"
        "[PIPES]\nP1 R1 J1 1000 300 100 0 Open\nP2 J1 J2 1000 300 100 0 Open\nP3 J3 J4 1000 300 100 0 Open\n"
        "P4 J5 T1 100 300 100 0 Open\n"
        "[TIMES]\nDuration 2:00\nHydraulic Timestep 1:00\n[OPTIONS]\nUnits LPS\n[END]\n");
    const EpanetResultRun run = EpanetRunner().run(requestFor(network, {}));
    EXPECT_EQ(run.state, EpanetRunState::Failed);
    EXPECT_EQ(run.status.backendCode, 110);
    QStringList entries;
    // No filter this time: the full list is compared, so any diagnostic added to such a run
    // changes the expectation.
    for (const HydraulicSimulationDiagnostic& diagnostic : run.diagnostics) {
        entries.append(QStringLiteral("%1 %2 %3: %4 | %5")
                           .arg(int(diagnostic.severity))
                           .arg(QMetaEnum::fromType<EntityType>().valueToKey(int(diagnostic.entityType)),
                                diagnostic.entityId, diagnostic.message, diagnostic.details.join(" | ")));
    }
    // Repeats are folded together: the three unsolved times give one entry per junction, and the
    // warnings at 1:00:00 and 2:00:00 become one line with a count. The engine's warning names J3
    // alone, whereas the junction entries also name J4, whose demand is 0.
    EXPECT_EQ(entries,
              QStringList({"2 HydraulicSolver : EPANET hydraulic analysis returned a diagnostic | Simulation time: "
                           "0 s | Unsolved at 3 hydraulic times, from 0 s to 7200 s; their results are missing",
                           "2 Junction J3: Junction J3 is cut off from every reservoir and tank: no link leads from "
                           "it to one, so its head cannot be solved | Unsolved at 3 hydraulic times, from 0 s to "
                           "7200 s",
                           "2 Junction J4: Junction J4 is cut off from every reservoir and tank: no link leads from "
                           "it to one, so its head cannot be solved | Unsolved at 3 hydraulic times, from 0 s to "
                           "7200 s",
                           "2 Report : Error 110: cannot solve network hydraulic equations | ",
                           "1 Report : WARNING: Node J3 disconnected at 1:00:00 hrs [at 2 time steps, from 1:00:00 "
                           "to 2:00:00 hrs] | "}))
        << entries.join("\n").toStdString();
    for (const HydraulicSimulationDiagnostic& diagnostic : run.diagnostics) {
        if (diagnostic.entityType == EntityType::Junction) {
            const auto junction = std::find_if(network.junctions.cbegin(), network.junctions.cend(),
                [&](const HydraulicNodeJunction& j) { return j.id == diagnostic.entityId; });
            // The iterator is dereferenced on the next line, so a junction that isn't found has to
            // end the test here.
            ASSERT_NE(junction, network.junctions.cend());
            EXPECT_EQ(diagnostic.entityUuid, junction->uuid);
        }
    }
}

// A whole district cut off is named by its first hundred junctions and
// counted in full.
TEST(EpanetRunner, ALargeCutOffDistrictIsCountedAndItsFirstJunctionsNamed)
{
    std::string junctions = "[JUNCTIONS]\nJ0 0 10\n";
    std::string pipes = "[PIPES]\nP0 R1 J0 1000 300 100 0 Open\n";
    // D1 to D150 form a chain that is joined to neither J0 nor the reservoir. The pipes between
    // them matter: junctions without any link would be refused on opening, as in the test with J2
    // and J3 above, and not reach the solver.
    for (int i = 1; i <= 150; ++i) {
        junctions += "D" + std::to_string(i) + " 0 1\n";
        // D1 has no predecessor, so the pipes start at Q2, which joins D1 to D2, and end at Q150:
        // 149 pipes for 150 junctions.
        if (i > 1)
            pipes += "Q" + std::to_string(i) + " D" + std::to_string(i - 1) + " D" + std::to_string(i) +
                     " 100 100 100 0 Open\n";
    }
    const NetworkHydraulic network = hydraulic_run_fixture::networkFromInp(
        junctions + "[RESERVOIRS]\nR1 50\n" + pipes + "[OPTIONS]\nUnits LPS\n[END]\n");
    const EpanetResultRun run = EpanetRunner().run(requestFor(network, {}));
    // One entry for the solver, 100 for the named junctions and one from the report make 102. The
    // positions up to 101 are read below, hence the assertion.
    ASSERT_EQ(run.diagnostics.size(), 102);
    EXPECT_EQ(run.diagnostics[101].message, "Error 110: cannot solve network hydraulic equations");
    EXPECT_EQ(run.diagnostics[0].details,
              QStringList({"Simulation time: 0 s",
                           "150 junctions are cut off from every reservoir and tank; the first 100 are named"}));
    EXPECT_EQ(run.diagnostics[1].entityId, "D1");
    // With the summary at position 0, the position of an entry equals the number in the junction's
    // ID; D100 is the last one named.
    EXPECT_EQ(run.diagnostics[100].entityId, "D100");
}

TEST(EpanetRunner, ACancellationDuringAFailingPreparationIsACancellation)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.pipes[1].node2Uuid = uuid(999);
    // Poll 1 comes before the preparation, 2 after the identity checks, 3
    // after the reference checks, which found the missing node; the runner's
    // own check follows.
    int polls = 0;
    // The answer turns true at the poll that follows the failed check, so error and stop are both
    // present when the runner decides. The same network without a stop ends as Failed, as the test
    // with the invalid network shows.
    const EpanetResultRun run =
        EpanetRunner().run(requestFor(network, {chemical()}), [&polls] { return ++polls >= 3; });
    EXPECT_EQ(polls, 4);
    EXPECT_EQ(run.state, EpanetRunState::Cancelled);
    EXPECT_EQ(run.status.message, "The run was cancelled at 0:00:00 of its hydraulics.");
    EXPECT_TRUE(run.hydraulic.status.ok);
    EXPECT_EQ(run.qualityResults[0].state, EpanetRunState::Cancelled);
    // What preparation found is kept, though it does not decide the outcome.
    EXPECT_FALSE(run.diagnostics.isEmpty());
}

TEST(EpanetRunner, AStopRequestEndsThePreparationBetweenEntities)
{
    const NetworkHydraulic network = quality_network_fixture::chainNetwork();
    // Poll 1 comes before the preparation, 2 to 4 between the kinds of
    // validation check, 5 at the first junction's numeric checks.
    int polls = 0;
    // The count of polls is part of what is checked: the fifth is the first to say stop, and four
    // more follow, one for each layer that the stop passes on its way out. A new poll in one of
    // these layers changes the 9 below.
    const EpanetResultRun run =
        EpanetRunner().run(requestFor(network, {chemical()}), [&polls] { return ++polls >= 5; });
    EXPECT_EQ(run.state, EpanetRunState::Cancelled);
    // Validation stopped at once; the checks of the validation, the
    // preparation, the prepared project and the runner followed, no build.
    EXPECT_EQ(polls, 9);
    EXPECT_TRUE(run.hydraulic.results.isEmpty());
}

// Sends one request three times, each time with one more condition met: first without a model,
// then without a writer for the input text, then with both.
TEST(EpanetRunner, MultiSpeciesRequests)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    EpanetRunRequest request = requestFor(network, {chemical()});
    // Setting the optional, even with default options, is what asks for the multi-species run; the
    // network still has no species at this point.
    request.multiSpeciesRun = MultiSpeciesRunOptions {};
    // Without a model the request fails before anything is prepared.
    const EpanetResultRun invalid = EpanetRunner().run(request);
    EXPECT_EQ(invalid.state, EpanetRunState::Failed);
    EXPECT_EQ(invalid.status.message,
              QStringLiteral("multi_species_run requires a multi-species model with at least one species"));
    EXPECT_TRUE(invalid.reportLines.isEmpty());
    EXPECT_EQ(invalid.qualityResults[0].state, EpanetRunState::Skipped);
    // The multi-species entry is present although nothing ran, so a caller can tell skipped from
    // not requested.
    ASSERT_TRUE(invalid.multiSpecies.has_value());
    EXPECT_EQ(invalid.multiSpecies->state, EpanetRunState::Skipped);

    MultiSpeciesSpecies chlorine;
    chlorine.id = QStringLiteral("Cl");
    chlorine.uuid = uuid(50);
    // One species is enough for a valid model; neither reactions nor sources are needed.
    request.network.multiSpecies.species = {chlorine};

    // The saved hydraulics need their input text beside them; without a
    // writer of it the hydraulic run fails.
    const EpanetResultRun unwritten = EpanetRunner(EpanetInpTextWriter {}).run(request);
    EXPECT_EQ(unwritten.state, EpanetRunState::Failed);
    EXPECT_EQ(unwritten.hydraulic.status.stage, Stage::SaveHydraulics);
    // The failure lies in the hydraulics stage, so the chemical analysis is skipped too, though it
    // doesn't depend on the multi-species model.
    EXPECT_EQ(unwritten.qualityResults[0].state, EpanetRunState::Skipped);
    EXPECT_EQ(unwritten.multiSpecies->state, EpanetRunState::Skipped);

    // With the exporter's writer, the water quality and the multi-species
    // model both run.
    const EpanetResultRun run = EpanetRunner().run(request);
    EXPECT_EQ(run.hydraulic.validity, 0);
    EXPECT_EQ(run.qualityResults[0].state, EpanetRunState::Completed);
    ASSERT_TRUE(run.multiSpecies.has_value());
    EXPECT_EQ(run.multiSpecies->state, EpanetRunState::Completed) << run.status.message.toStdString();
    EXPECT_NE(run.state, EpanetRunState::Failed);
    EXPECT_FALSE(run.multiSpecies->timeline.results.isEmpty());
}

// Lets a species decay at first order along the chain and compares it with the exact solution, an
// exponential of the travel time.
TEST(EpanetRunner, MultiSpeciesDecayAlongAChain)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    NetworkMultiSpecies& model = network.multiSpecies;
    // The rate has to be in the same unit as the pipe travel time, which is in hours; with another
    // unit the exponent below would no longer fit.
    model.options.rateUnits = 2;   // per hour
    model.options.timestepS = 60;
    MultiSpeciesSpecies chlorine;
    chlorine.id = QStringLiteral("CL");
    chlorine.uuid = uuid(50);
    model.species = {chlorine};
    MultiSpeciesCoefficient decay;
    decay.id = QStringLiteral("Kb");
    decay.uuid = uuid(51);
    decay.value = 1.0;
    model.constants = {decay};
    MultiSpeciesReaction reaction;
    reaction.uuid = uuid(52);
    reaction.speciesUuid = chlorine.uuid;
    // The expression refers to the constant and the species by their IDs, so Kb and CL must be
    // spelled as above. The minus sign makes it a loss.
    reaction.expression = QStringLiteral("-Kb*CL");
    model.reactions = {reaction};
    MultiSpeciesSource source;
    source.nodeUuid = uuid(1);
    source.speciesUuid = chlorine.uuid;
    source.strength = 1.0;
    model.sources = {source};

    EpanetRunRequest request = requestFor(network, {});
    request.multiSpeciesRun = MultiSpeciesRunOptions {};
    // The writer holds this directory by reference, so it must still exist while the runner is at
    // work.
    QTemporaryDir directory;
    // Takes the place of the default writer: the engine itself writes the input file into the
    // directory, and its content is passed back through text.
    const EpanetRunner runner([&directory](EpanetProject& project, const NetworkHydraulic&, QString& text) {
        return quality_network_fixture::writeInpWithEngine(project, directory.filePath("network.inp"), text);
    });
    const EpanetResultRun run = runner.run(request);
    ASSERT_EQ(run.multiSpecies->state, EpanetRunState::Completed) << run.status.message.toStdString();
    const MultiSpeciesSimulationResultTimeline& timeline = run.multiSpecies->timeline;
    const MultiSpeciesSimulationResult* settled = nullptr;
    for (const MultiSpeciesSimulationResult& result : timeline.results) {
        // Keeps the first result at or after three hours, by which time the water from the source
        // has passed the whole chain. A range is used instead of an exact time, and the pointer
        // stays valid as long as run does.
        if (result.timeSeconds >= 3 * 3600 && !settled)
            settled = &result;
    }
    ASSERT_NE(settled, nullptr);
    ASSERT_EQ(settled->nodesJunctions.size(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(settled->nodesJunctions[i].values.size(), 1);
        // The source gives 1.0 and the constant is 1 per hour, so after t hours exp(-t) is left.
        // With half an hour per pipe, for example, the third junction would hold exp(-1.5), about
        // 0.22.
        EXPECT_NEAR(settled->nodesJunctions[i].values[0].value,
                    std::exp(-quality_network_fixture::kChainPipeTravelH * (i + 1)), 0.01)
            << i;
    }
}

// The multi-species run comes last, in a scratch folder of its own that is
// gone once it has returned. A stop raised then, whether it halted for want
// of memory (room for the hydraulics and three of its 360 results) or ran to
// its end, stops nothing of it: the run is told as the one nobody stopped.
TEST(EpanetRunner, AStopOnceTheMultiSpeciesRunReturnedStopsNothingOfIt)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.multiSpecies.options.timestepS = 60;
    MultiSpeciesSpecies chlorine;
    chlorine.id = QStringLiteral("CL");
    chlorine.uuid = uuid(50);
    network.multiSpecies.species = {chlorine};
    EpanetRunRequest request = requestFor(network, {});
    request.multiSpeciesRun = MultiSpeciesRunOptions {};
    const EpanetResultRun roomy = EpanetRunner().run(request);
    ASSERT_EQ(roomy.multiSpecies->state, EpanetRunState::Completed) << roomy.status.message.toStdString();
    ASSERT_EQ(roomy.multiSpecies->timeline.results.size(), 360);
    // The budget is measured, not written down as a number: the sizes come from a run with enough
    // room, so the test still fits when the result types grow.
    qint64 hydraulicBytes = 0;
    for (const HydraulicSimulationResult& result : roomy.hydraulic.results)
        hydraulicBytes += epanetResultBytes(result);
    // One result stands for all, since each covers the same network and the same species.
    const qint64 speciesBytes = epanetResultBytes(roomy.multiSpecies->timeline.results.first());

    struct Road {
        const char* name;
        qint64 budgetBytes;
        EpanetRunState multiSpecies;
    };
    const QList<Road> roads {
        {"halted for want of memory", hydraulicBytes + 3 * speciesBytes, EpanetRunState::Failed},
        {"run to its end", EpanetResultBudget::defaultLimitBytes(), EpanetRunState::Completed},
    };
    // Each case is run twice with the same runner, first without a stop and then with one, and the
    // two must agree.
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        const EpanetRunner runner(retrieveEpanetInpText, road.budgetBytes);
        const EpanetResultRun unstopped = runner.run(request, [] { return false; });
        ASSERT_EQ(unstopped.multiSpecies->state, road.multiSpecies) << unstopped.status.message.toStdString();
        // Makes sure that the run failed because its budget was used up and not for some other
        // reason.
        if (road.multiSpecies == EpanetRunState::Failed) {
            ASSERT_TRUE(unstopped.status.message.startsWith("The run was halted at"))
                << unstopped.status.message.toStdString();
        }

        const zarvo::test::TemporaryDirectory scratch;
        // Sends the scratch folder of the next run into an empty directory of its own, so that a
        // folder left by another process isn't mistaken for it. It is set after the unstopped run,
        // which therefore leaves no trace there.
        const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(scratch.path().c_str()));
        bool opened = false;
        bool returned = false;
        const EpanetResultRun run = runner.run(request, [&] {
            // The folder tells how far the run is. Before it appears both flags are false; while
            // it exists opened is true and returned false; at the first poll after it has gone
            // returned turns true and stays so. The stop is thus raised only after the
            // multi-species run has cleared up.
            const bool open = holdsMultiSpeciesFolder(scratch.path());
            opened = opened || open;
            returned = returned || (opened && !open);
            return returned;
        });
        // If no poll had seen the folder, the callback would not have asked for a stop, and the
        // comparisons below would hold without testing anything.
        ASSERT_TRUE(opened) << "the stop watched the multi-species run under way";
        // The callback's request to stop must leave no mark, as there was no work left to cut
        // short. In the halted case the run keeps its own failure and message.
        EXPECT_FALSE(run.cancelled);
        EXPECT_EQ(run.state, unstopped.state);
        EXPECT_EQ(run.status.message, unstopped.status.message);
        EXPECT_EQ(run.multiSpecies->state, road.multiSpecies);
        EXPECT_EQ(run.multiSpecies->timeline.results.size(), unstopped.multiSpecies->timeline.results.size());
        EXPECT_EQ(diagnosticMessages(run.diagnostics), diagnosticMessages(unstopped.diagnostics));
    }
}
