#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/epanet_result_validity.h"

#include "hydraulic_run_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using hydraulic_run_fixture::HydraulicRun;

TEST(RealNetworkRuns, BothPublicNetworksRunCompleteWithAClosingFlowBalance)
{
    for (const char* name : {"ky4.inp", "c-town.inp"}) {
        SCOPED_TRACE(name);
        const NetworkHydraulic network = hydraulic_run_fixture::importNetwork(zarvo::test::networkFile(name));
        ASSERT_GT(network.durationS, 0u);
        HydraulicRun run(network);
        const HydraulicSimulationStatus status = run.solve();
        ASSERT_TRUE(status.ok) << status.message.toStdString() << " " << status.details.join(' ').toStdString();
        appendEpanetDiagnostics(run.timeline.diagnostics, run.prepared.project().diagnostics(), 0, -1);
        finalizeEpanetHydraulicResultValidity(run.timeline);
        EXPECT_EQ(run.timeline.validity, 0);

        const QList<HydraulicSimulationResult>& results = run.timeline.results;
        ASSERT_FALSE(results.isEmpty());
        EXPECT_EQ(results.first().timeS, 0);
        EXPECT_EQ(static_cast<quint64>(results.last().timeS), network.durationS);
        for (const HydraulicSimulationResult& result : results) {
            ASSERT_EQ(result.junctions.size(), network.junctions.size());
            ASSERT_EQ(result.tanks.size(), network.tanks.size());
            ASSERT_EQ(result.pipes.size(), network.pipes.size());
            ASSERT_EQ(result.pumps.size(), network.pumps.size());
            ASSERT_EQ(result.valves.size(), network.valves.size());
            // Continuity at each time: what the reservoirs give is consumed
            // or stored.
            double supplied = 0.0;
            double used = 0.0;
            for (const auto& reservoir : result.reservoirs)
                supplied -= reservoir.netDemandM3PerH;
            for (const auto& junction : result.junctions)
                used += junction.totalDemandM3PerH;
            for (const auto& tank : result.tanks)
                used += tank.netDemandM3PerH;
            EXPECT_NEAR(supplied, used, 1e-3 * std::max(1.0, std::abs(supplied))) << result.timeS;
        }
        const HydraulicSimulationResult& last = results.last();
        EXPECT_GT(last.flowBalanceInflowM3PerH, 0.0);
        EXPECT_NEAR(last.flowBalanceRatio, 1.0, 1e-3);
        EXPECT_EQ(last.pumpEnergyUsage.size(), network.pumps.size());
    }
}
