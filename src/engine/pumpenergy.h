#pragma once

// The energy totals a run accumulates for each pump.

#include "project.h"

namespace zarvo::engine {

// Stores every pump's current power and efficiency in its record.
void getallpumpsenergy(EngineProject* project);
// Adds step seconds at the current power to every running pump's totals
// (one hour for a run of duration 0) and updates the peak power.
void addenergy(EngineProject* project, EngineTime step);

} // namespace zarvo::engine
