/*
 * Computes a link's power draw, leakage and mean water quality on demand from the current state.
 * The project is taken as const, so calls change nothing and may come in any order, but each
 * answer is just as current as the heads, flows and segments it reads. Power uses the pump
 * efficiency helper for pumps, while leakage adds up what the end helper yields at the pipe's
 * junction ends.
 */
#include "linkresults.h"

#include "elements.h"
#include "lookup.h"
#include "project.h"

#include <algorithm>
#include <cmath>

namespace zarvo::engine {
namespace {

// With g = 32.2 ft/s2, 0.6 * sqrt(64.4) = 4.8149766. The 1e-6 works together with the area
// conversion in findlinkleakage.
constexpr double leakCoefficient = 4.8149766e-6; // 0.6 sqrt(2 g) 1e-6
constexpr double kwPerHorsepower = 0.7457;
constexpr double footPoundsPerHorsepowerSecond = 8.814;

// Efficiency in percent of a pump at flow q.
double pumpefficiency(const EngineProject* project, int link, double q)
{
    const int k = findpump(project, link);
    const PumpRecord& pump = project->network.pumps[k];
    const double speed = project->hydraulics.linkSetting[link];
    // A pump without its own curve uses the global value. The speed test also keeps the divisions
    // by speed below from meeting zero.
    if (pump.efficiencyCurve == 0 || speed <= 0.0) return project->hydraulics.globalEfficiency;
    // The curve holds full-speed efficiencies at equivalent full-speed flows.
    const DataCurve& curve = project->network.curves[pump.efficiencyCurve];
    // At speed 0.5 the curve is read at twice the actual flow, converted first to the flow units
    // the curve is stored in.
    const double fullSpeed = interp(static_cast<int>(curve.x.size()), curve.x.data(), curve.y.data(),
                                    q / speed * project->unitFactors[Quantity::Flow]);
    // Slower running raises the losses: 80 percent at full speed becomes about 78.6 at speed 0.5,
    // since 2^0.1 = 1.072 and 100 - 1.072 * 20 = 78.6.
    return 100.0 - std::pow(1.0 / speed, 0.1) * (100.0 - fullSpeed);
}

// Leakage at one end of a pipe whose junction has pressure head p.
double endleakage(const EngineProject* project, int node, double area, double expansion)
{
    const double head = project->hydraulics.nodeHead[node] - project->network.nodes[node].elevation;
    // Negative pressure counts as zero, so it gives no leakage and the square root stays defined.
    const double p = std::max(head, 0.0);
    return (area + expansion * p) * std::sqrt(p);
}

} // namespace

void getenergy(const EngineProject* project, int link, double* kw, double* efficiency)
{
    *kw = 0.0;
    *efficiency = 0.0;
    const HydraulicState& h = project->hydraulics;
    if (h.linkStatus[link] <= LinkStatus::Closed) return;
    const LinkRecord& record = project->network.links[link];
    const double dh = std::abs(h.nodeHead[record.startNode] - h.nodeHead[record.endNode]);
    const double q = std::abs(h.linkFlow[link]);
    // Links other than pumps count as 100 percent efficient, so their power is simply that of the
    // head change. The fraction is then held between 0.01 and 1, which keeps the division for kw
    // away from zero.
    const double percent = record.type == LinkType::Pump ? pumpefficiency(project, link, q) : 100.0;
    *efficiency = percent > 100.0 ? 1.0 : std::max(percent, 1.0) / 100.0;
    *kw = dh * q * h.specificGravity / footPoundsPerHorsepowerSecond / *efficiency * kwPerHorsepower;
}

double findlinkleakage(const EngineProject* project, int link)
{
    const NetworkData& net = project->network;
    const LinkRecord& record = net.links[link];
    if (record.type > LinkType::Pipe) return 0.0;
    if (record.leakArea == 0.0 && record.leakExpansion == 0.0) return 0.0;
    // Junctions come first in the node numbering, so an index above junctionCount is a tank or
    // reservoir, where no leakage is assigned.
    const bool startJunction = record.startNode <= net.junctionCount;
    const bool endJunction = record.endNode <= net.junctionCount;
    if (!startJunction && !endJunction) return 0.0;
    // The 0.5 gives each end half of the pipe. With one junction end, share = 2 cancels it and the
    // whole pipe leaks there.
    const double f = record.length / 100.0 * 0.5 * leakCoefficient;
    const double area = record.leakArea / 0.09290304 * f;
    const double expansion = record.leakExpansion / 0.3048 * f;
    // A pipe from a tank drains through its one junction only.
    const double share = startJunction && endJunction ? 1.0 : 2.0;
    double leak = 0.0;
    if (startJunction) leak += share * endleakage(project, record.startNode, area, expansion);
    if (endJunction) leak += share * endleakage(project, record.endNode, area, expansion);
    return leak;
}

double avgqual(const EngineProject* project, int link)
{
    const QualityState& q = project->quality;
    if (q.qualityType == QualityType::None) return 0.0;
    double volume = 0.0;
    double mass = 0.0;
    if (static_cast<std::size_t>(link) < q.firstSegment.size()) {
        // Two segments of volume 2 and 3 with qualities 1.0 and 0.5 give (2 + 1.5) / 5 = 0.7.
        for (const QualitySegment* s = q.firstSegment[link]; s; s = s->behind) {
            volume += s->volume;
            mass += s->concentration * s->volume;
        }
    }
    if (volume > 0.0) return mass / volume;
    const LinkRecord& record = project->network.links[link];
    // A link that holds no segment volume takes the plain mean of its end nodes, which also avoids
    // dividing by zero.
    return (q.nodeQuality[record.startNode] + q.nodeQuality[record.endNode]) / 2.0;
}

} // namespace zarvo::engine
