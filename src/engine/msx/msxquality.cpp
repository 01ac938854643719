/*
 * Steps multi-species water quality through the network along hydraulics read back from the
 * engine's hydraulics file. initQuality rebuilds the run state, reads the first hydraulic period
 * and fills pipes and tanks with settled water. Each stepQuality call then moves water node by
 * node in flow order, reacts what pipes and tanks hold, and reads the next hydraulic period once
 * the clock reaches it. Water is kept as chains of parcels drawn from one pool, so a chain is
 * valid only as long as that pool. The species balances are updated along the way wherever mass
 * enters, leaves or reacts, and the ratios are derived from them after each step.
 */
#include "msxquality.h"

#include "msxchem.h"
#include "msxerrors.h"
#include "msxtank.h"

#include "engine/output.h"
#include "engine/qualroute.h"
#include "engine/units.h"

#include <algorithm>
#include <cmath>

namespace zarvo::msx {
namespace {

using zarvo::engine::litresPerCubicFoot;
using zarvo::engine::LinkType::Pump;

constexpr double gravity = 32.174; // feet per second squared

const zarvo::engine::NetworkData& network(const Project& p)
{
    return p.engine->network;
}

// Relies on the order of the engine's link types: those before Pump are pipes, and the rest have
// neither volume nor wall here.
bool isPipe(const Project& p, int link)
{
    return network(p).links[link].type < Pump;
}

double pipeVolume(const Project& p, int link)
{
    const auto& record = network(p).links[link];
    return isPipe(p, link) ? M_PI / 4 * record.diameter * record.diameter * record.length : 0.0;
}

// Wall area per volume, in square feet per cubic foot.
double wallAreaPerVolume(const Project& p, int link)
{
    const double d = network(p).links[link].diameter;
    return isPipe(p, link) && d > 0 ? 4.0 / d : 0.0;
}

bool isWall(const Project& p, int s)
{
    return p.species[s].type == SpeciesType::Wall;
}

// Mass per unit of concentration held by a volume of a link (bulk species
// per litre, wall species per wall area).
double massFactor(const Project& p, int link, int s, double volume)
{
    // The result turns a concentration into mass. A bulk species uses litres; a wall species uses
    // wall area in the project's area unit. For a 0.5 ft pipe the wall area is 8 ft2 per ft3, so
    // 10 ft3 cover 80 ft2, or about 7.43 m2 with a factor of 0.09290304.
    if (!isWall(p, s)) return volume * litresPerCubicFoot;
    return volume * wallAreaPerVolume(p, link) * p.options.areaPerSquareFoot;
}

// Nodes numbered above the junctions are storage, and subtracting the junction count gives the
// tank record: with 9 junctions, node 11 is record 2. A record with a positive area is a tank,
// otherwise a reservoir.
bool isStorage(const Project& p, int node, bool tank)
{
    const auto& net = network(p);
    return node > net.junctionCount && (net.tanks[node - net.junctionCount].area > 0) == tank;
}

bool isTank(const Project& p, int node)
{
    return isStorage(p, node, true);
}

bool isReservoir(const Project& p, int node)
{
    return isStorage(p, node, false);
}

// A direction of 0 is treated like forward flow, so callers that route water check for 0 first.
int upstreamNode(const Project& p, int link)
{
    const auto& record = network(p).links[link];
    return p.flowDirection[link] >= 0 ? record.startNode : record.endNode;
}

int downstreamNode(const Project& p, int link)
{
    const auto& record = network(p).links[link];
    return p.flowDirection[link] >= 0 ? record.endNode : record.startNode;
}

// --------------------------------------------------------- hydraulics

void computeHydraulics(const Project& p, int link, HydraulicVariables& h)
{
    // Whatever is not set below stays 0. A pump or valve therefore offers the expressions its flow
    // alone.
    std::fill(std::begin(h), std::end(h), 0.0);
    const auto& record = network(p).links[link];
    const auto& factors = p.engine->unitFactors;
    const double q = std::fabs(p.engine->hydraulics.linkFlow[link]);
    const double d = record.diameter;
    h[Hydraulic::Flow] = q * factors[zarvo::engine::Quantity::Flow];
    if (!isPipe(p, link) || d <= 0) return;
    // The roughness as the network states it (C, mm or ft, or n).
    EN_getlinkvalue(p.engine, link, EN_ROUGHNESS, &h[Hydraulic::Roughness]);
    const double lengthFactor = factors[zarvo::engine::Quantity::Length];
    const double u = q / (M_PI / 4 * d * d);
    const double viscosity = p.engine->hydraulics.viscosity;
    const double re = viscosity > 0 ? u * d / viscosity : 0.0;
    double f = 0;
    // Laminar flow has the closed form, for example 0.064 at a Reynolds number of 1000. Otherwise
    // the Darcy-Weisbach equation is solved for the factor from the head loss: 5 ft over 1000 ft
    // of 1 ft pipe at 4 ft/s gives about 0.020. Everything here is still in feet and seconds.
    if (re > 0 && re < 2000) {
        f = 64.0 / re;
    } else if (u > 0 && record.length > 0) {
        const auto& head = p.engine->hydraulics.nodeHead;
        const double loss = std::fabs(head[record.startNode] - head[record.endNode]);
        f = 2.0 * gravity * d * loss / (record.length * u * u);
    }
    h[Hydraulic::Diameter] = d * lengthFactor;
    h[Hydraulic::Velocity] = u * factors[zarvo::engine::Quantity::Velocity];
    h[Hydraulic::Reynolds] = re;
    // Built on the converted velocity, so it comes out in the same units as Velocity.
    h[Hydraulic::ShearVelocity] = h[Hydraulic::Velocity] * std::sqrt(f / 8.0);
    h[Hydraulic::FrictionFactor] = f;
    // Dividing by litres per cubic foot makes this the wall area per litre, which matches bulk
    // concentrations per litre.
    h[Hydraulic::AreaPerVolume] = wallAreaPerVolume(p, link) * p.options.areaPerSquareFoot / litresPerCubicFoot;
    h[Hydraulic::Length] = record.length * lengthFactor;
}

// Directions and node order of the current flows.
void followFlows(Project& p)
{
    const auto& net = network(p);
    const auto& flow = p.engine->hydraulics.linkFlow;
    std::vector<int> inDegree(net.nodeCount + 1, 0);
    for (int k = 1; k <= net.linkCount; ++k) {
        const bool moving = zarvo::engine::linkpasses(p.engine, k)
            && std::fabs(flow[k]) >= zarvo::engine::Q_STAGNANT;
        // The direction has to be stored before the next line, because downstreamNode reads it.
        p.flowDirection[k] = moving ? (flow[k] > 0 ? 1 : -1) : 0;
        if (moving) ++inDegree[downstreamNode(p, k)];
    }
    // Kahn's order; a loop of flow is broken at its least-fed node.
    std::vector<bool> placed(net.nodeCount + 1, false);
    p.sortedNodes.clear();
    std::vector<int> ready;
    // The list is used as a stack, so filling it from the highest number down makes the
    // lowest-numbered source node come out first.
    for (int n = net.nodeCount; n >= 1; --n) {
        if (inDegree[n] == 0) ready.push_back(n);
    }
    while (static_cast<int>(p.sortedNodes.size()) < net.nodeCount) {
        // No unplaced node is free of unplaced feeders, so a loop remains. Releasing one node
        // keeps the outer loop going until every node is placed; drainLink covers the water that
        // its feeder has not delivered yet.
        if (ready.empty()) {
            int best = 0;
            for (int n = 1; n <= net.nodeCount; ++n) {
                if (!placed[n] && (best == 0 || inDegree[n] < inDegree[best])) best = n;
            }
            ready.push_back(best);
        }
        const int n = ready.back();
        ready.pop_back();
        if (placed[n]) continue;
        placed[n] = true;
        p.sortedNodes.push_back(n);
        for (const int k : p.nodeLinks[n]) {
            if (p.flowDirection[k] == 0 || upstreamNode(p, k) != n) continue;
            const int next = downstreamNode(p, k);
            // A node released early to break a loop may still see its count fall to 0 later; the
            // placed test keeps it from being queued again.
            if (--inDegree[next] == 0 && !placed[next]) ready.push_back(next);
        }
    }
}

int readHydraulics(Project& p)
{
    zarvo::engine::EngineTime time = 0;
    zarvo::engine::EngineTime step = 0;
    if (!zarvo::engine::readhyd(p.engine, &time) || !zarvo::engine::readhydstep(p.engine, &step))
        return Error::ReadHydraulics;
    // A step of 0 marks the last period. An infinite next time then never limits the quality step
    // and never triggers another read.
    p.nextHydraulicTime = step > 0 ? static_cast<double>(time + step) : HUGE_VAL;
    followFlows(p);
    return 0;
}

// ------------------------------------------------------------- balance

double storedMass(const Project& p, int s)
{
    double mass = 0;
    for (int k = 1; k <= network(p).linkCount; ++k) {
        for (const Segment* segment : p.chains[k]) mass += segment->c[s] * massFactor(p, k, s, segment->volume);
    }
    // Tanks carry no wall species, so only the links count for them.
    if (isWall(p, s)) return mass;
    for (const Chain& chain : p.tankChains) {
        for (const Segment* segment : chain) mass += segment->c[s] * segment->volume * litresPerCubicFoot;
    }
    return mass;
}

void updateRatios(Project& p)
{
    for (int s = 0; s < speciesCount(p); ++s) {
        const SpeciesBalance& b = p.balances[s];
        double in = b.initial + b.inflow;
        double out = b.outflow + storedMass(p, s);
        // Mass lost to reactions counts as having left, and mass produced counts as having come
        // in. With 100 initial, 50 in, 30 out, 100 stored and 20 reacted, the ratio is 150 / 150 =
        // 1; with -10 reacted, the 10 produced would be added to the 150 instead.
        if (b.reacted > 0) out += b.reacted;
        else in -= b.reacted;
        p.massBalanceRatios[s + 1] = in == 0 ? 1.0 : out / in;
    }
}

// ------------------------------------------------------------ reactions

std::vector<double> massOf(const Project& p, int link, const double* c, double volume)
{
    std::vector<double> mass(speciesCount(p));
    for (int s = 0; s < speciesCount(p); ++s) mass[s] = c[s] * massFactor(p, link, s, volume);
    return mass;
}

// Reacts each parcel in place. Its volume does not change, so the difference in mass before and
// after is due to the chemistry alone and goes to the balance. The hydraulic variables are worked
// out once per link, as its parcels share them.
int reactPipes(Project& p, double dt)
{
    for (int k = 1; k <= network(p).linkCount; ++k) {
        if (p.chains[k].empty()) continue;
        ReactionSite site;
        site.parameters = &p.pipeParameters[k];
        computeHydraulics(p, k, site.hydraulics);
        for (Segment* segment : p.chains[k]) {
            const std::vector<double> before = massOf(p, k, segment->c, segment->volume);
            if (const int error = react(p, site, segment->c, dt)) return error;
            const std::vector<double> after = massOf(p, k, segment->c, segment->volume);
            for (int s = 0; s < speciesCount(p); ++s) p.balances[s].reacted += before[s] - after[s];
        }
    }
    return 0;
}

// The quality a tank shows: that of the water it lets out next.
void showTankQuality(Project& p, int tank)
{
    const Chain& chain = p.tankChains[tank];
    // Reservoirs have no chain, so their node keeps the quality set by routeNode.
    if (chain.empty()) return;
    const auto& record = network(p).tanks[tank];
    const bool newest = record.mixModel == zarvo::engine::MixModel::TwoCompartment
        || record.mixModel == zarvo::engine::MixModel::Lifo;
    const Segment* shown = newest ? chain.back() : chain.front();
    p.nodeQuality[record.node].assign(shown->c, shown->c + speciesCount(p));
}

// Reacts the parcels of each tank with the tank expressions, then refreshes the node's quality,
// which would otherwise still show the water before the reaction.
int reactTanks(Project& p, double dt)
{
    for (int i = 1; i <= network(p).tankCount; ++i) {
        ReactionSite site;
        site.tank = true;
        site.parameters = &p.tankParameters[i];
        for (Segment* segment : p.tankChains[i]) {
            const std::vector<double> before(segment->c, segment->c + speciesCount(p));
            if (const int error = react(p, site, segment->c, dt)) return error;
            for (int s = 0; s < speciesCount(p); ++s) {
                if (!isWall(p, s))
                    p.balances[s].reacted += (before[s] - segment->c[s]) * segment->volume * litresPerCubicFoot;
            }
        }
        showTankQuality(p, i);
    }
    return 0;
}

// ------------------------------------------------------------ transport

double patternFactor(const Project& p, int pattern, double time)
{
    if (pattern < 0) return 1.0;
    const auto& multipliers = p.patterns[pattern].multipliers;
    const double step = static_cast<double>(p.engine->times.patternStep);
    if (multipliers.empty() || step <= 0) return 1.0;
    // Whole pattern periods since the pattern start, wrapped around the list. With a step of 3600
    // s, no start offset and 3 multipliers, time 14400 is period 4, which wraps to index 1, the
    // second multiplier.
    const double periods = std::floor((time + static_cast<double>(p.engine->times.patternStart)) / step);
    return multipliers[static_cast<std::size_t>(std::fmod(periods, static_cast<double>(multipliers.size())))];
}

// Gathered by routeNode from all links of one node before any water leaves it, so mixing sees the
// complete inflow.
struct NodeFlows {
    double inVolume = 0;
    std::vector<double> inMass;   // bulk species, concentration times cubic feet
    double outVolume = 0;         // into links and, at a junction, to consumers
};

// Takes volume from the downstream end of a link into the node's inflow.
void drainLink(Project& p, int link, double volume, NodeFlows& flows)
{
    // The full volume counts as inflow even if the chain runs short, because the remainder is made
    // up below.
    flows.inVolume += volume;
    const double left = drainParcels(p, p.chains[link], p.flowDirection[link] > 0, volume,
        [&](const Segment& segment, double part) {
            for (int s = 0; s < speciesCount(p); ++s) {
                // Wall species do not mix at the node. The share that goes with the drained parcel
                // is booked as outflow here, and routeNode books the matching inflow for the
                // parcel added at the other end.
                if (isWall(p, s)) p.balances[s].outflow += segment.c[s] * massFactor(p, link, s, part);
                else flows.inMass[s] += segment.c[s] * part;
            }
        });
    // Only a loop of flow can empty a link; the rest comes at the quality of
    // the node feeding it.
    if (left > 0) {
        const std::vector<double>& c = p.nodeQuality[upstreamNode(p, link)];
        for (int s = 0; s < speciesCount(p); ++s) {
            if (!isWall(p, s)) flows.inMass[s] += c[s] * left;
        }
    }
}

// Quality of the water leaving a node, before its sources; false when
// memory is short.
bool mixNode(Project& p, int node, const NodeFlows& flows, double dt, std::vector<double>& c)
{
    const auto& net = network(p);
    const int n = speciesCount(p);
    // Starting from the last quality leaves it unchanged for wall species and for a junction that
    // receives no water.
    c = p.nodeQuality[node];
    if (node > net.junctionCount) {
        const int tank = node - net.junctionCount;
        if (net.tanks[tank].area <= 0) {
            // A reservoir keeps its own quality; what flows in leaves the network.
            c = p.initialNode[node];
            for (int s = 0; s < n; ++s) {
                if (!isWall(p, s)) p.balances[s].outflow += flows.inMass[s] * litresPerCubicFoot;
            }
            return true;
        }
        return mixTank(p, tank, flows.inVolume, flows.inMass, flows.outVolume, c);
    }
    // A negative demand is water entering from outside. It carries the strength of the node's
    // concentration sources, or 0 for a species without one; if two sources name the same species,
    // the later one holds.
    const double external = std::max(-p.engine->hydraulics.nodeDemand[node], 0.0) * dt;
    std::vector<double> externalQuality(n, 0.0);
    for (const Source& source : p.sources) {
        if (source.node == node && source.type == SourceType::Concentration)
            externalQuality[source.species] = source.strength * patternFactor(p, source.pattern, p.qualityTime);
    }
    const double total = flows.inVolume + external;
    for (int s = 0; s < n; ++s) {
        if (isWall(p, s)) continue;
        p.balances[s].inflow += externalQuality[s] * external * litresPerCubicFoot;
        // Mean weighted by volume: 2 ft3 at 1.0 mixed with 1 ft3 of external water at 4.0 give (2
        // + 4) / 3 = 2.0.
        if (total > 0) c[s] = (flows.inMass[s] + externalQuality[s] * external) / total;
    }
    return true;
}

// Raises the outflow quality by the node's mass, flow-paced and setpoint
// sources, or fixes it at a reservoir's concentration source. A
// concentration source elsewhere acts on external inflow (mixNode).
void applySources(Project& p, int node, double outVolume, double dt, std::vector<double>& c)
{
    const bool reservoir = isReservoir(p, node);
    // A booster doses the water passing the node; stagnant water gets nothing.
    const bool passing = outVolume / dt > zarvo::engine::Q_STAGNANT;
    // Sources act in list order on the running value, so a setpoint tops up what earlier sources
    // have already added. The caller must pass a dt above 0, since the passing test divides by it.
    for (const Source& source : p.sources) {
        if (source.node != node || isWall(p, source.species)) continue;
        const double strength = source.strength * patternFactor(p, source.pattern, p.qualityTime);
        double& value = c[source.species];
        double added = 0;
        if (source.type != SourceType::Concentration && !passing) continue;
        switch (source.type) {
        case SourceType::Concentration:
            if (reservoir) value = strength;
            continue;
        // The strength is a mass per minute. At 60 per minute, a 300 s step adds 300 mass units,
        // spread over the litres that leave in the step.
        case SourceType::Mass: added = strength * dt / 60.0 / (outVolume * litresPerCubicFoot); break;
        case SourceType::FlowPaced: added = strength; break;
        // Only raises the quality: a setpoint of 1.0 adds 0.6 to water at 0.4 and nothing to water
        // at 1.2.
        case SourceType::Setpoint: added = std::max(strength - value, 0.0); break;
        }
        value += added;
        // At a reservoir the dose is left out, because routeNode books all bulk mass leaving it as
        // inflow, dose included.
        if (!reservoir) p.balances[source.species].inflow += added * outVolume * litresPerCubicFoot;
    }
}

// Holds the equilibrium and formula species of the water at a junction or
// reservoir: the pipe chemistry with the network's parameter values and no
// pipe to give hydraulic variables.
int settleNode(const Project& p, std::vector<double>& c)
{
    std::vector<double> parameters;
    for (const NamedValue& parameter : p.parameters) parameters.push_back(parameter.value);
    ReactionSite site;
    site.parameters = &parameters;
    return settle(p, site, c.data());
}

// Drains the inflowing links, mixes, applies sources, then appends one parcel to each outflowing
// link. Because nodes come in flow order, the upstream node has already appended this step's
// parcel. That is how a pump, which starts with no water, can pass its whole volume on within one
// step.
int routeNode(Project& p, int node, double dt)
{
    const auto& net = network(p);
    const auto& flow = p.engine->hydraulics.linkFlow;
    NodeFlows flows;
    flows.inMass.assign(speciesCount(p), 0.0);
    for (const int k : p.nodeLinks[node]) {
        if (p.flowDirection[k] == 0) continue;
        const double volume = std::fabs(flow[k]) * dt;
        if (downstreamNode(p, k) == node) drainLink(p, k, volume, flows);
        else flows.outVolume += volume;
    }
    const double demand = node <= net.junctionCount ? std::max(p.engine->hydraulics.nodeDemand[node], 0.0) * dt : 0.0;
    const bool tank = isTank(p, node);
    const bool reservoir = isReservoir(p, node);
    std::vector<double> c;
    if (!mixNode(p, node, flows, dt, c)) return Error::Memory;
    // A tank shows what it holds; other nodes show what leaves them.
    if (tank) p.nodeQuality[node] = c;
    // Consumers draw dosed water too, so their demand joins the link outflow; flows.outVolume is
    // summed over links alone.
    applySources(p, node, flows.outVolume + demand, dt, c);
    if (!tank) {
        // Mixing and dosing disturb the equilibrium and formula species, so they are settled again
        // before the water is shown or sent on.
        if (const int error = settleNode(p, c)) return error;
        p.nodeQuality[node] = c;
    }
    for (int s = 0; s < speciesCount(p); ++s) {
        if (isWall(p, s)) continue;
        p.balances[s].outflow += c[s] * demand * litresPerCubicFoot;
        // Reservoir water is new to the network, so its bulk mass is booked as inflow when it
        // leaves.
        if (reservoir) p.balances[s].inflow += c[s] * flows.outVolume * litresPerCubicFoot;
    }
    for (const int k : p.nodeLinks[node]) {
        if (p.flowDirection[k] == 0 || upstreamNode(p, k) != node) continue;
        const double volume = std::fabs(flow[k]) * dt;
        std::vector<double> parcel = c;
        for (int s = 0; s < speciesCount(p); ++s) {
            if (!isWall(p, s)) continue;
            // The wall ahead of the parcel keeps its concentration.
            const auto& chain = p.chains[k];
            // Reads the chain end where the new parcel will go, so it must run before
            // appendParcel. An empty link falls back on its initial wall concentration.
            parcel[s] = chain.empty() ? p.initialLink[k][s]
                                      : (p.flowDirection[k] > 0 ? chain.front() : chain.back())->c[s];
            p.balances[s].inflow += parcel[s] * massFactor(p, k, s, volume);
        }
        if (!appendParcel(p, p.chains[k], p.flowDirection[k] > 0, volume, parcel.data())) return Error::Memory;
    }
    return 0;
}

// Depends on the order made by followFlows for the current hydraulic period.
int transport(Project& p, double dt)
{
    for (const int node : p.sortedNodes) {
        if (const int error = routeNode(p, node, dt)) return error;
    }
    return 0;
}

// ------------------------------------------------------------ start

void linkNodes(Project& p)
{
    const auto& net = network(p);
    p.nodeLinks.assign(net.nodeCount + 1, {});
    for (int k = 1; k <= net.linkCount; ++k) {
        p.nodeLinks[net.links[k].startNode].push_back(k);
        p.nodeLinks[net.links[k].endNode].push_back(k);
    }
}

// Fills each pipe with a single settled parcel. Links without volume start with an empty chain.
// The hydraulic period must have been read, as settling uses the pipe's flow variables.
int initSegments(Project& p)
{
    for (int k = 1; k <= network(p).linkCount; ++k) {
        const double volume = pipeVolume(p, k);
        if (volume <= 0) continue;
        std::vector<double> c = p.initialLink[k];
        ReactionSite site;
        site.parameters = &p.pipeParameters[k];
        computeHydraulics(p, k, site.hydraulics);
        if (const int error = settle(p, site, c.data())) return error;
        if (!appendParcel(p, p.chains[k], false, volume, c.data())) return Error::Memory;
    }
    return 0;
}

int initNodes(Project& p)
{
    for (int n = 1; n <= network(p).nodeCount; ++n) {
        // Tanks were already given their quality by showTankQuality in initTanks; junctions and
        // reservoirs settle in place here.
        if (isTank(p, n)) continue;
        if (const int error = settleNode(p, p.nodeQuality[n])) return error;
    }
    return 0;
}

// Settles the initial water of each tank with the tank chemistry before initTank stores it.
// Records without area are reservoirs and get no parcels.
int initTanks(Project& p)
{
    const auto& net = network(p);
    for (int i = 1; i <= net.tankCount; ++i) {
        if (net.tanks[i].area <= 0) continue;
        std::vector<double> c = p.initialNode[net.tanks[i].node];
        for (int s = 0; s < speciesCount(p); ++s) {
            if (isWall(p, s)) c[s] = 0;
        }
        ReactionSite site;
        site.tank = true;
        site.parameters = &p.tankParameters[i];
        if (const int error = settle(p, site, c.data())) return error;
        if (!initTank(p, i, c)) return Error::Memory;
        showTankQuality(p, i);
    }
    return 0;
}

void resetState(Project& p)
{
    const auto& net = network(p);
    // Drops the parcels and pool of an earlier run before new ones are made.
    closeQuality(p);
    p.segmentPool = zarvo::engine::mempool_create();
    p.chains.assign(net.linkCount + 1, {});
    p.flowDirection.assign(net.linkCount + 1, 0);
    p.nodeQuality = p.initialNode;
    p.tankChains.assign(net.tankCount + 1, {});
    p.balances.assign(speciesCount(p), {});
    p.massBalanceRatios.assign(speciesCount(p) + 1, 1.0);
    p.qualityTime = 0;
    p.duration = static_cast<double>(p.engine->times.duration);
    linkNodes(p);
}

} // namespace

// The order matters: resetState sizes the arrays that followFlows fills, and the hydraulics must
// be read before the pipes can settle. After a failure in reading or filling, the run state is
// released again.
int initQuality(Project& p)
{
    resetState(p);
    if (!p.segmentPool) return Error::Memory;
    std::FILE* file = p.engine->outputFiles.hydFile;
    // Moves to the first hydraulic period after the header, so a new run starts from the beginning
    // of the file.
    if (file == nullptr || std::fseek(file, static_cast<long>(p.engine->outputFiles.hydFileHeaderEnd), SEEK_SET) != 0)
        return Error::ReadHydraulics;
    int error = readHydraulics(p);
    if (!error) error = initSegments(p);
    if (!error) error = initTanks(p);
    if (!error) error = initNodes(p);
    if (error) {
        closeQuality(p);
        return error;
    }
    // Taken after settling, so the changes made by settling count as initial mass and not as
    // reaction.
    for (int s = 0; s < speciesCount(p); ++s) p.balances[s].initial = storedMass(p, s);
    return 0;
}

int stepQuality(Project& p, double* time, double* timeLeft)
{
    // The step ends no later than the next hydraulic change or the end of the run. With a 300 s
    // timestep at 3500 s and new hydraulics due at 3600 s, dt is 100 s. The lower bound of 0 makes
    // a call after the end leave the water alone.
    const double dt = std::max(std::min({p.options.timestep, p.nextHydraulicTime - p.qualityTime,
                                   p.duration - p.qualityTime}), 0.0);
    int error = 0;
    if (dt > 0) {
        // Moving first leaves every parcel reacted and settled at the end of
        // the step, also the water that just entered a pipe.
        error = transport(p, dt);
        if (!error) error = reactPipes(p, dt);
        if (!error) error = reactTanks(p, dt);
        // Advanced after transport, so source patterns use the time at the start of the step.
        p.qualityTime += dt;
    }
    // The new flows apply from the next step on. At the end of the run no further period is read.
    if (!error && p.qualityTime >= p.nextHydraulicTime && p.qualityTime < p.duration) error = readHydraulics(p);
    updateRatios(p);
    *time = p.qualityTime;
    *timeLeft = p.duration - p.qualityTime;
    return error;
}

// The chains and the free list point into the pool, so they are emptied before it is deleted. The
// node qualities and balances keep their last values.
void closeQuality(Project& p)
{
    p.chains.clear();
    p.tankChains.clear();
    p.freeSegments.clear();
    zarvo::engine::mempool_delete(p.segmentPool);
    p.massBalanceRatios.clear();
}

double nodeQuality(const Project& p, int node, int species)
{
    return isWall(p, species) ? 0.0 : p.nodeQuality[node][species];
}

// Mean over the link's parcels weighted by volume: 2 ft3 at 1.0 and 1 ft3 at 4.0 give 2.0. An
// empty link shows the mean of its two end nodes for a bulk species and 0 for a wall species.
double linkQuality(const Project& p, int link, int species)
{
    double volume = 0;
    double mass = 0;
    for (const Segment* segment : p.chains[link]) {
        volume += segment->volume;
        mass += segment->c[species] * segment->volume;
    }
    if (volume > 0) return mass / volume;
    if (isWall(p, species)) return 0.0;
    const auto& record = network(p).links[link];
    return (p.nodeQuality[record.startNode][species] + p.nodeQuality[record.endNode][species]) / 2;
}

} // namespace zarvo::msx
