#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"

#include <QList>

// Checks a network before any of it reaches the engine. Every check runs;
// when `failures` is given its list is replaced by all failures in the order
// the user sees them. Returns the first failure, or success.
HydraulicSimulationStatus validateEpanetNetwork(const NetworkHydraulic& network,
                                                QList<HydraulicSimulationStatus>* failures);

// Checks the options of one water-quality analysis against the network, in
// the same collect-all manner.
HydraulicSimulationStatus validateEpanetQualityRun(const NetworkHydraulic& network,
                                                   const WaterQualitySolverOptions& options,
                                                   QList<HydraulicSimulationStatus>* failures);
