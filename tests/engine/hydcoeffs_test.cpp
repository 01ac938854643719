/*
 * Compares the head loss implied by the solver's linearised link coefficients with formulas worked
 * out by hand. Each test builds a OneLink, and those that need coefficients call open() and then
 * headloss(q), which sets the flow, runs headlosscoeffs and reads P and Y back. The solver works
 * from compiled copies of link data, so a loss coefficient or setting changed after open() has to
 * be compiled again before the next headloss(). Diameter 1 removes the diameter from the hand
 * formulas.
 */
#include "solver_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zarvo::engine;
using zarvo::engine::test::openSolver;
using zarvo::engine::test::setDefaultOptions;
using zarvo::engine::test::StoreNetwork;

namespace {

// One link of the given type between a reservoir and a junction, 1 ft
// diameter and 1000 ft long, with unit scales.
struct OneLink {
    StoreNetwork store{2, 1};
    int k = 0;

    explicit OneLink(int type, double setting = 0, int formula = HeadLossFormula::HazenWilliams)
    {
        HydraulicState& hyd = store.project()->hydraulics;
        setDefaultOptions(hyd);
        hyd.headLossFormula = formula;
        // The other two formulas are quadratic in flow; Hazen-Williams keeps the exponent set by
        // the defaults.
        if (formula != HeadLossFormula::HazenWilliams) hyd.headLossExponent = 2.0;
        // The link runs from reservoir to junction, so positive flow enters the junction.
        const int r = store.addTank("R", 0, 0);
        const int j = store.addJunction("J", 0);
        k = store.addLink("L", type, r, j, setting);
        LinkRecord& link = store.network().links[k];
        link.diameter = 1;
        link.length = 1000;
        hyd.linkStatus[k] = LinkStatus::Open;
        hyd.linkSetting[k] = setting;
    }

    EngineProject* project() { return store.project(); }
    HydraulicState& hyd() { return store.project()->hydraulics; }
    // Call this once the records are filled in, since it prepares the solver from them.
    void open()
    {
        openSolver(project());
        resistcoeff(project(), k);
    }
    // The head loss the linearisation implies at flow q, internal units.
    double headloss(double q)
    {
        hyd().solverModel.solverLinkFlow[k] = hydflowtosolver(project(), q);
        EXPECT_EQ(headlosscoeffs(project()), 0);
        // Y holds the head loss multiplied by P, so dividing by P recovers the loss in solver
        // units, which is then converted back.
        return hydheadfromsolver(project(), hyd().Y[k] / hyd().P[k]);
    }
};

// Darcy-Weisbach head loss (ft) of a 1 ft, 1000 ft pipe with friction factor f.
double darcyloss(double f, double q)
{
    const double area = std::numbers::pi / 4.0;
    // This is f (L/d) v^2 / 2g with d = 1, v = q / area and g = 32.2 ft/s2.
    return f * 1000.0 * (q / area) * (q / area) / (2.0 * 32.2);
}

} // namespace

TEST(PcvLossCoefficient, FollowsTheOpeningAndThePositionCurve)
{
    OneLink pcv(LinkType::Pcv);
    pcv.store.network().links[pcv.k].minorLoss = 2.0;
    // Fully closed gives a huge finite coefficient instead of a division by zero.
    EXPECT_DOUBLE_EQ(pcvlosscoeff(pcv.project(), pcv.k, 0), 1e8);
    EXPECT_DOUBLE_EQ(pcvlosscoeff(pcv.project(), pcv.k, 100), 2.0);
    // Without a curve the flow fraction equals the opening, and the loss is divided by its square:
    // 2 / 0.5^2 = 8.
    EXPECT_DOUBLE_EQ(pcvlosscoeff(pcv.project(), pcv.k, 50), 8.0);
    EXPECT_DOUBLE_EQ(pcvlosscoeff(pcv.project(), pcv.k, missingValue), 0.0);

    pcv.store.addCurves(1);
    // The curve maps percent open to percent of full flow.
    pcv.store.network().curves[1].x = {20, 80};
    pcv.store.network().curves[1].y = {10, 60};
    pcv.store.network().valves[1].curve = 1;
    // Beyond the curve's end the flow coefficient runs linearly to (100, 100).
    EXPECT_DOUBLE_EQ(pcvlosscoeff(pcv.project(), pcv.k, 90), 2.0 / (0.8 * 0.8));
    // 50 lies halfway between 20 and 80, so the flow is halfway between 10 and 60, 35 percent.
    EXPECT_DOUBLE_EQ(pcvlosscoeff(pcv.project(), pcv.k, 50), 2.0 / (0.35 * 0.35));
    // Below the first point the line starts at the origin: half of 20 gives half of 10, 5 percent.
    EXPECT_DOUBLE_EQ(pcvlosscoeff(pcv.project(), pcv.k, 10), 2.0 / (0.05 * 0.05));
}

