/*
 * Runs the hydraulic solver on two small networks and compares the resulting timeline with values
 * worked out by hand. One network fills a tank at a constant rate, which gives a hydraulic time
 * between the whole hours; the other has a constant-power pump, which makes energy and cost easy
 * to derive. Each test builds a run from a network, may alter the network before or the index
 * registry after that, and then solves once. The remaining tests cover cancellation, failed reads
 * and a report setting that is refused.
 */
#include "simulation/epanet_hydraulic_solver.h"
#include "simulation/epanet_result_validity.h"

#include "hydraulic_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using hydraulic_run_fixture::HydraulicRun;
using hydraulic_run_fixture::networkFromInp;

namespace {

// A flow control valve fills a tank of 10 m² at 36 m³/h from level 1 m to
// 13 m: 120 m³ in 12000 s, so the tank is full at 03:20.
const char* const kTankFill = R"([JUNCTIONS]
J1 0 0
J2 0 0
[RESERVOIRS]
R1 50
[TANKS]
T1 0 1 0 13 3.5682482323055424 0
[PIPES]
P1 R1 J1 100 200 130 0
P2 J2 T1 100 200 130 0
[VALVES]
V1 J1 J2 200 FCV 36 0
[TIMES]
Duration 6:00
Hydraulic Timestep 1:00
Pattern Timestep 1:00
Report Timestep 1:00
[OPTIONS]
Units CMH
Headloss H-W
[END]
)";

// A constant-power pump lifts water from a reservoir to a second one.
const char* const kPumping = R"([JUNCTIONS]
J1 0 0
J2 0 0
[RESERVOIRS]
R1 10
R2 40
[PIPES]
P1 R1 J1 100 300 130 0
P2 J2 R2 500 300 130 0
[PUMPS]
PU1 J1 J2 POWER 20
[PATTERNS]
PRICE 1 2
[TIMES]
Duration 2:00
Hydraulic Timestep 1:00
Pattern Timestep 1:00
Report Timestep 1:00
[OPTIONS]
Units CMH
Headloss H-W
[END]
)";

NetworkHydraulic tankFill()
{
    return networkFromInp(kTankFill);
}

} // namespace

