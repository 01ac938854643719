/*
 * Checks the minimum and maximum that are computed over a whole network for each symbology
 * quantity. Every test but the empty one fills the lists of a NetworkHydraulic by hand, runs
 * computeSymbologyMinMaxValues on it and compares single ranges through expectRange. A quantity
 * without any usable value keeps the range 0 to 0.
 */
#include "model/hydraulic_symbology_min_max_values.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Quantity = SymbologyQuantity;

HydraulicDemand demand(double baseDemandM3PerH)
{
    HydraulicDemand result;
    result.baseDemandM3PerH = baseDemandM3PerH;
    return result;
}

HydraulicNodeJunction junction(double elevationM, QList<HydraulicDemand> demands = {})
{
    HydraulicNodeJunction result;
    result.uuid = QUuid::createUuid();
    result.elevationM = elevationM;
    result.demands = demands;
    return result;
}

// The quantity is printed with a failure because the reported position lies in this helper and
// would not tell which range was wrong.
void expectRange(const HydraulicSymbologyMinMaxValues& values, Quantity quantity,
                 double minimum, double maximum)
{
    EXPECT_EQ(values[quantity].minimum, minimum) << static_cast<int>(quantity);
    EXPECT_EQ(values[quantity].maximum, maximum) << static_cast<int>(quantity);
}

} // namespace

TEST(SymbologyMinMaxValues, EmptyNetworkLeavesEveryValueZero)
{
    const HydraulicSymbologyMinMaxValues values = computeSymbologyMinMaxValues(NetworkHydraulic());
    for (std::size_t i = 0; i < symbologyQuantityCount; ++i)
        expectRange(values, static_cast<Quantity>(i), 0.0, 0.0);
}

TEST(SymbologyMinMaxValues, OneJunctionGivesItsHeightToNodeAndHeatmap)
{
    NetworkHydraulic network;
    network.junctions = {junction(12.5)};

    const HydraulicSymbologyMinMaxValues values = computeSymbologyMinMaxValues(network);

    expectRange(values, Quantity::NodeElevationM, 12.5, 12.5);
    expectRange(values, Quantity::HeatmapElevationM, 12.5, 12.5);
    // The junction has no demands, yet it still counts, with a total of zero.
    expectRange(values, Quantity::NodeBaseDemandM3PerH, 0.0, 0.0);
}

TEST(SymbologyMinMaxValues, HeightsAreResolvedAndNonFiniteOnesSkipped)
{
    NetworkHydraulic network;
    // The 500.0 must not show up in the range: with this input type the height is terrain plus
    // offset, 100 - 2 = 98, which becomes the minimum.
    HydraulicNodeJunction onTerrain = junction(500.0);
    onTerrain.elevationInputType = HydraulicNodeElevationInputType::TerrainElevationPlusOffset;
    onTerrain.terrainElevationM = 100.0;
    onTerrain.elevationOffsetM = -2.0;
    HydraulicNodeReservoir reservoir;
    reservoir.headM = 140.0;
    HydraulicNodeTank tank;
    tank.bottomElevationM = 120.0;
    // An infinite height would take over the maximum, so it has to be skipped just like NaN; the
    // reservoir's head of 140 stays the highest value.
    network.junctions = {onTerrain, junction(std::numeric_limits<double>::quiet_NaN()),
                         junction(std::numeric_limits<double>::infinity())};
    network.reservoirs = {reservoir};
    network.tanks = {tank};

    expectRange(computeSymbologyMinMaxValues(network), Quantity::NodeElevationM, 98.0, 140.0);
}

TEST(SymbologyMinMaxValues, OnlyNaNHeightLeavesTheRangeZero)
{
    NetworkHydraulic network;
    // With no finite height at all, the range must fall back to zero and not expose the starting
    // values of a search.
    network.junctions = {junction(std::numeric_limits<double>::quiet_NaN())};

    expectRange(computeSymbologyMinMaxValues(network), Quantity::NodeElevationM, 0.0, 0.0);
}

TEST(SymbologyMinMaxValues, BaseDemandTotalsOfJunctionsAndDemandPoints)
{
    NetworkHydraulic network;
    // Demands are summed per entity before they are compared: the junction has 3 + 4 = 7 and the
    // demand point 10. Single demands would give a minimum of 3.
    network.junctions = {junction(0.0, {demand(3.0), demand(4.0)})};
    HydraulicDemandPoint point;
    point.demands = {demand(10.0)};
    network.demandPoints = {point};

    expectRange(computeSymbologyMinMaxValues(network), Quantity::NodeBaseDemandM3PerH, 7.0, 10.0);
}

TEST(SymbologyMinMaxValues, EntitiesWithoutDemandsCountAsZero)
{
    NetworkHydraulic network;
    // The junction without demands sets the minimum to 0; skipping it would give 5 to 5.
    network.junctions = {junction(0.0), junction(0.0, {demand(5.0)})};

    expectRange(computeSymbologyMinMaxValues(network), Quantity::NodeBaseDemandM3PerH, 0.0, 5.0);
}

TEST(SymbologyMinMaxValues, LinkRangesFromPipesAndValveDiameters)
{
    NetworkHydraulic network;
    HydraulicLinkPipe measured;
    measured.lengthM = 240.0;
    // A measured length takes precedence over the computed one, so this pipe counts with 250 and
    // not 240.
    measured.measuredLengthM = 250.0;
    measured.diameterMm = 150.0;
    measured.roughnessHw = 100.0;
    measured.roughnessDwMm = 0.5;
    measured.roughnessCm = 0.011;
    // Has no measured length, so its 80 is used. Its untouched defaults supply the other ends of
    // the ranges: diameter 100, and roughness 130, 0.1 and 0.013.
    HydraulicLinkPipe computed;
    computed.lengthM = 80.0;
    HydraulicLinkValve valve;
    valve.diameterMm = 400.0;
    // The pump and the valve must not pull the minimum length down to zero; the valve adds just
    // its diameter, which is the maximum of 400.
    HydraulicLinkPump pump;
    network.pipes = {measured, computed};
    network.valves = {valve};
    network.pumps = {pump};

    const HydraulicSymbologyMinMaxValues values = computeSymbologyMinMaxValues(network);

    expectRange(values, Quantity::LinkLengthM, 80.0, 250.0);
    expectRange(values, Quantity::LinkDiameterMm, 100.0, 400.0);
    expectRange(values, Quantity::LinkRoughnessHw, 100.0, 130.0);
    expectRange(values, Quantity::LinkRoughnessDwMm, 0.1, 0.5);
    expectRange(values, Quantity::LinkRoughnessCm, 0.011, 0.013);
}
