#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_result_budget.h"
#include "simulation/epanet_result_reader.h"
#include "simulation/epanet_run_progress.h"

#include <functional>

// Runs the extended-period hydraulics of a built and configured engine
// project, appending one result per hydraulic time at which the engine stops,
// and writes the energy and flow-balance summaries into the last result.
// The results are kept within the run's budget; past it only those at
// reporting times and the last one stay, and a run whose reporting times
// alone pass it halts. A progress, when given, follows the simulation time.
// Owns nothing; the references must outlive run().
class EpanetHydraulicSolver {
public:
    EpanetHydraulicSolver(EpanetProject& project, const NetworkHydraulic& network, const EpanetResultReader& reader,
                          EpanetResultBudget& budget, EpanetRunProgress* progress = nullptr);

    // cancel (may be empty) is polled between engine calls until the result
    // at the end of the duration is kept; cancelled tells whether it stopped
    // the run, which alone is no failure. Failures become diagnostics on the
    // project; the first one is returned.
    HydraulicSimulationStatus run(HydraulicSimulationResultTimeline& timeline, const std::function<bool()>& cancel,
                                  bool& cancelled);

private:
    EpanetProject& project_;
    const NetworkHydraulic& network_;
    const EpanetResultReader& reader_;
    EpanetResultBudget& budget_;
    EpanetRunProgress* progress_;
};
