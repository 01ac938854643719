/*
 * Tests the engine functions that keep a network consistent when patterns, curves, valve types or
 * controls change. Each test builds a small network through StoreNetwork, writes references
 * straight into its records, calls the engine and reads the same records back. Nodes, links,
 * patterns and curves count from 1, tanks follow the junctions, and a reference of 0 means none.
 * Where units matter, the factors are small round numbers and a user value is the internal value
 * times the factor, so every expected result can be worked out by hand.
 */
#include "store_fixture.h"

#include "engine/adjust.h"
#include "engine/controls.h"
#include "engine/valves.h"

#include <gtest/gtest.h>

using namespace zarvo::engine;

namespace {

TEST(EngineMaintenance, DeletingAPatternRenumbersItsReferences)
{
    test::StoreNetwork net(3, 2);
    NetworkData& network = net.network();
    const int junction = net.addJunction("J1");
    net.addJunction("J2");
    net.addTank("R1", 0, 0);
    net.addLink("PU", LinkType::Pump, 3, 1);
    net.addPatterns(3);
    NodeRecord& node = network.nodes[junction];
    // One demand for each case: a pattern below the deleted one, the deleted one itself and one
    // above it.
    node.demands = {{1, 1, {}}, {1, 2, {}}, {1, 3, {}}};
    node.source = QualitySource{.pattern = 3};
    network.tanks[1].pattern = 2;
    network.pumps[1].speedPattern = 1;
    network.pumps[1].energyPattern = 3;

    // References to 2 become 0, higher ones move down by one and lower ones stay, so the demands
    // go from 1, 2, 3 to 1, 0, 2.
    adjustpatterns(net.project(), 2);
    EXPECT_EQ(node.demands[0].pattern, 1);
    EXPECT_EQ(node.demands[1].pattern, 0);
    EXPECT_EQ(node.demands[2].pattern, 2);
    EXPECT_EQ(node.source->pattern, 2);
    EXPECT_EQ(network.tanks[1].pattern, 0);
    EXPECT_EQ(network.pumps[1].speedPattern, 1);
    EXPECT_EQ(network.pumps[1].energyPattern, 2);
}

TEST(EngineMaintenance, DeletingACurveRenumbersItsReferences)
{
    test::StoreNetwork net(4, 4);
    NetworkData& network = net.network();
    net.addJunction("J1");
    net.addJunction("J2");
    net.addJunction("J3");
    net.addTank("T1");
    net.addLink("PU", LinkType::Pump, 4, 1);
    const int pcv = net.addLink("PCV", LinkType::Pcv, 1, 2, 40);
    // The last argument is the setting, and for a GPV that is a curve number. The PCV's 40 is a
    // plain setting, and its curve is kept in the valve record.
    const int gpv = net.addLink("GPV", LinkType::Gpv, 2, 3, 3);
    net.addCurves(3);
    network.pumps[1].headCurve = 3;
    network.pumps[1].efficiencyCurve = 2;
    network.tanks[1].volumeCurve = 1;
    // Valve records count separately from links: the PCV is link 2 but the first valve.
    network.valves[1].curve = 2;

    adjustcurves(net.project(), 2);
    EXPECT_EQ(network.pumps[1].headCurve, 2);
    EXPECT_EQ(network.pumps[1].efficiencyCurve, 0);
    EXPECT_EQ(network.tanks[1].volumeCurve, 1);
    EXPECT_EQ(network.valves[1].curve, 0);
    EXPECT_EQ(network.links[pcv].roughnessOrSetting, 0) << "a PCV losing its curve loses its setting";
    // The GPV's curve 3 has become curve 2, so its setting must follow.
    EXPECT_EQ(network.links[gpv].roughnessOrSetting, 2);
}

TEST(EngineMaintenance, CurveTypesFollowTheirUsers)
{
    test::StoreNetwork net(4, 4);
    NetworkData& network = net.network();
    net.addJunction("J1");
    net.addJunction("J2");
    net.addJunction("J3");
    net.addTank("T1");
    net.addLink("PU", LinkType::Pump, 4, 1);
    net.addLink("PCV", LinkType::Pcv, 1, 2);
    // The GPV uses curve 4 through its setting, not through a valve record's curve field.
    net.addLink("GPV", LinkType::Gpv, 2, 3, 4);
    net.addCurves(5);
    network.pumps[1].headCurve = 1;
    network.pumps[1].efficiencyCurve = 2;
    network.tanks[1].volumeCurve = 3;
    network.valves[1].curve = 4; // the PCV and the GPV share curve 4: the GPV wins
    assigncurvetypes(net.project());
    EXPECT_EQ(network.curves[1].curveType, CurveType::PumpHead);
    EXPECT_EQ(network.curves[2].curveType, CurveType::Efficiency);
    EXPECT_EQ(network.curves[3].curveType, CurveType::Volume);
    EXPECT_EQ(network.curves[4].curveType, CurveType::HeadLoss);
    EXPECT_EQ(network.curves[5].curveType, CurveType::Volume) << "an unused curve keeps its type (0)";
}

// Junctions 1..4, tank 5; an existing valve of the given type from 2 to 3.
class ValvePlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* id : {"J1", "J2", "J3", "J4"}) net.addJunction(id);
        net.addTank("T1");
    }
    // The test framework makes a new fixture object for each test, so a valve added in one cannot
    // disturb another.
    test::StoreNetwork net{5, 4};
};

