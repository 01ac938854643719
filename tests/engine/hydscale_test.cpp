/*
 * Checks how the hydraulic solver turns network data into scaled numbers. A head scale and a flow
 * scale, both powers of ten, are chosen from the sizes found in the network, and elevations,
 * settings, resistances, curves and control levels are then compiled into solver units with them.
 * The tests edit the network store or the hydraulic state directly and then call the matching
 * compile function before they read the solver's arrays. The tests of compiled values open the
 * solver first; the last one checks what the same calls do without it.
 */
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zarvo::engine;
using zarvo::engine::test::openSolver;
using zarvo::engine::test::setDefaultOptions;
using zarvo::engine::test::StoreNetwork;

namespace {

// A reservoir, two junctions, a pipe, a PRV and a pump; heads up to 412 ft.
struct SmallNetwork {
    StoreNetwork store{4, 4};
    int j1 = 0;
    int j2 = 0;
    int r = 0;
    int pipe = 0;
    int prv = 0;
    int pump = 0;

    SmallNetwork()
    {
        setDefaultOptions(store.project()->hydraulics);
        j1 = store.addJunction("J1", 100);
        j2 = store.addJunction("J2", 80);
        r = store.addTank("R", 412, 0);
        // The reservoir is the first tank record, as records count from 1. Its 412 is the largest
        // head in the network and so decides the head scale.
        store.network().tanks[1].initialHead = 412;
        store.network().nodes[j1].demands.push_back({0.35, 0, {}});
        pipe = store.addLink("P", LinkType::Pipe, r, j1);
        prv = store.addLink("V", LinkType::Prv, j1, j2, 40);
        pump = store.addLink("U", LinkType::Pump, j2, j1);
        // Pumps have a numbering of their own: this pump is the third link but pump record 1. Its
        // flows stay below 10 and its heads below 412, so neither moves the scales away from 1 and
        // 100.
        PumpRecord& p = store.network().pumps[1];
        p.pumpType = PumpType::PowerFunction;
        p.q0 = 2.8;
        p.qMax = 5;
        p.h0 = -120;
        p.hMax = 120;
        p.r = 4;
        p.n = 2;
        for (int k = 1; k <= 3; ++k) {
            store.network().links[k].diameter = 1;
            store.network().links[k].length = 1000;
            // One field serves as roughness for the pipe and as setting for the other two, so the
            // PRV keeps the 40 it was added with.
            store.network().links[k].roughnessOrSetting = k == pipe ? 100 : 40;
        }
    }
    EngineProject* project() { return store.project(); }
    HydraulicSolverModel& model() { return store.project()->hydraulics.solverModel; }
};

} // namespace

// The result is the largest power of ten not above the value: 999.9 gives 100, while 1000 is
// already its own scale. Zero, negative, NaN and infinite input gives 1, which keeps a later
// division by the scale harmless.
TEST(DecadeScale, PowersOfTenBelowTheValueAndOneForNonsense)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        double scale;
    } cases[] = {{0, 1}, {-5, 1}, {std::nan(""), 1}, {inf, 1}, {1, 1}, {999.9, 100}, {1000, 1000}, {0.0042, 0.001}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(decadescale(c.x), c.scale) << c.x;
}

TEST(HydraulicScaling, ScalesFollowTheLargestHeadAndFlow)
{
    SmallNetwork net;
    ASSERT_EQ(inithydraulicscaling(net.project()), 0);
    // 412 lies between 100 and 1000, hence 100. The largest flow is the pump's 5, hence 1.
    EXPECT_DOUBLE_EQ(net.model().scales.headScale, 100);
    EXPECT_DOUBLE_EQ(net.model().scales.flowScale, 1);
}

