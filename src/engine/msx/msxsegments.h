#pragma once

// Parcels of water taken from the project's pool and the chains that hold
// them (pipes and segmented tanks).

#include "msxproject.h"

#include <functional>

namespace zarvo::msx {

using Chain = std::deque<Segment*>;

// A parcel with one concentration per species, or none when memory is short.
Segment* newSegment(Project& project, double volume, const double* c);
// Adds a parcel at one end, merged into the parcel there when their
// qualities agree within the species' tolerances or the chain has its most
// parcels; false when memory is short.
bool appendParcel(Project& project, Chain& chain, bool atFront, double volume, const double* c);
// Takes volume from one end; take(segment, volume) sees every part taken.
// Returns the volume that the chain could not give.
double drainParcels(Project& project, Chain& chain, bool fromBack, double volume,
    const std::function<void(const Segment&, double)>& take);

} // namespace zarvo::msx
