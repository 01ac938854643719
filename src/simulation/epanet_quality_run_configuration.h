#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_solver_options.h"
#include "simulation/epanet_network_builder.h"

class EpanetProject;

// Writes one water-quality analysis into a built engine project: analysis
// type, quality options, initial qualities, sources, tank mixing and the
// reaction coefficients of pipes and tanks. The reactions are written even
// when the analysis settings fail. Every failure becomes an error diagnostic
// on the project; the earliest is returned.
HydraulicSimulationStatus configureEpanetQualityRun(EpanetProject& project,
                                                    const NetworkHydraulic& network,
                                                    const EpanetIndexRegistry& indices,
                                                    const WaterQualitySolverOptions& options);

// The wall coefficient of a pipe that has none of its own: the network's
// global one, or, with a roughness correlation factor other than 0, the
// factor correlated with the pipe's roughness under the network's formula.
double epanetDefaultPipeWallCoefficient(const NetworkHydraulic& network,
                                        const HydraulicLinkPipe& pipe);
