// Bulk and wall reactions in pipes, checked against the decay law and hand
// calculations of the mass-transfer limit.

#include "quality_fixture.h"

#include "engine/qualreact.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarvo::engine;
using zarvo::engine::test::QualityNetwork;

namespace {

constexpr double litresPerCubicFoot = 28.316846592;

// A reservoir at c0 feeding a junction through one pipe whose travel time is
// 3600 s (volume 3600 cubic feet at 1 cfs).
struct DecayLine {
    QualityNetwork net{2, 1, QualityType::Chemical};
    int junction = net.junction("J", 1.0);
    int reservoir = net.reservoir("R", 10.0);
    int pipe = net.pipe("P", reservoir, junction, 3600, 1.0);
};

TEST(BulkDecay, FollowsTheStepwiseLawAndTendsToTheExponential)
{
    const double kb = -1e-4; // per second
    const double exact = 10.0 * std::exp(kb * 3600);
    double previousError = 1e9;
    for (EngineTime dt : {600, 60, 6}) {
        DecayLine line;
        line.net.link(line.pipe).bulkCoeff = kb;
        line.net.start();
        line.net.route(2 * 3600, dt);
        const double c = line.net.nodeQuality(line.junction);
        EXPECT_NEAR(c, 10.0 * std::pow(1 + kb * dt, 3600 / dt), 1e-12) << dt;
        const double error = std::fabs(c - exact);
        EXPECT_LT(error, previousError) << dt;
        previousError = error;
        EXPECT_LT(line.net.massBalanceError(), 1e-9) << dt;
    }
    EXPECT_LT(previousError / exact, 2e-4);
}

TEST(BulkDecay, NeverDrivesAConcentrationBelowZero)
{
    DecayLine line;
    line.net.link(line.pipe).bulkCoeff = -1e-2; // kb dt = -6
    line.net.start();
    line.net.route(3600, 600);
    EXPECT_EQ(line.net.nodeQuality(line.junction), 0.0);
    // only the newest 600 cubic feet, not yet reacted, are above 0
    for (const QualitySegment* s = line.net.quality().firstSegment[line.pipe]; s; s = s->behind) {
        EXPECT_EQ(s->concentration, s->behind ? 0.0 : 10.0);
    }
    EXPECT_LT(line.net.massBalanceError(), 1e-9);
}

struct BulkCase {
    const char* name;
    double order;
    double kb; // internal coefficient, per second
    double limit;
    double expected; // from c = 2 after one step of 3600 s
};

class BulkOrder : public ::testing::TestWithParam<BulkCase> {};

TEST_P(BulkOrder, ReactsAStandingPipeByItsRateLaw)
{
    const BulkCase c = GetParam();
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J", 0.0, 2.0);
    const int p = net.pipe("P", net.reservoir("R"), j, 100, 0.0);
    net.setFlow(p, 0.0, LinkStatus::Closed);
    net.link(p).bulkCoeff = c.kb;
    net.quality().bulkOrder = c.order;
    net.quality().limitingConcentration = c.limit;
    net.start();
    net.route(3600, 3600);
    EXPECT_NEAR(avgqual(net.project(), p), c.expected, 1e-9 * c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinetics, BulkOrder,
    ::testing::Values(
        // 2 + kb x 28.3168 x 3600
        BulkCase{"ZeroOrder", 0, -1e-5, 0, 0.9805935226879998},
        // 2 + kb x 2^2 / 28.3168 x 3600
        BulkCase{"SecondOrder", 2, -1e-3, 0, 1.4914687992105644},
        // 2 + kb x 2^1.5 / 28.3168^0.5 x 3600
        BulkCase{"OrderOneAndAHalf", 1.5, -1e-4, 0, 1.8086515052140744},
        // growth towards a limit of 5: 2 + kb x (5 - 2) x 3600
        BulkCase{"GrowthToALimit", 1, 1e-5, 5, 2.108},
        // decay down to a limit of 1: 2 + kb x (2 - 1) x 3600
        BulkCase{"DecayToALimit", 1, -1e-4, 1, 1.64},
        // Michaelis-Menten: 2 + kb x 2 / (3 - 2) x 28.3168 x 3600
        BulkCase{"MichaelisMenten", -1, -1e-6, 3, 1.7961187045376},
        // limit = -c: the denominator is held at 1e-6
        BulkCase{"MichaelisMentenGuard", -1, 1e-7, -2, 20390.12954624}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BulkDecay, UnitFactorOfTheCoefficientFollowsTheOrder)
{
    EXPECT_EQ(getucf(1), 1.0);
    EXPECT_DOUBLE_EQ(getucf(0), litresPerCubicFoot);
    EXPECT_DOUBLE_EQ(getucf(2), 1 / litresPerCubicFoot);
    EXPECT_EQ(getucf(-1), litresPerCubicFoot);
}

struct WallCase {
    const char* name;
    double flow; // cfs through a 1 ft pipe of 1000 cubic feet; 0 = closed
    double wallOrder;
    double diffusivity;
    double elevationFactor;
    double expected; // wall rate coefficient
};

class WallRate : public ::testing::TestWithParam<WallCase> {};

TEST_P(WallRate, IsLimitedByMassTransferFromTheBulk)
{
    const WallCase c = GetParam();
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J", c.flow);
    const int p = net.pipe("P", net.reservoir("R"), j, 1000, c.flow);
    if (c.flow == 0) net.setFlow(p, 0.0, LinkStatus::Closed);
    net.link(p).wallCoeff = -1e-5;
    net.quality().wallOrder = c.wallOrder;
    net.quality().diffusivity = c.diffusivity;
    net.project()->unitFactors[Quantity::Elevation] = c.elevationFactor;
    net.start();
    ratecoeffs(net.project());
    EXPECT_NEAR(net.link(p).reactionCoeff, c.expected, 1e-12 * std::fabs(c.expected));
}

// Viscosity 1.1e-5 ft2/s and diffusivity 1.3e-8 ft2/s (Schmidt 846.15);
// kw = -1e-5 ft/s; first order: 4 / d x kw kf / (kf + |kw|).
INSTANTIATE_TEST_SUITE_P(Regimes, WallRate,
    ::testing::Values(
        // closed: Sherwood 2, kf = 2 x 1.3e-8
        WallCase{"Stagnant", 0, 1, 1.3e-8, 1, -1.0373030121683625e-07},
        // Re = 115749: Sherwood = 0.0149 Re^0.88 Sc^0.333, kf = 5.2223e-5
        WallCase{"Turbulent", 1.0, 1, 1.3e-8, 1, -3.357155580478039e-05},
        // Re = 1157.5, y = d / L x Re x Sc: Graetz, kf = 2.0047e-7
        WallCase{"Laminar", 0.01, 1, 1.3e-8, 1, -7.861021912777569e-07},
        // zero order: the rate coefficient is kf itself
        WallCase{"ZeroOrderStagnant", 0, 0, 1.3e-8, 1, 2.6e-8},
        // without diffusivity: no transfer limit
        WallCase{"FirstOrderUnlimited", 0, 1, 0, 0.3048, -4e-5 / 0.3048},
        WallCase{"ZeroOrderUnlimited", 0, 0, 0, 1, 1e10}),
    [](const auto& info) { return std::string(info.param.name); });

struct WallDecayCase {
    const char* name;
    double wallOrder;
    double wallCoeff;
    double c0;
    double expected; // after 10 steps of 3600 s in a standing 1 ft pipe
};

class WallDecay : public ::testing::TestWithParam<WallDecayCase> {};

TEST_P(WallDecay, ReactsAStandingPipe)
{
    const WallDecayCase c = GetParam();
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J", 0.0, c.c0);
    const int p = net.pipe("P", net.reservoir("R"), j, 1000, 0.0);
    net.setFlow(p, 0.0, LinkStatus::Closed);
    net.link(p).wallCoeff = c.wallCoeff;
    net.quality().wallOrder = c.wallOrder;
    net.start();
    net.route(10 * 3600, 3600);
    EXPECT_NEAR(avgqual(net.project(), p), c.expected, 1e-12 * c.expected);
    EXPECT_LT(net.massBalanceError(), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Orders, WallDecay,
    ::testing::Values(
        // 5 (1 + k x 3600)^10 with k = -1.0373e-7 (Sherwood 2)
        WallDecayCase{"FirstOrder", 1, -1e-5, 5.0, 4.981359890644965},
        // reaction-limited: 100 - 1e-6 x 4 / d x 36000
        WallDecayCase{"ZeroOrderAtHighConcentration", 0, -1e-6, 100.0, 99.856},
        // transfer-limited: 0.01 (1 - 2.6e-8 x 4 / d x 3600)^10
        WallDecayCase{"ZeroOrderAtLowConcentration", 0, -1e-6, 0.01, 0.00996262301597526}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Reactions, ACheckValvePipeSwitchesReactionsOnButHoldsNothingToReact)
{
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J", 1.0, 5.0);
    const int cv = net.pipe("CV", net.reservoir("R", 5.0), j, 100, 1.0, LinkType::CvPipe);
    net.link(cv).bulkCoeff = -1e-3;
    EXPECT_EQ(setreactflag(net.project()), 1);
    net.start();
    EXPECT_EQ(net.quality().reactive, 1);
    EXPECT_EQ(net.quality().firstSegment[cv], nullptr);
    net.route(3600, 60);
    EXPECT_EQ(net.nodeQuality(j), 5.0);
    EXPECT_EQ(net.quality().massBalance.reacted, 0.0);
}

TEST(Reactions, TheSwitchIsOnForAgeAndOffForTrace)
{
    QualityNetwork net(2, 1, QualityType::Trace);
    const int j = net.junction("J");
    const int p = net.pipe("P", net.reservoir("R"), j, 100, 1.0);
    net.link(p).bulkCoeff = -1;
    EXPECT_EQ(setreactflag(net.project()), 0);
    net.quality().qualityType = QualityType::Chemical;
    EXPECT_EQ(setreactflag(net.project()), 1);
    net.link(p).bulkCoeff = 0;
    EXPECT_EQ(setreactflag(net.project()), 0);
    net.quality().qualityType = QualityType::Age;
    EXPECT_EQ(setreactflag(net.project()), 1);
}

TEST(Reactions, ReactedMassIsReportedFromTheReportStartOnly)
{
    DecayLine line;
    line.net.link(line.pipe).bulkCoeff = -1e-5;
    line.net.link(line.pipe).wallCoeff = -1e-6;
    line.net.project()->times.reportStart = 1800;
    line.net.start();
    line.net.route(1800, 60);
    const QualityState& quality = line.net.quality();
    EXPECT_GT(quality.massBalance.reacted, 0.0);
    EXPECT_EQ(quality.bulkReactedMass, 0.0);
    EXPECT_EQ(quality.wallReactedMass, 0.0);
    line.net.route(1800, 60);
    EXPECT_GT(quality.bulkReactedMass, 0.0);
    EXPECT_GT(quality.wallReactedMass, 0.0);
    EXPECT_LT(quality.bulkReactedMass + quality.wallReactedMass, quality.massBalance.reacted);
    // rate of change in the pipe, concentration per day
    EXPECT_GT(quality.pipeRateCoeff[line.pipe], 0.0);
}

TEST(Reactions, WaterAgeGrowsByTheStepInEverySegmentAndReportsNoRate)
{
    QualityNetwork net(3, 2, QualityType::Age);
    const int j = net.junction("J", 0.0, 1.0);
    const int p = net.pipe("P", net.reservoir("R"), j, 100, 0.0);
    const int t = net.tank("T", 500, 1000, MixModel::Fifo, 2.0);
    net.setFlow(p, 0.0, LinkStatus::Closed);
    net.pipe("PT", t, j, 100, 0.0);
    net.setFlow(2, 0.0, LinkStatus::Closed);
    net.start();
    net.route(7200, 600);
    EXPECT_DOUBLE_EQ(avgqual(net.project(), p), 3.0);
    EXPECT_DOUBLE_EQ(net.quality().firstSegment[net.tankChain(t)]->concentration, 4.0);
    EXPECT_EQ(net.quality().pipeRateCoeff[p], 0.0);
}

} // namespace