TEST_F(ValvePlacement, TankConnection)
{
    // The 0 stands for a valve that is not in the network yet. Node 5 is the tank: a PRV or FCV
    // may not touch it with either end, while a TCV may.
    EXPECT_EQ(valvecheck(net.project(), 0, LinkType::Prv, 5, 1), 219);
    EXPECT_EQ(valvecheck(net.project(), 0, LinkType::Fcv, 1, 5), 219);
    EXPECT_EQ(valvecheck(net.project(), 0, LinkType::Tcv, 1, 5), 0);
    EXPECT_EQ(valvecheck(net.project(), 0, LinkType::Prv, 1, 2), 0);
}

TEST(ValvePairing, PairingTable)
{
    // existing valve 2 -> 3 (other start 2, other end 3)
    const struct {
        int existing, added, start, end, code;
    } cases[] = {
        {LinkType::Prv, LinkType::Prv, 1, 3, 220}, // same end
        {LinkType::Prv, LinkType::Prv, 3, 4, 220}, // other end = new start
        {LinkType::Prv, LinkType::Prv, 4, 2, 220}, // other start = new end
        {LinkType::Prv, LinkType::Prv, 2, 4, 0},   // shared start is allowed
        {LinkType::Psv, LinkType::Psv, 2, 4, 220},
        {LinkType::Psv, LinkType::Psv, 1, 2, 220},
        {LinkType::Psv, LinkType::Psv, 3, 4, 220},
        {LinkType::Psv, LinkType::Psv, 1, 3, 0},
        {LinkType::Psv, LinkType::Prv, 1, 2, 220},
        {LinkType::Psv, LinkType::Prv, 3, 4, 0},
        {LinkType::Prv, LinkType::Psv, 3, 4, 220},
        {LinkType::Prv, LinkType::Psv, 1, 2, 0},
        {LinkType::Fcv, LinkType::Psv, 3, 4, 220},
        {LinkType::Fcv, LinkType::Prv, 1, 2, 220},
        {LinkType::Psv, LinkType::Fcv, 1, 2, 220},
        {LinkType::Prv, LinkType::Fcv, 3, 4, 220},
        {LinkType::Fcv, LinkType::Fcv, 1, 2, 0},
        {LinkType::Tcv, LinkType::Prv, 1, 2, 0},
        {LinkType::Prv, LinkType::Tcv, 1, 2, 0},
    };
    for (const auto& c : cases) {
        // Each row needs its own network, or the valves of earlier rows would add conflicts.
        test::StoreNetwork fresh(5, 4);
        for (const char* id : {"J1", "J2", "J3", "J4"}) fresh.addJunction(id);
        fresh.addTank("T1");
        fresh.addLink("OLD", c.existing, 2, 3);
        EXPECT_EQ(valvecheck(fresh.project(), 0, c.added, c.start, c.end), c.code)
            << c.existing << " then " << c.added << " " << c.start << "->" << c.end;
    }
}

TEST_F(ValvePlacement, AValveDoesNotConflictWithItself)
{
    const int valve = net.addLink("V", LinkType::Prv, 2, 3);
    // Passing the valve's own index leaves it out of the comparison. Otherwise it would meet a PRV
    // with the same end node, the conflict of the first row in the pairing table.
    EXPECT_EQ(valvecheck(net.project(), valve, LinkType::Prv, 2, 3), 0);
}

