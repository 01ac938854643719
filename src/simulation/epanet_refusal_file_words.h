#pragma once

#include "import/epanet_inp_source_units.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/adapter/epanet_option_words.h"

#include <QString>

// An engine call's refusal while a network is built or configured, said as
// the input file and the program name what was refused: the section and
// keyword (or the entity and field), the value and the rule, such as
// "DAMPLIMIT -1 in [OPTIONS]: must be 0 or more", each value in the file's
// units. Empty for a call that has no such words here; the caller keeps the
// engine's then.
QString epanetRefusalInFileWords(const HydraulicSimulationDiagnostic& refusal, const NetworkHydraulic& network,
                                 const EpanetInpSourceUnits& units);

// An option as the input file names it, with the value the engine is given:
// "DAMPLIMIT -1 in [OPTIONS]", in the file's units.
QString epanetOptionInFileWords(const EpanetOptionWords& words, const NetworkHydraulic& network,
                                const EpanetInpSourceUnits& units);
