#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"

#include <QList>

#include <functional>

// Checks a network before any of it reaches the engine. Every check runs;
// when `failures` is given its list is replaced by all failures in the order
// the user sees them. Returns the first failure, or success. A stop request,
// polled between the kinds of check and between entities, ends the checks
// early with what was found so far.
HydraulicSimulationStatus validateEpanetNetwork(const NetworkHydraulic& network,
                                                QList<HydraulicSimulationStatus>* failures,
                                                const std::function<bool()>& stopRequest = {});

// Checks the options of one water-quality analysis against the network, in
// the same collect-all manner.
HydraulicSimulationStatus validateEpanetQualityRun(const NetworkHydraulic& network,
                                                   const WaterQualitySolverOptions& options,
                                                   QList<HydraulicSimulationStatus>* failures);
