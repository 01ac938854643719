// The four tank mixing models against hand-computed volumes and
// concentrations, and the mass balance of routed networks with tanks.

#include "quality_fixture.h"

#include "engine/qualmix.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zarvo::engine;
using zarvo::engine::test::QualityNetwork;

namespace {

struct MixStep {
    double vin;
    double win; // mass carried in
    double vout;
    double c;            // concentration leaving
    double volume;       // water held by the tank's segments afterwards
    double overflowMass; // booked as outflow so far
};

struct MixCase {
    const char* name;
    int model;
    double initialVolume; // concentration 1
    double maxVolume;
    double mixFraction;
    std::vector<MixStep> steps;
};

class TankMixing : public ::testing::TestWithParam<MixCase> {};

double chainvolume(const QualitySegment* segment)
{
    double volume = 0;
    for (; segment != nullptr; segment = segment->behind) volume += segment->volume;
    return volume;
}

TEST_P(TankMixing, MovesVolumesAndMassByHand)
{
    const MixCase c = GetParam();
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J");
    const int t = net.tank("T", c.initialVolume, c.maxVolume, c.model, 1.0, c.mixFraction);
    net.pipe("P", j, t, 1, 0);
    net.start();
    const int chain = net.tankChain(t);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const MixStep& s = c.steps[i];
        EXPECT_NEAR(mixtank(net.project(), t, s.vin, s.win, s.vout), s.c, 1e-12) << "step " << i;
        EXPECT_NEAR(net.tankRecord(t).concentration, s.c, 1e-12) << "step " << i;
        EXPECT_NEAR(chainvolume(net.quality().firstSegment[chain]), s.volume, 1e-9) << "step " << i;
        EXPECT_NEAR(net.quality().massBalance.outflow, s.overflowMass, 1e-9) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, TankMixing,
    ::testing::Values(
        // (600 + 1000) / 1100, then draining keeps it
        MixCase{"CompleteFillsAndDrains", MixModel::Mixed, 600, 1000, 1,
            {{500, 1000, 100, 16.0 / 11, 1000, 0}, {0, 0, 200, 16.0 / 11, 800, 0}}},
        // (600 + 1200) / 1200 = 1.5; 100 above the top leaves at 1.5
        MixCase{"CompleteOverflows", MixModel::Mixed, 600, 1000, 1, {{600, 1200, 100, 1.5, 1000, 150}}},
        // mixing zone 400 at (400 + 600) / 600, 150 pushed to the stagnant
        // zone, (300 + 150 x 5/3) / 450 = 11/9 there; then 200 drawn back:
        // (400 x 5/3 + 300 + 200 x 11/9) / 700
        MixCase{"TwoCompartmentFillsAndDrains", MixModel::TwoCompartment, 700, 1000, 0.4,
            {{200, 600, 50, 5.0 / 3, 850, 0}, {100, 300, 300, 1.7301587301587302, 650, 0}}},
        // stagnant zone overfills to 800 of 600 room: 200 x (300 + 500 x 19/9) / 800
        MixCase{"TwoCompartmentOverflows", MixModel::TwoCompartment, 700, 1000, 0.4,
            {{500, 1500, 0, 19.0 / 9, 1000, 338.8888888888889}}},
        // the stagnant 100 is used up, the mixing zone shrinks to 200, then
        // inflow mixes into it alone: (200 + 300) / 300
        MixCase{"TwoCompartmentEmptiesItsStagnantZone", MixModel::TwoCompartment, 500, 1000, 0.4,
            {{0, 0, 300, 1, 200, 0}, {100, 300, 150, 5.0 / 3, 150, 0}}},
        // as much in as out still mixes: (400 + 300) / 500
        MixCase{"TwoCompartmentThroughFlow", MixModel::TwoCompartment, 700, 1000, 0.4,
            {{100, 300, 100, 1.4, 700, 0}}},
        // 300 of the old water leaves first; then 700 old and 100 new
        MixCase{"FirstInFirstOut", MixModel::Fifo, 1000, 2000, 1,
            {{200, 600, 300, 1, 900, 0}, {0, 0, 800, 1.25, 100, 0}}},
        // full and still filling: the whole inflow is passed from the front
        MixCase{"FirstInFirstOutOverflows", MixModel::Fifo, 2000, 2000, 1, {{200, 600, 100, 1, 2000, 100}}},
        // the net 200 at 3 sits on top and leaves first: (600 + 100) / 300
        MixCase{"LastInFirstOut", MixModel::Lifo, 1000, 2000, 1,
            {{300, 900, 100, 3, 1200, 0}, {0, 0, 300, 7.0 / 3, 900, 0}}},
        // full: the net inflow pushes 200 of the oldest water out
        MixCase{"LastInFirstOutOverflows", MixModel::Lifo, 2000, 2000, 1, {{300, 900, 100, 3, 2000, 200}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TankMixing, TwoCompartmentTankStartsWithAFullMixingZone)
{
    QualityNetwork net(2, 1, QualityType::Chemical);
    const int j = net.junction("J");
    const int t = net.tank("T", 700, 1000, MixModel::TwoCompartment, 1.0, 0.4);
    net.pipe("P", j, t, 1, 0);
    net.start();
    const QualitySegment* stagnant = net.quality().firstSegment[net.tankChain(t)];
    const QualitySegment* mixing = net.quality().lastSegment[net.tankChain(t)];
    EXPECT_EQ(stagnant->volume, 300.0);
    EXPECT_EQ(mixing->volume, 400.0);
    EXPECT_EQ(stagnant->behind, mixing);
}

// A reservoir at 2 fills a tank (1000 at 1) through P1 while P2 draws from
// it to a junction, then the tank drains; bulk decay in pipes and tank.
class RoutedTank : public ::testing::TestWithParam<int> {};

TEST_P(RoutedTank, ConservesMassWhileFillingAndDraining)
{
    QualityNetwork net(3, 2, QualityType::Chemical);
    const int j = net.junction("J", 1.0);
    const int r = net.reservoir("R", 2.0);
    const int t = net.tank("T", 1000, 50000, GetParam(), 1.0, 0.3);
    const int p1 = net.pipe("P1", r, t, 500, 2.0);
    const int p2 = net.pipe("P2", t, j, 700, 1.0);
    net.link(p1).bulkCoeff = -2e-5;
    net.link(p2).bulkCoeff = -1e-5;
    net.tankRecord(t).bulkCoeff = -3e-6;
    net.start();
    net.route(4 * 3600, 300);
    EXPECT_LT(net.massBalanceError(), 1e-9);
    net.setFlow(p1, 0.5);
    net.route(6 * 3600, 300);
    EXPECT_LT(net.massBalanceError(), 1e-9);
    const QualitySegment* s = net.quality().firstSegment[net.tankChain(t)];
    // 1000 + 4 h x 1 cfs in, then 6 h x 0.5 cfs out
    EXPECT_NEAR(chainvolume(s), 1000 + 14400 - 10800, 1e-6);
    const double c = net.nodeQuality(t);
    EXPECT_GT(c, 0.0);
    EXPECT_LT(c, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Models, RoutedTank,
    ::testing::Values(MixModel::Mixed, MixModel::TwoCompartment, MixModel::Fifo, MixModel::Lifo));

TEST(RoutedTank, AFifoTankPassesItsWaterInOrder)
{
    // 600 of old water at 1 ahead of the new water at 2: at 1 cfs in and
    // out, the outlet turns from 1 to 2 after 600 s.
    QualityNetwork net(3, 2, QualityType::Chemical);
    const int j = net.junction("J", 1.0);
    const int r = net.reservoir("R", 2.0);
    const int t = net.tank("T", 600, 5000, MixModel::Fifo, 1.0);
    net.pipe("P1", r, t, 1e-3, 1.0, LinkType::Tcv);
    net.pipe("P2", t, j, 1e-3, 1.0, LinkType::Tcv);
    net.start();
    net.route(540, 60);
    EXPECT_DOUBLE_EQ(net.nodeQuality(j), 1.0);
    net.route(120, 60);
    EXPECT_DOUBLE_EQ(net.nodeQuality(j), 2.0);
}

} // namespace
