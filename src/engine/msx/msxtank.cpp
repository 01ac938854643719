/*
 * Works out how a tank's water mixes in one quality step and what quality leaves it. mixTank
 * bundles the step's data in a TankStep and passes it to the function for the tank's mixing model,
 * which changes the chain in place. Volumes are in cubic feet and inflow arrives as mass,
 * concentration times volume, so that streams can be added before dividing. The models rely on the
 * chain layout that initTank sets up.
 */
#include "msxtank.h"

#include "engine/units.h"

#include <algorithm>

namespace zarvo::msx {
namespace {

using zarvo::engine::litresPerCubicFoot;
namespace MixModel = zarvo::engine::MixModel;

// The data of one mixTank call. It holds references only, so it must not outlive that call; win
// carries mass per species, not concentration.
struct TankStep {
    Project& p;
    const zarvo::engine::TankRecord& tank;
    Chain& chain;
    double vin;
    const std::vector<double>& win;
    double vout;

    double vnet() const { return vin - vout; }
    int species() const { return speciesCount(p); }

    double volume() const
    {
        double total = 0;
        for (const Segment* segment : chain) total += segment->volume;
        return total;
    }

    // The volume is summed from the chain at each call, so the answer depends on whether the
    // inflow has been appended yet.
    bool full() const { return volume() >= tank.maxVolume; }

    void bookOutflow(const double* c, double volume) const
    {
        // Concentrations are per litre while volumes are in cubic feet, hence the factor.
        for (int s = 0; s < species(); ++s) p.balances[s].outflow += c[s] * volume * litresPerCubicFoot;
    }

