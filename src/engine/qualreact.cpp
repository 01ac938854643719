/*
 * Changes the concentrations of pipe and tank segments through bulk and wall reactions, or raises
 * their age. setreactflag and getucf supply settings that are fixed for a run, while ratecoeffs
 * stores a wall coefficient in each link that depends on the present flows. reactpipes and
 * reacttanks then walk the segment chains and use these values, so ratecoeffs has to be called
 * again when the flows change. Changes are added to massBalance.reacted as losses, with growth
 * negative, which updatemassbalance relies on.
 */
#include "qualreact.h"

#include "qualroute.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarvo::engine {
namespace {

constexpr double litresPerCubicFoot = 28.316846592;
constexpr double unlimitedWallRate = 1e10;
constexpr double secondsPerHour = 3600.0;

double sgn(double x)
{
    // Zero counts as positive, so a product with sgn never vanishes because of the sign alone.
    return x < 0 ? -1.0 : 1.0;
}

// Mass-transfer coefficient (feet per second) from the pipe wall to the bulk.
double masstransfer(const EngineProject* project, int k)
{
    const QualityState& quality = project->quality;
    const LinkRecord& link = project->network.links[k];
    const double d = link.diameter;
    const double area = std::numbers::pi * d * d * 0.25;
    const double flow = linkpasses(project, k) ? std::fabs(project->hydraulics.linkFlow[k]) : 0.0;
    // Velocity is flow / area, and velocity times diameter over viscosity gives the Reynolds
    // number. A closed link counts as zero flow.
    const double reynolds = flow / area * d / project->hydraulics.viscosity;
    // The value 2 holds for nearly still water, below a Reynolds number of 1. From there to 2300
    // the laminar formula applies, which depends on pipe length, and from 2300 upward the
    // turbulent one.
    double sherwood = 2.0;
    if (reynolds >= 2300.0) {
        sherwood = 0.0149 * std::pow(reynolds, 0.88) * std::pow(quality.schmidtNumber, 0.333);
    } else if (reynolds >= 1.0) {
        const double y = d / link.length * reynolds * quality.schmidtNumber;
        sherwood = 3.65 + 0.0668 * y / (1.0 + 0.04 * std::pow(y, 0.667));
    }
    return sherwood * quality.diffusivity / d;
}

double wallratecoeff(const EngineProject* project, int k)
{
    const QualityState& quality = project->quality;
    const LinkRecord& link = project->network.links[k];
    // This early return also keeps links without a wall coefficient, whose diameter may be 0, away
    // from the divisions below.
    if (link.wallCoeff == 0) return 0;
    const double d = link.diameter;
    const double ucf = project->unitFactors[Quantity::Elevation];
    if (quality.schmidtNumber == 0) {
        // Without diffusivity nothing limits the transfer. For order 0 the huge rate makes
        // wallrate choose the reaction limit for all but minute concentrations; for other orders 4
        // / d, the wall area per volume of a round pipe, turns the coefficient into a volume rate.
        return quality.wallOrder == 0 ? unlimitedWallRate : link.wallCoeff * (4.0 / d) / ucf;
    }
    const double kf = masstransfer(project, k);
    // For order 0 the plain transfer coefficient is returned, since wallrate compares the two
    // limits itself and applies 4 / d there.
    if (quality.wallOrder == 0) return kf;
    const double kw = link.wallCoeff / ucf;
    // Reaction and transfer act in series, so the slower one governs. With kw equal to kf the
    // result is half of what the wall alone would give; with kf much larger it approaches 4 * kw /
    // d.
    return (4.0 / d) * kw * kf / (kf + std::fabs(kw));
}

// Bulk rate of concentration c with coefficient kb of the given order.
double bulkrate(const QualityState& quality, double c, double kb, double order)
{
    // An order of 0 does not depend on concentration; the callers keep the result from falling
    // below 0.
    if (order == 0) return kb;
    double potential = 0;
    const double limit = quality.limitingConcentration;
    if (order < 0) {
        double c1 = limit + sgn(kb) * c;
        // Keeps the divisor away from zero while preserving its sign.
        if (std::fabs(c1) < 1e-6) c1 = sgn(c1) * 1e-6;
        potential = c / c1;
    } else {
        // The sign of kb decides on which side of the limit a reaction runs. With a limit of 0.2,
        // c = 0.5 and kb = -1, c1 is 0.3 and decay goes on; at c = 0.1 it is 0 and decay has
        // stopped. Growth mirrors this and stops at the limit.
        const double c1 = limit == 0 ? c : std::max(0.0, sgn(kb) * (limit - c));
        if (order == 1) {
            potential = c1;
        } else if (order == 2) {
            potential = c1 * c;
        } else {
            potential = c1 * std::pow(std::max(0.0, c), order - 1.0);
        }
    }
    return kb * std::max(potential, 0.0);
}

double wallrate(const EngineProject* project, int k, double c)
{
    const LinkRecord& link = project->network.links[k];
    if (link.wallCoeff == 0 || link.diameter == 0) return 0;
    // For these orders reactionCoeff already contains 4 / d and the transfer limit, so only the
    // concentration is missing.
    if (project->quality.wallOrder != 0) return c * link.reactionCoeff;
    const double ucf = project->unitFactors[Quantity::Elevation];
    const double transferred = sgn(link.wallCoeff) * c * link.reactionCoeff;
    const double reacted = link.wallCoeff * ucf * ucf;
    // The smaller magnitude wins: the wall cannot consume more than reaches it, nor more than its
    // own rate. Both candidates are per wall area, so 4 / diameter converts them to a rate per
    // volume.
    return (std::fabs(transferred) < std::fabs(reacted) ? transferred : reacted) * 4.0 / link.diameter;
}

bool countsreport(const EngineProject* project)
{
    return project->times.hydraulicTime >= project->times.reportStart;
}

// Ages one segment by dt seconds (in hours).
void agesegment(QualityState& quality, QualitySegment& segment, EngineTime dt)
{
    const double aged = std::max(0.0, segment.concentration + dt / secondsPerHour);
    // Ageing raises the concentration, so this adds a negative amount, which counts as mass
    // gained.
    quality.massBalance.reacted += (segment.concentration - aged) * segment.volume;
    segment.concentration = aged;
}

// Reacts one pipe segment; returns the magnitude of its concentration change.
double reactpipesegment(EngineProject* project, int k, QualitySegment& segment, EngineTime dt)
{
    QualityState& quality = project->quality;
    const double c = segment.concentration;
    // Both changes are computed from the same starting concentration, so the order of bulk and
    // wall does not matter.
    const double bulk =
        bulkrate(quality, c, project->network.links[k].bulkCoeff, quality.bulkOrder) * quality.bulkUnitFactor * dt;
    const double wall = wallrate(project, k, c) * dt;
    if (countsreport(project)) {
        quality.bulkReactedMass += std::fabs(bulk) * segment.volume;
        quality.wallReactedMass += std::fabs(wall) * segment.volume;
    }
    segment.concentration = std::max(0.0, c + bulk + wall);
    // The balance uses the change after clamping at zero, so no more mass is booked as lost than
    // the segment held.
    quality.massBalance.reacted += (c - segment.concentration) * segment.volume;
    return std::fabs(segment.concentration - c);
}

void reactpipe(EngineProject* project, int k, EngineTime dt)
{
    QualityState& quality = project->quality;
    double changeSum = 0;
    double volumeSum = 0;
    for (QualitySegment* segment = quality.firstSegment[k]; segment != nullptr; segment = segment->behind) {
        if (quality.qualityType == QualityType::Age) {
            agesegment(quality, *segment, dt);
            continue;
        }
        const double change = reactpipesegment(project, k, *segment, dt);
        if (quality.qualityType == QualityType::Chemical) {
            changeSum += change * segment->volume;
            volumeSum += segment->volume;
        }
    }
    // The volume-weighted mean change becomes a rate per day. Volumes of 10 and 30 changing by 0.4
    // and 0.2 give (4 + 6) / 40 = 0.25 per step. A run for age leaves volumeSum at 0 and so
    // reports 0.
    quality.pipeRateCoeff[k] = volumeSum > 0 ? changeSum / volumeSum / dt * secondsPerDay : 0.0;
}

void reacttanksegment(EngineProject* project, const TankRecord& tank, QualitySegment& segment, EngineTime dt)
{
    QualityState& quality = project->quality;
    const double c = segment.concentration;
    const double change =
        bulkrate(quality, c, tank.bulkCoeff, quality.tankOrder) * quality.tankUnitFactor * dt;
    if (countsreport(project)) quality.tankReactedMass += std::fabs(change) * segment.volume;
    segment.concentration = std::max(0.0, c + change);
    quality.massBalance.reacted += (c - segment.concentration) * segment.volume;
}

} // namespace