TEST(EpanetHydraulicSolver, StopsAtEveryHydraulicTimeIncludingATankFilling)
{
    // The hourly steps give seven times from 0 to 21600 s, and the full tank adds 12000 s as the
    // eighth.
    HydraulicRun run(tankFill());
    const HydraulicSimulationStatus status = run.solve();
    ASSERT_TRUE(status.ok) << status.message.toStdString();
    EXPECT_FALSE(run.cancelled);
    QList<qint64> times;
    for (const HydraulicSimulationResult& result : run.timeline.results)
        times.append(result.timeS);
    EXPECT_EQ(times, (QList<qint64> {0, 3600, 7200, 10800, 12000, 14400, 18000, 21600}));

    const HydraulicSimulationResult& beforeFull = run.at(10800);
    EXPECT_EQ(beforeFull.nextEventType, 3);
    // The tank is full at 12000 s, so the step that starts at 10800 s lasts 1200 s instead of a
    // whole hour.
    EXPECT_EQ(beforeFull.nextEventDurationS, 1200);
    EXPECT_EQ(beforeFull.nextEventTankId, QStringLiteral("T1"));
    EXPECT_EQ(beforeFull.nextEventTankUuid, run.prepared.network().tanks[0].uuid);
    // A plain step carries the step it took and no tank.
    EXPECT_EQ(run.at(3600).nextEventType, 1);
    EXPECT_EQ(run.at(3600).nextEventDurationS, 3600);
    EXPECT_TRUE(run.at(3600).nextEventTankId.isEmpty());
    // At the end of the duration no step is left to take.
    EXPECT_EQ(run.timeline.results.last().nextEventDurationS, 0);

    // The level rises by inflow / area: 3.6 m per hour from 1 m.
    for (qint64 t : {0, 3600, 7200, 10800}) {
        SCOPED_TRACE(t);
        const HydraulicSimulationResultNodeTank& tank = run.at(t).tanks[0];
        // At 7200 s, for example, this expects 1 + 3.6 * 2 = 8.2 m.
        EXPECT_NEAR(tank.levelM, 1.0 + 3.6 * static_cast<double>(t) / 3600.0, 1e-4);
        // The tank's bottom lies at elevation 0, so head and level are the same number.
        EXPECT_NEAR(tank.headM - tank.levelM, 0.0, 1e-9);
        EXPECT_NEAR(tank.netDemandM3PerH, 36.0, 1e-3);
        EXPECT_NEAR(tank.volumeM3, 10.0 * tank.levelM, 1e-4);
    }
    // The tank has been full since 12000 s, so the level stays at its maximum and nothing more
    // flows in.
    EXPECT_NEAR(run.at(14400).tanks[0].levelM, 13.0, 1e-6);
    EXPECT_NEAR(run.at(14400).tanks[0].netDemandM3PerH, 0.0, 1e-6);

    // Time-weighted: the reservoir supplied 36 m³/h for 12000 s of 21600 s,
    // all of it into storage.
    const HydraulicSimulationResult& last = run.timeline.results.last();
    // 36 * 12000 / 21600 = 20 m³/h. The hours after the tank is full count with zero flow and pull
    // the average down from 36.
    EXPECT_NEAR(last.flowBalanceInflowM3PerH, 36.0 * 12000.0 / 21600.0, 1e-3);
    EXPECT_NEAR(last.flowBalanceStorageFlowM3PerH, 36.0 * 12000.0 / 21600.0, 1e-3);
    EXPECT_NEAR(last.flowBalanceRatio, 1.0, 1e-5);
}

TEST(EpanetHydraulicSolver, CancellationAtEveryPollEndsTheRunCleanly)
{
    // Count the polls of a whole run first.
    int polls = 0;
    {
        HydraulicRun run(tankFill());
        ASSERT_TRUE(run.solve([&polls] { ++polls; return false; }).ok);
    }
    // Guards the loop below, which would prove little if the solver hardly asked for cancellation.
    ASSERT_GT(polls, 10);
    for (int stopAt = 1; stopAt <= polls; ++stopAt) {
        SCOPED_TRACE(stopAt);
        HydraulicRun run(tankFill());
        int calls = 0;
        // The callback answers false until call number stopAt and true from then on. Because calls
        // must equal stopAt afterwards, the solver may not poll again once it has been told to
        // stop.
        const HydraulicSimulationStatus status = run.solve([&] { return ++calls >= stopAt; });
        // Cancellation is not a failure: the status stays ok and only the cancelled flag tells the
        // two endings apart.
        EXPECT_TRUE(status.ok);
        EXPECT_TRUE(run.cancelled);
        EXPECT_EQ(calls, stopAt);
        // Eight is the number of results in a complete run of this network.
        EXPECT_LE(run.timeline.results.size(), 8);
        // Only the engine's warning once the tank is full and the valve
        // cannot deliver; cancelling adds nothing.
        for (const HydraulicSimulationDiagnostic& diagnostic : run.prepared.project().diagnostics())
            EXPECT_EQ(diagnostic.severity, HydraulicSimulationDiagnosticSeverity::Warning);
        // No summary is written into a cancelled run.
        if (!run.timeline.results.isEmpty()) {
            // A complete run ends with a ratio near 1, so 0 here shows that the summary step was
            // skipped.
            EXPECT_EQ(run.timeline.results.last().flowBalanceRatio, 0.0);
        }
        // Marking the timeline is a separate call made after the run, and it must leave a validity
        // other than 0.
        markEpanetHydraulicResultCancelled(run.timeline);
        EXPECT_NE(run.timeline.validity, 0);
        // The solver was closed on every path: it opens again.
        EXPECT_EQ(EN_openH(run.prepared.project().handle()), 0);
        // Pairs with the open call above, so the project is not left with an open solver when the
        // run is destroyed.
        EN_closeH(run.prepared.project().handle());
    }
}