    std::vector<double> inflowQuality() const
    {
        std::vector<double> c(species(), 0.0);
        for (int s = 0; s < species(); ++s) c[s] = vin > 0 ? win[s] / vin : 0.0;
        return c;
    }
};

// Blends a volume carrying the given mass into a parcel of unchanged volume.
void blend(Segment& segment, double volume, const std::vector<double>& mass, int species)
{
    // The parcel's old volume is the weight here, so callers blend first and set the new volume
    // afterwards. For example, 10 at 1.0 with a volume of 5 carrying mass 20 becomes 30 / 15 =
    // 2.0.
    if (segment.volume + volume <= 0) return;
    for (int s = 0; s < species; ++s) segment.c[s] = (segment.c[s] * segment.volume + mass[s]) / (segment.volume + volume);
}

std::vector<double> scaled(const double* c, double volume, int species)
{
    std::vector<double> mass(species);
    for (int s = 0; s < species; ++s) mass[s] = c[s] * volume;
    return mass;
}

std::vector<double> quality(const Segment& segment, int species)
{
    return std::vector<double>(segment.c, segment.c + species);
}

std::vector<double> mixComplete(const TankStep& step)
{
    Segment& mix = *step.chain.front();
    // Inflow is blended before any water leaves, so outflow and overflow both carry the mixed
    // quality. With 100 in the tank, 50 in, 30 out and a maximum of 110, the volume comes to 120
    // and 10 is booked as overflow.
    blend(mix, step.vin, step.win, step.species());
    mix.volume = std::max(0.0, mix.volume + step.vnet());
    if (mix.volume > step.tank.maxVolume) {
        step.bookOutflow(mix.c, mix.volume - step.tank.maxVolume);
        mix.volume = step.tank.maxVolume;
    }
    return quality(mix, step.species());
}

std::vector<double> mixTwoCompartment(const TankStep& step)
{
    const int n = step.species();
    // Front and back follow the order in which initTank adds the two zones. The stagnant zone
    // holds water only while the mixing zone is full.
    Segment& stagnant = *step.chain.front();
    Segment& mix = *step.chain.back();
    const double vnet = step.vnet();
    const double zone = step.tank.mixFraction * step.tank.maxVolume;
    if (vnet > 0) {
        // Only what the mixing zone cannot hold moves on: with a zone of 20, 18 in it and a net
        // gain of 7, 5 goes to the stagnant zone.
        const double transfer = std::max(0.0, mix.volume + vnet - zone);
        if (step.vin > 0) blend(mix, step.vin, step.win, n);
        if (transfer > 0) {
            // The water passed on has the quality of the mixing zone after the inflow was blended
            // in.
            blend(stagnant, transfer, scaled(mix.c, transfer, n), n);
            mix.volume = zone;
            stagnant.volume += transfer;
            const double room = step.tank.maxVolume - zone;
            if (stagnant.volume > room) {
                step.bookOutflow(stagnant.c, stagnant.volume - room);
                stagnant.volume = room;
            }
            return quality(mix, n);
        }
    } else if (vnet < 0 && stagnant.volume > 0) {
        const double transfer = std::min(-vnet, stagnant.volume);
        std::vector<double> mass = scaled(stagnant.c, transfer, n);
        for (int s = 0; s < n; ++s) mass[s] += step.win[s];
        blend(mix, step.vin + transfer, mass, n);
        stagnant.volume = std::max(0.0, stagnant.volume - transfer);
        // The mixing zone was full, so it stays at zone when the stagnant water covers the net
        // loss. With zone 20, 3 stagnant and a net loss of 5, transfer is 3 and 18 remains.
        mix.volume = transfer + zone + vnet;
        return quality(mix, n);
    } else if (step.vin > 0) {
        blend(mix, step.vin, step.win, n);
    }
    // Reached when the volumes balance, when filling stays within the mixing zone, or when
    // draining with no stagnant water left.
    mix.volume = std::clamp(mix.volume + vnet, 0.0, zone);
    if (mix.volume < zone) stagnant.volume = 0;
    return quality(mix, n);
}

// Takes a volume from one end of the chain; its mean quality, or none when
// the tank held no water.
bool withdraw(const TankStep& step, bool newest, double volume, std::vector<double>& mass, double& taken)
{
    mass.assign(step.species(), 0.0);
    const double left = drainParcels(step.p, step.chain, newest, volume, [&](const Segment& segment, double part) {
        for (int s = 0; s < step.species(); ++s) mass[s] += segment.c[s] * part;
    });
    taken = volume - left;
    return taken > 0;
}

bool mixFifo(const TankStep& step, std::vector<double>& c)
{
    // Inflow joins at the back before the outflow is drawn from the front, so a tank that was
    // empty can still pass water on.
    if (step.vin > 0 && !appendParcel(step.p, step.chain, false, step.vin, step.inflowQuality().data())) return false;
    const bool overflowing = step.full() && step.vnet() > 0;
    // When full with a net gain, as much leaves as came in and the volume stays level: 10 in and 4
    // out drains 10, of which the net 6 is booked as overflow.
    const double volume = overflowing ? step.vin : step.vout;
    std::vector<double> mass;
    double taken = 0;
    if (volume > 0 && withdraw(step, false, volume, mass, taken)) {
        for (int s = 0; s < step.species(); ++s) c[s] = mass[s] / taken;
    } else if (!step.chain.empty()) {
        // With nothing drawn, the oldest parcel stands for the tank's quality.
        c = quality(*step.chain.front(), step.species());
    }
    if (overflowing) step.bookOutflow(c.data(), step.vnet());
    return true;
}

bool mixLifo(const TankStep& step, std::vector<double>& c)
{
    const double vnet = step.vnet();
    if (vnet > 0) {
        // Only the net gain is stored; the rest of the inflow passes straight through.
        if (!appendParcel(step.p, step.chain, false, vnet, step.inflowQuality().data())) return false;
        c = quality(*step.chain.back(), step.species());
        if (step.full()) {
            std::vector<double> mass;
            double taken = 0;
            // Overflow is taken from the oldest end, opposite to the end that feeds the outflow.
            withdraw(step, false, vnet, mass, taken);
            for (int s = 0; s < step.species(); ++s) step.p.balances[s].outflow += mass[s] * litresPerCubicFoot;
        }
        return true;
    }
    if (vnet < 0) {
        std::vector<double> mass;
        double taken = 0;
        withdraw(step, true, -vnet, mass, taken);
        if (taken + step.vin > 0) {
            // The newest water and the whole inflow leave together: 3 drawn at 2.0 plus an inflow
            // of 2 with mass 2 gives 8 / 5 = 1.6.
            for (int s = 0; s < step.species(); ++s) c[s] = (mass[s] + step.win[s]) / (taken + step.vin);
        }
        return true;
    }
    if (!step.chain.empty()) c = quality(*step.chain.back(), step.species());
    return true;
}

} // namespace

bool initTank(Project& p, int tank, const std::vector<double>& c)
{
    const auto& record = p.engine->network.tanks[tank];
    Chain& chain = p.tankChains[tank];
    double first = record.initialVolume;
    if (record.mixModel == MixModel::TwoCompartment) {
        // Water beyond the mixing zone starts as stagnant: 100 initially, a fraction of 0.2 and a
        // maximum of 120 give 76 stagnant and 24 mixing. A zone with no water still gets a parcel,
        // because the mixing functions use front and back unchecked. The chain must be empty on
        // entry.
        first = std::max(0.0, record.initialVolume - record.mixFraction * record.maxVolume);
        Segment* stagnant = newSegment(p, first, c.data());
        if (stagnant == nullptr) return false;
        chain.push_back(stagnant);
        first = record.initialVolume - first;
    }
    Segment* segment = newSegment(p, first, c.data());
    if (segment == nullptr) return false;
    chain.push_back(segment);
    return true;
}

bool mixTank(Project& p, int tank, double inVolume, const std::vector<double>& inMass, double outVolume,
    std::vector<double>& c)
{
    const auto& record = p.engine->network.tanks[tank];
    const TankStep step{p, record, p.tankChains[tank], inVolume, inMass, outVolume};
    switch (record.mixModel) {
    case MixModel::TwoCompartment: c = mixTwoCompartment(step); return true;
    case MixModel::Fifo: return mixFifo(step, c);
    case MixModel::Lifo: return mixLifo(step, c);
    // Any other model value is treated as completely mixed. This model and the two-compartment one
    // add no parcels, so they cannot run out of memory.
    default: c = mixComplete(step); return true;
    }
}

} // namespace zarvo::msx
