/*
 * Checks how species travel, react and mix in pipes against values worked out from flow, volume
 * and time. Most cases use a chain of two equal pipes with a steady flow, where the age of the
 * water at each node is known. The order is solveHydraulics, open, run, and then the reads by name
 * and species number; one test also looks at the values during the run through a callback. Species
 * fixed to the wall and the hydraulic variables in expressions are covered too.
 */
#include "msx_network.h"
#include "msx_two_sources_network.h"

#include <cmath>

namespace zarvo::msx::test {
namespace {

// A reservoir feeds two pipes of 1000 m and 500 mm in a chain; all demand
// is drawn at the end, so water takes V / Q = 3 h to cross each pipe.
const char* chainInp = R"([JUNCTIONS]
 J1  0  0
 J2  0  65.44984694
[RESERVOIRS]
 R1  100
[PIPES]
 P1  R1  J1  1000  500  130
 P2  J1  J2  1000  500  130
[TIMES]
 DURATION  12:00
 HYDRAULIC TIMESTEP  1:00
[OPTIONS]
 UNITS  CMH
 HEADLOSS  H-W
[END]
)";

// About 196.35 m3, which at the demand below gives the 3 h of travel per pipe.
constexpr double pipeVolume = M_PI / 4 * 0.5 * 0.5 * 1000; // m3
constexpr double demand = 65.44984694;                      // m3/h

TEST(MsxTransport, FirstOrderDecayAlongAChainFollowsTheTravelTime)
{
    MsxNetwork net(chainInp, R"([OPTIONS]
AREA_UNITS M2
RATE_UNITS HR
SOLVER RK5
TIMESTEP 300

[SPECIES]
BULK CL2 MG 1e-08 1e-08

[COEFFICIENTS]
PARAMETER Kb 0.3

[PIPES]
RATE CL2 -Kb*CL2

[QUALITY]
NODE R1 CL2 1.2

[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    // Twelve hours are simulated and J2 is 6 h away, so both nodes have long settled: 1.2 *
    // exp(-0.9) = 0.488 at J1 and 1.2 * exp(-1.8) = 0.198 at J2.
    const double hoursPerPipe = pipeVolume / demand;
    EXPECT_NEAR(MsxNetwork::node("J1", 1), 1.2 * std::exp(-0.3 * hoursPerPipe), 1e-6);
    EXPECT_NEAR(MsxNetwork::node("J2", 1), 1.2 * std::exp(-0.3 * 2 * hoursPerPipe), 1e-6);
    EXPECT_DOUBLE_EQ(MsxNetwork::node("R1", 1), 1.2);
    // The pipe holds 36 parcels of 5 minutes that reacted 1 to 36 steps.
    double mean = 0;
    // Dividing by 12 turns five-minute steps into hours, so the oldest parcel, i = 36, has reacted
    // for 3 h.
    for (int i = 1; i <= 36; ++i) mean += 1.2 * std::exp(-0.3 * i / 12.0) / 36;
    EXPECT_NEAR(MsxNetwork::link("P1", 1), mean, 1e-6);
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6);
}

TEST(MsxTransport, TwoTracedWatersMixInTheSharesOfTheirFlows)
{
    MsxNetwork net(twoSourcesInp, R"([OPTIONS]
RATE_UNITS HR
SOLVER EUL
TIMESTEP 600
[SPECIES]
BULK A MG 1e-06 1e-06
BULK B MG 1e-06 1e-06
[QUALITY]
NODE R1 A 1
NODE R2 B 1
[END])");
    const double q1 = net.steadyFlow("P1");
    const double q2 = net.steadyFlow("P2");
    ASSERT_GT(q1, 0);
    ASSERT_GT(q2, 0);
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    // Each species comes from one reservoir at 1, so its concentration equals that reservoir's
    // share of the flow. P3 carries the mixture on to J2 unchanged.
    for (const char* node : {"J1", "J2"}) {
        EXPECT_NEAR(MsxNetwork::node(node, 1), q1 / (q1 + q2), 1e-5) << node;
        EXPECT_NEAR(MsxNetwork::node(node, 2), q2 / (q1 + q2), 1e-5) << node;
    }
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6);
    EXPECT_NEAR(MsxNetwork::ratio(2), 1.0, 1e-6);
}

TEST(MsxTransport, AnEquilibriumIsHeldAtEveryStep)
{
    MsxNetwork net(chainInp, R"([OPTIONS]
RATE_UNITS HR
SOLVER ROS2
TIMESTEP 900
[SPECIES]
BULK A MG 1e-04 1e-04
BULK B MG 1e-04 1e-04
[COEFFICIENTS]
CONSTANT K 2.5
[TERMS]
Twice K*A
[PIPES]
RATE A -0.2*A
EQUIL B Twice - B
[QUALITY]
NODE R1 A 2
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    int steps = 0;
    // The relation is tested after each step and not just at the end. The term is 2.5 * A despite
    // its name, so B must be 2.5 times A, also where both are still 0.
    net.run([&](double) {
        ++steps;
        for (const char* link : {"P1", "P2"}) {
            EXPECT_NEAR(MsxNetwork::link(link, 2), 2.5 * MsxNetwork::link(link, 1), 1e-6) << link;
        }
        EXPECT_NEAR(MsxNetwork::node("J2", 2), 2.5 * MsxNetwork::node("J2", 1), 1e-6);
    });
    EXPECT_EQ(steps, 12 * 4);
    // Guards against a run in which A and B stayed 0 and the ratio held trivially; about 2 *
    // exp(-1.2) = 0.6 is expected.
    EXPECT_GT(MsxNetwork::node("J2", 1), 0.1);
}

TEST(MsxTransport, AWallSpeciesDecaysInPlaceAndKeepsItsBalance)
{
    MsxNetwork net(chainInp, R"([OPTIONS]
AREA_UNITS M2
RATE_UNITS DAY
SOLVER RK5
TIMESTEP 300
[SPECIES]
BULK C MG 1e-08 1e-08
WALL W MG 1e-08 1e-08
[PIPES]
RATE C 0
RATE W -0.5*W
[QUALITY]
GLOBAL W 4
NODE R1 C 1
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    const double expected = 4 * std::exp(-0.5 * 0.5); // 12 h = half a day
    // Both pipes give the same 3.115, because a wall species stays where it is and no fresh water
    // dilutes it.
    EXPECT_NEAR(MsxNetwork::link("P1", 2), expected, 1e-6);
    EXPECT_NEAR(MsxNetwork::link("P2", 2), expected, 1e-6);
    // A wall species belongs to pipes, so a node reads exactly 0 even though the global start is
    // 4.
    EXPECT_EQ(MsxNetwork::node("J1", 2), 0.0);
    EXPECT_NEAR(MsxNetwork::ratio(2), 1.0, 1e-6);
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6);
}

} // namespace
} // namespace zarvo::msx::test

