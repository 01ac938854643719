#pragma once

// Tanks hold their water in a chain of parcels: one when completely mixed,
// the stagnant zone then the mixing zone for two compartments, and parcels
// oldest first for first-in-first-out and last-in-first-out tanks.

#include "msxsegments.h"

namespace zarvo::msx {

// Fills a tank's chain with its initial volume at the given quality; false
// when memory is short.
bool initTank(Project& project, int tank, const std::vector<double>& c);
// Mixes inflow (volume and, per bulk species, concentration times volume)
// into a tank while outVolume leaves; c receives the quality of the water
// leaving. Overflow is booked as outflow. False when memory is short.
bool mixTank(Project& project, int tank, double inVolume, const std::vector<double>& inMass, double outVolume,
    std::vector<double>& c);

} // namespace zarvo::msx
