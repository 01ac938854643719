/*
 * Moves water and its quality through the network, one step at a time. setflowdirections follows
 * the current flows and has sortnodes order the nodes so that, loops aside, a node comes after
 * those that feed it. transport walks this order: each node draws water from the chains of its
 * inflowing links, mixes it, adds its source and feeds its outflowing links. A link's chain begins
 * at the downstream end, so water leaves at firstSegment and enters at lastSegment. Segments pass
 * between the chains and a free list, and the pool is asked only when that list is empty.
 */
#include "qualroute.h"

#include "hydraul.h"
#include "qualmix.h"
#include "qualreact.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace zarvo::engine {
namespace {

// Water passed by a link over dt seconds; none through a closed link.
double linkvolume(const EngineProject* project, int k, EngineTime dt)
{
    return linkpasses(project, k) ? std::fabs(project->hydraulics.linkFlow[k]) * dt : 0.0;
}

// A link without direction is treated as flowing from its start node.
int downstreamnode(const EngineProject* project, int k)
{
    const LinkRecord& link = project->network.links[k];
    // Zero counts as forward here and in upstreamnode; the two must agree, or one end of a link
    // would be both its inlet and its outlet.
    return project->quality.flowDirection[k] < 0 ? link.startNode : link.endNode;
}

int upstreamnode(const EngineProject* project, int k)
{
    const LinkRecord& link = project->network.links[k];
    return project->quality.flowDirection[k] < 0 ? link.endNode : link.startNode;
}

QualitySegment* takeseg(QualityState& quality)
{
    // A reused segment still carries old contents, which addseg overwrites completely.
    if (QualitySegment* segment = quality.freeSegments) {
        quality.freeSegments = segment->behind;
        return segment;
    }
    void* memory = mempool_alloc(quality.segmentPool.get(), sizeof(QualitySegment));
    return memory ? new (memory) QualitySegment{} : nullptr;
}

void clearchain(QualityState& quality, int chain)
{
    quality.firstSegment[chain] = nullptr;
    quality.lastSegment[chain] = nullptr;
}

// What a node receives from its inflowing links over one step.
struct NodeInflow {
    double volume = 0;
    double mass = 0;
    double outflowRate = 0; // through the links it feeds
};

// Takes volume from the downstream end of link k's chain into the inflow;
// used-up segments return to the free list.
void withdrawlink(EngineProject* project, int k, double volume, NodeInflow& inflow)
{
    QualityState& quality = project->quality;
    QualitySegment* segment = quality.firstSegment[k];
    while (volume > 0 && segment != nullptr) {
        // A segment that is only partly used stays at the front with its remaining volume. Taking
        // 5 from segments of 3 and 4 releases the first and leaves 2 in the second.
        const double taken = std::min(segment->volume, volume);
        inflow.volume += taken;
        inflow.mass += segment->concentration * taken;
        volume -= taken;
        if (taken < segment->volume) {
            segment->volume -= taken;
            break;
        }
        // The link to the next segment must be read before the release, which reuses behind for
        // the free list.
        quality.firstSegment[k] = segment->behind;
        releaseseg(quality, segment);
        --quality.massBalance.segmentCount;
        segment = quality.firstSegment[k];
    }
    // An emptied chain must clear its back pointer too, or addseg would attach new water to a
    // released segment.
    if (quality.firstSegment[k] == nullptr) quality.lastSegment[k] = nullptr;
}

NodeInflow gatherinflow(EngineProject* project, int n, EngineTime dt)
{
    NodeInflow inflow;
    for (const AdjacencyEntry& entry : project->network.adjacencyLists[n]) {
        const int k = entry.link;
        // A link either draws on this node or supplies it. For the first kind only the flow rate
        // is summed; the water itself is placed later, when its quality is known.
        if (downstreamnode(project, k) != n) {
            inflow.outflowRate += linkpasses(project, k) ? std::fabs(project->hydraulics.linkFlow[k]) : 0.0;
        } else if (linkpasses(project, k)) {
            withdrawlink(project, k, linkvolume(project, k, dt), inflow);
        }
    }
    return inflow;
}

// Plain mean of the segments that touch a node; 0 when none does.
double meanadjacentquality(const EngineProject* project, int n)
{
    const QualityState& quality = project->quality;
    double sum = 0;
    int count = 0;
    for (const AdjacencyEntry& entry : project->network.adjacencyLists[n]) {
        const int k = entry.link;
        // The touching segment is the front of a chain that ends at this node, or the back of one
        // that starts here.
        const QualitySegment* segment =
            downstreamnode(project, k) == n ? quality.firstSegment[k] : quality.lastSegment[k];
        if (segment == nullptr) continue;
        sum += segment->concentration;
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

// Sets the node's quality from what reached it; returns its outflow volume.
double mixnode(EngineProject* project, int n, NodeInflow& inflow, EngineTime dt)
{
    QualityState& quality = project->quality;
    const int type = project->network.nodes[n].type;
    if (type != NodeType::Junction) {
        // A reservoir keeps its quality whatever flows in; only its outflow volume is worked out.
        const double volume = inflow.outflowRate * dt;
        if (type == NodeType::Tank) {
            quality.nodeQuality[n] = mixtank(project, n, inflow.volume, inflow.mass, volume);
        }
        return volume;
    }
    const double demand = project->hydraulics.nodeDemand[n];
    // Negative demand is water entering from outside and dilutes the mix. With mass 40 in volume
    // 80, a demand of -0.2 over 100 seconds raises the volume to 100 and lowers the quality from
    // 0.5 to 0.4.
    inflow.volume -= std::min(demand, 0.0) * dt; // external inflow brings no mass
    if (inflow.volume > 0) {
        quality.nodeQuality[n] = inflow.mass / inflow.volume;
    } else if (quality.reactive) {
        quality.nodeQuality[n] = meanadjacentquality(project, n);
    }
    // The outflow is what consumers take plus what the links carry off; addsource spreads its mass
    // over this volume.
    return (std::max(demand, 0.0) + inflow.outflowRate) * dt;
}

// Applies the node's source; returns the concentration it releases.
double addsource(EngineProject* project, int n, double volume, EngineTime dt)
{
    QualityState& quality = project->quality;
    double& nodeQuality = quality.nodeQuality[n];
    // balancenode reads this value for the same node afterwards, so it must be reset or a node
    // without a source would book the previous node's.
    quality.sourceQuality = 0;
    if (quality.qualityType == QualityType::Trace) {
        if (n == quality.traceNode) {
            const bool reservoir = project->network.nodes[n].type == NodeType::Reservoir;
            // Only the amount needed to reach 100 counts as added mass, as water arriving at 30
            // already carries its own share. A reservoir's water is new to the network and counts
            // in full.
            quality.sourceQuality = reservoir ? 100.0 : std::max(100.0 - nodeQuality, 0.0);
            nodeQuality = 100.0;
        }
        return nodeQuality;
    }
    quality.sourceQuality = findsourcequal(project, n, volume, dt);
    if (quality.sourceQuality == 0) return nodeQuality;
    switch (project->network.nodes[n].type) {
    case NodeType::Junction:
        nodeQuality += quality.sourceQuality;
        return nodeQuality;
    // A tank's source raises only the water that leaves; the node's quality goes on showing the
    // stored water.
    case NodeType::Tank: return nodeQuality + quality.sourceQuality;
    default:
        nodeQuality = quality.sourceQuality;
        return nodeQuality;
    }
}

// Puts water of concentration c into the upstream end of link k, merged with
// the newest segment when their qualities are within the tolerance.
void feedlink(EngineProject* project, int k, double volume, double c)
{
    QualitySegment* last = project->quality.lastSegment[k];
    if (last != nullptr && std::fabs(last->concentration - c) < project->quality.qualityTolerance) {
        last->concentration = (volume * c + last->concentration * last->volume) / (volume + last->volume);
        last->volume += volume;
    } else {
        addseg(project, k, volume, c);
    }
}

void releaseoutflow(EngineProject* project, int n, double c, EngineTime dt)
{
    for (const AdjacencyEntry& entry : project->network.adjacencyLists[n]) {
        const int k = entry.link;
        if (upstreamnode(project, k) != n) continue;
        const double volume = linkvolume(project, k, dt);
        // Closed or still links get no segment, which would otherwise be empty. For a pipe, the
        // volume fed here matches the volume drawn at its other end, so its content stays
        // constant.
        if (volume != 0) feedlink(project, k, volume, c);
    }
}

void balancenode(EngineProject* project, int n, const NodeInflow& inflow, double volume, EngineTime dt)
{
    QualityState& quality = project->quality;
    MassBalance& balance = quality.massBalance;
    switch (project->network.nodes[n].type) {
    case NodeType::Junction:
        balance.inflow += volume * quality.sourceQuality;
        balance.outflow += std::max(project->hydraulics.nodeDemand[n], 0.0) * dt * quality.nodeQuality[n];
        break;
    case NodeType::Reservoir:
        // The balance treats reservoirs as lying outside the network: what they supply is inflow,
        // and what reaches them is outflow.
        balance.inflow +=
            volume * (quality.sourceQuality > 0 ? quality.sourceQuality : quality.nodeQuality[n]);
        balance.outflow += inflow.mass;
        break;
    // Water passing in or out of a tank stays within the network, as findstoredmass counts the
    // tank's segments. Only mass from a source is new.
    default: balance.inflow += volume * quality.sourceQuality; break;
    }
}

int flowdirection(const EngineProject* project, int k)
{
    const double flow = project->hydraulics.linkFlow[k];
    if (!linkpasses(project, k) || std::fabs(flow) < Q_STAGNANT) return 0;
    return flow > 0 ? 1 : -1;
}

// A node with inflow not yet placed, to break a loop of flow directions:
// first among the neighbours of the placed nodes, latest placed first.
int loopbreaknode(const EngineProject* project, int placed)
{
    const QualityState& quality = project->quality;
    // Staying next to nodes already placed means the chosen node has a neighbour whose quality is
    // already updated in this step.
    for (int j = placed; j >= 1; --j) {
        for (const AdjacencyEntry& entry : project->network.adjacencyLists[quality.sortedNodes[j]]) {
            if (quality.sortInDegree[entry.node] > 0) return entry.node;
        }
    }
    for (int n = 1; n <= project->network.nodeCount; ++n) {
        if (quality.sortInDegree[n] > 0) return n;
    }
    return 0;
}

void countinflows(EngineProject* project)
{
    QualityState& quality = project->quality;
    std::fill(quality.sortInDegree.begin(), quality.sortInDegree.end(), 0);
    for (int k = 1; k <= project->network.linkCount; ++k) {
        // Links without a direction impose no order, so they are left out here and in sortnodes
        // alike.
        if (quality.flowDirection[k] != 0) ++quality.sortInDegree[downstreamnode(project, k)];
    }
}

} // namespace

void releaseseg(QualityState& quality, QualitySegment* segment)
{
    // The caller must unlink the segment from its chain first, because its behind pointer now
    // serves the free list.
    segment->behind = quality.freeSegments;
    quality.freeSegments = segment;
}

void addseg(EngineProject* project, int chain, double volume, double concentration)
{
    QualityState& quality = project->quality;
    QualitySegment* segment = takeseg(quality);
    if (segment == nullptr) {
        // The failure is only flagged and the water is not stored; code that needs the new segment
        // must test the flag, as initsegs does.
        quality.outOfMemory = 1;
        return;
    }
    *segment = {volume, concentration, nullptr};
    // New water joins behind the last segment. An empty chain gets its front set as well, so both
    // ends are null together or set together.
    if (quality.lastSegment[chain] != nullptr) {
        quality.lastSegment[chain]->behind = segment;
    } else {
        quality.firstSegment[chain] = segment;
    }
    quality.lastSegment[chain] = segment;
    ++quality.massBalance.segmentCount;
}

void reversesegs(EngineProject* project, int chain)
{
    QualityState& quality = project->quality;
    QualitySegment* ahead = nullptr;
    QualitySegment* segment = quality.firstSegment[chain];
    while (segment != nullptr) {
        QualitySegment* behind = segment->behind;
        // Each segment is pointed at the one that used to be ahead of it. The old front thereby
        // gets a null behind, as the new end of the chain must.
        segment->behind = ahead;
        ahead = segment;
        segment = behind;
    }
    std::swap(quality.firstSegment[chain], quality.lastSegment[chain]);
}

void initsegs(EngineProject* project)
{
    QualityState& quality = project->quality;
    const NetworkData& network = project->network;
    for (int k = 1; k <= network.linkCount; ++k) {
        clearchain(quality, k);
        const LinkRecord& link = network.links[k];
        if (link.type != LinkType::Pipe) continue;
        // The factor is pi / 4, giving the volume of a round pipe. The whole pipe begins as a
        // single segment.
        const double volume = 0.785398 * link.length * link.diameter * link.diameter;
        addseg(project, k, volume, quality.nodeQuality[link.endNode]);
    }
    for (int i = 1; i <= network.tankCount; ++i) {
        const int chain = network.linkCount + i;
        clearchain(quality, chain);
        const TankRecord& tank = network.tanks[i];
        if (tank.area == 0) continue;
        const double concentration = network.nodes[tank.node].initialQuality;
        addseg(project, chain, tank.initialVolume, concentration);
        // The zones below are set up through the first segment, which does not exist if memory ran
        // out.
        if (tank.mixModel != MixModel::TwoCompartment || quality.outOfMemory) continue;
        QualitySegment* stagnant = quality.firstSegment[chain];
        // Only water beyond the mixing zone is stagnant. With an initial volume of 50, a fraction
        // of 0.4 and a maximum of 100, 10 are stagnant and 40 mix; from an initial 30, none is
        // stagnant. The mixing zone is appended second, where mixtwocompartment expects it.
        stagnant->volume = std::max(0.0, tank.initialVolume - tank.mixFraction * tank.maxVolume);
        addseg(project, chain, tank.initialVolume - stagnant->volume, concentration);
    }
}

int setflowdirections(EngineProject* project)
{
    QualityState& quality = project->quality;
    bool changed = false;
    for (int k = 1; k <= project->network.linkCount; ++k) {
        const int direction = flowdirection(project, k);
        const int previous = quality.flowDirection[k];
        // A chain always starts at the end that transport treats as
        // downstream, also across a spell without flow.
        if ((previous < 0) != (direction < 0)) reversesegs(project, k);
        changed = changed || direction != previous;
        quality.flowDirection[k] = direction;
    }
    // The order depends on the directions alone, so a change in the size of flows needs no new
    // sort.
    return changed ? sortnodes(project) : 0;
}

int sortnodes(EngineProject* project)
{
    QualityState& quality = project->quality;
    const int nodeCount = project->network.nodeCount;
    std::vector<int>& inDegree = quality.sortInDegree;
    std::vector<int>& stack = quality.sortStack;
    countinflows(project);
    int top = 0;
    for (int n = 1; n <= nodeCount; ++n) {
        // Nodes that no directed link feeds can come first, as they wait for nobody.
        if (inDegree[n] == 0) stack[top++] = n;
    }
    int placed = 0;
    while (placed < nodeCount) {
        if (top == 0) {
            const int n = loopbreaknode(project, placed);
            if (n == 0) break;
            // An empty stack with nodes still unplaced means the rest wait on one another in a
            // loop. Clearing the count of one node frees it, at the price of placing it before
            // some link that feeds it.
            inDegree[n] = 0;
            stack[top++] = n;
        }
        const int n = stack[--top];
        quality.sortedNodes[++placed] = n;
        for (const AdjacencyEntry& entry : project->network.adjacencyLists[n]) {
            const int k = entry.link;
            if (quality.flowDirection[k] == 0) continue;
            const int m = downstreamnode(project, k);
            // A node is pushed only when its last open inflow is settled. The test for a positive
            // count keeps a node freed from a loop from being pushed again, so the stack never
            // needs more than one slot per node.
            if (m != n && inDegree[m] > 0 && --inDegree[m] == 0) stack[top++] = m;
        }
    }
    // 120 reports that some nodes could not be ordered.
    return placed < nodeCount ? 120 : 0;
}

void transport(EngineProject* project, EngineTime dt)
{
    QualityState& quality = project->quality;
    // Reactions act on the water where it lay at the start of the step, before it moves.
    if (quality.reactive) {
        reactpipes(project, dt);
        reacttanks(project, dt);
    }
    for (int j = 1; j <= project->network.nodeCount; ++j) {
        const int n = quality.sortedNodes[j];
        // The five calls depend on this order: a setpoint source needs the mixed quality, the
        // links need the quality after the source, and the balance needs the sourceQuality that
        // addsource leaves behind.
        NodeInflow inflow = gatherinflow(project, n, dt);
        const double volume = mixnode(project, n, inflow, dt);
        const double c = addsource(project, n, volume, dt);
        releaseoutflow(project, n, c, dt);
        balancenode(project, n, inflow, volume, dt);
    }
}

double findsourcequal(EngineProject* project, int n, double volume, EngineTime dt)
{
    QualityState& quality = project->quality;
    NodeRecord& node = project->network.nodes[n];
    if (quality.qualityType != QualityType::Chemical || !node.source) return 0;
    QualitySource& source = *node.source;
    // Besides skipping nodes that release next to nothing, this keeps the divisions by volume
    // below away from zero.
    if (source.baseQuality == 0 || volume / dt <= Q_STAGNANT) return 0;

    const bool massBooster = source.type == SourceType::MassBooster;
    // A booster's strength is mass per minute, which becomes mass per second here; the other types
    // hold a concentration in user units.
    double c = massBooster ? source.baseQuality / 60.0
                           : source.baseQuality / project->unitFactors[Quantity::Quality];
    if (source.pattern > 0)
        c *= patternfactor(project, source.pattern, patternperiod(project->times, project->times.qualityTime));
    switch (source.type) {
    case SourceType::Concentration:
        if (node.type == NodeType::Junction) {
            const double demand = project->hydraulics.nodeDemand[n];
            // At a junction the source quality belongs to the external inflow only and is spread
            // over the whole outflow. With c = 10, a demand of -2, 100 seconds and a volume of
            // 400, it adds 10 * 200 / 400 = 5. Without external inflow it adds nothing.
            c = demand < 0 ? -c * demand * dt / volume : 0.0;
        }
        break;
    // A strength of 120 is 2 per second; over 300 seconds into a volume of 1000 it adds 0.6.
    case SourceType::MassBooster: c = c * dt / volume; break;
    // A setpoint only lifts the quality to its target; water already above it is left as it is.
    case SourceType::SetpointBooster: c = std::max(c - quality.nodeQuality[n], 0.0); break;
    default: break;
    }
    source.massRate += c * volume;
    // The source's own total covers the whole run, while this one starts with the reporting
    // period, like the reacted masses.
    if (project->times.hydraulicTime >= project->times.reportStart) quality.sourceAddedMass += c * volume;
    return c;
}

} // namespace zarvo::engine
