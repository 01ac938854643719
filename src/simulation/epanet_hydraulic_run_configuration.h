#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/epanet_network_builder.h"
#include "simulation/epanet_project.h"

// Gives the built engine project the network's headloss formula and every
// pipe the roughness of that formula. Every failure becomes an error
// diagnostic on the project; the first one is returned. A bad formula or a
// refused formula writes no pipe; a pipe that fails does not stop the others.
HydraulicSimulationStatus configureEpanetHydraulicRun(EpanetProject& project, const NetworkHydraulic& network,
                                                      const EpanetIndexRegistry& indices);
