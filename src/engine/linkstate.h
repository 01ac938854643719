#pragma once

// Changing a link's status or setting during a run (rules, patterns and the
// toolkit work on the live status and setting arrays through these).

#include "project.h"

namespace zarvo::engine {

// value 1 opens the link, 0 closes it.
void setlinkstatus(EngineProject* project, int link, int value, int* status, double* setting);
void setlinksetting(EngineProject* project, int link, double value, int* status, double* setting);
// A constant-power pump restarts from its design flow.
void resetpumpflow(EngineProject* project, int link);

} // namespace zarvo::engine
