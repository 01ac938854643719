/*
 * Runs a network read from a file with one unreactive and one decaying species, both at 1
 * everywhere at the start. The first must still be 1 in each node and link at the end, and the
 * mass balance ratio of both must stay near 1.
 */
#include "msx_network.h"

namespace zarvo::msx::test {
namespace {

// A real network with pumps, valves, tanks and controls over a day.
TEST(MsxRealNetwork, UniformWaterStaysUniformAndEveryBalanceCloses)
{
    MsxNetwork net(zarvo::test::readTextFile(zarvo::test::networkFile("c-town.inp")), R"([OPTIONS]
RATE_UNITS DAY
SOLVER RK5
TIMESTEP 300
[SPECIES]
BULK Tracer MG 1e-06 1e-06
BULK Cl MG 1e-06 1e-06
[PIPES]
RATE Cl -0.5*Cl
[TANKS]
RATE Cl -0.2*Cl
[QUALITY]
GLOBAL Tracer 1
GLOBAL Cl 1
[END])");
    net.solveHydraulics();
    ASSERT_EQ(net.open(), 0);
    net.run();
    int nodes = 0;
    int links = 0;
    ASSERT_EQ(MSXgetcount(MSX_NODE, &nodes), 0);
    ASSERT_EQ(MSXgetcount(MSX_LINK, &links), 0);
    // Both bounds start at the expected value, so one node or link that drifts up or down is
    // enough to move one of them.
    double lowest = 1;
    double highest = 1;
    for (int n = 1; n <= nodes; ++n) {
        double value = 0;
        ASSERT_EQ(MSXgetqual(MSX_NODE, n, 1, &value), 0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    for (int k = 1; k <= links; ++k) {
        double value = 0;
        ASSERT_EQ(MSXgetqual(MSX_LINK, k, 1, &value), 0);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    EXPECT_NEAR(lowest, 1.0, 1e-6);
    EXPECT_NEAR(highest, 1.0, 1e-6);
    EXPECT_NEAR(MsxNetwork::ratio(1), 1.0, 1e-4);
    EXPECT_NEAR(MsxNetwork::ratio(2), 1.0, 1e-3);
}

} // namespace
} // namespace zarvo::msx::test
