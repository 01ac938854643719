/*
 * Reads small networks from INP text, runs validateproject on them and checks its return code, the
 * report lines and the data it derives inside the project. Too few nodes, or no tank or reservoir,
 * come back as a code of their own; faults in single pumps, tanks, curves and patterns give 110
 * and name the item in the report.
 */
#include "read_network.h"

#include "engine/validate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zarvo::engine;

namespace {

// Pump records hold flows in cubic feet per second; this turns them back into the GPM of the curve
// text.
constexpr double gpm = 448.8311688311688;

std::unique_ptr<ReadNetwork> pumpNetwork(const std::string& curve, const std::string& units = "GPM")
{
    return readNetworkText("[OPTIONS]\nUNITS " + units + "\n[JUNCTIONS]\nJ1 0\n[RESERVOIRS]\nR1 0\n"
                           "[PUMPS]\nPU1 R1 J1 HEAD C1\n[CURVES]\n" + curve);
}

int validate(ReadNetwork& read)
{
    // Clearing first leaves only this run's messages, which matters where one project is validated
    // twice.
    read.reportLines.clear();
    return validateproject(read.project.get());
}

} // namespace

TEST(PumpCurves, OnePointCurveIsAPowerFunctionThroughShutoffAndTwiceTheFlow)
{
    const auto read = pumpNetwork("C1 100 50\n");
    ASSERT_EQ(validate(*read), 0);
    const PumpRecord& pump = (*read)->network.pumps[1];
    EXPECT_EQ(pump.pumpType, PumpType::PowerFunction);
    // The shutoff head is 1.33334 * 50 = 66.667, stored negated; an exact 4/3 would miss the
    // tolerance. It also puts n just below 2.
    EXPECT_NEAR(pump.h0, -66.667, 1e-9);
    EXPECT_NEAR(pump.n, std::log(66.667 / 16.667) / std::log(2.0), 1e-12);
    EXPECT_NEAR(pump.n, 2.0, 1e-4);
    EXPECT_NEAR(pump.qMax * gpm, 200.0, 1e-9);
    EXPECT_NEAR(pump.q0 * gpm, 100.0, 1e-9);
    // The fitted curve passes through the design point: h = -h0 - r q^n.
    const double q = 100.0 / gpm;
    EXPECT_NEAR(-pump.h0 - pump.r * std::pow(q, pump.n), 50.0, 1e-9);
}

TEST(PumpCurves, ThreePointsFromZeroFlowFitAPowerFunction)
{
    const auto read = pumpNetwork("C1 0 100\nC1 50 80\nC1 100 40\n");
    ASSERT_EQ(validate(*read), 0);
    const PumpRecord& pump = (*read)->network.pumps[1];
    EXPECT_EQ(pump.pumpType, PumpType::PowerFunction);
    // The heads fall by 20 and 60 from shutoff while the flow doubles, so 2^n = 60 / 20 = 3.
    EXPECT_NEAR(pump.n, std::log(3.0) / std::log(2.0), 1e-12);
    EXPECT_DOUBLE_EQ(pump.hMax, 100.0);
    for (double flow : {50.0, 100.0}) {
        const double head = -pump.h0 - pump.r * std::pow(flow / gpm, pump.n);
        EXPECT_NEAR(head, flow == 50.0 ? 80.0 : 40.0, 1e-9);
    }
}

