/*
 * Runs configured quality analyses on small networks and compares the results with values known
 * beforehand: travel time for age, exponential decay for a chemical, flow share for a trace.
 * ConfiguredQualityRun solves the hydraulics and configures the analysis; run() then lets a solver
 * step through time while a reader turns engine state into results. The order matters because the
 * quality engine moves water with the solved flows. Other tests cancel a run or take a pipe out of
 * the registry to see what is kept.
 */
#include "simulation/epanet_quality_solver.h"

#include "quality_network_fixture.h"
#include "simulation/epanet_quality_result_reader.h"
#include "simulation/epanet_quality_run_configuration.h"
#include "simulation/epanet_result_budget.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace HydraulicSimulationStatusEnums;
using quality_network_fixture::uuid;

namespace {

WaterQualitySolverOptions chlorineAnalysis(WaterQualityAnalysisType type)
{
    WaterQualitySolverOptions options;
    options.analysisType = type;
    options.chemicalName = QStringLiteral("Chlorine");
    return options;
}

// One configured analysis on a project whose hydraulics are solved.
struct ConfiguredQualityRun {
    // Failures throw, because GoogleTest's ASSERT macros return and cannot be used in a
    // constructor; the exception then fails the test.
    explicit ConfiguredQualityRun(const NetworkHydraulic& network, const WaterQualitySolverOptions& options)
    {
        quality_network_fixture::prepareWithHydraulics(prepared, network);
        const HydraulicSimulationStatus configured = configureEpanetQualityRun(
            prepared.project(), prepared.network(), prepared.indices(), options);
        if (!configured.ok)
            throw std::runtime_error(configured.message.toStdString());
        analysisType = options.analysisType;
    }

    HydraulicSimulationStatus run(const std::function<bool()>& cancel = {})
    {
        return run(prepared.indices(), cancel);
    }

    HydraulicSimulationStatus run(const EpanetIndexRegistry& indices,
                                  const std::function<bool()>& cancel = {})
    {
        // The registry is a parameter so that a test can hand in one with a gap. The configuration
        // was made with the intact one, so such a gap shows up in reading.
        const EpanetQualityResultReader reader(prepared.project(), prepared.network(), indices,
                                               analysisType);
        EpanetQualitySolver solver(prepared.project(), prepared.network(), reader, budget);
        return solver.run(timeline, cancel, cancelled);
    }

    const WaterQualitySimulationResult& at(qint64 timeS) const
    {
        for (const WaterQualitySimulationResult& result : timeline.results) {
            if (result.timeS == timeS)
                return result;
        }
        throw std::runtime_error("no result at " + std::to_string(timeS));
    }

    EpanetPreparedProject prepared;
    WaterQualityAnalysisType analysisType;
    EpanetResultBudget budget;
    WaterQualitySimulationResultTimeline timeline;
    bool cancelled = false;
};

} // namespace

TEST(EpanetQualitySolver, WaterAgeAlongAChainEqualsTheTravelTime)
{
    ConfiguredQualityRun run(quality_network_fixture::chainNetwork(), chlorineAnalysis(WaterQualityAnalysisType::WaterAge));
    const HydraulicSimulationStatus status = run.run();
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    EXPECT_FALSE(run.cancelled);
    EXPECT_TRUE(run.timeline.diagnostics.isEmpty());
    EXPECT_TRUE(run.timeline.status.ok);

    // Time 0, every 60 s step and the end of the six hours, as the hydraulics.
    ASSERT_EQ(run.timeline.results.size(), 6 * 60 + 1);
    for (qsizetype i = 0; i < run.timeline.results.size(); ++i)
        EXPECT_EQ(run.timeline.results[i].timeS, 60 * i);

    // By three hours the starting water has left the chain, so the ages no longer change.
    const WaterQualitySimulationResult& settled = run.at(3 * 3600);
    ASSERT_EQ(settled.junctions.size(), 3);
    const double travel = quality_network_fixture::kChainPipeTravelH;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(settled.junctions[i].waterAgeH, travel * (i + 1), 0.01) << i;
        // The reader fills the field of the running analysis; the other two stay at zero.
        EXPECT_EQ(settled.junctions[i].chemicalConcentrationMgPerL, 0.0);
        EXPECT_EQ(settled.junctions[i].sourceTracePercent, 0.0);
    }
    EXPECT_EQ(settled.reservoirs[0].waterAgeH, 0.0);
    // A pipe holds water of every age between its ends.
    EXPECT_NEAR(settled.pipes[2].waterAgeH, 2.5 * travel, 0.01);
}

