#pragma once

#include "model/hydraulic_simulation_status.h"
#include "model/network_hydraulic.h"
#include "model/water_quality_simulation_result.h"

#include <functional>

class EpanetProject;
class EpanetQualityResultReader;
class EpanetResultBudget;
class EpanetRunProgress;

// Steps one configured water-quality analysis through the whole duration on
// hydraulics already solved in the project, reading the state at time 0 and
// after every quality step that leaves time. The results are kept within
// the run's budget as the hydraulic ones are; a progress, when given,
// follows the simulation time. Holds references only.
class EpanetQualitySolver {
public:
    EpanetQualitySolver(EpanetProject& project, const NetworkHydraulic& network,
                        const EpanetQualityResultReader& reader, EpanetResultBudget& budget,
                        EpanetRunProgress* progress = nullptr);

    // An empty cancel never cancels; it is polled until the state at the end
    // of the duration is kept. After a cancellation the timeline keeps what
    // was read and success is returned; otherwise the first failure, which
    // is also the timeline's status.
    HydraulicSimulationStatus run(WaterQualitySimulationResultTimeline& timeline,
                                  const std::function<bool()>& cancel, bool& cancelled);

private:
    EpanetProject& project_;
    const NetworkHydraulic& network_;
    const EpanetQualityResultReader& reader_;
    EpanetResultBudget& budget_;
    EpanetRunProgress* progress_;
};