TEST(PumpCurves, OtherCurvesAreCustomOrRefused)
{
    const auto custom = pumpNetwork("C1 10 100\nC1 50 80\nC1 100 40\n");
    ASSERT_EQ(validate(*custom), 0);
    const PumpRecord& pump = (*custom)->network.pumps[1];
    EXPECT_EQ(pump.pumpType, PumpType::CustomCurve);
    // q0 is the middle of the curve's flow range, (10 + 100) / 2 = 55, not its middle point at 50.
    EXPECT_NEAR(pump.q0 * gpm, 55.0, 1e-9);
    EXPECT_NEAR(pump.qMax * gpm, 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(pump.hMax, 100.0);

    const auto rising = pumpNetwork("C1 10 100\nC1 50 120\n");
    EXPECT_EQ(validate(*rising), 110);
    EXPECT_TRUE(rising->reported("Error 227: invalid head curve for pump PU1"));
    EXPECT_EQ((*rising)->network.pumps[1].pumpType, PumpType::NoCurve);
}

TEST(PumpCurves, ConstantPowerPumpInSiUnits)
{
    const auto read = readNetworkText("[OPTIONS]\nUNITS LPS\n[JUNCTIONS]\nJ1 0\n[RESERVOIRS]\n"
                                      "R1 0\n[PUMPS]\nPU1 R1 J1 POWER 10\nPU2 J1 R1\n");
    EXPECT_EQ(validate(*read), 110);
    // 10 kW / 0.7457 is 13.41 horsepower, and r is still computed although PU2 fails the same run.
    EXPECT_NEAR((*read)->network.pumps[1].r, -8.814 * 10 / 0.7457, 1e-12);
    EXPECT_TRUE(read->reported("Error 226: no head curve or power rating for pump PU2"));
}

TEST(Validation, NodeCountsAndTankLevels)
{
    EXPECT_EQ(validate(*readNetworkText("[JUNCTIONS]\nJ1 0\n")), 223);
    EXPECT_EQ(validate(*readNetworkText("[JUNCTIONS]\nJ1 0\nJ2 0\n")), 224);
    EXPECT_EQ(validate(*readNetworkText("[JUNCTIONS]\nJ1 0\n[RESERVOIRS]\nR1 5\n")), 0);

    // The initial level 10 lies above the maximum level 8.
    const auto overfull = readNetworkText("[JUNCTIONS]\nJ1 0\n[TANKS]\nT1 0 10 0 8 5\n");
    EXPECT_EQ(validate(*overfull), 110);
    EXPECT_TRUE(overfull->reported("Error 225: invalid lower/upper levels for tank node T1"));
}

TEST(Validation, TankLevelsMustLieOnTheVolumeCurve)
{
    const std::string curve = "[CURVES]\nV1 0 0\nV1 10 100\n";
    const auto within = readNetworkText("[JUNCTIONS]\nJ1 0\n[TANKS]\nT1 0 5 0 10.0000005 5 0 V1\n"
                                        + curve);
    // The maximum level passes the curve's end by 5e-7, which is within tolerance; 0.1 is not.
    EXPECT_EQ(validate(*within), 0);
    const auto beyond = readNetworkText("[JUNCTIONS]\nJ1 0\n[TANKS]\nT1 0 5 0 10.1 5 0 V1\n" + curve);
    EXPECT_EQ(validate(*beyond), 110);
    EXPECT_TRUE(beyond->reported("Error 225"));
    // Volumes come from the curve: 10 per unit of level.
    EXPECT_NEAR((*within)->network.tanks[1].initialVolume, 50.0, 1e-9);
}

TEST(Validation, CurvesAndPatternsWithoutData)
{
    const auto read = readNetworkText("[JUNCTIONS]\nJ1 0\n[RESERVOIRS]\nR1 5\n[CURVES]\nC1 1 2\n"
                                      "C1 1 3\nC2 1 1\n[PATTERNS]\nPA 1\n");
    EXPECT_EQ(validate(*read), 110);
    EXPECT_TRUE(read->reported("Error 230: nonincreasing x-values for curve C1"));
    NetworkData& network = (*read)->network;
    // Records count from 1, so curves[2] is C2; its data is emptied by hand to reach the check.
    network.curves[2].x.clear();
    network.curves[2].y.clear();
    network.patterns[1].factors.clear();
    EXPECT_EQ(validate(*read), 110);
    EXPECT_TRUE(read->reported("Error 231: no data provided for curve C2"));
    EXPECT_TRUE(read->reported("Error 232: no data provided for pattern PA"));
}