TEST(HydraulicScaling, DemandTotalsThatMarkNoValueAreIgnored)
{
    StoreNetwork store(2, 1);
    setDefaultOptions(store.project()->hydraulics);
    store.addTank("R", 0, 0);
    const int j = store.addJunction("J", 0);
    // A demand total of 1e10 and more marks no value.
    store.network().nodes[j].demands.push_back({2e10, 0, {}});
    // If the 2e10 counted, the flow scale would be 1e10 instead of the fallback 1.
    ASSERT_EQ(inithydraulicscaling(store.project()), 0);
    EXPECT_DOUBLE_EQ(store.project()->hydraulics.solverModel.scales.flowScale, 1);
}

TEST(HydraulicScaling, ConstantPowerPumpCountsThroughItsPowerNotItsUnlimitedFlow)
{
    StoreNetwork store(2, 1);
    setDefaultOptions(store.project()->hydraulics);
    const int r = store.addTank("R", 0, 0);
    const int j = store.addJunction("J", 0);
    store.addLink("U", LinkType::Pump, r, j);
    PumpRecord& pump = store.network().pumps[1];
    pump.pumpType = PumpType::ConstantPower;
    // Both limits are set to the huge value that stands for unlimited; taken as real sizes they
    // would push both scales to 1e10.
    pump.qMax = 1e10;
    pump.hMax = 1e10;
    pump.r = -880;
    ASSERT_EQ(inithydraulicscaling(store.project()), 0);
    // No counting flow: reference 1, so |r / 1| = 880 sets the head scale.
    EXPECT_DOUBLE_EQ(store.project()->hydraulics.solverModel.scales.flowScale, 1);
    EXPECT_DOUBLE_EQ(store.project()->hydraulics.solverModel.scales.headScale, 100);
}

TEST(SolverModel, SettingsCompileIntoSolverUnits)
{
    SmallNetwork net;
    openSolver(net.project());
    HydraulicState& hyd = net.project()->hydraulics;
    hyd.linkSetting[net.prv] = 40;
    compilehydraulicsolversetting(net.project(), net.prv);
    // A PRV setting is a pressure at its end node: head (40 + 80) / 100.
    EXPECT_DOUBLE_EQ(net.model().solverSetting[net.prv], 1.2);

    // The valve's solver setting includes the elevation of its end node, so compiling the node
    // must refresh the valve too: (40 + 180) / 100 = 2.2.
    net.store.network().nodes[net.j2].elevation = 180;
    compilehydraulicsolvernodeelevation(net.project(), net.j2);
    EXPECT_DOUBLE_EQ(net.model().solverSetting[net.prv], 2.2);
    EXPECT_DOUBLE_EQ(net.model().solverElevation[net.j2], 1.8);

    // The marker for a missing setting must pass through unscaled and without the elevation, or
    // later comparisons with it would fail.
    hyd.linkSetting[net.prv] = missingValue;
    compilehydraulicsolversetting(net.project(), net.prv);
    EXPECT_EQ(net.model().solverSetting[net.prv], missingValue);

    // Maximum pump head goes with the square of the speed: 0.5 * 0.5 * 120 = 30, which is 0.3 in
    // solver units.
    hyd.linkSetting[net.pump] = 0.5;
    compilehydraulicsolversetting(net.project(), net.pump);
    EXPECT_DOUBLE_EQ(net.model().solverPumpMaxHead[net.pump], 0.25 * 120 / 100);
}

TEST(SolverModel, ResultsOfCompiledResistanceFollowTheScales)
{
    SmallNetwork net;
    openSolver(net.project());
    resistcoeff(net.project(), net.pipe);
    const double r = net.store.network().links[net.pipe].resistance;
    // Changing the scales must recompile the stored values without a further call. Head loss goes
    // with flow to the power 1.852, so the resistance takes the flow scale to that power and is
    // divided by the head scale; the big resistance is linear in flow and takes the flow scale as
    // it is.
    ASSERT_EQ(sethydraulicsolverscale(net.project(), 10, 0.1), 0);
    EXPECT_NEAR(net.model().solverResistance[net.pipe], r * std::pow(0.1, 1.852) / 10, 1e-15 * r);
    EXPECT_DOUBLE_EQ(net.model().constants.bigResistance, CBIG * 0.1 / 10);
    EXPECT_DOUBLE_EQ(hydflowfromsolver(net.project(), hydflowtosolver(net.project(), 3.5)), 3.5);
}

