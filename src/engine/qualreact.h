#pragma once

// Reaction kinetics of the water-quality solver: the reaction switch, the
// unit factor of bulk coefficients, wall rate coefficients with the mass
// transfer limit, and the reactions of pipe and tank segments over a step.

#include "project.h"

namespace zarvo::engine {

// 1 when anything must react: always for water age, never for source trace,
// otherwise when a pipe, check-valve pipe or tank has a coefficient.
int setreactflag(const EngineProject* project);
// Concentration-unit factor of a bulk coefficient of the given order.
double getucf(double order);
// Wall rate coefficient of every link for the current flows; clears the
// reported pipe rates.
void ratecoeffs(EngineProject* project);
// Reacts the segments of every pipe over dt seconds and sets each pipe's
// reported rate (concentration per day).
void reactpipes(EngineProject* project, EngineTime dt);
// Reacts the segments of every tank over dt seconds.
void reacttanks(EngineProject* project, EngineTime dt);

} // namespace zarvo::engine
