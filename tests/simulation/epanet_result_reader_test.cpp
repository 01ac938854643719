/*
 * Solves a small network with the real engine and checks what EpanetResultReader puts into a
 * result. Reservoir heads, a valve setting and one fixed demand pin the figures, so they can be
 * worked out by hand. The value tests take the single result of a zero-duration run from
 * solvedResult; the last test drives the engine call by call instead, because it has to damage the
 * index registry between solving and reading.
 */
#include "simulation/epanet_result_reader.h"

#include "hydraulic_checker.h"
#include "hydraulic_run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace HydraulicSimulationStatusEnums;
using hydraulic_run_fixture::HydraulicRun;
using hydraulic_run_fixture::networkFromInp;

namespace {

// Two reservoirs 2.5 m apart fix the head loss of the pipe between them.
// A pressure-reducing valve feeds J2; a closed pipe runs beside it.
const char* const kTwoReservoirs = R"([JUNCTIONS]
J1 0 0
J2 0 10
[RESERVOIRS]
R1 102.5
R2 100
R3 80
[PIPES]
P1 R1 R2 1000 300 100 0
P2 R3 J1 200 200 130 0
P3 J1 J2 200 150 130 0 CLOSED
[VALVES]
V1 J1 J2 150 PRV 30 0
[TIMES]
Duration 0
[OPTIONS]
Units CMH
Headloss H-W
[END]
)";

// The engine's report formula takes g = 32.2 ft/s².
constexpr double kReportGravity = 32.2 * 0.3048;

// Returns a reference into the given result, so that result must outlive it. An unknown id throws,
// which fails the test at once.
const HydraulicSimulationResultLinkPipe& pipe(const HydraulicSimulationResult& result, const char* id)
{
    for (const HydraulicSimulationResultLinkPipe& pipe : result.pipes) {
        if (pipe.id == QLatin1String(id))
            return pipe;
    }
    throw std::runtime_error("no pipe");
}

NetworkHydraulic twoReservoirs()
{
    NetworkHydraulic network = networkFromInp(kTwoReservoirs);
    // P3 is the third pipe; it is closed in the model here whatever the import made of the CLOSED
    // in the text.
    network.pipes[2].initialStatus = HydraulicLinkPipeInitialStatus::Closed;
    return network;
}

HydraulicSimulationResult solvedResult(const NetworkHydraulic& network)
{
    HydraulicRun run(network);
    const HydraulicSimulationStatus status = run.solve();
    // Duration 0 means one period, so any other number of results is a failed run too.
    if (!status.ok || run.timeline.results.size() != 1)
        throw std::runtime_error("run failed: " + status.message.toStdString());
    // The result is copied out, because run and its timeline end with this function.
    return run.timeline.results[0];
}

} // namespace

TEST(EpanetResultReader, PipeHeadLossPerKilometreAndFrictionFactorByHand)
{
    const HydraulicSimulationResult result = solvedResult(twoReservoirs());
    const HydraulicSimulationResultLinkPipe& p1 = pipe(result, "P1");
    EXPECT_NEAR(p1.headLossM, 2.5, 1e-6);
    EXPECT_NEAR(p1.unitHeadLossMPerKm, 2.5, 1e-6);

    // The flow obeys the Hazen-Williams law for 2.5 m over 1000 m.
    const double q = p1.flowM3PerH / 3600.0;
    // The helper gets P1's data in metres and the flow in m3/s, hence the division by 3600 above.
    // Its constants may differ slightly from the engine's, so 0.5 % is allowed.
    const double byHand = zarvo::engine::test::pipeheadloss(EN_HW, {1000.0, 0.3, 100.0, 0.0}, q, 1e-6);
    EXPECT_NEAR(byHand, 2.5, 2.5 * 0.005);
    const double area = std::numbers::pi * 0.3 * 0.3 / 4.0;
    EXPECT_NEAR(p1.velocityMPerS, q / area, 1e-9);
    // Darcy: f = h 2g D / (L v²).
    const double v = q / area;
    // The engine's own gravity matters here: 32.2 ft/s² is 9.81456 m/s², and the usual 9.80665
    // would shift the factor by 0.08 %, far beyond the tolerance of 1e-5.
    const double darcy = 2.5 * 2.0 * kReportGravity * 0.3 / (1000.0 * v * v);
    EXPECT_NEAR(p1.frictionFactor, darcy, darcy * 1e-5);
    EXPECT_TRUE(p1.open);
    // Only the roughness of the formula in use is filled in; the other two stay empty.
    EXPECT_EQ(p1.roughnessHw, 100.0);
    EXPECT_FALSE(p1.roughnessDwMm.has_value());
    EXPECT_FALSE(p1.roughnessCm.has_value());
}

TEST(EpanetResultReader, MeasuredLengthIsTheLengthOfTheUnitHeadLoss)
{
    NetworkHydraulic network = twoReservoirs();
    network.pipes[0].measuredLengthM = 500.0;
    // This must be a copy: pipe() refers into the temporary result, which is gone after this
    // statement.
    const HydraulicSimulationResultLinkPipe p1 = pipe(solvedResult(network), "P1");
    EXPECT_NEAR(p1.headLossM, 2.5, 1e-6);
    // The reservoirs still fix the loss at 2.5 m, but over the measured 500 m that is 5 m per km,
    // not the 2.5 of the 1000 m pipe length.
    EXPECT_NEAR(p1.unitHeadLossMPerKm, 5.0, 1e-6);
}