int setreactflag(const EngineProject* project)
{
    const int type = project->quality.qualityType;
    if (type == QualityType::Trace) return 0;
    if (type == QualityType::Age) return 1;
    const NetworkData& network = project->network;
    for (int k = 1; k <= network.linkCount; ++k) {
        const LinkRecord& link = network.links[k];
        if (link.type <= LinkType::Pipe && (link.bulkCoeff != 0 || link.wallCoeff != 0)) return 1;
    }
    for (int i = 1; i <= network.tankCount; ++i) {
        if (network.tanks[i].bulkCoeff != 0) return 1;
    }
    return 0;
}

double getucf(double order)
{
    if (order == 1) return 1.0;
    // A negative order is treated like order 0, for which the formula below also gives
    // litresPerCubicFoot.
    if (order < 0) return litresPerCubicFoot;
    // Bulk coefficients are given per litre while the solver works in cubic feet. Order 2 yields 1
    // / 28.316846592, about 0.0353.
    return 1.0 / std::pow(litresPerCubicFoot, order - 1.0);
}

void ratecoeffs(EngineProject* project)
{
    NetworkData& network = project->network;
    for (int k = 1; k <= network.linkCount; ++k) {
        network.links[k].reactionCoeff = wallratecoeff(project, k);
        project->quality.pipeRateCoeff[k] = 0;
    }
}

void reactpipes(EngineProject* project, EngineTime dt)
{
    const NetworkData& network = project->network;
    for (int k = 1; k <= network.linkCount; ++k) {
        if (network.links[k].type == LinkType::Pipe) reactpipe(project, k, dt);
    }
}

void reacttanks(EngineProject* project, EngineTime dt)
{
    QualityState& quality = project->quality;
    const NetworkData& network = project->network;
    for (int i = 1; i <= network.tankCount; ++i) {
        const TankRecord& tank = network.tanks[i];
        // Reservoirs keep their quality and have no segments to react.
        if (tank.area == 0) continue;
        for (QualitySegment* segment = quality.firstSegment[network.linkCount + i]; segment != nullptr;
             segment = segment->behind) {
            if (quality.qualityType == QualityType::Age) {
                agesegment(quality, *segment, dt);
            } else {
                reacttanksegment(project, tank, *segment, dt);
            }
        }
    }
}

} // namespace zarvo::engine
