#pragma once

// Choosing the length of the next hydraulic time step and advancing the
// tanks over it. Internal units; times in whole seconds.

#include "project.h"

namespace zarvo::engine {

// The next step: the hydraulic step, cut at the next pattern period, report
// time, tank filling or emptying, simple control action and, with rules, at
// the rule step where a rule fires. Tank levels are advanced over it.
EngineTime timestep(EngineProject* project);
// Lowers step to the time a simple control would change its link; the index
// of the control that did it last, or 0.
int controltimestep(const EngineProject* project, EngineTime* step);
// Walks step in rule-step intervals, advancing the tanks and evaluating the
// rules at each; step becomes the time reached when a rule fired.
void ruletimestep(EngineProject* project, EngineTime* step);
// Advances every tank's volume and head over step seconds.
void tanklevels(EngineProject* project, EngineTime step);

} // namespace zarvo::engine
