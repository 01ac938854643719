#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"

#include <QList>

// Texts an input file would give back as something else or refuse: a title
// line read as a section, a chemical name read as another analysis, a demand
// multiplier or a CHECKFREQ of 0, which a run takes and the file's reader
// does not. An import warns about each, so the user learns it when the
// network opens rather than when it is exported.
QList<HydraulicSimulationStatus> epanetInpTextRefusals(const NetworkHydraulic& network,
                                                       const QList<WaterQualitySolverOptions>& analyses);

// The export's refusal of them, in the same words: the first, and every
// other one as a line of its details, so that one try names them all;
// success when there is none.
HydraulicSimulationStatus epanetInpTextRefusal(const NetworkHydraulic& network,
                                               const QList<WaterQualitySolverOptions>& analyses);