TEST(EpanetQualitySolver, FirstOrderDecayAlongAChain)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    network.reactionGlobalBulkCoefficient = -24.0;   // per day: -1 per hour
    ConfiguredQualityRun run(network, chlorineAnalysis(WaterQualityAnalysisType::Chemical));
    ASSERT_TRUE(run.run().ok);
    const WaterQualitySimulationResult& settled = run.at(3 * 3600);
    const double travel = quality_network_fixture::kChainPipeTravelH;
    for (int i = 0; i < 3; ++i) {
        // C0 exp(-k t), which the engine approaches with one explicit step of
        // (1 - k dt) per 60 s quality step.
        const double hours = travel * (i + 1);
        // The reservoir's concentration is 1 mg/L, so it drops out of the formula. One hour gives
        // (1 - 1/60)^60 = 0.3648 against exp(-1) = 0.3679, about 0.8 % less; the gap grows with
        // travel time, hence a tolerance of 1 % per hour.
        EXPECT_NEAR(settled.junctions[i].chemicalConcentrationMgPerL / std::exp(-hours), 1.0, 0.01 * hours) << i;
        // The stepwise formula is what the engine computes, so here the match is far closer. The
        // exponent hours * 60 is the number of 60 s steps on the way.
        EXPECT_NEAR(settled.junctions[i].chemicalConcentrationMgPerL,
                    std::pow(1.0 - 60.0 / 3600.0, hours * 60.0), 1e-6)
            << i;
        EXPECT_EQ(settled.junctions[i].waterAgeH, 0.0);
    }
    // Mass is added at the reservoir only; the junctions have no source.
    EXPECT_GT(settled.reservoirs[0].sourceMassFlowMgPerMin, 0.0);
    EXPECT_EQ(settled.junctions[2].sourceMassFlowMgPerMin, 0.0);
    // The ratio compares the mass that entered with what left, reacted or stayed; near 1 means
    // that hardly any got lost in the steps.
    EXPECT_GT(settled.massBalanceRatio, 0.99);
    EXPECT_LT(settled.massBalanceRatio, 1.01);
}

TEST(EpanetQualitySolver, TraceShareEqualsFlowShare)
{
    const NetworkHydraulic network = quality_network_fixture::twoSourceNetwork();
    WaterQualitySolverOptions options = chlorineAnalysis(WaterQualityAnalysisType::SourceTrace);
    options.sourceTraceNodeUuid = uuid(1);
    ConfiguredQualityRun run(network, options);
    ASSERT_TRUE(run.run().ok);

    double fromR1 = 0.0;
    double fromR2 = 0.0;
    const EN_Project handle = run.prepared.project().handle();
    EN_getlinkvalue(handle, run.prepared.indices().pipeIndices.value(uuid(11)), EN_FLOW, &fromR1);
    EN_getlinkvalue(handle, run.prepared.indices().pipeIndices.value(uuid(12)), EN_FLOW, &fromR2);
    // Both sources must feed the junction. A flow of zero or below would make the share
    // meaningless.
    ASSERT_GT(fromR1, 0.0);
    ASSERT_GT(fromR2, 0.0);
    // The expected share comes from the flows the engine solved: flows of 3 and 1 would give 75 %.
    const double share = 100.0 * fromR1 / (fromR1 + fromR2);
    const WaterQualitySimulationResult& settled = run.at(3 * 3600);
    EXPECT_NEAR(settled.junctions[0].sourceTracePercent, share, 0.01);
    EXPECT_NEAR(settled.junctions[1].sourceTracePercent, share, 0.01);
    EXPECT_NEAR(settled.reservoirs[0].sourceTracePercent, 100.0, 1e-9);
    EXPECT_EQ(settled.reservoirs[1].sourceTracePercent, 0.0);
}

TEST(EpanetQualitySolver, ASteadyStateRunReadsTimeZeroOnly)
{
    NetworkHydraulic network = quality_network_fixture::chainNetwork();
    // Set before the run is constructed, as the constructor already solves the hydraulics. A zero
    // duration leaves one state, at time 0.
    network.durationS = 0;
    ConfiguredQualityRun run(network, chlorineAnalysis(WaterQualityAnalysisType::Chemical));
    ASSERT_TRUE(run.run().ok);
    ASSERT_EQ(run.timeline.results.size(), 1);
    EXPECT_EQ(run.timeline.results[0].timeS, 0);
}

TEST(EpanetQualitySolver, CancellationKeepsWhatWasRead)
{
    ConfiguredQualityRun fromStart(quality_network_fixture::chainNetwork(), chlorineAnalysis(WaterQualityAnalysisType::WaterAge));
    // Cancelling is not an error: the status stays ok and the flag alone tells that the run ended
    // early.
    EXPECT_TRUE(fromStart.run([] { return true; }).ok);
    EXPECT_TRUE(fromStart.cancelled);
    EXPECT_TRUE(fromStart.timeline.results.isEmpty());
    EXPECT_TRUE(fromStart.timeline.diagnostics.isEmpty());

    // One poll before the engine opens, then three per pass: the ninth comes
    // right after the third EN_runQ, whose state is then not read.
    ConfiguredQualityRun midway(quality_network_fixture::chainNetwork(), chlorineAnalysis(WaterQualityAnalysisType::WaterAge));
    int polls = 0;
    // The callback says yes once, at the ninth poll, and no again afterwards, so the solver has to
    // stop at the first yes.
    EXPECT_TRUE(midway.run([&polls] { return ++polls == 9; }).ok);
    EXPECT_TRUE(midway.cancelled);
    // Polls 2 to 7 cover two passes, which store 0 s and 60 s. Poll 9 falls in the third pass, so
    // 120 s is not in the list.
    ASSERT_EQ(midway.timeline.results.size(), 2);
    EXPECT_EQ(midway.timeline.results[1].timeS, 60);
    EXPECT_TRUE(midway.timeline.status.ok);
}

