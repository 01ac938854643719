/*
 * Feeds hand-set flows to the flow balance and checks the averages it reports, without running the
 * hydraulic solver. SetUp fills the hydraulic state and starts the balance; a test may then alter
 * flows before it makes the update calls and the closing call. All figures are in cfs and can be
 * added up by hand.
 */
#include "store_fixture.h"

#include "engine/flowbalance.h"

#include <gtest/gtest.h>

using namespace zarvo::engine;

namespace {

// Two junctions, a tank and a reservoir with flows that balance: the
// reservoir supplies 3 cfs and J2 injects 0.5; J1 takes 2 cfs of demand and
// 0.3 of emitter flow, J2 leaks 0.2 and the tank stores 1.
class FlowBalanceTest : public ::testing::Test {
protected:
    // Nodes are numbered in the order they are added, which is why the tests below can write 1 and
    // 2 for the junctions, 3 for the tank and 4 for the reservoir.
    void SetUp() override
    {
        const int j1 = net.addJunction("J1");
        const int j2 = net.addJunction("J2");
        const int tank = net.addTank("T1");
        const int reservoir = net.addTank("R1", 0, 0);
        HydraulicState& h = hyd();
        h.demandFlow[j1] = h.fullDemand[j1] = 2;
        h.emitterFlow[j1] = 0.3;
        // A negative demand is an injection and counts towards inflow, not as negative
        // consumption.
        h.demandFlow[j2] = h.fullDemand[j2] = -0.5;
        h.leakageFlow[j2] = 0.2;
        h.nodeDemand[tank] = 1;
        h.nodeDemand[reservoir] = -3;
        net.project()->times.duration = 7200;
        startflowbalance(net.project());
    }

    HydraulicState& hyd() { return net.project()->hydraulics; }
    const FlowBalance& balance() { return hyd().flowBalance; }

    void runTwoHours()
    {
        TimeSettings& times = net.project()->times;
        // Two updates count, at 0 and 3600 s. The loop leaves the time at 7200, equal to the
        // duration, which sets up the update after it.
        for (times.hydraulicTime = 0; times.hydraulicTime < 7200; times.hydraulicTime += 3600)
            updateflowbalance(net.project(), 3600);
        updateflowbalance(net.project(), 3600); // at the end: ignored
        endflowbalance(net.project(), 7200);
    }

    test::StoreNetwork net{4, 1};
};

TEST_F(FlowBalanceTest, BalancedRunClosesWithRatioOne)
{
    runTwoHours();
    // 3 from the reservoir plus the 0.5 injected at J2.
    EXPECT_DOUBLE_EQ(balance().totalInflow, 3.5);
    EXPECT_DOUBLE_EQ(balance().consumerDemand, 2);
    EXPECT_DOUBLE_EQ(balance().emitterFlow, 0.3);
    EXPECT_DOUBLE_EQ(balance().leakageFlow, 0.2);
    EXPECT_DOUBLE_EQ(balance().storageFlow, 1);
    EXPECT_DOUBLE_EQ(balance().totalOutflow, 3.5); // 2.5 leaving plus 1 stored
    EXPECT_DOUBLE_EQ(balance().ratio, 1);
    EXPECT_DOUBLE_EQ(balance().demandDeficit, 0);
    EXPECT_DOUBLE_EQ(hyd().leakageLoss, 0.2 / 3.5 * 100);
}

TEST_F(FlowBalanceTest, DrainingTankCountsAsInflow)
{
    // The tank now gives 1 and the reservoir supplies only 1, so the flows still balance.
    hyd().nodeDemand[3] = -1;
    hyd().nodeDemand[4] = -1;
    runTwoHours();
    // 1.5 from the reservoir and J2, 1 from the tank; 2.5 leaves.
    EXPECT_DOUBLE_EQ(balance().totalInflow, 2.5);
    EXPECT_DOUBLE_EQ(balance().totalOutflow, 2.5);
    EXPECT_DOUBLE_EQ(hyd().leakageLoss, 0.2 / 2.5 * 100);
}

TEST_F(FlowBalanceTest, NoInflowGivesRatioZero)
{
    // All three sources are gone while demand, emitter and leakage still draw 2.5. The ratio and
    // the leakage percentage must come out as 0 instead of dividing by zero.
    hyd().demandFlow[2] = 0;
    hyd().nodeDemand[4] = 0;
    hyd().nodeDemand[3] = 0;
    runTwoHours();
    EXPECT_DOUBLE_EQ(balance().totalInflow, 0);
    EXPECT_DOUBLE_EQ(balance().ratio, 0);
    EXPECT_DOUBLE_EQ(hyd().leakageLoss, 0);
}

TEST_F(FlowBalanceTest, PressureDrivenDeficitInSinglePeriod)
{
    hyd().demandModel = DemandModel::PressureDriven;
    hyd().demandFlow[1] = 1.5; // 0.5 short of the full demand
    net.project()->times.duration = 0;
    // With a duration of 0 this single update must count, even though its step is 0 and its time
    // equals the duration.
    updateflowbalance(net.project(), 0);
    endflowbalance(net.project(), 0);
    EXPECT_DOUBLE_EQ(balance().demandDeficit, 0.5);
    EXPECT_DOUBLE_EQ(balance().consumerDemand, 1.5);
    EXPECT_DOUBLE_EQ(balance().totalInflow, 3.5);
}

} // namespace
