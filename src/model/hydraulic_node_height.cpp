/*
 * Gives the height of a junction, reservoir or tank by mapping each record's own field names onto
 * one helper, so the choice between direct and terrain-based input is made in one place.
 */
#include "hydraulic_node_height.h"

namespace {

double resolved(HydraulicNodeElevationInputType type, double direct, double terrain, double offset)
{
    // Terrain at 120 m with an offset of -1.5 m gives 118.5 m, whatever the direct value holds.
    return type == HydraulicNodeElevationInputType::TerrainElevationPlusOffset ? terrain + offset
                                                                               : direct;
}

} // namespace

double resolvedNodeHeightM(const HydraulicNodeJunction& junction)
{
    return resolved(junction.elevationInputType, junction.elevationM, junction.terrainElevationM,
                    junction.elevationOffsetM);
}

double resolvedNodeHeightM(const HydraulicNodeReservoir& reservoir)
{
    return resolved(reservoir.headInputType, reservoir.headM, reservoir.terrainElevationM,
                    reservoir.headOffsetM);
}

double resolvedNodeHeightM(const HydraulicNodeTank& tank)
{
    return resolved(tank.elevationInputType, tank.bottomElevationM, tank.terrainElevationM,
                    tank.bottomOffsetM);
}
