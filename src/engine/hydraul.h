#pragma once

// The hydraulic driver: opening the solver, initialising a run, solving at
// the current time with patterns and simple controls applied, and closing.

#include "project.h"

namespace zarvo::engine {

// Validates the network, chooses the scales, orders the matrix, allocates
// the work arrays and compiles the solver model; 0 or an error code, after
// which nothing stays allocated.
int openhyd(EngineProject* project);
// initFlag > 0 restarts every open link's flow.
void inithyd(EngineProject* project, int initFlag);
// 0, a warning code 1..6 or an error code; time receives the hydraulic time.
int runhyd(EngineProject* project, long* time);
// After runhyd: saves the solved time when saving, chooses the next step
// (0 at the end of the run), advances tanks, energy, flow balance and the
// clock over it; 0 or the error of writing the hydraulics file.
int nexthyd(EngineProject* project, long* step);
void closehyd(EngineProject* project);

// 0, or 101 when memory is short.
int allocmatrix(EngineProject* project);
void freematrix(EngineProject* project);

// The flow a link starts from: QZERO when closed, speed x design flow for a
// pump, a velocity of 1 ft/s otherwise.
void initlinkflow(EngineProject* project, int link, int status, double setting);

// Factor of a pattern in a pattern period, periods repeating the pattern.
double patternfactor(const EngineProject* project, int pattern, std::int64_t period);
// Current demands, reservoir heads and pump speeds from their patterns.
void demands(EngineProject* project);
// Simple controls at tanks and clocks; the number of actions taken.
int controls(EngineProject* project);

// Writes a line for each junction without links (the first ten); 233 when
// there was any, else 0.
int unlinked(EngineProject* project);

} // namespace zarvo::engine
