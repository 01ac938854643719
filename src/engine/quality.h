#pragma once

// The water-quality solver: opening and closing it, starting a run, the
// mass balance and the mass stored in the network.

#include "project.h"

namespace zarvo::engine {

// Opens the solver for the project's analysis; nothing is allocated without
// one. 223 with fewer than 2 nodes, 224 without tanks or reservoirs, 101 when
// memory is short, or the code of the unconnected-junction check.
int openqual(EngineProject* project);
// Starts a run: clocks, node qualities, segments, directions, mass balance.
int initqual(EngineProject* project);
void closequal(EngineProject* project);

// Makes the hydraulics of the quality clock current (read from the
// hydraulics file unless the hydraulic solver is open), writes a reporting
// period when one is due and follows changed flow directions. time receives
// the quality clock. 0, 307 when the hydraulics file is exhausted, a save
// error, or 120.
int runqual(EngineProject* project, EngineTime* time);
// Routes to the next hydraulic event; step receives its length, 0 at the
// end of the run, which writes the end of the output file. 0, 101 when
// segments ran out, or a save error.
int nextqual(EngineProject* project, EngineTime* step);
// Routes over one quality step, reading hydraulics as they change;
// timeLeft receives the time to the end of the run.
int stepqual(EngineProject* project, EngineTime* timeLeft);

// Mass held in the segments of every pipe and tank.
double findstoredmass(const EngineProject* project);
// Final mass and the ratio of mass out to mass in so far.
void updatemassbalance(EngineProject* project);

} // namespace zarvo::engine