TEST(EpanetHydraulicSolver, SinglePeriodPumpRunsTheWholeDay)
{
    NetworkHydraulic network = networkFromInp(kPumping);
    // A zero duration gives one result with no step length to weight by. The solver then counts
    // that single state as a whole day, hence the full utilization and the 24 hours in the cost.
    network.durationS = 0;
    network.energyGlobalPricePerKwh = 0.2;
    network.energyDemandCharge = 3.0;
    network.energyPriceUnit = QStringLiteral("EUR");
    HydraulicRun run(network);
    ASSERT_TRUE(run.solve().ok);
    ASSERT_EQ(run.timeline.results.size(), 1);
    const HydraulicSimulationResult& only = run.timeline.results[0];
    const HydraulicSimulationResultLinkPump& pump = only.pumps[0];
    ASSERT_GT(pump.powerKw, 0.0);
    // The network's global efficiency of 75 % as a percentage.
    EXPECT_NEAR(pump.efficiencyPercent, 75.0, 1e-9);
    EXPECT_TRUE(pump.running);
    EXPECT_EQ(pump.operatingState, 2);
    ASSERT_EQ(only.pumpEnergyUsage.size(), 1);
    const HydraulicSimulationResultLinkPumpEnergyUsage& usage = only.pumpEnergyUsage[0];
    EXPECT_EQ(usage.utilizationPercent, 100.0);
    EXPECT_NEAR(usage.costPerDay, 24.0 * 0.2 * pump.powerKw, 1e-9);
    // kW divided by m³/h gives kWh per m³, so no further factor is needed.
    EXPECT_NEAR(usage.averageKwhPerM3, pump.powerKw / pump.flowM3PerH, 1e-12);
    EXPECT_EQ(usage.priceUnit, QStringLiteral("EUR"));
    // The demand charge is a price per kW of peak power, and with one period the peak is that
    // period's power.
    EXPECT_NEAR(only.energyDemandCharge, 3.0 * pump.powerKw, 1e-9);
    EXPECT_NEAR(only.energyTotalCostPerDay, usage.costPerDay + only.energyDemandCharge, 1e-9);
    // Weight 1: the averages are that step's flows.
    EXPECT_NEAR(only.flowBalanceInflowM3PerH, pump.flowM3PerH, 1e-6);
    EXPECT_NEAR(only.flowBalanceOutflowM3PerH, pump.flowM3PerH, 1e-6);
    EXPECT_NEAR(only.flowBalanceRatio, 1.0, 1e-9);
    // The lift from 10 m to 40 m plus the friction of both pipes.
    EXPECT_GT(pump.headGainM, 30.0);
}

TEST(EpanetHydraulicSolver, PumpPriceFollowsThePricePatternByPatternPeriod)
{
    NetworkHydraulic network = networkFromInp(kPumping);
    HydraulicLinkPump& pump = network.pumps[0];
    pump.energyPriceInputType = HydraulicLinkPumpEnergyPriceInputType::Constant;
    pump.energyPricePerKwh = 0.5;
    // The pump brings its own price of 0.5 but no pattern, so the network's pattern of 1 and 2
    // still multiplies it.
    network.energyGlobalPricePatternUuid = network.timePatterns[0].uuid;
    HydraulicRun run(network);
    ASSERT_TRUE(run.solve().ok);
    ASSERT_EQ(run.timeline.results.size(), 3);
    const double firstHour = 0.5 * 1.0 * run.at(0).pumps[0].powerKw;
    const double secondHour = 0.5 * 2.0 * run.at(3600).pumps[0].powerKw;
    const HydraulicSimulationResult& last = run.timeline.results.last();
    // The two hours are scaled to a day by 24 / 2. With 20 kW in both hours the costs would be 10
    // and 20, giving 30 * 12 = 360 per day. The third result, at 7200 s, ends the run and adds no
    // cost.
    EXPECT_NEAR(last.pumpEnergyUsage[0].costPerDay, (firstHour + secondHour) * 24.0 / 2.0, 1e-9);
    EXPECT_NEAR(last.pumpEnergyUsage[0].utilizationPercent, 100.0, 1e-12);
    EXPECT_NEAR(last.energyCostPerDay, last.pumpEnergyUsage[0].costPerDay, 1e-12);
    // The summary sits in the last result only.
    EXPECT_TRUE(run.at(0).pumpEnergyUsage.isEmpty());
}

