#pragma once

// Lagrangian routing of water quality: the segment chains of pipes and
// tanks, the flow directions and node order they follow, one transport step
// and the strength of quality sources. Chain slot k belongs to link k, slot
// link count + i to tank i; a chain runs from its downstream (oldest) end
// along `behind` to its upstream (newest) end.

#include "project.h"

namespace zarvo::engine {

// A smaller flow, in cubic feet per second, counts as none (about 0.005 gpm).
inline constexpr double Q_STAGNANT = 1.1140046296296298e-05;

// Status codes 0..2 stop the flow.
inline bool linkpasses(const EngineProject* project, int link)
{
    return project->hydraulics.linkStatus[link] > LinkStatus::Closed;
}

// Gives every pipe one segment of its own volume at its end node's quality
// and every tank its initial volume (two zones for the two-compartment model).
void initsegs(EngineProject* project);
// Appends a segment behind the upstream end of a chain; sets outOfMemory and
// appends nothing when no segment can be had.
void addseg(EngineProject* project, int chain, double volume, double concentration);
// Turns a chain around in place.
void reversesegs(EngineProject* project, int chain);
// Puts a segment on the free list for reuse.
void releaseseg(QualityState& quality, QualitySegment* segment);

// Takes each link's direction from the current hydraulics, turns the chains
// of links whose downstream end changed, and sorts the nodes again when any
// direction changed; 0 or the code of sortnodes.
int setflowdirections(EngineProject* project);
// Orders the nodes along the flow directions (loops broken at a placed
// node's neighbour); 120 when not every node could be placed.
int sortnodes(EngineProject* project);
// Routes every node, in sorted order, over dt seconds.
void transport(EngineProject* project, EngineTime dt);
// Concentration a node's source adds to an outflow of volume over dt seconds.
double findsourcequal(EngineProject* project, int node, double volume, EngineTime dt);

} // namespace zarvo::engine
