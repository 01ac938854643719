#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/multi_species_simulation_result.h"

#include <QList>

struct NetworkHydraulic;

// Checks the multi-species model of a network before any of it is written for
// the multi-species library. Every rule runs; the failures replace the
// contents of `failures` when it is given (also when there are none). Returns
// the first failure, or success. A network whose multi-species lists are all
// empty has no model and passes without any check.
HydraulicSimulationStatus validateEpanetMultiSpeciesModel(
    const NetworkHydraulic& network, QList<HydraulicSimulationStatus>* failures);

// Checks the output species a multi-species run asks for against the
// network's model; same collecting and return rules as above.
HydraulicSimulationStatus validateEpanetMultiSpeciesRun(const NetworkHydraulic& network,
    const MultiSpeciesRunOptions& options, QList<HydraulicSimulationStatus>* failures);
