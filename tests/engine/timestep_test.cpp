#include "store_fixture.h"

#include "engine/tankvolume.h"
#include "engine/timestep.h"

#include <gtest/gtest.h>

using namespace zarvo::engine;

namespace {

// A junction fed through a pipe by a cylindrical tank of 100 ft2 standing
// at elevation 100 with levels 0..20 ft, and a pump from the junction to a
// reservoir. Hourly steps and patterns; clock at 0.
class TimeStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        junction = net.addJunction("J1");
        tankNode = net.addTank("T1", 100, 100);
        reservoir = net.addTank("R1", 0, 0);
        pipe = net.addLink("P1", LinkType::Pipe, tankNode, junction);
        pump = net.addLink("PU1", LinkType::Pump, junction, reservoir);
        TankRecord& t = tank();
        t.minHead = 100;
        t.maxHead = 120;
        t.minVolume = 0;
        t.maxVolume = 2000;
        setLevel(10);
        TimeSettings& times = project()->times;
        times.hydraulicStep = times.patternStep = times.reportStep = 3600;
        times.nextReportTime = 3600;
        times.duration = 86400;
    }

    EngineProject* project() { return net.project(); }
    TankRecord& tank() { return net.network().tanks[1]; }
    HydraulicState& hyd() { return project()->hydraulics; }

    void setLevel(double level)
    {
        tank().volume = 100 * level;
        hyd().nodeHead[tankNode] = 100 + level;
    }

    SimpleControl& addControl(int type, int status)
    {
        NetworkData& network = net.network();
        SimpleControl& control = network.controls[++network.controlCount];
        control.link = pump;
        control.controlType = type;
        control.status = status;
        control.setting = status == LinkStatus::Open ? 1 : 0;
        control.enabled = 1;
        hyd().linkStatus[pump] = status == LinkStatus::Open ? LinkStatus::Closed : LinkStatus::Open;
        return control;
    }

    test::StoreNetwork net{3, 2};
    int junction = 0;
    int tankNode = 0;
    int reservoir = 0;
    int pipe = 0;
    int pump = 0;
};

TEST_F(TimeStep, StopsAtPatternPeriodsAndReportTimes)
{
    TimeSettings& times = project()->times;
    times.hydraulicStep = 7200;
    EXPECT_EQ(timestep(project()), 3600);

    times.hydraulicStep = 3600;
    times.hydraulicTime = 3000;
    times.nextReportTime = 3600;
    times.patternStep = 7200;
    EXPECT_EQ(timestep(project()), 600);
}

TEST_F(TimeStep, StopsWhenATankFillsOrEmpties)
{
    // 1000 ft3 of room filling at 10.46 cfs: full after 95.6 s.
    hyd().nodeDemand[tankNode] = 1000 / 95.6;
    EngineTime step = 3600;
    EXPECT_EQ(tanktimestep(project(), &step), tankNode);
    EXPECT_EQ(step, 96);

    // Full exactly at the end of the step: the step stays.
    hyd().nodeDemand[tankNode] = 1000.0 / 3600;
    step = 3600;
    EXPECT_EQ(tanktimestep(project(), &step), 0);
    EXPECT_EQ(step, 3600);

    // Emptying: 1000 ft3 at -2 cfs.
    hyd().nodeDemand[tankNode] = -2;
    step = 3600;
    EXPECT_EQ(tanktimestep(project(), &step), tankNode);
    EXPECT_EQ(step, 500);
}

TEST_F(TimeStep, TinyTankFlowsAreIgnored)
{
    hyd().nodeDemand[tankNode] = 1e-7;
    EngineTime step = 3600;
    EXPECT_EQ(tanktimestep(project(), &step), 0);
    EXPECT_EQ(step, 3600);
    hyd().nodeHead[tankNode] = 109; // the level update would recompute it
    tanklevels(project(), 3600);
    EXPECT_EQ(tank().volume, 1000);
    EXPECT_EQ(hyd().nodeHead[tankNode], 109);
}

TEST_F(TimeStep, TankLevelsFollowNetFlow)
{
    hyd().nodeDemand[tankNode] = 0.25;
    tanklevels(project(), 1200);
    EXPECT_DOUBLE_EQ(tank().volume, 1300);
    EXPECT_DOUBLE_EQ(hyd().nodeHead[tankNode], 113);

    // Overshooting, or ending within one second of full, stops at full.
    hyd().nodeDemand[tankNode] = 1;
    tanklevels(project(), 699);
    EXPECT_DOUBLE_EQ(tank().volume, 2000);
    EXPECT_DOUBLE_EQ(hyd().nodeHead[tankNode], 120);

    hyd().nodeDemand[tankNode] = -5;
    tanklevels(project(), 3600);
    EXPECT_DOUBLE_EQ(tank().volume, 0);
    EXPECT_DOUBLE_EQ(hyd().nodeHead[tankNode], 100);
}

