/*
 * Reduces a network's own data to one stored minimum and maximum per symbology quantity. Records
 * are fed into accumulating ranges, one per quantity, and each finished range is converted and
 * written to its entry in the result. Entries that no step writes keep the zeros they were
 * constructed with.
 */
#include "hydraulic_symbology_min_max_values.h"

#include "model/hydraulic_base_demand_total.h"
#include "model/hydraulic_node_height.h"
#include "model/symbology_value_range.h"

namespace {

using Quantity = SymbologyQuantity;

SymbologyMinMax toMinMax(const SymbologyValueRange& range)
{
    return SymbologyMinMax {range.minimum, range.maximum};
}

template <typename Node>
void includeHeights(const RecordList<Node>& nodes, SymbologyValueRange& range)
{
    for (const Node& node : nodes)
        range.include(resolvedNodeHeightM(node));
}

template <typename Entity>
void includeBaseDemands(const RecordList<Entity>& entities, SymbologyValueRange& range)
{
    for (const Entity& entity : entities)
        range.include(baseDemandTotalM3PerH(entity.demands));
}

void storeNodeRanges(const NetworkHydraulic& network, HydraulicSymbologyMinMaxValues& values)
{
    // One range runs across all three node lists, so a junction at 12 m and a tank at 80 m give 12
    // to 80.
    SymbologyValueRange heights;
    includeHeights(network.junctions, heights);
    includeHeights(network.reservoirs, heights);
    includeHeights(network.tanks, heights);
    values[Quantity::NodeElevationM] = toMinMax(heights);

    // Reservoirs and tanks take no part in the demand range.
    SymbologyValueRange demands;
    includeBaseDemands(network.junctions, demands);
    includeBaseDemands(network.demandPoints, demands);
    values[Quantity::NodeBaseDemandM3PerH] = toMinMax(demands);
}

void storeLinkRanges(const NetworkHydraulic& network, HydraulicSymbologyMinMaxValues& values)
{
    SymbologyValueRange diameter, length, hazenWilliams, darcyWeisbach, chezyManning;
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        diameter.include(pipe.diameterMm);
        // A measured length takes precedence: with lengthM 100 and a measured 120, only 120 enters
        // the range.
        length.include(pipe.measuredLengthM.value_or(pipe.lengthM));
        hazenWilliams.include(pipe.roughnessHw);
        darcyWeisbach.include(pipe.roughnessDwMm);
        chezyManning.include(pipe.roughnessCm);
    }
    // Valves widen the range the pipes began, so it can be stored only after this loop: pipes up
    // to 300 mm and a 500 mm valve give a maximum of 500.
    for (const HydraulicLinkValve& valve : network.valves)
        diameter.include(valve.diameterMm);
    values[Quantity::LinkDiameterMm] = toMinMax(diameter);
    values[Quantity::LinkLengthM] = toMinMax(length);
    values[Quantity::LinkRoughnessHw] = toMinMax(hazenWilliams);
    values[Quantity::LinkRoughnessDwMm] = toMinMax(darcyWeisbach);
    values[Quantity::LinkRoughnessCm] = toMinMax(chezyManning);
}

} // namespace

HydraulicSymbologyMinMaxValues computeSymbologyMinMaxValues(const NetworkHydraulic& network)
{
    HydraulicSymbologyMinMaxValues values;
    // Has to come before the heat map copy below, which reads the elevation entry written here.
    storeNodeRanges(network, values);
    storeLinkRanges(network, values);
    // The other heat-map quantities mirror node quantities that the network
    // alone leaves at 0.
    values[Quantity::HeatmapElevationM] = values[Quantity::NodeElevationM];
    return values;
}
