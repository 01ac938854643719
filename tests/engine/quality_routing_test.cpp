// Water age, source trace, sources and the routing rules, checked against
// travel times and flow shares worked out by hand.

#include "quality_fixture.h"

#include "engine/qualreact.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarvo::engine;
using zarvo::engine::test::QualityNetwork;

namespace {

// The step serves twice: it drives the routing and is also the tolerance of the check, so a
// coarser case is allowed a larger error.
struct AgeCase {
    double volumes[3]; // cubic feet; flow 1 cfs, so also seconds of travel
    EngineTime step;
};

class WaterAge : public ::testing::TestWithParam<AgeCase> {};

TEST_P(WaterAge, EqualsTheTravelTimeFromTheSourceToOneQualityStep)
{
    const AgeCase c = GetParam();
    QualityNetwork net(4, 3, QualityType::Age);
    const int j1 = net.junction("J1");
    const int j2 = net.junction("J2");
    const int j3 = net.junction("J3", 1.0);
    const int r = net.reservoir("R");
    net.pipe("P1", r, j1, c.volumes[0], 1.0);
    net.pipe("P2", j1, j2, c.volumes[1], 1.0);
    net.pipe("P3", j2, j3, c.volumes[2], 1.0);
    net.start();
    // Three hours outlast the longest chain, 700 + 1300 + 1900 = 3900 s, so the water that filled
    // the pipes at the start has left before the ages are read.
    net.route(3 * 3600, c.step);

    double travel = 0;
    const int nodes[] = {j1, j2, j3};
    for (int i = 0; i < 3; ++i) {
        travel += c.volumes[i];
        // Volumes add up to seconds at 1 cfs, while ages are in hours. For {600, 1200, 1800} with
        // a 60 s step, J2 should show 1800 / 3600 = 0.5 h, within 60 / 3600 h.
        EXPECT_NEAR(net.nodeQuality(nodes[i]), travel / 3600.0, c.step / 3600.0) << "node J" << i + 1;
    }
    EXPECT_EQ(net.nodeQuality(r), 0.0);
    // Water starts and enters at age 0, so the age leaving at J3 can balance only through a
    // negative reacted term.
    EXPECT_LT(net.massBalanceError(), 1e-9);
}

// The first two chains have travel times that are whole multiples of the step; 700 s in steps of
// 300 s and 500 s in steps of 7 s make segment ends fall inside a step.
INSTANTIATE_TEST_SUITE_P(Chains, WaterAge,
    ::testing::Values(AgeCase{{600, 1200, 1800}, 60}, AgeCase{{600, 1200, 1800}, 300},
        AgeCase{{700, 1300, 1900}, 300}, AgeCase{{500, 2000, 250}, 7}));

TEST(SourceTrace, TraceNodeIs100AndAMixingNodeTakesTheFlowShare)
{
    QualityNetwork net(4, 3, QualityType::Trace);
    const int j = net.junction("J");
    const int out = net.junction("OUT", 4.0);
    const int r1 = net.reservoir("R1", 55.0); // initial quality is no trace
    const int r2 = net.reservoir("R2");
    net.pipe("P1", r1, j, 900, 3.0);
    net.pipe("P2", r2, j, 400, 1.0);
    net.pipe("P3", j, out, 800, 4.0);
    // The trace node must be set before start(), which already puts it at 100 in place of its
    // initial 55.
    net.quality().traceNode = r1;
    net.start();
    EXPECT_EQ(net.nodeQuality(r1), 100.0);
    EXPECT_EQ(net.nodeQuality(j), 0.0);

    // The slowest path, P2 then P3, takes 400 / 1 + 800 / 4 = 600 s, so an hour flushes the
    // network. J then blends 3 cfs at 100 with 1 cfs at 0: 300 / 4 = 75.
    net.route(3600, 300);
    EXPECT_EQ(net.nodeQuality(r1), 100.0);
    EXPECT_NEAR(net.nodeQuality(j), 75.0, 1e-9);
    EXPECT_NEAR(net.nodeQuality(out), 75.0, 1e-9);
    // Links are numbered from 1 in the order they are added, so 3 is P3.
    EXPECT_NEAR(avgqual(net.project(), 3), 75.0, 1e-9);
    // the trace reservoir adds 100 x its outflow each step
    EXPECT_NEAR(net.quality().massBalance.inflow, 100.0 * 3.0 * 3600, 1e-6);
    EXPECT_LT(net.massBalanceError(), 1e-9);
}

// The reservoir supplies water at 0, so the 100 at J cannot have arrived through P1; OUT shows
// that J also passes this value on downstream.
TEST(SourceTrace, AJunctionTraceNodeReports100WhateverReachesIt)
{
    QualityNetwork net(3, 2, QualityType::Trace);
    const int j = net.junction("J");
    const int out = net.junction("OUT", 2.0);
    const int r = net.reservoir("R");
    net.pipe("P1", r, j, 100, 2.0);
    net.pipe("P2", j, out, 100, 2.0);
    net.quality().traceNode = j;
    net.start();
    net.route(600, 60);
    EXPECT_EQ(net.nodeQuality(j), 100.0);
    EXPECT_NEAR(net.nodeQuality(out), 100.0, 1e-9);
    EXPECT_EQ(net.nodeQuality(r), 0.0);
}

// A junction J fed by a 1 cfs pipe from a reservoir at 2 (internal units),
// leaving through a 1 cfs pipe to OUT; what J's source makes of it.
struct SourceCase {
    const char* name;
    int type;
    // The unit depends on the type: a concentration for concentration, setpoint and flow-paced
    // sources, mass per minute for a mass booster.
    double strength;
    double externalInflow; // cfs entering at J as negative demand
    double expected;
};

class JunctionSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(JunctionSource, AddsWhatTheSourceTypePromises)
{
    const SourceCase c = GetParam();
    QualityNetwork net(3, 2, QualityType::Chemical);
    const int j = net.junction("J", -c.externalInflow);
    // Nothing solves the hydraulics here, so OUT's demand and the flow in P2 must both be raised
    // by the external inflow to keep water in balance at J and OUT.
    const int out = net.junction("OUT", 1.0 + c.externalInflow);
    const int r = net.reservoir("R", 2.0);
    net.pipe("P1", r, j, 300, 1.0);
    net.pipe("P2", j, out, 300, 1.0 + c.externalInflow);
    QualitySource source;
    source.type = c.type;
    source.baseQuality = c.strength;
    net.project()->network.nodes[j].source = source;
    net.start();
    net.route(3600, 60);
    EXPECT_NEAR(net.nodeQuality(j), c.expected, 1e-9);
    EXPECT_NEAR(net.nodeQuality(out), c.expected, 1e-9);
    EXPECT_LT(net.massBalanceError(), 1e-9);
}

// A setpoint only lifts: 3 raises the arriving 2 to 3, while 1.5 leaves it at 2. A flow-paced
// source adds its strength to whatever arrives: 2 + 1.5 = 3.5.
INSTANTIATE_TEST_SUITE_P(Types, JunctionSource,
    ::testing::Values(
        // no external inflow for a concentration source to ride on
        SourceCase{"ConcentrationWithoutInflow", SourceType::Concentration, 5.0, 0.0, 2.0},
        // 1 cfs at 2 and 1 cfs of external water at 5 blend to 3.5
        SourceCase{"ConcentrationOnInflow", SourceType::Concentration, 5.0, 1.0, 3.5},
        // 120 per minute into 1 cfs: 2 more per cubic foot
        SourceCase{"MassBooster", SourceType::MassBooster, 120.0, 0.0, 4.0},
        SourceCase{"SetpointAbove", SourceType::SetpointBooster, 3.0, 0.0, 3.0},
        SourceCase{"SetpointBelow", SourceType::SetpointBooster, 1.5, 0.0, 2.0},
        SourceCase{"FlowPaced", SourceType::FlowPacedBooster, 1.5, 0.0, 3.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QualitySources, AReservoirConcentrationSourceSetsItsWholeStrengthAndFollowsItsPattern)
{
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J", 1.0);
    const int r = net.reservoir("R", 1.0);
    // A volume of 1 cubic foot passes in one second, so J follows the reservoir within a single 60
    // s step.
    net.pipe("P", r, j, 1, 1.0);
    QualitySource source;
    source.baseQuality = 4.0;
    source.pattern = 1;
    net.project()->network.nodes[r].source = source;
    // Pattern numbers index this vector directly, so pattern 1 needs two entries although
    // patternCount is 1.
    net.project()->network.patterns.resize(2);
    net.project()->network.patterns[1].factors = {1.0, 0.5};
    net.project()->network.patternCount = 1;
    net.start();

    net.route(600, 60);
    EXPECT_NEAR(net.nodeQuality(r), 4.0, 1e-12);
    EXPECT_NEAR(net.nodeQuality(j), 4.0, 1e-12);
    // The clock runs on from 600 to 4200 s, and the pattern step is 3600 s: 3000 s more at factor
    // 1.0, then 600 s at 0.5, which gives 4 x 0.5 = 2.
    net.route(3600, 60); // into the second pattern period
    EXPECT_NEAR(net.nodeQuality(r), 2.0, 1e-12);
    // The mass adds up over both route() calls: at 1 cfs, 4 x 3600 + 2 x 600 = 15600.
    EXPECT_NEAR(net.project()->network.nodes[r].source->massRate, 4.0 * 3600 + 2.0 * 600, 1e-6);
    EXPECT_LT(net.massBalanceError(), 1e-9);
}

TEST(QualityRouting, AReversedPipeReleasesItsOldUpstreamWaterFirst)
{
    // The reservoir fills the pipe's upstream half with 2 (its downstream
    // half holds 1); when the flow turns, J1 must see the 2 before the 1.
    // The feed is a valve, which holds no water of its own.
    for (bool throughStandstill : {false, true}) {
        QualityNetwork net(3, 2, QualityType::Chemical);
        const int j1 = net.junction("J1", 0.0, 1.0);
        const int j2 = net.junction("J2", 1.0, 1.0);
        const int r = net.reservoir("R", 1.0);
        const int feed = net.pipe("F", r, j1, 1, 1.0, LinkType::Tcv);
        const int pipe = net.pipe("P", j1, j2, 600, 1.0);
        net.start();
        net.route(300, 60);
        // The reservoir has no source, so overwriting its node quality changes what it supplies
        // from here on. The next 300 s put 300 cubic feet at 2 behind 300 at 1, a mean of 1.5.
        net.project()->quality.nodeQuality[r] = 2.0;
        net.route(300, 60);
        ASSERT_NEAR(avgqual(net.project(), pipe), 1.5, 1e-12);

        // The second pass puts a spell without flow between the two directions; the pipe must keep
        // the order of its segments through it.
        if (throughStandstill) {
            net.setFlow(pipe, 0.0, LinkStatus::Closed);
            net.setFlow(feed, 0.0, LinkStatus::Closed);
            net.route(600, 60);
        }
        // setFlow() opens the link by default, so these calls also undo the closing above.
        net.setFlow(feed, -1.0);
        net.setFlow(pipe, -1.0);
        net.setDemand(j2, -1.0);
        // At 1 cfs this releases 240 of the 300 cubic feet at 2, so J1 still sees only the newer
        // water.
        net.route(240, 60);
        EXPECT_NEAR(net.nodeQuality(j1), 2.0, 1e-12) << throughStandstill;
        // After 360 s in all, the 300 cubic feet at 2 are gone and the last step delivers only
        // water at 1. What enters at J2 needs 600 s to get here, so its quality does not matter.
        net.route(120, 60);
        EXPECT_NEAR(net.nodeQuality(j1), 1.0, 1e-12) << throughStandstill;
    }
}

TEST(QualityRouting, AStagnantOpenLinkStillExchangesWater)
{
    QualityNetwork net(3, 2, QualityType::Chemical);
    const int j1 = net.junction("J1");
    const int j2 = net.junction("J2", 1e-6);
    const int r = net.reservoir("R", 3.0);
    net.pipe("F", r, j1, 1e-4, 1e-6);
    const int slow = net.pipe("S", j1, j2, 1e-4, 1e-6);
    net.start();
    // One 3600 s step moves 1e-6 x 3600 = 0.0036 cubic feet, 36 times the volume of either pipe.
    // The flow is small enough to be given direction 0, yet the reservoir's 3 must still reach J2.
    net.route(5 * 3600, 3600);
    EXPECT_EQ(net.quality().flowDirection[slow], 0);
    EXPECT_NEAR(net.nodeQuality(j2), 3.0, 1e-9);
}

TEST(QualityRouting, AJunctionWithoutInflowKeepsItsQualityUnlessSomethingReacts)
{
    for (bool reacting : {false, true}) {
        QualityNetwork net(3, 2, QualityType::Chemical);
        const int dead = net.junction("D", 0.0, 7.0);
        const int j = net.junction("J", 1.0, 1.0);
        const int r = net.reservoir("R", 1.0);
        const int p = net.pipe("P", r, j, 100, 1.0);
        net.pipe("DEAD", dead, j, 100, 0.0, LinkType::Pipe);
        // pipe() leaves a link open even at zero flow, so DEAD, link 2, has to be closed
        // afterwards.
        net.setFlow(2, 0.0, LinkStatus::Closed);
        // The coefficient goes on P alone and is tiny: it turns reactions on for the whole network
        // while the water in the dead pipe stays at exactly 1.
        if (reacting) net.link(p).bulkCoeff = -1e-9;
        net.start();
        net.route(60, 60);
        // with reactions: the mean of the dead pipe's end segment (at J's
        // quality 1 when it started) and nothing else
        EXPECT_NEAR(net.nodeQuality(dead), reacting ? 1.0 : 7.0, 1e-12) << reacting;
    }
}

// A, B and C each wait for the one upstream of them, so an order that places a node only after all
// its inflows would never place any of the three.
TEST(QualityRouting, FlowLoopsAreBrokenSoEveryNodeIsPlaced)
{
    QualityNetwork net(4, 4, QualityType::Chemical);
    const int a = net.junction("A");
    const int b = net.junction("B");
    const int c = net.junction("C");
    const int r = net.reservoir("R");
    net.pipe("RA", r, a, 10, 1.0);
    net.pipe("AB", a, b, 10, 1.0);
    net.pipe("BC", b, c, 10, 1.0);
    net.pipe("CA", c, a, 10, 1.0);
    net.start();
    ASSERT_EQ(setflowdirections(net.project()), 0);
    // Entry 0 is skipped because the node order is kept from index 1.
    std::vector<int> placed(net.quality().sortedNodes.begin() + 1, net.quality().sortedNodes.end());
    // The order round the loop is left open; sorting makes the comparison check only that each
    // node appears exactly once.
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, (std::vector<int>{a, b, c, r}));
}

TEST(QualitySolver, OpeningNeedsTwoNodesAndAFixedGradeNode)
{
    // The three networks each miss one condition: a single node gives 223, two junctions without a
    // tank or reservoir 224, and a junction with no link 233. openqual() is called directly
    // because start() asserts success.
    QualityNetwork one(2, 1, QualityType::Chemical);
    one.junction("J");
    EXPECT_EQ(openqual(one.project()), 223);

    QualityNetwork junctions(2, 1, QualityType::Chemical);
    junctions.pipe("P", junctions.junction("J1"), junctions.junction("J2"), 1, 0);
    EXPECT_EQ(openqual(junctions.project()), 224);

    QualityNetwork isolated(3, 1, QualityType::Chemical);
    const int j = isolated.junction("J1");
    isolated.junction("ALONE");
    isolated.pipe("P", isolated.reservoir("R"), j, 1, 0);
    EXPECT_EQ(openqual(isolated.project()), 233);
}

TEST(QualitySolver, WithoutAnAnalysisOnlyClocksAndNodeQualitiesAreReset)
{
    QualityNetwork net(2, 1, QualityType::None);
    const int j = net.junction("J", 0.0, 3.0);
    const int r = net.reservoir("R", 1.0);
    const int p = net.pipe("P", r, j, 10, 1);
    // A clock away from zero makes the reset by initqual() visible, and the report start must come
    // back as the next report time.
    net.project()->times.qualityTime = 500;
    net.project()->times.reportStart = 3600;
    EXPECT_EQ(openqual(net.project()), 0);
    EXPECT_FALSE(net.quality().segmentPool);
    EXPECT_TRUE(net.quality().firstSegment.empty());
    EXPECT_EQ(initqual(net.project()), 0);
    EXPECT_EQ(net.project()->times.qualityTime, 0);
    EXPECT_EQ(net.project()->times.nextReportTime, 3600);
    EXPECT_EQ(net.nodeQuality(j), 3.0);
    // With no analysis the link reports 0, not the mean of its end nodes, which would be 2.
    EXPECT_EQ(avgqual(net.project(), p), 0.0);
    updatemassbalance(net.project());
    EXPECT_EQ(net.quality().massBalance.ratio, 1.0);
}

// The reservoir and the initial water are at 0, so both sides of the balance are 0 and the ratio
// has to be set to 1, not divided.
TEST(QualitySolver, MassRatioIsOneWhenNoMassEverEntered)
{
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J", 1.0);
    net.pipe("P", net.reservoir("R"), j, 100, 1.0);
    net.start();
    net.route(3600, 300);
    EXPECT_EQ(net.quality().massBalance.ratio, 1.0);
}

TEST(QualitySolver, ClosingFreesTheSegmentsAndTheAdjacencyLists)
{
    QualityNetwork net(2, 1, QualityType::Age);
    const int j = net.junction("J", 1.0, 2.0);
    const int r = net.reservoir("R", 4.0);
    const int p = net.pipe("P", r, j, 100, 1.0);
    net.start();
    // Nothing is routed before closing, so the nodes still hold their initial 2 and 4, and the
    // link's mean below is (2 + 4) / 2 = 3.
    closequal(net.project());
    EXPECT_FALSE(net.quality().segmentPool);
    EXPECT_TRUE(net.quality().firstSegment.empty());
    EXPECT_TRUE(net.project()->network.adjacencyLists.empty());
    // a link's quality is then the mean of its end nodes
    EXPECT_EQ(avgqual(net.project(), p), 3.0);
}

} // namespace
