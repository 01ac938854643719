/*
 * Pins the diameter in metres that resolveNodeTankDiameter derives from each kind of tank
 * geometry. Both tests start from the same filled-in tank and change only what a case is about, so
 * the expected value shows which fields that kind reads. A geometry that gives no usable diameter
 * comes back as 0.0, not as NaN.
 */
#include "simulation/epanet_resolvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using EpanetResolvers::resolveNodeTankDiameter;

namespace {

// The inputs lead to different diameters, so reading the wrong field shows: 12 m as given, but
// about 11.28 m from the 100 m2 area.
HydraulicNodeTank tankOfGeometry(HydraulicNodeTankGeometryInputType type)
{
    HydraulicNodeTank tank;
    tank.geometryInputType = type;
    tank.diameterM = 12.0;
    tank.crossSectionAreaM2 = 100.0;
    tank.volumeAtMaximumLevelM3 = 1000.0;
    tank.waterLevelMinimumM = 1.0;
    tank.waterLevelMaximumM = 5.0;
    return tank;
}

} // namespace

TEST(EpanetResolvers, DiameterOfEachGeometry)
{
    using Type = HydraulicNodeTankGeometryInputType;
    EXPECT_EQ(resolveNodeTankDiameter(tankOfGeometry(Type::Cylindrical)), 12.0);
    // A circle of 100 m2.
    EXPECT_DOUBLE_EQ(resolveNodeTankDiameter(tankOfGeometry(Type::UniformArea)),
                     std::sqrt(400.0 / M_PI));
    // The curve kind yields 0.0 although diameterM, the area and the volume are all filled in:
    // none of them may serve as a fallback.
    HydraulicNodeTank curveTank = tankOfGeometry(Type::VolumeCurve);
    EXPECT_EQ(resolveNodeTankDiameter(curveTank), 0.0);
    EXPECT_EQ(resolveNodeTankDiameter(tankOfGeometry(Type(9))), 0.0);
}

TEST(EpanetResolvers, MaximumVolumeDiameter)
{
    struct Case {
        double minimumVolume;
        double maximumVolume;
        double minimumLevel;
        double maximumLevel;
        double expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // Without dead volume the whole height counts: 1000 m3 over 5 m is
        // 200 m2, a circle of 15.957691216057308 m.
        {0.0, 1000.0, 1.0, 5.0, 15.957691216057308},
        {0.0, 1000.0, 0.0, 0.0, 0.0},
        // With dead volume only the spans between the limits count: 800 m3
        // over 4 m.
        {200.0, 1000.0, 1.0, 5.0, std::sqrt(200.0 * 4.0 / M_PI)},
        {200.0, 200.0, 1.0, 5.0, 0.0},
        {200.0, 1000.0, 5.0, 5.0, 0.0},
        {-1.0, 1000.0, 1.0, 5.0, 0.0},
        {nan, 1000.0, 1.0, 5.0, 0.0},
    };
    for (const Case& c : cases) {
        HydraulicNodeTank tank = tankOfGeometry(HydraulicNodeTankGeometryInputType::MaximumVolume);
        tank.minimumVolumeM3 = c.minimumVolume;
        tank.volumeAtMaximumLevelM3 = c.maximumVolume;
        tank.waterLevelMinimumM = c.minimumLevel;
        tank.waterLevelMaximumM = c.maximumLevel;
        // NaN never compares equal, so the last row needs a real zero. The -1 row shows that a
        // negative dead volume is not treated as none, which would give 15.96 m.
        EXPECT_DOUBLE_EQ(resolveNodeTankDiameter(tank), c.expected)
            << c.minimumVolume << " " << c.maximumVolume << " " << c.minimumLevel << " "
            << c.maximumLevel;
    }
}
