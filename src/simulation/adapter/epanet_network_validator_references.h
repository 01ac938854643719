#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>

namespace EpanetNetworkValidatorParts {

// Every reference of an enabled node or link, of the network options, of map
// labels, simple controls and rules that is unset, names nothing of the
// expected kind, or names a disabled node or link.
QList<HydraulicSimulationStatus> validateReferences(const NetworkHydraulic& network);

} // namespace EpanetNetworkValidatorParts