TEST(EpanetResultReader, ClosedPipesActiveValvesAndJunctions)
{
    const HydraulicSimulationResult result = solvedResult(twoReservoirs());
    const HydraulicSimulationResultLinkPipe& closed = pipe(result, "P3");
    EXPECT_FALSE(closed.open);
    EXPECT_EQ(closed.flowM3PerH, 0.0);
    EXPECT_EQ(closed.unitHeadLossMPerKm, 0.0);
    EXPECT_EQ(closed.frictionFactor, 0.0);

    ASSERT_EQ(result.valves.size(), 1);
    const HydraulicSimulationResultLinkValve& prv = result.valves[0];
    EXPECT_EQ(prv.valveType, HydraulicLinkValveType::PRV);
    EXPECT_TRUE(prv.open);
    EXPECT_TRUE(prv.active);
    // A PRV's setting is a pressure, so it appears as a pressure head and the flow setting stays
    // zero.
    EXPECT_NEAR(prv.settingPressureHeadM, 30.0, 1e-9);
    EXPECT_EQ(prv.settingFlowM3PerH, 0.0);
    // With P3 closed the valve is the only way to J2, so it carries exactly J2's demand.
    EXPECT_NEAR(prv.flowM3PerH, 10.0, 1e-3);

    ASSERT_EQ(result.junctions.size(), 2);
    const HydraulicSimulationResultNodeJunction& j2 = result.junctions[1];
    // R3's 80 m head leaves far more than 30 m before the valve, so it throttles and J2, at
    // elevation 0, gets the setting.
    EXPECT_NEAR(j2.pressureM, 30.0, 1e-6);
    EXPECT_NEAR(j2.requestedDemandM3PerH, 10.0, 1e-9);
    EXPECT_NEAR(j2.deliveredDemandM3PerH, 10.0, 1e-9);
    EXPECT_NEAR(j2.totalDemandM3PerH, 10.0, 1e-9);
    EXPECT_EQ(j2.demandDeficitM3PerH, 0.0);
    // R3 supplies J2, R1 supplies R2.
    ASSERT_EQ(result.reservoirs.size(), 3);
    // A negative net demand is water leaving the reservoir for the network.
    EXPECT_NEAR(result.reservoirs[2].netDemandM3PerH, -10.0, 1e-6);
    EXPECT_NEAR(result.reservoirs[0].netDemandM3PerH, -result.reservoirs[1].netDemandM3PerH, 1e-6);
    EXPECT_GT(result.iterations, 0);
    EXPECT_EQ(result.nextEventType, 1);
}

TEST(EpanetResultReader, DarcyWeisbachRoughnessInMillimetres)
{
    NetworkHydraulic network = twoReservoirs();
    network.headlossFormula = HydraulicHeadlossFormula::DarcyWeisbach;
    for (HydraulicLinkPipe& pipe : network.pipes)
        pipe.roughnessDwMm = 0.26;
    const HydraulicSimulationResultLinkPipe p1 = pipe(solvedResult(network), "P1");
    ASSERT_TRUE(p1.roughnessDwMm.has_value());
    EXPECT_NEAR(*p1.roughnessDwMm, 0.26, 1e-12);
    EXPECT_FALSE(p1.roughnessHw.has_value());
}

TEST(EpanetResultReader, AJunctionMissingFromTheRegistryStopsTheRead)
{
    HydraulicRun run(twoReservoirs());
    const EN_Project handle = run.prepared.project().handle();
    long time = 0;
    ASSERT_EQ(EN_openH(handle), 0);
    ASSERT_EQ(EN_initH(handle, EN_NOSAVE), 0);
    ASSERT_EQ(EN_runH(handle, &time), 0);
    // The index is removed only after the period is solved, so the engine's values are there and
    // the lookup of J2 alone can fail.
    run.prepared.indices().junctionIndices.remove(run.prepared.network().junctions[1].uuid);
    const EpanetResultReader reader(run.prepared.project(), run.prepared.network(), run.prepared.indices());
    HydraulicSimulationResult result;
    const HydraulicSimulationStatus status = reader.read(result);
    EXPECT_EQ(status.message, QStringLiteral("Junction index is missing from the EPANET registry"));
    EXPECT_EQ(status.stage, Stage::ReadJunctionResults);
    EXPECT_EQ(status.operation, Operation::ResolveEntity);
    EXPECT_EQ(status.entityType, EntityType::Junction);
    EXPECT_EQ(status.entityId, QStringLiteral("J2"));
    EXPECT_EQ(result.status.message, status.message);
    // J1 was read before the failure and stays in the result; reservoirs come after junctions and
    // are never reached.
    EXPECT_EQ(result.junctions.size(), 1);
    EXPECT_TRUE(result.reservoirs.isEmpty());
    EN_closeH(handle);
}
