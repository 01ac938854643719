#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QList>

#include <functional>

namespace EpanetNetworkValidatorParts {

// The numeric checks of enabled nodes and links, simple controls and rules,
// with the values the engine keeps once for the whole network.
// A stop request, polled before each of them, ends the checks early.
void collectEntityNumericFailures(QList<HydraulicSimulationStatus>& failures, const NetworkHydraulic& network,
                                  const std::function<bool()>& stopRequest);

} // namespace EpanetNetworkValidatorParts
