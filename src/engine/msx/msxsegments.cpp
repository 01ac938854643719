/*
 * Hands out parcels of water and adds or removes them at the ends of chains. Chains hold bare
 * pointers: the memory comes from the project's pool, and a parcel emptied by drainParcels goes to
 * freeSegments, where newSegment looks before it asks the pool. A pointer to a drained parcel must
 * therefore not be kept.
 */
#include "msxsegments.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zarvo::msx {
namespace {

// A parcel smaller than this (cubic feet) is dropped.
constexpr double emptyVolume = 1e-9;

bool sameQuality(const Project& p, const double* a, const double* b)
{
    for (int s = 0; s < speciesCount(p); ++s) {
        if (std::fabs(a[s] - b[s]) > p.species[s].absoluteTolerance) return false;
    }
    return true;
}

} // namespace

Segment* newSegment(Project& p, double volume, const double* c)
{
    const int n = speciesCount(p);
    Segment* segment = nullptr;
    if (!p.freeSegments.empty()) {
        segment = p.freeSegments.back();
        p.freeSegments.pop_back();
    } else {
        void* block = zarvo::engine::mempool_alloc(p.segmentPool.get(), sizeof(Segment) + n * sizeof(double));
        if (block == nullptr) return nullptr;
        segment = new (block) Segment;
        // The concentrations lie right behind the header in the same block, so a reused parcel
        // fits only while the species count stays the same.
        segment->c = reinterpret_cast<double*>(segment + 1);
    }
    segment->volume = volume;
    std::copy(c, c + n, segment->c);
    return segment;
}

bool appendParcel(Project& p, Chain& chain, bool atFront, double volume, const double* c)
{
    Segment* end = chain.empty() ? nullptr : (atFront ? chain.front() : chain.back());
    if (end != nullptr
        && (sameQuality(p, end->c, c) || static_cast<int>(chain.size()) >= p.options.maxSegments)) {
        const double total = end->volume + volume;
        if (total <= 0) return true;
        // Weighted by volume, before end->volume changes: 2 cubic feet at 1.0 and 1 at 4.0 give
        // 2.0.
        for (int s = 0; s < speciesCount(p); ++s) end->c[s] = (end->c[s] * end->volume + c[s] * volume) / total;
        end->volume = total;
        return true;
    }
    Segment* segment = newSegment(p, volume, c);
    if (segment == nullptr) return false;
    if (atFront) chain.push_front(segment);
    else chain.push_back(segment);
    return true;
}

double drainParcels(Project& p, Chain& chain, bool fromBack, double volume,
    const std::function<void(const Segment&, double)>& take)
{
    while (volume > 0 && !chain.empty()) {
        Segment* segment = fromBack ? chain.back() : chain.front();
        const double part = std::min(volume, segment->volume);
        take(*segment, part);
        segment->volume -= part;
        volume -= part;
        // The small limit also removes parcels that rounding left almost empty; such a remainder
        // is not counted in the returned volume.
        if (segment->volume <= emptyVolume) {
            if (fromBack) chain.pop_back();
            else chain.pop_front();
            p.freeSegments.push_back(segment);
        }
    }
    return volume;
}

} // namespace zarvo::msx
