#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/network_hydraulic.h"
#include "simulation/epanet_prepared_project.h"
#include "simulation/epanet_result_budget.h"

#include <filesystem>
#include <functional>
#include <string>

// Hydraulic runs of model networks written as input text, for tests of the
// run configuration, the result reader and the solver loop.
namespace hydraulic_run_fixture {

// The network the input-file importer makes of a file; throws when the import
// fails.
NetworkHydraulic importNetwork(const std::filesystem::path& file);

// The same for an input text.
NetworkHydraulic networkFromInp(const std::string& text);

// A prepared project with the hydraulic run configured; throws when either
// step fails.
struct HydraulicRun {
    explicit HydraulicRun(const NetworkHydraulic& network);

    HydraulicSimulationStatus solve(const std::function<bool()>& cancel = {});
    const HydraulicSimulationResult& at(qint64 timeS) const;

    EpanetPreparedProject prepared;
    EpanetResultBudget budget;
    HydraulicSimulationResultTimeline timeline;
    bool cancelled = false;
};

} // namespace hydraulic_run_fixture
