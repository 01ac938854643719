/*
 * Completes a network after its input is read, putting defaults in place of missing values and
 * deriving others from them. adjustdata settles the time steps, then the unit system, which
 * decides how viscosity and diffusivity are taken, and then the coefficients of pipes and tanks.
 * reindextanks closes the gap between the last junction and the first tank, with movenode
 * rewriting node numbers kept elsewhere. inittanks reads volumes off the tanks' curves and needs
 * levels and diameters still as they were read.
 */
#include "input.h"

#include "elements.h"
#include "hash.h"
#include "keywords.h"
#include "lookup.h"
#include "rules.h"
#include "validate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zarvo::engine {

namespace {

constexpr double waterViscosity = 1.1e-5;    // square feet per second
constexpr double chlorineDiffusivity = 1.3e-8; // square feet per second
constexpr double squareFeetPerSquareMetre = 1.0 / 0.09290304;

// The order matters: the report step can inherit the pattern step, and the hydraulic step is cut
// to the shorter of the two, so both must be settled first. With 3600 hydraulic, 1800 pattern and
// 900 report, the hydraulic step becomes 900.
void adjusttimes(TimeSettings& times)
{
    if (times.patternStep <= 0)
        times.patternStep = 3600;
    if (times.reportStep == 0)
        times.reportStep = times.patternStep;
    if (times.hydraulicStep <= 0)
        times.hydraulicStep = 3600;
    times.hydraulicStep = std::min({times.hydraulicStep, times.patternStep, times.reportStep});
    if (times.reportStart > times.duration)
        times.reportStart = 0;
    // These steps depend on the final hydraulic step: for 900, a zero becomes 90 and anything
    // longer is cut to 900.
    for (EngineTime* step : {&times.qualityStep, &times.ruleStep}) {
        // At least a second: a step of 0 would never advance.
        if (*step == 0)
            *step = std::max<EngineTime>(times.hydraulicStep / 10, 1);
        *step = std::min(*step, times.hydraulicStep);
    }
}

// A viscosity or diffusivity: missing means water's, a large value is
// relative to water's, a small one absolute in the user's units.
double physicalconstant(double value, double reference, double relativeAbove, bool si)
{
    // The missing marker is a large negative number, so without this test it would pass as an
    // absolute value. For viscosity, 1.0 is above the limit 1e-3 and gives 1.1e-5, while 1e-6 in
    // SI units gives about 1.08e-5.
    if (value == missingValue)
        return reference;
    if (value > relativeAbove)
        return value * reference;
    return si ? value * squareFeetPerSquareMetre : value;
}

double wallcoefficient(const EngineProject* project, const LinkRecord& link)
{
    const QualityState& quality = project->quality;
    const double correlation = quality.roughnessCorrelation;
    if (correlation == 0.0)
        return quality.globalWallCoeff;
    const double c = link.roughnessOrSetting;
    const double d = link.diameter;
    if (c <= 0.0 || d <= 0.0)
        return 0.0;
    switch (project->hydraulics.headLossFormula) {
    case HeadLossFormula::HazenWilliams: return correlation / c;
    case HeadLossFormula::DarcyWeisbach: return correlation / std::fabs(std::log(c / d));
    default: return correlation * c;
    }
}

void adjustcoefficients(EngineProject* project)
{
    NetworkData& network = project->network;
    const double globalBulk = project->quality.globalBulkCoeff;
    for (int k = 1; k <= network.linkCount; ++k) {
        LinkRecord& link = network.links[k];
        if (link.type > LinkType::Pipe)
            continue;
        if (link.bulkCoeff == missingValue)
            link.bulkCoeff = globalBulk;
        if (link.wallCoeff == missingValue)
            link.wallCoeff = wallcoefficient(project, link);
    }
    for (int t = 1; t <= network.tankCount; ++t) {
        if (network.tanks[t].bulkCoeff == missingValue)
            network.tanks[t].bulkCoeff = globalBulk;
    }
}

// Slot `to` is overwritten, so it must be free. The tank's own node number and the rules are left
// to reindextanks.
void movenode(EngineProject* project, int from, int to)
{
    NetworkData& network = project->network;
    // The ID is read before the record is moved out of its slot.
    hashtable_update(network.nodeHashTable.get(), network.nodes[from].id, to);
    network.nodes[to] = std::move(network.nodes[from]);
    network.nodes[from] = NodeRecord{};
    for (int k = 1; k <= network.linkCount; ++k) {
        LinkRecord& link = network.links[k];
        if (link.startNode == from)
            link.startNode = to;
        if (link.endNode == from)
            link.endNode = to;
    }
    for (int c = 1; c <= network.controlCount; ++c) {
        if (network.controls[c].node == from)
            network.controls[c].node = to;
    }
    if (project->quality.traceNode == from)
        project->quality.traceNode = to;
}

} // namespace

