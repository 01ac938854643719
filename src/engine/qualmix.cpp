/*
 * Mixes one step's inflow into a tank and finds the concentration that leaves it. mixtank packs
 * the tank, its segment chain and the volumes into a TankStep, and mixbymodel passes that to the
 * function for the tank's model. The chain's front and back mean different things by model: oldest
 * and newest water for the layered ones, stagnant and mixing zone for the two-compartment one.
 * Water beyond the tank's capacity is booked in the mass balance as outflow.
 */
#include "qualmix.h"

#include "qualroute.h"

#include <algorithm>
#include <cmath>

namespace zarvo::engine {
namespace {

struct Withdrawal {
    double volume = 0;
    double mass = 0;
};

// One tank's mixing step: its record, its chain and the volumes moved.
struct TankStep {
    EngineProject* project;
    TankRecord& tank;
    int chain;
    double vin;
    double win;
    double vout;

    QualityState& quality() const { return project->quality; }
    QualitySegment* first() const { return project->quality.firstSegment[chain]; }
    QualitySegment* last() const { return project->quality.lastSegment[chain]; }
    double vnet() const { return vin - vout; }
    bool full() const { return tank.volume >= tank.maxVolume; }
    void bookoutflow(double mass) const { project->quality.massBalance.outflow += mass; }
};

// Takes a volume from the front of a tank chain. The last segment gives all
// that remains and is never released, so a tank chain never runs empty.
Withdrawal withdraw(const TankStep& step, double volume)
{
    QualityState& quality = step.quality();
    Withdrawal taken;
    QualitySegment* segment = step.first();
    while (volume > 0 && segment != nullptr) {
        // Only a segment with another behind it is limited to its own volume. The last one covers
        // the whole remaining request, which brings volume to zero and ends the loop even if the
        // segment holds less.
        const double part = segment->behind ? std::min(segment->volume, volume) : volume;
        taken.volume += part;
        taken.mass += segment->concentration * part;
        volume -= part;
        if (part < segment->volume) {
            segment->volume -= part;
        } else if (segment->behind != nullptr) {
            // The chain must move on before the release, because releaseseg overwrites the
            // segment's behind pointer.
            quality.firstSegment[step.chain] = segment->behind;
            releaseseg(quality, segment);
            segment = quality.firstSegment[step.chain];
        }
    }
    return taken;
}

// Joins water to the newest segment when their qualities are within the
// tolerance, else appends it as a new segment.
void append(const TankStep& step, double volume, double c)
{
    QualitySegment* last = step.last();
    if (std::fabs(last->concentration - c) < step.quality().qualityTolerance) {
        last->concentration = (last->concentration * last->volume + c * volume) / (last->volume + volume);
        last->volume += volume;
    } else {
        addseg(step.project, step.chain, volume, c);
    }
}

// Blends inflow (and any extra mass and volume) into a segment.
void blend(QualitySegment& segment, double vin, double win)
{
    segment.concentration = (segment.concentration * segment.volume + win) / (segment.volume + vin);
}

double mixcomplete(const TankStep& step)
{
    QualitySegment& segment = *step.first();
    // The test avoids dividing by zero when an empty tank gets no inflow.
    if (segment.volume + step.vin > 0) blend(segment, step.vin, step.win);
    // Inflow is blended at the volume before the step, and only then does the net change apply, so
    // the water leaving has the blended quality.
    segment.volume = std::max(0.0, segment.volume + step.vnet());
    const double vmax = step.tank.maxVolume;
    if (segment.volume > vmax) {
        step.bookoutflow((segment.volume - vmax) * segment.concentration);
        segment.volume = vmax;
    }
    return segment.concentration;
}

double mixtwocompartment(const TankStep& step)
{
    // initsegs appends the stagnant zone first and the mixing zone second; this order is what
    // tells the two segments apart.
    QualitySegment& mix = *step.last();
    QualitySegment& stagnant = *step.first();
    const double vnet = step.vnet();
    const double vmz = step.tank.mixFraction * step.tank.maxVolume;
    if (vnet > 0) {
        // Inflow fills the mixing zone first and only the excess moves on. With vmz 40, 35 in the
        // zone and a net inflow of 12, the transfer is 7.
        const double transfer = std::max(0.0, mix.volume + vnet - vmz);
        if (step.vin > 0) blend(mix, step.vin, step.win);
        if (transfer > 0) {
            // The stagnant zone receives water at the mixing zone's new concentration, so the
            // inflow must be blended in before this.
            blend(stagnant, transfer, mix.concentration * transfer);
            mix.volume = vmz;
            stagnant.volume += transfer;
            const double room = step.tank.maxVolume - vmz;
            if (stagnant.volume > room) {
                step.bookoutflow((stagnant.volume - room) * stagnant.concentration);
                stagnant.volume = room;
            }
            return mix.concentration;
        }
    } else if (vnet < 0 && stagnant.volume > 0) {
        const double transfer = std::min(-vnet, stagnant.volume);
        if (step.vin + transfer > 0) {
            blend(mix, step.vin + transfer, step.win + stagnant.concentration * transfer);
        }
        stagnant.volume = std::max(0.0, stagnant.volume - transfer);
        // The stagnant zone makes up the loss first, and the mixing zone, taken as full, bears the
        // rest. With vmz 40, 10 stagnant and a net outflow of 12, transfer is 10 and the mixing
        // zone ends at 38.
        mix.volume = transfer + vmz + vnet;
        return mix.concentration;
    } else if (step.vin > 0) {
        // Emptying with an empty stagnant zone, or as much leaving as
        // entering: the inflow still mixes into the mixing zone.
        blend(mix, step.vin, step.win);
    }
    mix.volume = std::clamp(mix.volume + vnet, 0.0, vmz);
    // The stagnant zone can hold water only above a full mixing zone.
    if (mix.volume < vmz) stagnant.volume = 0;
    return mix.concentration;
}

double mixfifo(const TankStep& step)
{
    if (step.vin > 0) append(step, step.vin, step.win / step.vin);
    const bool overflowing = step.full() && step.vnet() > 0;
    // A full tank must push out as much as comes in. With 8 in and 5 out, 8 are withdrawn from the
    // oldest water; 5 supply the links and the other 3 are booked as overflow.
    const double volume = overflowing ? step.vin : step.vout;
    double c = 0;
    if (volume > 0) {
        const Withdrawal taken = withdraw(step, volume);
        c = taken.mass / taken.volume;
    } else if (step.first() != nullptr) {
        c = step.first()->concentration;
    }
    if (overflowing) step.bookoutflow(c * step.vnet());
    return c;
}

double mixlifo(const TankStep& step)
{
    const double vnet = step.vnet();
    const double cin = step.vin > 0 ? step.win / step.vin : 0.0;
    if (vnet > 0) {
        // Only the net inflow is stored as a new layer; the rest of the inflow passes through
        // without touching the chain.
        append(step, vnet, cin);
        const double c = step.last()->concentration;
        if (step.full()) step.bookoutflow(withdraw(step, vnet).mass);
        return c;
    }
    if (vnet < 0) {
        // withdraw takes from the front, so the chain is turned round to give up its newest water
        // first, then turned back to restore the order.
        reversesegs(step.project, step.chain);
        const Withdrawal taken = withdraw(step, -vnet);
        reversesegs(step.project, step.chain);
        // The inflow leaves in the same step, mixed with the stored water that was drawn.
        return (taken.mass + step.win) / (taken.volume + step.vin);
    }
    return step.last()->concentration;
}

double mixbymodel(const TankStep& step)
{
    switch (step.tank.mixModel) {
    case MixModel::TwoCompartment: return mixtwocompartment(step);
    case MixModel::Fifo: return mixfifo(step);
    case MixModel::Lifo: return mixlifo(step);
    default: return mixcomplete(step);
    }
}

} // namespace

double mixtank(EngineProject* project, int n, double vin, double win, double vout)
{
    NetworkData& network = project->network;
    // Tanks and reservoirs are numbered after the junctions, so n must be greater than
    // junctionCount.
    const int i = n - network.junctionCount;
    TankRecord& tank = network.tanks[i];
    const TankStep step{project, tank, network.linkCount + i, vin, win, vout};
    // Without a chain, as for a reservoir, the stored concentration is returned unchanged.
    if (step.first() == nullptr) return tank.concentration;
    tank.concentration = mixbymodel(step);
    return tank.concentration;
}

} // namespace zarvo::engine