TEST(HeadLossCoefficients, HazenWilliamsFollowsItsLawAndTurnsLinearNearZeroFlow)
{
    OneLink pipe(LinkType::Pipe, 100);
    pipe.open();
    const double r = 4.727 * 1000 / std::pow(100, 1.852);
    EXPECT_NEAR(pipe.headloss(2.0), r * std::pow(2.0, 1.852), 1e-9);
    EXPECT_NEAR(pipe.headloss(-2.0), -r * std::pow(2.0, 1.852), 1e-9);
    pipe.headloss(1e-12);
    // The inverse of P is the slope of the loss curve. Near zero flow it is held at a floor so
    // that P stays finite.
    EXPECT_DOUBLE_EQ(1.0 / pipe.hyd().P[pipe.k], pipe.hyd().solverModel.constants.resistanceTolerance / 1.852);
}

TEST(HeadLossCoefficients, DarcyWeisbachLaminarBelowReynolds2000AndSwameeJainFrom4000)
{
    OneLink pipe(LinkType::Pipe, 0.0005, HeadLossFormula::DarcyWeisbach);
    pipe.open();
    const double nu = 1.1e-5;
    // Reynolds number is v d / nu, so with d = 1 the flow is Re times nu times the area. The value
    // of nu has to equal the viscosity the solver uses, or the regimes would shift.
    const auto flowAt = [&](double reynolds) { return reynolds * std::numbers::pi / 4.0 * nu; };
    EXPECT_NEAR(pipe.headloss(flowAt(2000)), darcyloss(64.0 / 2000, flowAt(2000)), 1e-12);
    const double q = flowAt(4000);
    const double f = 0.25 / std::pow(std::log10(0.0005 / 3.7 + 5.74 / std::pow(4000, 0.9)), 2);
    EXPECT_NEAR(pipe.headloss(q), darcyloss(f, q), 1e-9 * darcyloss(f, q));
    const double big = flowAt(1e6);
    const double fbig = 0.25 / std::pow(std::log10(0.0005 / 3.7 + 5.74 / std::pow(1e6, 0.9)), 2);
    EXPECT_NEAR(pipe.headloss(big), darcyloss(fbig, big), 1e-9 * darcyloss(fbig, big));
}

TEST(HeadLossCoefficients, ChezyManningFollowsItsLaw)
{
    OneLink pipe(LinkType::Pipe, 0.012, HeadLossFormula::ChezyManning);
    pipe.open();
    const double area = std::numbers::pi / 4.0;
    const double v = 3.0 / area;
    // The hydraulic radius of a full 1 ft pipe is a quarter of its diameter, 0.25 ft; the slope is
    // then multiplied by the length.
    const double expected = std::pow(0.012 * v / 1.49, 2) / std::pow(0.25, 1.333) * 1000;
    EXPECT_NEAR(pipe.headloss(3.0), expected, 1e-9 * expected);
}

TEST(HeadLossCoefficients, ClosedLinksKeepTheirFlowBehindAHugeResistance)
{
    OneLink pipe(LinkType::Pipe, 100);
    pipe.open();
    // Changed after open() without compiling again, so the status must be looked up on each call.
    pipe.hyd().linkStatus[pipe.k] = LinkStatus::Closed;
    pipe.headloss(0.25);
    EXPECT_DOUBLE_EQ(pipe.hyd().P[pipe.k], 1.0 / pipe.hyd().solverModel.constants.bigResistance);
    // For a closed link Y carries the flow itself, so the linear term is simply flow times the big
    // resistance.
    EXPECT_DOUBLE_EQ(hydflowfromsolver(pipe.project(), pipe.hyd().Y[pipe.k]), 0.25);
}

