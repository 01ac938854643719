#include "hydraulic_symbology_values.h"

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
