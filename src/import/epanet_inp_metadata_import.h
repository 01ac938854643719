#pragma once

#include "import/epanet_inp_whole_texts.h"
#include "import/epanet_result_import.h"
#include "model/hydraulic_simulation_status.h"

class EpanetProject;

// Copies the comment and tag of every junction, reservoir, tank, pipe, pump
// and valve into the entity's metadata: the engine's, or the file's whole
// text where the engine kept only its start. A tag the model holds
// otherwise than the file gives it is warned, naming the entity.
HydraulicSimulationStatus importEpanetInpEntityMetadata(const EpanetProject& project,
                                                        const epanet_inp_import::InpWholeTexts& texts,
                                                        EpanetResultImport& import);