TEST(EngineValveType, SettingCarriesOverInUserUnits)
{
    test::StoreNetwork net(3, 1);
    for (const char* id : {"J1", "J2", "J3"}) net.addJunction(id);
    EngineProject* project = net.project();
    // The factors differ, so a setting converted with the wrong one shows up.
    project->unitFactors[Quantity::Pressure] = 2.0;
    project->unitFactors[Quantity::Flow] = 4.0;
    const int valve = net.addLink("V", LinkType::Prv, 1, 2, 30); // 60 user units
    LinkRecord& link = net.network().links[valve];

    // The number the user sees is kept, not the internal one: 30 x 2 = 60, stored as a flow of 60
    // / 4 = 15. Both setting fields must change together.
    ASSERT_EQ(changevalvetype(project, valve, LinkType::Fcv), 0);
    EXPECT_EQ(link.type, LinkType::Fcv);
    EXPECT_DOUBLE_EQ(link.initialSetting, 15); // 60 / 4
    EXPECT_DOUBLE_EQ(link.roughnessOrSetting, 15);
    // Back through the flow factor, 15 x 4 = 60. PCV and TCV settings have no unit, so 60 is
    // stored as it is.
    ASSERT_EQ(changevalvetype(project, valve, LinkType::Pcv), 0);
    EXPECT_DOUBLE_EQ(link.initialSetting, 60) << "capped at 100 only above it";
    // Above 100, to show that the TCV passes the number on unchanged and the PCV cuts it.
    link.initialSetting = 250;
    ASSERT_EQ(changevalvetype(project, valve, LinkType::Tcv), 0);
    EXPECT_DOUBLE_EQ(link.initialSetting, 250);
    ASSERT_EQ(changevalvetype(project, valve, LinkType::Pcv), 0);
    EXPECT_DOUBLE_EQ(link.initialSetting, 100);
    // A GPV's setting names a curve, and a number left from another type must not be taken for
    // one.
    ASSERT_EQ(changevalvetype(project, valve, LinkType::Gpv), 0);
    EXPECT_DOUBLE_EQ(link.initialSetting, 0);
    link.initialSetting = 2; // a curve index
    ASSERT_EQ(changevalvetype(project, valve, LinkType::Prv), 0);
    EXPECT_DOUBLE_EQ(link.initialSetting, 0) << "a curve index is no pressure";
}

TEST(EngineValveType, RefusalsLeaveTheValveUnchanged)
{
    test::StoreNetwork net(3, 3);
    for (const char* id : {"J1", "J2"}) net.addJunction(id);
    net.addTank("T1");
    const int pipe = net.addLink("P", LinkType::Pipe, 1, 2);
    const int valve = net.addLink("V", LinkType::Tcv, 2, 3, 5);
    EXPECT_EQ(changevalvetype(net.project(), pipe, LinkType::Prv), 264);
    // The valve ends at tank 3, which a TCV may do but a PRV may not. The refusal must come before
    // anything is written to the link.
    EXPECT_EQ(changevalvetype(net.project(), valve, LinkType::Prv), 219);
    EXPECT_EQ(net.network().links[valve].type, LinkType::Tcv);
    EXPECT_EQ(net.network().links[valve].initialSetting, 5);
}

class SimpleControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three different factors reveal which quantity a control converts its level or setting
        // with.
        project()->unitFactors[Quantity::Pressure] = 2.0; // user pressure = 2 x internal
        project()->unitFactors[Quantity::Elevation] = 4.0;
        project()->unitFactors[Quantity::Flow] = 8.0;
        net.addJunction("J1", 100);
        net.addJunction("J2", 50);
        net.addTank("T1", 200);
        pipe = net.addLink("P", LinkType::Pipe, 1, 2);
        cv = net.addLink("CV", LinkType::CvPipe, 1, 2);
        pump = net.addLink("PU", LinkType::Pump, 3, 1);
        prv = net.addLink("PRV", LinkType::Prv, 1, 2);
        fcv = net.addLink("FCV", LinkType::Fcv, 2, 1);
        gpv = net.addLink("GPV", LinkType::Gpv, 2, 1, 3);
    }
    EngineProject* project() { return net.project(); }
    // The type is a plain int so that a test can pass a number outside ControlType.
    int make(int type, int link, double setting, int node, double level)
    {
        // Cleared before each call, so a field that setcontrol does not write cannot keep its
        // value from the last one.
        control = {};
        return setcontrol(project(), type, link, setting, node, level, &control);
    }
    test::StoreNetwork net{3, 6};
    int pipe = 0, cv = 0, pump = 0, prv = 0, fcv = 0, gpv = 0;
    SimpleControl control;
};

