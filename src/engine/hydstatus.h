#pragma once

// Status rules of the gradient solver, in solver units: pressure valves,
// check valves, pumps, flow-control valves and links at full or empty tanks.

#include "project.h"

namespace zarvo::engine {

// 1 when any PRV or PSV changed status, else 0.
int valvestatus(EngineProject* project);
// 1 when any link changed status, else 0.
int linkstatus(EngineProject* project);

} // namespace zarvo::engine
