#pragma once

// The flow balance of a hydraulic run and the mass balance of a water
// quality run, as report lines.

#include "project.h"

namespace zarvo::engine {

void writeflowbalance(EngineProject* project);
void writemassbalance(EngineProject* project);

} // namespace zarvo::engine
