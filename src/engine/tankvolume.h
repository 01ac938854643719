#pragma once

// Conversions between the head in a tank and the volume it holds, through
// the tank's volume curve when it has one, and the time until a tank fills
// or empties (internal units).

struct EngineProject;

namespace zarvo::engine {

// Volume of tank record `tank` at head `head`.
double tankvolume(const EngineProject* project, int tank, double head);
// Head of tank record `tank` holding volume `volume`.
double tankgrade(const EngineProject* project, int tank, double volume);
// Lowers step (seconds) to the time the first tank takes to fill or empty
// at the current flows; the node index of that tank, or 0 when none does.
int tanktimestep(const EngineProject* project, int* step);

} // namespace zarvo::engine
