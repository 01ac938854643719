#pragma once

#include "import/epanet_inp_source_units.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"

#include <QString>

// An engine call's refusal while a network is built or configured, said as
// the input file and the program name what was refused: the section and
// keyword (or the entity and field), the value and the rule, such as
// "DAMPLIMIT -1 in [OPTIONS]: must be 0 or more", each value in the file's
// units. Empty for a call that has no such words here; the caller keeps the
// engine's then.
QString epanetRefusalInFileWords(const HydraulicSimulationDiagnostic& refusal, const NetworkHydraulic& network,
                                 const EpanetInpSourceUnits& units);

// "REQUIRED PRESSURE 31.6 psi in [OPTIONS]: must be at least 0.1 m (0.142 psi)
// above MINIMUM PRESSURE 31.5 psi": the engine's step in the pressure units it
// is given (an engine code) and in the file's.
QString epanetRequiredPressureStepText(const NetworkHydraulic& network, const EpanetInpSourceUnits& units,
                                       int stepPressureUnits);
