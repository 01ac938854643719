#pragma once

// The four tank mixing models of the water-quality solver.

#include "project.h"

namespace zarvo::engine {

// Mixes inflow volume vin carrying mass win into the tank at node n while
// vout leaves; returns the concentration of the water leaving, which also
// becomes the tank's concentration. Overflow mass is booked as outflow.
double mixtank(EngineProject* project, int n, double vin, double win, double vout);

} // namespace zarvo::engine