namespace zarvo::msx::test {
namespace {

TEST(MsxTransport, ExpressionsSeeThePipeHydraulicsInTheNetworkUnits)
{
    MsxNetwork net(chainInp, R"([OPTIONS]
AREA_UNITS M2
TIMESTEP 300
[SPECIES]
BULK Speed MG
BULK Wall MG
BULK Size MG
BULK Flow MG
BULK Rough MG
[PIPES]
FORMULA Speed U
FORMULA Wall AV
FORMULA Size D*LEN
FORMULA Flow Q
FORMULA Rough KC
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    const double area = M_PI / 4 * 0.5 * 0.5;
    // Speed is in metres per second, hence the division by 3600: about 0.093.
    EXPECT_NEAR(MsxNetwork::link("P2", 1), demand / 3600 / area, 1e-6);
    // A pipe has 4 / D = 8 m2 of wall per m3 of water, and the division by 1000 makes that 0.008
    // m2 per litre.
    EXPECT_NEAR(MsxNetwork::link("P2", 2), 4 / 0.5 / 1000, 1e-9);
    EXPECT_NEAR(MsxNetwork::link("P2", 3), 0.5 * 1000, 1e-6);
    // Flow stays in the m3/h of the network text, unlike the speed above.
    EXPECT_NEAR(MsxNetwork::link("P2", 4), demand, 1e-4);
    EXPECT_NEAR(MsxNetwork::link("P2", 5), 130, 1e-9);
}

} // namespace
} // namespace zarvo::msx::test