TEST(EpanetQualitySolver, AFailedReadDropsThatTimeAndTheRunGoesOn)
{
    ConfiguredQualityRun run(quality_network_fixture::chainNetwork(), chlorineAnalysis(WaterQualityAnalysisType::Chemical));
    EpanetIndexRegistry broken = run.prepared.indices();
    broken.pipeIndices.remove(uuid(12));
    const HydraulicSimulationStatus status = run.run(broken);
    // The returned status is the first error, at 0 s, although the run goes on to 21600 s.
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, QStringLiteral("Pipe index is missing from the EPANET registry"));
    EXPECT_EQ(status.stage, Stage::ReadResults);
    EXPECT_EQ(status.operation, Operation::ResolveEntity);
    EXPECT_EQ(status.entityId, QStringLiteral("P2"));
    EXPECT_EQ(status.details, QStringList {QStringLiteral("Simulation time: 0 s")});
    EXPECT_EQ(run.timeline.status.message, status.message);
    // A time whose read fails leaves no partial record; with the pipe unresolved at every step the
    // list stays empty.
    EXPECT_TRUE(run.timeline.results.isEmpty());
    // One error per time, each with its own time.
    ASSERT_EQ(run.timeline.diagnostics.size(), 6 * 60 + 1);
    EXPECT_EQ(run.timeline.diagnostics.last().severity, HydraulicSimulationDiagnosticSeverity::Error);
    EXPECT_EQ(run.timeline.diagnostics.last().details.last(),
              QStringLiteral("Simulation time: %1 s").arg(6 * 3600));
}

TEST(EpanetQualityResultReader, StopsAtAMissingEntityAndKeepsWhatWasRead)
{
    ConfiguredQualityRun run(quality_network_fixture::chainNetwork(), chlorineAnalysis(WaterQualityAnalysisType::Chemical));
    EpanetIndexRegistry broken = run.prepared.indices();
    broken.pipeIndices.remove(uuid(13));
    const EpanetQualityResultReader reader(run.prepared.project(), run.prepared.network(), broken,
                                           WaterQualityAnalysisType::Chemical);
    // The reader looks at the engine's current state, so a quality run has to be opened, started
    // and advanced to time 0 by hand.
    ASSERT_EQ(EN_openQ(run.prepared.project().handle()), 0);
    ASSERT_EQ(EN_initQ(run.prepared.project().handle(), 0), 0);
    long time = 0;
    ASSERT_EQ(EN_runQ(run.prepared.project().handle(), &time), 0);
    WaterQualitySimulationResult result;
    const HydraulicSimulationStatus status = reader.read(result);
    EN_closeQ(run.prepared.project().handle());
    EXPECT_EQ(status.message, QStringLiteral("Pipe index is missing from the EPANET registry"));
    EXPECT_EQ(status.entityUuid, uuid(13));
    EXPECT_EQ(result.status.message, status.message);
    // Reading goes through junctions, reservoirs and pipes, and the mass balance comes after them.
    // The third pipe has no index, so two pipes are kept and the ratio stays 0.
    EXPECT_EQ(result.junctions.size(), 3);
    EXPECT_EQ(result.reservoirs.size(), 1);
    EXPECT_EQ(result.pipes.size(), 2);
    EXPECT_EQ(result.massBalanceRatio, 0.0);
}

// Records are still made with their ids and uuids, so the timeline keeps its shape without an
// analysis; the node qualities are what stays at zero.
TEST(EpanetQualityResultReader, NoAnalysisGivesRecordsOfZeros)
{
    ConfiguredQualityRun run(quality_network_fixture::chainNetwork(), chlorineAnalysis(WaterQualityAnalysisType::None));
    ASSERT_TRUE(run.run().ok);
    ASSERT_FALSE(run.timeline.results.isEmpty());
    const WaterQualitySimulationResult& last = run.timeline.results.last();
    ASSERT_EQ(last.junctions.size(), 3);
    ASSERT_EQ(last.pipes.size(), 3);
    EXPECT_EQ(last.junctions[2].id, QStringLiteral("J3"));
    EXPECT_EQ(last.junctions[2].uuid, uuid(4));
    for (const auto& node : last.junctions) {
        EXPECT_EQ(node.chemicalConcentrationMgPerL, 0.0);
        EXPECT_EQ(node.waterAgeH, 0.0);
        EXPECT_EQ(node.sourceTracePercent, 0.0);
    }
}
