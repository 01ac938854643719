#pragma once

// The system flow balance of a hydraulic run: time integrals of inflow,
// outflow, demands, emitter and leakage flow, demand deficit and storage,
// turned into averages and a flow ratio at the end.

#include "project.h"

namespace zarvo::engine {

void startflowbalance(EngineProject* project);
// Adds the current flows over step seconds (one unit for a run of
// duration 0); also sets the current leakage loss.
void updateflowbalance(EngineProject* project, EngineTime step);
// Averages over elapsed seconds and computes the flow ratio.
void endflowbalance(EngineProject* project, EngineTime elapsed);

} // namespace zarvo::engine
