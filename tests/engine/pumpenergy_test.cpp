#include "store_fixture.h"

#include "engine/linkresults.h"
#include "engine/pumpenergy.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarvo::engine;

namespace {

// A pump lifting water 50 ft from a reservoir to a junction at 2 cfs, and a
// pipe beside it.
class PumpEnergyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const int junction = net.addJunction("J1");
        const int reservoir = net.addTank("R1", 0, 0);
        pump = net.addLink("PU1", LinkType::Pump, reservoir, junction);
        pipe = net.addLink("P1", LinkType::Pipe, junction, reservoir);
        HydraulicState& h = hyd();
        h.nodeHead[reservoir] = 100;
        h.nodeHead[junction] = 150;
        h.linkFlow[pump] = 2;
        h.linkFlow[pipe] = 2;
        h.linkStatus[pump] = h.linkStatus[pipe] = LinkStatus::Open;
        h.linkSetting[pump] = 1;
        h.specificGravity = 1;
        h.globalEfficiency = 75;
        TimeSettings& times = net.project()->times;
        times.duration = 86400;
        times.patternStep = 3600;
        net.addPatterns(2);
        net.addCurves(1);
    }

    HydraulicState& hyd() { return net.project()->hydraulics; }
    PumpRecord& pumpRecord() { return net.network().pumps[1]; }

    test::StoreNetwork net{2, 2};
    int pump = 0;
    int pipe = 0;
};

TEST_F(PumpEnergyTest, EfficiencyCurveAtReducedSpeed)
{
    // Full-speed efficiency 20 % per cfs; at half speed 1 cfs counts as 2
    // cfs at full speed (40 %), less the speed correction.
    DataCurve& curve = net.network().curves[1];
    curve.x = {0, 4};
    curve.y = {0, 80};
    pumpRecord().efficiencyCurve = 1;
    hyd().linkSetting[pump] = 0.5;
    hyd().linkFlow[pump] = 1;
    double kw = 0;
    double efficiency = 0;
    getenergy(net.project(), pump, &kw, &efficiency);
    EXPECT_NEAR(efficiency, (100 - std::pow(2.0, 0.1) * 60) / 100, 1e-12);

    // Efficiencies are held to 1 .. 100 %.
    curve.y = {0, 1000};
    getenergy(net.project(), pump, &kw, &efficiency);
    EXPECT_EQ(efficiency, 1);
    curve.y = {-100, -100};
    getenergy(net.project(), pump, &kw, &efficiency);
    EXPECT_EQ(efficiency, 0.01);
}

TEST_F(PumpEnergyTest, EnergyAccumulatesOverSteps)
{
    PumpRecord& record = pumpRecord();
    record.energyCost = 0.2;
    record.energyPattern = 1;
    net.network().patterns[1].factors = {1, 3};
    getallpumpsenergy(net.project());
    const double power = record.energy.currentPower;
    ASSERT_GT(power, 0);

    net.project()->times.hydraulicTime = 3600; // period 1: price 0.2 x 3
    addenergy(net.project(), 1800);
    const PumpEnergy& energy = record.energy;
    EXPECT_DOUBLE_EQ(energy.hoursOnline, 0.5);
    EXPECT_DOUBLE_EQ(energy.efficiencyHours, 0.75 * 0.5);
    EXPECT_DOUBLE_EQ(energy.kwh, power * 0.5);
    EXPECT_DOUBLE_EQ(energy.kwPerFlowHours, power / 2 * 0.5);
    EXPECT_DOUBLE_EQ(energy.cost, 0.6 * power * 0.5);
    EXPECT_DOUBLE_EQ(energy.peakKw, power);
    EXPECT_DOUBLE_EQ(hyd().peakPower, power);

    // Nothing at or after the end of the run, nor for a stopped pump.
    net.project()->times.hydraulicTime = 86400;
    addenergy(net.project(), 1800);
    net.project()->times.hydraulicTime = 0;
    record.energy.currentEfficiency = 0;
    addenergy(net.project(), 1800);
    EXPECT_DOUBLE_EQ(energy.hoursOnline, 0.5);
}

TEST_F(PumpEnergyTest, GlobalPriceAndSinglePeriodRun)
{
    // No price of its own: the global price and price pattern apply.
    hyd().globalPrice = 0.1;
    hyd().globalPricePattern = 2;
    net.network().patterns[2].factors = {2};
    net.project()->times.duration = 0;
    getallpumpsenergy(net.project());
    addenergy(net.project(), 0);
    const PumpEnergy& energy = pumpRecord().energy;
    EXPECT_DOUBLE_EQ(energy.hoursOnline, 1);
    EXPECT_DOUBLE_EQ(energy.cost, 0.2 * energy.currentPower);
}

} // namespace
