#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QString>

class EpanetProject;

// The input-file text of a built engine project through the engine's own
// writer, rewritten where the writer loses what the prepared network holds.
// text is empty after a failure before the writer's output was read.
HydraulicSimulationStatus retrieveEpanetInpText(EpanetProject& project,
                                                const NetworkHydraulic& network, QString& text);
