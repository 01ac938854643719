/*
 * Works out the one diameter the engine takes for a tank from whichever geometry input the tank
 * uses.
 */
#include "simulation/epanet_resolvers.h"

#include <cmath>

namespace EpanetResolvers {

namespace {

constexpr double pi = 3.141592653589793;

double maximumVolumeDiameter(const HydraulicNodeTank& tank)
{
    double volumeSpan = 0.0;
    double levelSpan = 0.0;
    if (tank.minimumVolumeM3 > 0.0) {
        volumeSpan = tank.volumeAtMaximumLevelM3 - tank.minimumVolumeM3;
        levelSpan = tank.waterLevelMaximumM - tank.waterLevelMinimumM;
    } else if (tank.minimumVolumeM3 == 0.0) {
        // Without a dead volume the whole height from the bottom holds water.
        volumeSpan = tank.volumeAtMaximumLevelM3;
        // With no dead volume, 100 m³ at a maximum level of 5 m gives a mean area of 20 m²,
        // whatever the minimum level is.
        levelSpan = tank.waterLevelMaximumM;
    } else {
        return 0.0;
    }
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // spans.
    if (!(volumeSpan > 0.0) || !(levelSpan > 0.0))
        return 0.0;
    // The diameter of a cylinder with the mean area: 20 m² gives about 5.05 m.
    return std::sqrt(volumeSpan / levelSpan * 4.0 / pi);
}

} // namespace

double resolveNodeTankDiameter(const HydraulicNodeTank& tank)
{
    switch (tank.geometryInputType) {
    case HydraulicNodeTankGeometryInputType::Cylindrical:
        return tank.diameterM;
    case HydraulicNodeTankGeometryInputType::UniformArea:
        return std::sqrt(4.0 * tank.crossSectionAreaM2 / pi);
    case HydraulicNodeTankGeometryInputType::MaximumVolume:
        return maximumVolumeDiameter(tank);
    case HydraulicNodeTankGeometryInputType::VolumeCurve:
        break;
    }
    return 0.0;
}

} // namespace EpanetResolvers
