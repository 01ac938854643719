#pragma once

// Conversions between the head in a tank and the volume it holds, through
// the tank's volume curve when it has one, and the time until a tank fills
// or empties (internal units).

struct EngineProject;

namespace zarvo::engine {

struct TankRecord;

// A tank given in user units into internal ones, as the reader converts a
// file's line: on entry the heads hold levels above the bottom, the area the
// diameter and the volumes user volumes; elevation is the node's internal
// elevation. Tanks set by toolkit calls go through it too, so they hold what
// reading their line would give, to the last bit.
void converttankinput(TankRecord& tank, double elevation, double ucf, double vcf);

// Volume of tank record `tank` at head `head`.
double tankvolume(const EngineProject* project, int tank, double head);
// Head of tank record `tank` holding volume `volume`.
double tankgrade(const EngineProject* project, int tank, double volume);
// Lowers step (seconds) to the time the first tank takes to fill or empty
// at the current flows; the node index of that tank, or 0 when none does.
int tanktimestep(const EngineProject* project, int* step);

} // namespace zarvo::engine
