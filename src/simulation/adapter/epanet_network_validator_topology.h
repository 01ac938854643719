#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>

namespace EpanetNetworkValidatorParts {

// One failure per pair of enabled regulating valves between enabled
// junctions that the engine would refuse as an illegal valve connection.
QList<HydraulicSimulationStatus> validateTopology(const NetworkHydraulic& network);

} // namespace EpanetNetworkValidatorParts
