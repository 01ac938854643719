// Results that the toolkit derives from the hydraulic state: pump power,
// pipe leakage and the next tank event. The state is set by hand here, as a
// solved step would leave it.

#include "toolkit_project.h"

#include "engine/project.h"
#include "us_units.h"

#include <cmath>

namespace {


class HydraulicResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(EN_init(project, "", "", EN_GPM, EN_HW), 0);
        project.addNode("J1", EN_JUNCTION);
        project.addNode("J2", EN_JUNCTION);
        project.addNode("R", EN_RESERVOIR);
        project.addNode("T", EN_TANK);
    }

    zarvo::engine::HydraulicState& state() { return project.handle->hydraulics; }

    ToolkitProject project;
};

TEST_F(HydraulicResults, PumpPowerFollowsHeadGainFlowAndEfficiency)
{
    const int pump = project.addLink("U", EN_PUMP, "R", "J1");
    state().nodeHead[project.node("R")] = 100.0;
    state().nodeHead[project.node("J1")] = 150.0;
    state().linkFlow[pump] = 1.0; // cfs
    state().linkSetting[pump] = 1.0;
    state().linkStatus[pump] = 3; // open

    // 50 ft x 1 cfs of water is 50 / 8.814 hp of water power, at 75 %.
    const double kw = 50.0 * 1.0 / 8.814 / 0.75 * 0.7457;
    EXPECT_NEAR(project.linkValue("U", EN_ENERGY), kw, 1e-9);
    EXPECT_NEAR(project.linkValue("U", EN_PUMP_EFFIC), 0.75, 1e-12);
    EXPECT_NEAR(project.linkValue("U", EN_FLOW), gpmPerCfs, 1e-9);
    EXPECT_NEAR(project.linkValue("U", EN_HEADLOSS), -50.0, 1e-12); // a gain

    state().linkStatus[pump] = 2; // closed
    EXPECT_EQ(project.linkValue("U", EN_ENERGY), 0.0);
    EXPECT_EQ(project.linkValue("U", EN_FLOW), 0.0);
}

TEST_F(HydraulicResults, PipeLeakageFollowsTheOrificeLawAtBothEnds)
{
    const int pipe = project.addLink("P", EN_PIPE, "J1", "J2");
    ASSERT_EQ(EN_setlinkvalue(project, pipe, EN_LENGTH, 1000.0), 0);
    ASSERT_EQ(EN_setlinkvalue(project, pipe, EN_LEAK_AREA, 2.0), 0);
    state().nodeHead[project.node("J1")] = 100.0; // pressure heads 100 and 64 ft
    state().nodeHead[project.node("J2")] = 64.0;

    // Half the pipe drains at each end: Co L/100 / 2 x A x sqrt(p).
    const double co = 0.6 * std::sqrt(2.0 * 32.2) * 1e-6;
    const double area = 2.0 / (0.3048 * 0.3048);
    const double cfs = co * 1000.0 / 100.0 * 0.5 * area * (std::sqrt(100.0) + std::sqrt(64.0));
    EXPECT_NEAR(project.linkValue("P", EN_LINK_LEAKAGE), cfs * gpmPerCfs, 1e-6);
}

TEST_F(HydraulicResults, NextTankEventIsWhenTheFillingTankIsFull)
{
    const int tank = project.node("T");
    ASSERT_EQ(EN_settankdata(project, tank, 0, 10, 0, 20, 10, 0, ""), 0);
    zarvo::engine::TankRecord& record = project.handle->network.tanks[2]; // after the reservoir
    record.volume = record.initialVolume;
    state().nodeHead[tank] = 10.0;
    state().nodeDemand[tank] = 0.5; // cfs flowing in

    // 10 ft of a 10 ft wide tank fill in 10 x 25 pi / 0.5 s.
    long seconds = 0;
    ASSERT_EQ(EN_gettimeparam(project, EN_NEXTEVENT, &seconds), 0);
    EXPECT_EQ(seconds, std::lround(10.0 * 25.0 * M_PI / 0.5));
    long index = 0;
    ASSERT_EQ(EN_gettimeparam(project, EN_NEXTEVENTTANK, &index), 0);
    EXPECT_EQ(index, tank);
}

TEST_F(HydraulicResults, LinkQualityIsZeroWithoutAnAnalysis)
{
    project.addLink("P", EN_PIPE, "J1", "J2");
    EXPECT_EQ(project.linkValue("P", EN_LINKQUAL), 0.0);
}

} // namespace