void reindextanks(EngineProject* project)
{
    NetworkData& network = project->network;
    ReaderState& reader = project->reader;
    const int gap = reader.maxJunctions - network.junctionCount;
    if (gap <= 0)
        return;
    // With 7 junctions out of 10 allowed, the gap of 3 takes nodes 11 and 12 to 8 and 9. Tank
    // nodes must rise with t: then each move lands in a free slot, and a link already renumbered
    // is not caught by a later move.
    for (int t = 1; t <= network.tankCount; ++t) {
        const int from = network.tanks[t].node;
        movenode(project, from, from - gap);
        network.tanks[t].node = from - gap;
    }
    adjusttankrules(project, -gap);
    // With the limits equal to the counts, a second call finds no gap. The extra slot is for the
    // unused index 0.
    reader.maxJunctions = network.junctionCount;
    reader.maxNodes = network.junctionCount + network.tankCount;
    network.nodes.resize(reader.maxNodes + 1);
}

void adjustdata(EngineProject* project)
{
    adjusttimes(project->times);
    QualityState& quality = project->quality;
    if (quality.qualityTolerance == missingValue)
        quality.qualityTolerance = 0.01;

    ReaderState& reader = project->reader;
    // This relies on the order of the flow unit codes: US units come before Lps, metric ones from
    // it on.
    const bool si = reader.flowUnits >= FlowUnits::Lps;
    reader.unitSystem = si ? UnitSystem::Si : UnitSystem::Us;
    if (reader.pressureUnits == PressureUnits::NotGiven)
        reader.pressureUnits = si ? PressureUnits::Meters : PressureUnits::Psi;

    HydraulicState& hydraulics = project->hydraulics;
    hydraulics.viscosity = physicalconstant(hydraulics.viscosity, waterViscosity, 1e-3, si);
    quality.diffusivity = physicalconstant(quality.diffusivity, chlorineDiffusivity, 1e-4, si);
    hydraulics.headLossExponent =
        hydraulics.headLossFormula == HeadLossFormula::HazenWilliams ? 1.852 : 2.0;
    adjustcoefficients(project);

    const int pattern = findpattern(project, reader.defaultPatternId);
    hydraulics.defaultPattern = pattern > 0 ? pattern : 0;
    if (quality.qualityType == QualityType::None)
        project->report.fields[Quantity::Quality].enabled = 0;
}

void inittanks(EngineProject* project)
{
    NetworkData& network = project->network;
    for (int t = 1; t <= network.tankCount; ++t) {
        TankRecord& tank = network.tanks[t];
        if (tank.area == 0.0 || tank.volumeCurve <= 0)
            continue;
        const DataCurve& curve = network.curves[tank.volumeCurve];
        if (!validtankcurve(curve))
            continue;
        const int n = static_cast<int>(curve.x.size());
        // Levels are still as read; the area field still holds the diameter.
        tank.minVolume = interp(n, curve.x.data(), curve.y.data(), tank.minHead);
        tank.maxVolume = interp(n, curve.x.data(), curve.y.data(), tank.maxHead);
        tank.initialVolume = interp(n, curve.x.data(), curve.y.data(), tank.initialHead);
        // The mean volume per unit of level is the area of an equal cylinder, whose diameter is
        // then stored: a curve from (0, 0) to (10, 785.4) gives area 78.54 and diameter 10.
        const double volumePerLevel = (curve.y.back() - curve.y.front())
                                    / (curve.x.back() - curve.x.front());
        tank.area = std::sqrt(4.0 * volumePerLevel / std::numbers::pi);
    }
}

} // namespace zarvo::engine
