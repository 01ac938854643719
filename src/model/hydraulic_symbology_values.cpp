#include "hydraulic_symbology_values.h"

namespace {

using Visit = SymbologyValueVisit;

template <typename Record, typename Value>
void take(const QList<Record>& records, Value value, const Visit& values)
{
    for (const Record& record : records)
        values(record.uuid, value(record));
}

// Head and pressure have the same member name on all three node kinds.
template <typename Value>
void takeAllNodes(const HydraulicSimulationResult& result, Value value,
                  const Visit& values)
{
    take(result.junctions, value, values);
    take(result.reservoirs, value, values);
    take(result.tanks, value, values);
}

template <typename Value>
void takeAllLinks(const HydraulicSimulationResult& result, Value value,
                  const Visit& values)
{
    take(result.pipes, value, values);
    take(result.pumps, value, values);
    take(result.valves, value, values);
}

} // namespace

void visitHydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                       VisualNode quantity, const SymbologyValueVisit& values)
{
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

void visitHydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                       VisualLink quantity, const SymbologyValueVisit& values)
{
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

QHash<QUuid, double> hydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualNode quantity)
{
    QHash<QUuid, double> values;
    values.reserve(result.junctions.size() + result.reservoirs.size() + result.tanks.size());
    visitHydraulicNodeSymbologyValues(result, quantity, [&values](const QUuid& uuid, double value) {
        values.insert(uuid, value);
    });
    return values;
}

QHash<QUuid, double> hydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualLink quantity)
{
    QHash<QUuid, double> values;
    values.reserve(result.pipes.size() + result.pumps.size() + result.valves.size());
    visitHydraulicLinkSymbologyValues(result, quantity, [&values](const QUuid& uuid, double value) {
        values.insert(uuid, value);
    });
    return values;
}
