#pragma once

#include "config/network_symbology_settings.h"
#include "model/hydraulic_simulation_result.h"

#include <QHash>
#include <QUuid>

#include <functional>

// One value of the quantity per entity result of one time step, keyed by
// UUID, taken as it is (NaN included). Quantities that are not result
// values give an empty hash.
QHash<QUuid, double> hydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualNode quantity);
QHash<QUuid, double> hydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                                  VisualLink quantity);

// The same values, entity by entity in list order, without building a hash.
using SymbologyValueVisit = std::function<void(const QUuid&, double)>;
void visitHydraulicNodeSymbologyValues(const HydraulicSimulationResult& result,
                                       VisualNode quantity, const SymbologyValueVisit& visit);
void visitHydraulicLinkSymbologyValues(const HydraulicSimulationResult& result,
                                       VisualLink quantity, const SymbologyValueVisit& visit);
