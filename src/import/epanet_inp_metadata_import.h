#pragma once

#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"

class EpanetProject;

// Copies the engine's comment and tag of every junction, reservoir, tank,
// pipe, pump and valve into the entity's metadata. Reads the engine only.
HydraulicSimulationStatus importEpanetInpEntityMetadata(const EpanetProject& project,
                                                        EpanetResultImport& import);
