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
