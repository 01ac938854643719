#pragma once

// Report lines of a hydraulic run: status changes, trials, control actions,
// warnings and solver failures, at the hydraulic clock.

#include "project.h"

namespace zarvo::engine {

// Delivers format (with one %s) filled with the current date and time.
void writetime(EngineProject* project, const char* format);
void writehydstat(EngineProject* project, int trials, double relativeError);
void writerelerr(EngineProject* project, int trial, double relativeError);
void writestatchange(EngineProject* project, int link, int oldStatus, int newStatus);
// Lines of a control's or a rule's action, at the time of the action.
void writecontrolaction(EngineProject* project, int link, int control);
void writeruleaction(EngineProject* project, int link, const char* ruleLabel);
// Writes the warnings of a solved time step; returns the warning code 0..6.
int writehydwarn(EngineProject* project, int trials, double relativeError);
void writehyderr(EngineProject* project, int node);
// Reports junctions with demand that no open path joins to a tank or
// reservoir; returns their number.
int disconnected(EngineProject* project);

} // namespace zarvo::engine
