#pragma once

#include "model/hydraulic_simulation_result.h"
#include "model/network_hydraulic.h"

// A run of `steps` hourly results in which every junction gets a pressure and
// a head that differ between even and odd steps. The steps share the two
// records' lists, as the results of a long run of a large network would
// otherwise not fit in memory.
inline HydraulicSimulationResultTimeline alternatingTimeline(const NetworkHydraulic& network, int steps)
{
    HydraulicSimulationResultTimeline timeline;
    timeline.validity = 0;
    for (int step = 0; step < steps; ++step) {
        if (step >= 2) {
            HydraulicSimulationResult result = timeline.results.at(step % 2);
            result.timeS = step * 3600;
            timeline.results.append(result);
            continue;
        }
        HydraulicSimulationResult result;
        result.timeS = step * 3600;
        result.junctions.reserve(network.junctions.size());
        for (qsizetype i = 0; i < network.junctions.size(); ++i) {
            HydraulicSimulationResultNodeJunction value;
            value.uuid = network.junctions.at(i).uuid;
            value.pressureM = 20.0 + (i + step * 7) % 40;
            value.headM = value.pressureM + 100.0;
            result.junctions.append(value);
        }
        timeline.results.append(result);
    }
    return timeline;
}