TEST_F(SimpleControls, LevelControlsCompareHeads)
{
    // At a junction the level is a pressure, at a tank a height, so each goes through its own
    // factor before the elevation is added.
    ASSERT_EQ(make(ControlType::LowLevel, pipe, openSetting, 1, 20), 0);
    EXPECT_DOUBLE_EQ(control.grade, 110); // 100 + 20 / 2
    EXPECT_EQ(control.node, 1);
    EXPECT_EQ(control.time, 0);
    EXPECT_EQ(control.enabled, 1);
    ASSERT_EQ(make(ControlType::HighLevel, pump, closedSetting, 3, 20), 0);
    EXPECT_DOUBLE_EQ(control.grade, 205); // tank: 200 + 20 / 4
    // There are three nodes, so 4 is out of range, and a level control cannot do without a node
    // either.
    EXPECT_EQ(make(ControlType::LowLevel, pipe, 1, 4, 20), 203);
    EXPECT_EQ(make(ControlType::LowLevel, pipe, 1, 0, 20), 203);
}

TEST_F(SimpleControls, TimeControls)
{
    // The fraction of a second is cut off, not rounded, and the node passed in is dropped, since a
    // timer watches none.
    ASSERT_EQ(make(ControlType::Timer, pipe, 1, 2, 3600.9), 0);
    EXPECT_EQ(control.time, 3600);
    EXPECT_EQ(control.node, 0);
    EXPECT_EQ(control.grade, 0);
    EXPECT_EQ(make(ControlType::TimeOfDay, pipe, 1, 0, -1), 202);
}

TEST_F(SimpleControls, Refusals)
{
    // A check-valve pipe accepts no control, even a valid one.
    EXPECT_EQ(make(ControlType::Timer, cv, 1, 0, 0), 207);
    EXPECT_EQ(make(4, pipe, 1, 0, 0), 251);
    // An ordinary negative setting is refused, although openSetting and closedSetting are accepted
    // for the same pipe.
    EXPECT_EQ(make(ControlType::Timer, pipe, -1, 0, 0), 202);
    // A GPV can only be switched open or closed, as with 1 and 0 in the table below.
    EXPECT_EQ(make(ControlType::Timer, gpv, 0.5, 0, 0), 202);
}

TEST_F(SimpleControls, StatusAndSettingByLinkType)
{
    const struct {
        // A position in links[] further down, not a link number. Position 1, the check-valve pipe,
        // has no row because its controls are refused.
        int link;
        double value;
        int status;
        // missingValue means that the control changes the status alone. A pump gets a speed
        // instead, 1 when opened and 0 when closed, and a GPV keeps curve 3 throughout.
        double setting;
    } cases[] = {
        {0, openSetting, LinkStatus::Open, missingValue},   // pipe
        {0, closedSetting, LinkStatus::Closed, missingValue},
        {0, 0, LinkStatus::Closed, 0},
        {0, 120, LinkStatus::Open, 120},
        {2, openSetting, LinkStatus::Open, 1},              // pump
        {2, closedSetting, LinkStatus::Closed, 0},
        {2, 0.8, LinkStatus::Open, 0.8},
        {3, 40, LinkStatus::Active, 20},                    // PRV: 40 / 2
        {3, openSetting, LinkStatus::Open, missingValue},
        {4, 16, LinkStatus::Active, 2},                     // FCV: 16 / 8
        {5, openSetting, LinkStatus::Open, 3},              // GPV keeps its curve
        {5, 0, LinkStatus::Closed, 3},
        {5, 1, LinkStatus::Open, 3},
    };
    const int links[] = {pipe, cv, pump, prv, fcv, gpv};
    for (const auto& c : cases) {
        ASSERT_EQ(make(ControlType::Timer, links[c.link], c.value, 0, 0), 0) << c.link << " " << c.value;
        EXPECT_EQ(control.status, c.status) << c.link << " " << c.value;
        EXPECT_DOUBLE_EQ(control.setting, c.setting) << c.link << " " << c.value;
    }
}

} // namespace
