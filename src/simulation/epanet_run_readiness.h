#pragma once

#include "import/epanet_inp_source_units.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"

#include <QList>

class EpanetPreparedProject;

// What a run and an export both do before the engine computes or writes:
// prepare and build the network, then configure the hydraulic run, one
// water-quality analysis and the report. The first failure.
HydraulicSimulationStatus prepareConfiguredProject(EpanetPreparedProject& prepared, const NetworkHydraulic& network,
                                                   const WaterQualitySolverOptions& quality);

// What a run or an export of a network just opened would refuse, as
// warnings the user reads when the file opens: every text an export cannot
// write, every validation failure (entity, field, rule), else the first failure of the build, of the
// configuration of each analysis or of the opening of the hydraulic solver,
// with the engine's report lines that name the faulty elements. Values are
// said in the units of the file the network was read from; the model's own
// (m3/h and metres) by default. Entities refused for one reason share one
// warning. Memory that runs short, the engine's too, throws std::bad_alloc.
QList<HydraulicSimulationDiagnostic> runReadinessWarnings(const NetworkHydraulic& network,
                                                          const QList<WaterQualitySolverOptions>& analyses,
                                                          const EpanetInpSourceUnits& units = {});