TEST(HeadLossCoefficients, ThrottleValveLossFollowsItsCoefficient)
{
    OneLink tcv(LinkType::Tcv, 5.0);
    tcv.open();
    // K v^2 / 2g in ft and cfs is 0.02517 K q^2 / d^4.
    EXPECT_NEAR(tcv.headloss(2.0), 0.02517 * 5.0 * 4.0, 1e-12);
}

TEST(HeadLossCoefficients, BreakPressureValveForcesItsDropUnlessFullyOpenLosesMore)
{
    OneLink pbv(LinkType::Pbv, 12.0);
    pbv.open();
    // The setting is the drop to force; the valve has no minor loss yet, so its open loss cannot
    // exceed 12.
    EXPECT_DOUBLE_EQ(pbv.headloss(1.0), 12.0);
    // In the record the coefficient multiplies q^2 directly, so 100 at 1 cfs loses 100 ft, more
    // than the setting.
    pbv.store.network().links[pbv.k].minorLoss = 100.0;
    compilehydraulicsolverlink(pbv.project(), pbv.k);
    EXPECT_DOUBLE_EQ(pbv.headloss(1.0), 100.0);
}

TEST(HeadLossCoefficients, GpvWithoutACurveOfThatIndexIsAnErrorNotAStrayRead)
{
    OneLink gpv(LinkType::Gpv, 1.0);
    gpv.store.addCurves(1);
    gpv.store.network().curves[1].x = {0, 10};
    gpv.store.network().curves[1].y = {0, 5};
    gpv.open();
    // The setting picks curve 1, and a flow of 4 on the line from (0, 0) to (10, 5) gives 2.
    EXPECT_NEAR(gpv.headloss(4.0), 2.0, 1e-12);
    // With one curve, 0 and 2 lie just outside the valid range. 1e300 does not fit an int and NaN
    // fails every ordered comparison, so the check must come before any conversion to an index.
    for (const double bad : {0.0, 2.0, -3.0, 1e300, std::nan("")}) {
        gpv.hyd().linkSetting[gpv.k] = bad;
        compilehydraulicsolversetting(gpv.project(), gpv.k);
        EXPECT_EQ(headlosscoeffs(gpv.project()), 206) << bad;
    }
}

TEST(HeadLossCoefficients, ConstantPowerPumpAtTinyFlowUsesTheLargeResistance)
{
    OneLink pump(LinkType::Pump, 1.0);
    PumpRecord& record = pump.store.network().pumps[1];
    record.pumpType = PumpType::ConstantPower;
    // With n = -1 the loss is r / q; the negative sign makes it a gain, 44.07 ft at 2 cfs.
    record.r = -8.814 * 10;
    record.n = -1;
    record.hMax = 1e10;
    pump.open();
    // The true slope, 88.14 / q^2, would be near 9e19 here, so the resistance is capped.
    pump.headloss(1e-9);
    EXPECT_DOUBLE_EQ(pump.hyd().P[pump.k], 1.0 / pump.hyd().solverModel.constants.bigResistance);
    // At a moderate flow the head gain is power / flow.
    EXPECT_NEAR(pump.headloss(2.0), -8.814 * 10 / 2.0, 1e-9);
}

TEST(Barriers, SteepOnlyOnTheForbiddenSide)
{
    OneLink link(LinkType::Pipe, 100);
    link.open();
    // Unit scales let the barrier figures be read directly in cfs and ft.
    ASSERT_EQ(sethydraulicsolverscale(link.project(), 1, 1), 0);
    double h = 0;
    double g = 0;
    addlowerbarrier(link.project(), 0.01, &h, &g);
    EXPECT_LT(std::fabs(h), 1e-6);
    EXPECT_LT(g, 1.0);
    h = g = 0;
    addlowerbarrier(link.project(), -0.01, &h, &g);
    // Flow 0.01 below the bound meets a slope of 1e9, which gives -0.01 * 1e9 = -1e7.
    EXPECT_NEAR(h, -1e7, 1.0);
    EXPECT_NEAR(g, 1e9, 1.0);
    // Reset so that the values checked next come from this call alone.
    h = g = 0;
    addupperbarrier(link.project(), 0.01, &h, &g);
    // The upper barrier mirrors the lower one: the same distance above the bound gives the same
    // size with the opposite sign.
    EXPECT_NEAR(h, 1e7, 1.0);
}
