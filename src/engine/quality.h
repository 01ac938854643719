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

// Mass held in the segments of every pipe and tank.
double findstoredmass(const EngineProject* project);
// Final mass and the ratio of mass out to mass in so far.
void updatemassbalance(EngineProject* project);

} // namespace zarvo::engine