TEST_F(TimeStep, TankLevelsReadVolumeCurves)
{
    // Depth 0..20 ft holds 0..4000 ft3 in user units of 1 and 0.5 per
    // internal unit: internally 0..2000 ft3.
    net.addCurves(1);
    DataCurve& curve = net.network().curves[1];
    curve.x = {0, 20};
    curve.y = {0, 4000};
    project()->unitFactors[Quantity::Volume] = 2;
    tank().volumeCurve = 1;
    hyd().nodeDemand[tankNode] = 0.5;
    tanklevels(project(), 1000);
    EXPECT_DOUBLE_EQ(tank().volume, 1500);
    EXPECT_DOUBLE_EQ(hyd().nodeHead[tankNode], 115);
}

TEST_F(TimeStep, ClockControlsLimitTheStep)
{
    TimeSettings& times = project()->times;
    times.hydraulicStep = 86400;
    times.patternStep = times.reportStep = times.nextReportTime = 86400 * 2;
    times.startTime = 23 * 3600;
    SimpleControl& control = addControl(ControlType::TimeOfDay, LinkStatus::Open);
    control.time = 6 * 3600;
    EXPECT_EQ(timestep(project()), 7 * 3600);

    control.controlType = ControlType::Timer;
    control.time = 5000;
    times.hydraulicTime = 1000;
    EngineTime step = 86400;
    EXPECT_EQ(controltimestep(project(), &step), 1);
    EXPECT_EQ(step, 4000);

    // A control that would leave its link as it is does not stop the clock.
    hyd().linkStatus[pump] = LinkStatus::Open;
    hyd().linkSetting[pump] = 1;
    step = 86400;
    EXPECT_EQ(controltimestep(project(), &step), 0);
    EXPECT_EQ(step, 86400);

    // Neither does a disabled one, nor one whose time has passed.
    hyd().linkStatus[pump] = LinkStatus::Closed;
    control.enabled = 0;
    EXPECT_EQ(controltimestep(project(), &step), 0);
    control.enabled = 1;
    control.time = 1000;
    EXPECT_EQ(controltimestep(project(), &step), 0);
}

TEST_F(TimeStep, TankLevelControlsLimitTheStep)
{
    // Level 10 ft rising at 0.5 cfs: the 15 ft level (500 ft3 away) in 1000 s.
    SimpleControl& high = addControl(ControlType::HighLevel, LinkStatus::Closed);
    high.node = tankNode;
    high.grade = 115;
    hyd().nodeDemand[tankNode] = 0.5;
    EngineTime step = 3600;
    EXPECT_EQ(controltimestep(project(), &step), 1);
    EXPECT_EQ(step, 1000);

    // A low-level control does not act on a rising tank.
    high.controlType = ControlType::LowLevel;
    high.grade = 105;
    step = 3600;
    EXPECT_EQ(controltimestep(project(), &step), 0);

    // Falling at 0.5 cfs to the 5 ft level.
    hyd().nodeDemand[tankNode] = -0.5;
    EXPECT_EQ(controltimestep(project(), &step), 1);
    EXPECT_EQ(step, 1000);
}

TEST_F(TimeStep, RuleFiringCutsTheStepAtItsRuleStep)
{
    // IF SYSTEM TIME = 0:10 THEN PUMP PU1 STATUS IS CLOSED, rules every 5 min.
    NetworkData& network = net.network();
    RuleRecord& rule = network.rules[1];
    rule.enabled = 1;
    rule.premises = {RulePremise{2, 8, 0, 9, 0, 0, 600}};
    rule.thenActions = {RuleAction{pump, 2, missingValue}};
    network.ruleCount = 1;
    project()->times.ruleStep = 300;
    hyd().linkStatus[pump] = LinkStatus::Open;
    hyd().nodeDemand[tankNode] = 0.5;

    EXPECT_EQ(timestep(project()), 600);
    EXPECT_EQ(hyd().linkStatus[pump], LinkStatus::Closed);
    EXPECT_EQ(project()->times.hydraulicTime, 0); // the caller moves the clock
    EXPECT_DOUBLE_EQ(tank().volume, 1000 + 0.5 * 600);

    // Off the rule-step grid the first sub-step ends on it; without a
    // firing rule the whole step is walked.
    project()->times.hydraulicTime = 3700;
    project()->times.nextReportTime = 7200;
    hyd().nodeDemand[tankNode] = 0.1;
    EngineTime step = 3500;
    ruletimestep(project(), &step);
    EXPECT_EQ(step, 3500);
    EXPECT_DOUBLE_EQ(tank().volume, 1300 + 0.1 * 3500);
}

TEST_F(TimeStep, RuleStepBelowOneSecondWalksSeconds)
{
    // A hydraulic step under 10 s leaves a rule step of 0.
    NetworkData& network = net.network();
    network.rules[1].enabled = 1;
    network.rules[1].premises = {RulePremise{2, 8, 0, 9, 0, 0, 3}}; // SYSTEM TIME = 3 s
    network.rules[1].thenActions = {RuleAction{pump, 2, missingValue}};
    network.ruleCount = 1;
    project()->times.ruleStep = 0;
    hyd().linkStatus[pump] = LinkStatus::Open;
    EngineTime step = 5;
    ruletimestep(project(), &step);
    EXPECT_EQ(step, 3);
    EXPECT_EQ(hyd().linkStatus[pump], LinkStatus::Closed);
}

} // namespace
