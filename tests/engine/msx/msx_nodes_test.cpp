/*
 * Runs small water networks through the multi-species engine and checks the concentrations left at
 * their nodes, for mixing at a junction, a booster and a source on outside inflow. Each test
 * builds a network from two texts, then calls solveHydraulics, open and run in that order. Results
 * are read by node name and species number, which counts from 1 in the order of the [SPECIES]
 * section.
 */
#include "msx_network.h"
#include "msx_two_sources_network.h"

#include <cmath>

namespace zarvo::msx::test {
namespace {

TEST(MsxNodes, FormulaAndEquilibriumSpeciesHoldAfterMixingAndAtReservoirs)
{
    // B*B - A has two roots, and at B = 0 its slope is zero. The global start of B at 1 is on the
    // side of the positive root, which the checks expect.
    MsxNetwork net(twoSourcesInp, R"([OPTIONS]
RATE_UNITS HR
TIMESTEP 600
[SPECIES]
BULK A MG 1e-08 1e-08
BULK S MG 1e-08 1e-08
BULK B MG 1e-08 1e-08
[PIPES]
FORMULA S 2*SQRT(A)
EQUIL B B*B - A
[QUALITY]
GLOBAL B 1
NODE R1 A 1
NODE R2 A 0.25
[END])");
    const double q1 = net.steadyFlow("P1");
    const double q2 = net.steadyFlow("P2");
    ASSERT_GT(q1, 0);
    ASSERT_GT(q2, 0);
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    // Reservoirs hold their species from the start.
    EXPECT_NEAR(MsxNetwork::node("R2", 2), 1.0, 1e-9);
    net.run();
    // S and B must follow the mixed A, not be mixed themselves. With equal flows a is 0.625, so B
    // is 0.79, while averaging B of the two sources would give 0.75.
    const double a = (q1 * 1 + q2 * 0.25) / (q1 + q2);
    for (const char* node : {"J1", "J2"}) {
        EXPECT_NEAR(MsxNetwork::node(node, 1), a, 1e-5) << node;
        EXPECT_NEAR(MsxNetwork::node(node, 2), 2 * std::sqrt(a), 1e-5) << node;
        EXPECT_NEAR(MsxNetwork::node(node, 3), std::sqrt(a), 1e-5) << node;
    }
    EXPECT_NEAR(MsxNetwork::node("R1", 2), 2.0, 1e-9);
    EXPECT_NEAR(MsxNetwork::node("R2", 2), 1.0, 1e-9);
    EXPECT_NEAR(MsxNetwork::node("R1", 3), 1.0, 1e-6);
    EXPECT_NEAR(MsxNetwork::node("R2", 3), 0.5, 1e-6);
}

// A reservoir feeds a chain; J3 hangs off its end without demand, so no
// water ever passes it.
const char* deadEndInp = R"([JUNCTIONS]
 J1  0  0
 J2  0  65.44984694
 J3  0  0
[RESERVOIRS]
 R1  100
[PIPES]
 P1  R1  J1  1000  500  130
 P2  J1  J2  1000  500  130
 P3  J2  J3  100   100  130
[TIMES]
 DURATION  6:00
[OPTIONS]
 UNITS  CMH
[END]
)";

TEST(MsxNodes, AFlowPacedBoosterDosesOnlyWaterThatPassesTheNode)
{
    MsxNetwork net(deadEndInp, R"([OPTIONS]
TIMESTEP 300
[SPECIES]
BULK C MG 1e-08 1e-08
[SOURCES]
FLOWPACED J1 C 0.7
FLOWPACED J3 C 0.7
[QUALITY]
GLOBAL C 1
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    EXPECT_NEAR(MsxNetwork::node("J1", 1), 1.7, 1e-9);
    EXPECT_NEAR(MsxNetwork::node("J2", 1), 1.7, 1e-9); // dosed water arrives after 3 h
    // Without flow at J3 its booster adds nothing, so the starting value stays exactly as it was.
    EXPECT_EQ(MsxNetwork::node("J3", 1), 1.0);
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6);
}

// J1 takes in 20 m3/h from outside the network (a negative demand); the
// 45.45 m3/h from the reservoir are clean.
const char* externalInflowInp = R"([JUNCTIONS]
 J1  0  -20
 J2  0  65.44984694
[RESERVOIRS]
 R1  100
[PIPES]
 P1  R1  J1  1000  500  130
 P2  J1  J2  1000  500  130
[TIMES]
 DURATION  6:00
 PATTERN TIMESTEP  1:00
[OPTIONS]
 UNITS  CMH
[END]
)";

TEST(MsxNodes, AJunctionConcentrationSourceRidesOnItsExternalInflowByItsPattern)
{
    MsxNetwork net(externalInflowInp, R"([OPTIONS]
TIMESTEP 300
[SPECIES]
BULK C MG 1e-08 1e-08
[PATTERNS]
Dose 1 0.25 3
[SOURCES]
CONC J1 C 2 Dose
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    const double multipliers[] = {1, 0.25, 3};
    // About 0.306 of the water at J1 comes from outside, so the first pattern period gives 2 * 1 *
    // 0.306 = 0.61.
    const double share = 20 / 65.44984694;
    int checked = 0;
    net.run([&](double time) {
        // The time marks the end of a step, so one second is taken off: 3600 still belongs to
        // period 0, 3900 to period 1.
        const int period = static_cast<int>(std::floor((time - 1) / 3600));
        EXPECT_NEAR(MsxNetwork::node("J1", 1), 2 * multipliers[period % 3] * share, 1e-6) << time;
        ++checked;
    });
    EXPECT_EQ(checked, 6 * 12);
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-6);
}

} // namespace
} // namespace zarvo::msx::test
