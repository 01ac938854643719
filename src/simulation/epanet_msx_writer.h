#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/multi_species_simulation_result.h"

#include <QString>

struct NetworkHydraulic;

// The multi-species input text of a network's model, after both validators
// passed. text is cleared on entry and filled only on success; options only
// take part in validation, every species of the model is written.
HydraulicSimulationStatus retrieveEpanetMsxText(
    const NetworkHydraulic& network, const MultiSpeciesRunOptions& options, QString& text);
