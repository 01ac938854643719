/*
 * Sets up and clears the storage of a project, and holds two helpers for scratch files and
 * progress messages. allocdata sizes the arrays from the capacities in the reader, so those must
 * be known before it is called. freedata empties the network and work arrays, and initpointers
 * goes further by also resetting solver, quality, rule and callback state.
 */
#include "project.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>

namespace zarvo::engine {
namespace {

void clearHydraulicArrays(HydraulicState& hydraulics)
{
    for (auto* array : {&hydraulics.nodeHead, &hydraulics.nodeDemand, &hydraulics.fullDemand,
             &hydraulics.demandFlow, &hydraulics.emitterFlow, &hydraulics.leakageFlow,
             &hydraulics.linkFlow, &hydraulics.linkSetting}) {
        *array = {};
    }
    hydraulics.linkStatus = {};
}

void clearSolverStructures(HydraulicState& hydraulics)
{
    hydraulics.P = {};
    hydraulics.Y = {};
    hydraulics.X = {};
    hydraulics.leakage = {};
    hydraulics.previousStatus = {};
    // The scales are the one part of the solver model that survives, so they are copied out before
    // the reset.
    const HydraulicScales scales = hydraulics.solverModel.scales;
    hydraulics.solverModel = {};
    hydraulics.solverModel.scales = scales;
    hydraulics.matrix = {};
}

void clearQualityArrays(QualityState& quality)
{
    quality.nodeQuality = {};
    quality.sortedNodes = {};
    quality.sortInDegree = {};
    quality.sortStack = {};
    quality.pipeRateCoeff = {};
    quality.flowDirection = {};
    quality.firstSegment = {};
    quality.lastSegment = {};
    // Reset along with the segment arrays, so that no segment reference held here outlasts the
    // pool deleted next.
    quality.freeSegments = nullptr;
    mempool_delete(quality.segmentPool);
}

void allocateWorkArrays(EngineProject* project)
{
    // Elements are numbered from 1, so 10 nodes need 11 entries, with entry 0 left over.
    const std::size_t nodes = project->reader.maxNodes + 1;
    const std::size_t links = project->reader.maxLinks + 1;
    HydraulicState& hydraulics = project->hydraulics;
    for (auto* array : {&hydraulics.nodeHead, &hydraulics.nodeDemand, &hydraulics.fullDemand,
             &hydraulics.demandFlow, &hydraulics.emitterFlow, &hydraulics.leakageFlow,
             &project->quality.nodeQuality}) {
        array->assign(nodes, 0.0);
    }
    hydraulics.linkFlow.assign(links, 0.0);
    hydraulics.linkSetting.assign(links, 0.0);
    hydraulics.linkStatus.assign(links, 0);
}

// Every record starts from its defaults, and whatever the arrays held before is overwritten.
void allocateElements(EngineProject* project)
{
    const ReaderState& reader = project->reader;
    NetworkData& network = project->network;
    network.nodes.assign(reader.maxNodes + 1, NodeRecord{});
    network.links.assign(reader.maxLinks + 1, LinkRecord{});
    network.tanks.assign(reader.maxTanks + 1, TankRecord{});
    network.pumps.assign(reader.maxPumps + 1, PumpRecord{});
    network.valves.assign(reader.maxValves + 1, ValveRecord{});
    network.controls.assign(reader.maxControls + 1, SimpleControl{});
    network.rules.assign(reader.maxRules + 1, RuleRecord{});
}

} // namespace

void initpointers(EngineProject* project)
{
    freedata(project);
    clearSolverStructures(project->hydraulics);
    clearQualityArrays(project->quality);
    project->report.reportCallback = nullptr;
    project->ruleParser = RuleParser{};
}

// A failure returns at once without undoing earlier steps; what was already set up stays in the
// project until freedata clears it.
int allocdata(EngineProject* project)
{
    NetworkData& network = project->network;
    network.nodeHashTable = hashtable_create();
    network.linkHashTable = hashtable_create();
    if (!network.nodeHashTable || !network.linkHashTable) return 101;
    try {
        allocateElements(project);
        allocateWorkArrays(project);
    } catch (const std::bad_alloc&) {
        return 101;
    }
    return 0;
}

void freedata(EngineProject* project)
{
    // Counts go with the arrays, so that nothing can index what was freed.
    project->network = NetworkData{};
    clearHydraulicArrays(project->hydraulics);
    project->quality.nodeQuality = {};
}

int getTmpName(char* buffer)
{
    // Set first, so that each failing return below leaves an empty name.
    buffer[0] = '\0';
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::temp_directory_path(error);
    if (error) return 0;
    std::string name = (directory / "enXXXXXX").string();
    // Checked before the file exists, so a name too long for the buffer leaves no stray file
    // behind. The last byte is reserved for the terminator.
    if (name.size() > maxFileNameLength - 1) return 0;
    // The file is created here, so no one else can take the name first.
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) return 0;
    // Only the name is handed on. The empty file stays on disk, to be opened by name later, as
    // openoutfile does with the statistics scratch file.
    close(descriptor);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 1;
}

void writewin(EN_ProgressCallback progressCallback, const char* text)
{
    if (progressCallback == nullptr) return;
    char message[maxMessageLength + 1];
    std::strncpy(message, text, maxMessageLength);
    // strncpy adds no terminator when text fills the whole limit, so it is set by hand. The copy
    // lives on the stack and is valid only during the callback.
    message[maxMessageLength] = '\0';
    progressCallback(message);
}

} // namespace zarvo::engine
