#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>

namespace EpanetNetworkValidatorParts {

// The numeric checks of enabled nodes and links, simple controls and rules,
// with the values the engine keeps once for the whole network.
void collectEntityNumericFailures(QList<HydraulicSimulationStatus>& failures, const NetworkHydraulic& network);

} // namespace EpanetNetworkValidatorParts
