#pragma once

#include "config/network_symbology_settings.h"
#include "model/hydraulic_simulation_result.h"

#include <QHash>
#include <QUuid>


// One value of the quantity per entity result of one time step, keyed by
// UUID, taken as it is (NaN included). Quantities that are not result
// values give an empty hash.
QHash<QUuid, double> hydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualNode quantity);
QHash<QUuid, double> hydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualLink quantity);

// The same values, entity by entity in list order, without building a
// hash: visit(uuid, value) is called once per entity, inlined.
namespace hydraulic_symbology_detail {

template <typename Record, typename Value, typename Visit>
void take(const QList<Record>& records, Value value, Visit& values)
{
    for (const Record& record : records)
        values(record.uuid, value(record));
}

// Head and pressure have the same member name on all three node kinds.
template <typename Value, typename Visit>
void takeAllNodes(const HydraulicSimulationResult& result, Value value, Visit& values)
{
    take(result.junctions, value, values);
    take(result.reservoirs, value, values);
    take(result.tanks, value, values);
}

template <typename Value, typename Visit>
void takeAllLinks(const HydraulicSimulationResult& result, Value value, Visit& values)
{
    take(result.pipes, value, values);
    take(result.pumps, value, values);
    take(result.valves, value, values);
}

} // namespace hydraulic_symbology_detail

template <typename Visit>
void visitHydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                       VisualNode quantity, Visit&& values)
{
    using namespace hydraulic_symbology_detail;
    switch (quantity) {
    case VisualNode::TotalDemand: {
        take(result.junctions, [](const auto& r) { return r.totalDemandM3PerH; }, values);
        const auto netDemand = [](const auto& r) { return r.netDemandM3PerH; };
        take(result.reservoirs, netDemand, values);
        take(result.tanks, netDemand, values);
        break;
    }
    case VisualNode::DemandDeficit:
        take(result.junctions, [](const auto& r) { return r.demandDeficitM3PerH; }, values);
        break;
    case VisualNode::EmitterFlow:
        take(result.junctions, [](const auto& r) { return r.emitterFlowM3PerH; }, values);
        break;
    case VisualNode::Leakage:
        take(result.junctions, [](const auto& r) { return r.leakageFlowM3PerH; }, values);
        break;
    case VisualNode::Head:
        takeAllNodes(result, [](const auto& r) { return r.headM; }, values);
        break;
    case VisualNode::Pressure:
        takeAllNodes(result, [](const auto& r) { return r.pressureM; }, values);
        break;
    default:
        break;
    }
}

template <typename Visit>
void visitHydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                       VisualLink quantity, Visit&& values)
{
    using namespace hydraulic_symbology_detail;
    switch (quantity) {
    case VisualLink::FlowRate:
        takeAllLinks(result, [](const auto& r) { return r.flowM3PerH; }, values);
        break;
    case VisualLink::Velocity:
        takeAllLinks(result, [](const auto& r) { return r.velocityMPerS; }, values);
        break;
    case VisualLink::HeadLoss: {
        // Pumps gain head; they have no head loss.
        const auto headLoss = [](const auto& r) { return r.headLossM; };
        take(result.pipes, headLoss, values);
        take(result.valves, headLoss, values);
        break;
    }
    case VisualLink::Leakage:
        take(result.pipes, [](const auto& r) { return r.leakageFlowM3PerH; }, values);
        break;
    default:
        break;
    }
}
