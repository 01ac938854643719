#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <functional>

// Moves the demand categories of enabled demand points onto junctions (the
// attached one, or the ends of the attached pipe) and removes the demand
// points. Categories that several demand points bring to one junction with
// the same name and pattern are merged. Stops at the first failure; target
// then holds what was appended so far. A stop request, polled before each
// demand point, ends the projection early with success and target as far as
// it got.
HydraulicSimulationStatus buildHydraulicNodeDemandProjection(const NetworkHydraulic& source,
                                                             NetworkHydraulic& target,
                                                             const std::function<bool()>& stopRequest = {});