TEST(EpanetHydraulicSolver, APumpThatNeverRunsHasAnEmptyUsageRecord)
{
    NetworkHydraulic network = networkFromInp(kPumping);
    network.pumps[0].initialStatus = HydraulicLinkPumpInitialStatus::Off;
    HydraulicRun run(network);
    ASSERT_TRUE(run.solve().ok);
    // The idle pump still has a record with its ID, and its averages are 0 rather than the result
    // of dividing by a running time of zero.
    const HydraulicSimulationResultLinkPumpEnergyUsage& usage = run.timeline.results.last().pumpEnergyUsage[0];
    EXPECT_EQ(usage.id, QStringLiteral("PU1"));
    EXPECT_EQ(usage.utilizationPercent, 0.0);
    EXPECT_EQ(usage.averagePowerKw, 0.0);
    EXPECT_EQ(usage.peakPowerKw, 0.0);
    EXPECT_EQ(usage.costPerDay, 0.0);
}

TEST(EpanetHydraulicSolver, AReadFailureDropsThatTimeAndTheRunGoesOn)
{
    HydraulicRun run(tankFill());
    // The tank is resolved only through the registry; without it every
    // time fails to read.
    run.prepared.indices().tankIndices.clear();
    const HydraulicSimulationStatus status = run.solve();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, QStringLiteral("Tank index is missing from the EPANET registry"));
    // The returned status keeps the first failure, at time 0, although later times fail as well.
    EXPECT_EQ(status.details, QStringList {QStringLiteral("Simulation time: 0 s")});
    EXPECT_TRUE(run.timeline.results.isEmpty());
    const QList<HydraulicSimulationDiagnostic>& diagnostics = run.prepared.project().diagnostics();
    QList<HydraulicSimulationDiagnostic> errors;
    for (const HydraulicSimulationDiagnostic& diagnostic : diagnostics) {
        // Engine warnings, such as the one for the valve once the tank is full, share this list
        // and would upset the count.
        if (diagnostic.severity == HydraulicSimulationDiagnosticSeverity::Error)
            errors.append(diagnostic);
    }
    // One error for each of the eight hydraulic times; the last at 21600 s shows that the run
    // reached its end.
    ASSERT_EQ(errors.size(), 8);
    EXPECT_EQ(errors.last().details, QStringList {QStringLiteral("Simulation time: 21600 s")});
}

TEST(EpanetHydraulicSolver, AReportConfigurationFailureOpensNoSolver)
{
    NetworkHydraulic network = tankFill();
    // This page size makes the report configuration fail, which happens before any time is solved.
    network.reportOptions.pageSize = 300;
    HydraulicRun run(network);
    const HydraulicSimulationStatus status = run.solve();
    EXPECT_EQ(status.message, QStringLiteral("Failed to configure the EPANET report"));
    EXPECT_TRUE(run.timeline.results.isEmpty());
    // The failure is told by the returned status alone and leaves the project's diagnostics empty.
    EXPECT_TRUE(run.prepared.project().diagnostics().isEmpty());
}
