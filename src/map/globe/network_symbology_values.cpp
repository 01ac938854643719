/*
 * Flattens network and simulation records into hash tables from entity UUID to one number. The
 * public functions pick the record lists that carry the wanted quantity and hand them, with a
 * small reader for it, to a shared fill loop; flow directions have their own loop because they
 * leave records out. No state is kept between calls, so a table has to be built again after its
 * network or result changes.
 */
#include "map/globe/network_symbology_values.h"

#include "model/hydraulic_base_demand_total.h"
#include "model/hydraulic_node_height.h"

#include <cmath>

namespace {

// Inserting replaces an existing entry, which is why the order of the calls matters. Values are
// not checked, so a NaN or infinity from the reader also lands in the table.
template <typename Records, typename Value>
void take(const Records& records, Value value, QHash<QUuid, double>& values)
{
    for (const auto& record : records)
        values.insert(record.uuid, value(record));
}

// The generic parameter lets one reader serve several record types, as long as each has the
// members used here.
const auto resolvedHeight = [](const auto& node) { return resolvedNodeHeightM(node); };
const auto baseDemand = [](const auto& entity) { return baseDemandTotalM3PerH(entity.demands); };
const auto diameter = [](const auto& link) { return link.diameterMm; };
const auto waterAge = [](const auto& record) { return record.waterAgeH; };

template <typename Value>
QHash<QUuid, double> pipeValues(const NetworkHydraulic& network, Value value)
{
    QHash<QUuid, double> values;
    values.reserve(network.pipes.size());
    take(network.pipes, value, values);
    return values;
}

// A pipe stores a separate roughness for each of the three formulas. The table follows the
// network's current formula, so it goes stale when the formula changes, even if no pipe does.
QHash<QUuid, double> roughnessValues(const NetworkHydraulic& network)
{
    switch (network.headlossFormula) {
    case HydraulicHeadlossFormula::HazenWilliams:
        return pipeValues(network, [](const HydraulicLinkPipe& p) { return p.roughnessHw; });
    case HydraulicHeadlossFormula::DarcyWeisbach:
        return pipeValues(network, [](const HydraulicLinkPipe& p) { return p.roughnessDwMm; });
    case HydraulicHeadlossFormula::ChezyManning:
        return pipeValues(network, [](const HydraulicLinkPipe& p) { return p.roughnessCm; });
    }
    // A formula the engine does not know has no matching roughness.
    return {};
}

// Keeps only the sign of the flow. The test is strict: 0.001 gets no entry, -0.5 gives -1, and NaN
// or infinity is skipped, so a missing key means that no direction is known.
template <typename Record>
void takeDirections(const QList<Record>& records, QHash<QUuid, qint8>& directions)
{
    for (const Record& record : records) {
        const double flow = record.flowM3PerH;
        if (std::isfinite(flow) && std::abs(flow) > 0.001)
            directions.insert(record.uuid, flow > 0.0 ? qint8(1) : qint8(-1));
    }
}

} // namespace

QHash<QUuid, double> networkNodeSymbologyValues(const NetworkHydraulic& network,
                                                VisualNode visual)
{
    QHash<QUuid, double> values;
    switch (visual) {
    case VisualNode::Elevation:
        values.reserve(network.junctions.size() + network.reservoirs.size()
                       + network.tanks.size());
        take(network.junctions, resolvedHeight, values);
        take(network.reservoirs, resolvedHeight, values);
        take(network.tanks, resolvedHeight, values);
        break;
    // Demand points get entries of their own; their demand is not added to that of a junction.
    case VisualNode::BaseDemand:
        values.reserve(network.junctions.size() + network.demandPoints.size());
        take(network.junctions, baseDemand, values);
        take(network.demandPoints, baseDemand, values);
        break;
    default:
        break;
    }
    return values;
}

QHash<QUuid, double> networkLinkSymbologyValues(const NetworkHydraulic& network,
                                                VisualLink visual)
{
    switch (visual) {
    case VisualLink::Diameter: {
        // Pumps have no diameter.
        QHash<QUuid, double> values;
        values.reserve(network.pipes.size() + network.valves.size());
        take(network.pipes, diameter, values);
        take(network.valves, diameter, values);
        return values;
    }
    // A pipe with lengthM 120 and a measured length of 118.5 gives 118.5; without a measurement it
    // gives 120.
    case VisualLink::Length:
        return pipeValues(network, [](const HydraulicLinkPipe& p) {
            return p.measuredLengthM.value_or(p.lengthM);
        });
    case VisualLink::Roughness:
        return roughnessValues(network);
    default:
        return {};
    }
}

// Demand points get no entry here, unlike in the base demand table.
QHash<QUuid, double> waterAgeNodeSymbologyValues(const WaterQualitySimulationResult& result)
{
    QHash<QUuid, double> values;
    values.reserve(result.junctions.size() + result.reservoirs.size() + result.tanks.size());
    take(result.junctions, waterAge, values);
    take(result.reservoirs, waterAge, values);
    take(result.tanks, waterAge, values);
    return values;
}

QHash<QUuid, double> waterAgeLinkSymbologyValues(const WaterQualitySimulationResult& result)
{
    QHash<QUuid, double> values;
    values.reserve(result.pipes.size() + result.pumps.size() + result.valves.size());
    take(result.pipes, waterAge, values);
    take(result.pumps, waterAge, values);
    take(result.valves, waterAge, values);
    return values;
}

QHash<QUuid, qint8> hydraulicLinkFlowDirections(const HydraulicSimulationResult& result)
{
    QHash<QUuid, qint8> directions;
    // An upper bound, since links with little or no flow are left out.
    directions.reserve(result.pipes.size() + result.pumps.size() + result.valves.size());
    takeDirections(result.pipes, directions);
    takeDirections(result.pumps, directions);
    takeDirections(result.valves, directions);
    return directions;
}
