/*
 * Opens, starts and closes a water-quality analysis and keeps its mass balance. openqual checks
 * the network and allocates the arrays, initqual fills them for a new run, and closequal empties
 * them. The shared state is project->quality, where links and tanks have chains of segments joined
 * through behind. The segments live in one memory pool, so pointers to them are worthless once the
 * pool is reset or deleted. With an analysis chosen, initqual needs a successful openqual first,
 * and may then be repeated for further runs.
 */
#include "quality.h"

#include "elements.h"
#include "hydraul.h"
#include "qualreact.h"
#include "qualroute.h"

#include <algorithm>
#include <new>

namespace zarvo::engine {
namespace {

int allocquality(EngineProject* project)
{
    QualityState& quality = project->quality;
    const NetworkData& network = project->network;
    const std::size_t links = network.linkCount + 1;
    // Links and tanks share the chain arrays: link k uses slot k and tank i uses slot linkCount +
    // i. Slot 0 stays unused, so 5 links and 2 tanks need 8 slots, with the tanks in 6 and 7.
    const std::size_t chains = links + network.tankCount;
    const std::size_t nodes = network.nodeCount + 1;
    try {
        quality.flowDirection.assign(links, 0);
        quality.pipeRateCoeff.assign(links, 0.0);
        quality.firstSegment.assign(chains, nullptr);
        quality.lastSegment.assign(chains, nullptr);
        quality.sortedNodes.assign(nodes, 0);
        quality.sortInDegree.assign(nodes, 0);
        quality.sortStack.assign(nodes, 0);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    quality.segmentPool = mempool_create();
    return quality.segmentPool ? 0 : 101;
}

// Quality at the start of a run, before any water moves.
void initnodequality(EngineProject* project)
{
    QualityState& quality = project->quality;
    NetworkData& network = project->network;
    for (int n = 1; n <= network.nodeCount; ++n) {
        NodeRecord& node = network.nodes[n];
        // A trace run ignores the initial qualities, since it follows the share of water from one
        // node, which starts at 0 elsewhere.
        quality.nodeQuality[n] = quality.qualityType == QualityType::Trace ? 0.0 : node.initialQuality;
        if (node.source) node.source->massRate = 0;
    }
}

void initreactions(EngineProject* project)
{
    QualityState& quality = project->quality;
    const double diffusivity = quality.diffusivity;
    // A Schmidt number of 0 tells wallratecoeff that no mass-transfer limit applies; it also
    // avoids a division by zero diffusivity.
    quality.schmidtNumber = diffusivity > 0 ? project->hydraulics.viscosity / diffusivity : 0.0;
    quality.bulkUnitFactor = getucf(quality.bulkOrder);
    quality.tankUnitFactor = getucf(quality.tankOrder);
    quality.reactive = setreactflag(project);
}

void initmassbalance(EngineProject* project)
{
    QualityState& quality = project->quality;
    quality.bulkReactedMass = 0;
    quality.wallReactedMass = 0;
    quality.tankReactedMass = 0;
    quality.sourceAddedMass = 0;
    quality.massBalance = {};
    // The initial mass is summed from the segment chains, so initsegs must have run before this.
    quality.massBalance.initial = findstoredmass(project);
}

double chainmass(const QualitySegment* segment)
{
    double mass = 0;
    for (; segment != nullptr; segment = segment->behind) mass += segment->concentration * segment->volume;
    return mass;
}

} // namespace

int openqual(EngineProject* project)
{
    QualityState& quality = project->quality;
    if (quality.qualityType == QualityType::None) return 0;
    NetworkData& network = project->network;
    // Existing adjacency lists are reused, and the network checks are then skipped with them.
    if (network.adjacencyLists.empty()) {
        if (network.nodeCount < 2) return 223;
        if (network.tankCount == 0) return 224;
        if (const int error = buildadjlists(project)) return error;
        if (const int error = unlinked(project)) return error;
    }
    quality.outOfMemory = 0;
    return allocquality(project);
}

int initqual(EngineProject* project)
{
    QualityState& quality = project->quality;
    TimeSettings& times = project->times;
    const OutputFileState& files = project->outputFiles;
    if (!project->hydraulics.openHydraulics && files.hydFile != nullptr) {
        // Going back to the stored header end lets a new run read the saved hydraulics from their
        // beginning.
        std::fseek(files.hydFile, static_cast<long>(files.hydFileHeaderEnd), SEEK_SET);
    }
    times.qualityTime = 0;
    times.hydraulicTime = 0;
    times.nextReportTime = times.reportStart;
    project->report.periodCount = 0;
    initnodequality(project);
    // Without an analysis the clocks, the hydraulics file and the node qualities are still reset,
    // but the arrays below were never allocated and must not be touched.
    if (quality.qualityType == QualityType::None) return 0;

    NetworkData& network = project->network;
    for (int i = 1; i <= network.tankCount; ++i) {
        network.tanks[i].concentration = quality.nodeQuality[network.tanks[i].node];
    }
    // This has to precede initsegs, which gives a pipe the quality of its end node: a pipe ending
    // at the trace node starts at 100.
    if (quality.qualityType == QualityType::Trace) quality.nodeQuality[quality.traceNode] = 100.0;
    initreactions(project);

    // Free segments lie in the pool as well, so the list must be dropped with the reset or old
    // memory would be handed out twice.
    quality.freeSegments = nullptr;
    mempool_reset(quality.segmentPool.get());
    initsegs(project);
    std::fill(quality.flowDirection.begin(), quality.flowDirection.end(), 0);
    // No rate of an earlier run may reach the first reporting period.
    std::fill(quality.pipeRateCoeff.begin(), quality.pipeRateCoeff.end(), 0.0);
    // Nodes keep a valid order even while no link has a direction.
    sortnodes(project);
    initmassbalance(project);
    return 0;
}

void closequal(EngineProject* project)
{
    QualityState& quality = project->quality;
    if (quality.qualityType != QualityType::None) {
        mempool_delete(quality.segmentPool);
        quality.freeSegments = nullptr;
        quality.flowDirection = {};
        quality.pipeRateCoeff = {};
        quality.firstSegment = {};
        quality.lastSegment = {};
        quality.sortedNodes = {};
        quality.sortInDegree = {};
        quality.sortStack = {};
    }
    // The lists are freed even without an analysis, so the next openqual that needs them builds
    // them anew.
    freeadjlists(project);
}

double findstoredmass(const EngineProject* project)
{
    const QualityState& quality = project->quality;
    const NetworkData& network = project->network;
    double mass = 0;
    for (int k = 1; k <= network.linkCount; ++k) mass += chainmass(quality.firstSegment[k]);
    for (int i = 1; i <= network.tankCount; ++i) {
        // An area of 0 marks a reservoir, which has no segments and whose content is not part of
        // the stored mass.
        if (network.tanks[i].area != 0) mass += chainmass(quality.firstSegment[network.linkCount + i]);
    }
    return mass;
}

void updatemassbalance(EngineProject* project)
{
    QualityState& quality = project->quality;
    MassBalance& balance = quality.massBalance;
    if (quality.qualityType == QualityType::None) {
        balance.ratio = 1;
        return;
    }
    balance.final = findstoredmass(project);
    double massIn = balance.initial + balance.inflow;
    double massOut = balance.outflow + balance.final;
    // A positive reacted mass is a loss and counts as leaving; a negative one is growth and counts
    // as entering. With 100 initial, 50 inflow, 30 outflow, 100 final and 20 reacted, the ratio is
    // 150 / 150 = 1.
    if (balance.reacted > 0) {
        massOut += balance.reacted;
    } else {
        massIn -= balance.reacted;
    }
    balance.ratio = massIn == 0 ? 1.0 : massOut / massIn;
}

} // namespace zarvo::engine