TEST(SolverModel, CurvesCompileLazilyAndKeepTheirCacheWhileScalesStay)
{
    SmallNetwork net;
    net.store.addCurves(3);
    NetworkData& network = net.store.network();
    network.curves[1].x = {0, 2, 4};
    network.curves[1].y = {100, 90, 60};
    network.curves[2].x = {5};
    network.curves[2].y = {7};
    // Only curve 1 is used by a pump, so opening the solver compiles it and leaves curve 2 with no
    // compiled points until it is asked for.
    network.pumps[1].headCurve = 1;
    openSolver(net.project());
    const auto& cache = net.model().curveCache;
    EXPECT_EQ(cache[1].compiledPoints, 3);
    EXPECT_EQ(cache[2].compiledPoints, 0);
    // Segment 2 of the pump curve: slope -15, intercept 120 (user units = internal here).
    EXPECT_DOUBLE_EQ(cache[1].segmentSlope[1], -15.0 * 1 / 100);
    EXPECT_DOUBLE_EQ(cache[1].segmentIntercept[1], 1.2);

    // An explicit request compiles curve 2, and recompiling the model with the same scales keeps
    // that result. Index 4 is past the three curves and gives error 206.
    ASSERT_EQ(compilehydraulicsolvercurve(net.project(), 2), 0);
    EXPECT_EQ(cache[2].compiledPoints, 1);
    EXPECT_EQ(compilehydraulicsolvercurve(net.project(), 4), 206);
    ASSERT_EQ(compilehydraulicsolvermodel(net.project()), 0);
    EXPECT_EQ(cache[2].compiledPoints, 1);
    EXPECT_EQ(cache[3].compiledPoints, 0);
    // A new flow unit factor recompiles the pump curves only.
    net.project()->unitFactors[Quantity::Flow] = 2;
    ASSERT_EQ(compilehydraulicsolvermodel(net.project()), 0);
    EXPECT_EQ(cache[2].compiledPoints, 0);
    // The third point's flow of 4 divided by the unit factor 2 and the flow scale 1 gives 2.
    EXPECT_DOUBLE_EQ(cache[1].x[2], 2.0);
}

TEST(SolverModel, ControlLevelsGrowWithControlsAddedWhileOpen)
{
    SmallNetwork net;
    openSolver(net.project());
    NetworkData& network = net.store.network();
    // Controls count from 1, so three of them need four slots. The solver was opened before they
    // existed, so compiling control 3 has to enlarge its level array; index 4 is refused with 251.
    network.controlCount = 3;
    network.controls.resize(4);
    network.controls[3].grade = 250;
    EXPECT_EQ(compilehydraulicsolvercontrol(net.project(), 4), 251);
    ASSERT_EQ(compilehydraulicsolvercontrol(net.project(), 3), 0);
    EXPECT_DOUBLE_EQ(net.model().solverControlLevel[3], 2.5);
}

TEST(SolverModel, CompilingWithoutAnOpenSolverDoesNothing)
{
    // The solver is not opened here, so its arrays are empty and the compile calls must return
    // before indexing them. Freeing twice must also work, even with nothing allocated.
    SmallNetwork net;
    compilehydraulicsolverlink(net.project(), net.pipe);
    compilehydraulicsolvernode(net.project(), net.j1);
    EXPECT_EQ(compilehydraulicsolvermodel(net.project()), 0);
    EXPECT_TRUE(net.model().solverResistance.empty());
    freehydraulicsolvermodel(net.project());
    freehydraulicsolvermodel(net.project());
}
