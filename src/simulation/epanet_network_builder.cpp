/*
 * Loads a network into an EPANET project in a fixed order: IDs are registered, patterns and curves
 * added, then nodes, links, metadata and controls. The order matters because later steps look up
 * by UUID what earlier ones stored, with IDs kept in the builder's maps and engine indices in the
 * registry. A failing entity does not end the build; its status goes to collectBuildFailure and
 * the walk moves on, so one build can bring out several failures. A stop request is polled between
 * entities and ends the build early.
 */
#include "simulation/epanet_network_builder.h"

#include "model/prefetching_walk.h"
#include "simulation/epanet_network_builder_support.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>

#include <functional>
#include <utility>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkBuilderSupport;

namespace {

// What the templates below need to know of a node or link kind to register it, refresh its indices
// and write its metadata. The stage is that of adding the kind, and failures in the index refresh
// and in the metadata carry it too.
struct KindInfo {
    Stage stage;
    EntityType entityType;
    const char* label;
    // Lower-case kind in index and metadata messages.
    const char* word;
};

constexpr KindInfo junctionKind{Stage::AddJunction, EntityType::Junction, "Junction", "junction"};
constexpr KindInfo reservoirKind{Stage::AddReservoir, EntityType::Reservoir, "Reservoir",
                                 "reservoir"};
constexpr KindInfo tankKind{Stage::AddTank, EntityType::Tank, "Tank", "tank"};
constexpr KindInfo pipeKind{Stage::AddPipe, EntityType::Pipe, "Pipe", "pipe"};
constexpr KindInfo pumpKind{Stage::AddPump, EntityType::Pump, "Pump", "pump"};
constexpr KindInfo valveKind{Stage::AddValve, EntityType::Valve, "Valve", "valve"};

using StopCheck = std::function<bool()>;

// Puts the UUID and ID of the listed entities into ids. A rejected entity is collected as a
// failure and the walk continues; a stop ends it, leaving the entities after that point
// unregistered.
template <typename List>
void registerAll(EpanetBackendIds& ids, const List& entities, Stage stage,
                 EntityType entityType, const char* label, const EpanetProject& project,
                 HydraulicSimulationStatus& result, const StopCheck& stopped)
{
    using Entity = typename List::value_type;
    // Counts what the map already holds, since several lists can share one map: with 100 junctions
    // registered, 5 reservoirs reserve room for 105.
    ids.reserve(ids.size() + entities.size());
    const QString kindLabel = QString::fromLatin1(label);
    walkPrefetchingAhead(
        entities, [&ids](const Entity& entity) { ids.prefetch(entity.uuid, entity.id); },
        [&](const Entity& entity) {
            if (stopped())
                return false;
            collectBuildFailure(project,
                                registerBackendId(ids, entity.uuid, entity.id, stage, entityType,
                                                  kindLabel),
                                result);
            return true;
        });
}

template <typename Entity>
void registerKind(EpanetBackendIds& ids, const RecordList<Entity>& entities, const KindInfo& kind,
                  const EpanetProject& project, HydraulicSimulationStatus& result,
                  const StopCheck& stopped)
{
    registerAll(ids, entities, kind.stage, kind.entityType, kind.label, project, result, stopped);
}

// prefetch starts loading what adding an entity a few places ahead looks up.
template <typename List, typename Adder, typename Prefetch>
void addAll(const List& entities, Adder adder, const EpanetProject& project,
            HydraulicSimulationStatus& result, const StopCheck& stopped, Prefetch prefetch)
{
    using Entity = typename List::value_type;
    // adder adds one entity to the engine and returns its status. The stop is polled before each
    // add, so on a stop the entities ahead of it are in the engine and the rest are not. A failed
    // add does not keep the next entity from being tried.
    walkPrefetchingAhead(entities, prefetch, [&](const Entity& entity) {
        if (stopped())
            return false;
        collectBuildFailure(project, adder(entity), result);
        return true;
    });
}

// For patterns, curves and controls, which are added without loading lookups ahead: the prefetch
// passed on does nothing.
template <typename List, typename Adder>
void addAll(const List& entities, Adder adder, const EpanetProject& project,
            HydraulicSimulationStatus& result, const StopCheck& stopped)
{
    addAll(entities, adder, project, result, stopped, [](const typename List::value_type&) {});
}

// Adding a node records its engine index.
auto prefetching(const UuidIndexTable& indices)
{
    // The lambda holds a reference, so the table must outlive it. Here it is used up within the
    // addAll call it is passed to.
    return [&indices](const auto& entity) { indices.prefetch(entity.uuid); };
}

// Adding a link looks up the IDs of its end nodes as well.
auto linkPrefetching(const EpanetBackendIds& nodeIds, const UuidIndexTable& indices)
{
    // Both arguments are held by reference and must outlive the returned lambda.
    return [&nodeIds, &indices](const auto& link) {
        nodeIds.prefetch(link.node1Uuid);
        nodeIds.prefetch(link.node2Uuid);
        indices.prefetch(link.uuid);
    };
}

using IndexLookup = int (*)(EN_Project, const char*, int*);

// Rebuilds the index table of one kind by asking the engine for the index of each ID. It does not
// poll for a stop, so a refresh that has begun goes through the whole list and the table is not
// left half built.
template <typename Entity>
HydraulicSimulationStatus refreshKind(const EpanetProject& project, const RecordList<Entity>& entities,
                                      UuidIndexTable& indices, const KindInfo& kind,
                                      IndexLookup lookup, const QString& functionName,
                                      const QString& message)
{
    // Emptied first, so that an entity whose lookup fails ends up missing from the table instead
    // of keeping an index from before the renumbering. writeMetadata relies on this when it skips
    // entities without an index.
    indices.clear();
    indices.reserve(entities.size());
    HydraulicSimulationStatus kindStatus = makeEpanetSuccess();
    const QString kindMessage = message.arg(QLatin1String(kind.word));
    const auto prefetch = [&indices](const Entity& entity) { indices.prefetch(entity.uuid); };
    walkPrefetchingAhead(entities, prefetch, [&](const Entity& entity) {
        int index = 0;
        // The UTF-8 copy of the ID is a temporary that lives until the end of this statement,
        // which is long enough for the call but no longer; the pointer must not be kept.
        const int code = lookup(project.handle(), entity.id.toUtf8().constData(), &index);
        // The usual case leaves here, without building a status for the entity.
        if (code == 0) {
            indices.insert(entity.uuid, index);
            return true;
        }
        const HydraulicSimulationStatus status =
            processEpanetReturnCode(project, code, kind.stage, Operation::ResolveEntity, functionName,
                                    kind.entityType, entity.id, entity.uuid, kindMessage);
        // EPANET has warning codes as well as error codes, so a nonzero code can still come back
        // as ok; the index is then kept.
        if (status.ok)
            indices.insert(entity.uuid, index);
        else
            collectBuildFailure(project, status, kindStatus);
        return true;
    });
    return kindStatus;
}

// Merges a status that has been through collectBuildFailure before. It touches no diagnostics, so
// the same failure is not listed a second time.
void keepFirstFailure(HydraulicSimulationStatus& result, const HydraulicSimulationStatus& status)
{
    if (result.ok && !status.ok)
        result = status;
}

// objectType tells the engine whether an index counts nodes or links: a junction and a pipe can
// both have index 5. It has to match the table passed in indices.
template <typename Entity>
void writeMetadata(const EpanetProject& project, const RecordList<Entity>& entities,
                   const UuidIndexTable& indices, int objectType, const KindInfo& kind,
                   HydraulicSimulationStatus& result, const StopCheck& stopped)
{
    for (const Entity& entity : entities) {
        if (stopped())
            return;
        // Most entities carry none, and would make no engine call.
        if (entity.metadata.comment.isEmpty() && entity.metadata.tags.isEmpty())
            continue;
        const int found = indices.value(entity.uuid);
        // An entity without an index was not added or not found again. That failure has been
        // collected already, so it is passed over without another.
        if (found == UuidIndexTable::npos)
            continue;
        const EntityContext context{kind.stage, kind.entityType, entity.id, entity.uuid,
                                    QString::fromLatin1(kind.word)};
        collectBuildFailure(
            project, setNodeOrLinkMetadata(project, objectType, found, entity.metadata, context),
            result);
    }
}

} // namespace

// stopRequest may be empty; the build then runs to its end.
EpanetNetworkBuilder::EpanetNetworkBuilder(EpanetProject& project, EpanetIndexRegistry& registry,
                                           std::function<bool()> stopRequest)
    : project(project)
    , registry(registry)
    , stopRequest(std::move(stopRequest))
{
}

HydraulicSimulationStatus EpanetNetworkBuilder::build(const NetworkHydraulic& network)
{
    // Reset so that a builder whose last build was stopped can be used again.
    stopSeen = false;
    HydraulicSimulationStatus result = makeEpanetSuccess();
    // A network that fails this check is still built as far as possible, so its other failures
    // come out in the same call.
    collectBuildFailure(project, validateSupportedFeatures(network), result);
    // Must come before registerIds, or the IDs of an earlier build would still be in the maps when
    // the new ones are registered.
    clearMaps();
    registerIds(network, result);
    addPatternsAndCurves(network, result);
    addNodes(network, result);
    // A stop is not recorded as a failure, so result can be ok although the network is incomplete.
    // The caller has to know of the stop from its own request. The indices have not been read back
    // at this point.
    if (stopped())
        return result;
    // The refresh has appended its own diagnostics already.
    keepFirstFailure(result, refreshNodeIndices(network));
    // Links come after the nodes, because a link needs both of its end nodes in the engine.
    addLinks(network, result);
    if (stopped())
        return result;
    keepFirstFailure(result, refreshLinkIndices(network));
    // Needs both refreshes behind it: metadata is written by engine index, and an outdated index
    // would put a comment or tag on another object.
    addMetadata(network, result);
    // Controls come last because in EPANET they refer to links and nodes, which must exist by
    // then.
    addControls(network, result);
    return result;
}

// Once a stop has been seen it holds for the rest of the build: the request is not called again,
// and a later false from it would change nothing. This is how a stop in one list also ends the
// walks over the lists after it.
bool EpanetNetworkBuilder::stopped()
{
    if (!stopSeen && stopRequest)
        stopSeen = stopRequest();
    return stopSeen;
}

// Takes the builder back to an empty state. A map that is filled during a build needs its line
// here, or entries of the previous network would carry over into the next.
void EpanetNetworkBuilder::clearMaps()
{
    nodeIds.clear();
    patternIds.clear();
    tankVolumeCurveIds.clear();
    pumpHeadCurveIds.clear();
    pumpHeadCurvePointCounts.clear();
    pumpEfficiencyCurveIds.clear();
    valveHeadlossCurveIds.clear();
    valveCharacteristicCurveIds.clear();
    genericCurveIds.clear();
    pipeIds.clear();
    pumpIds.clear();
    valveIds.clear();
    valveTypes.clear();
    simpleControlIds.clear();
    ruleIds.clear();
    constantDemandPatternId.clear();
    // A new registry drops the node and link index tables together; indices from an earlier build
    // mean nothing for the network about to be added.
    registry = EpanetIndexRegistry();
}

// Fills the ID maps for the whole network before the first pattern, node or link is added, so a
// later step can turn a UUID into an ID wherever the entity stands in its list. registerBackendId
// is not given the project, so registering makes no engine calls.
void EpanetNetworkBuilder::registerIds(const NetworkHydraulic& network,
                                       HydraulicSimulationStatus& result)
{
    const StopCheck stop = [this] { return stopped(); };
    // The node kinds share one map, so a junction and a tank cannot share an ID.
    registerKind(nodeIds, network.junctions, junctionKind, project, result, stop);
    registerKind(nodeIds, network.reservoirs, reservoirKind, project, result, stop);
    registerKind(nodeIds, network.tanks, tankKind, project, result, stop);
    registerAll(patternIds, network.timePatterns, Stage::AddPattern, EntityType::Pattern,
                "Time pattern", project, result, stop);
    // Curves have a map per type, unlike nodes, so a curve lookup has to go to the map of the type
    // it expects.
    registerAll(tankVolumeCurveIds, network.curvesTankVolume, Stage::AddCurve,
                EntityType::Curve, "Tank volume curve", project, result, stop);
    // A loop of its own, because the number of points is noted as well: a curve with 3 points gets
    // a 3 under its UUID. A rejected curve gets no count, so the count map does not mention curves
    // that have no ID.
    for (const HydraulicCurvePumpHead& curve : network.curvesPumpHead) {
        if (stopped())
            return;
        const HydraulicSimulationStatus status =
            registerBackendId(pumpHeadCurveIds, curve.uuid, curve.id, Stage::AddCurve,
                              EntityType::Curve, QStringLiteral("Pump head curve"));
        if (status.ok)
            pumpHeadCurvePointCounts.insert(curve.uuid, int(curve.points.size()));
        collectBuildFailure(project, status, result);
    }
    registerAll(pumpEfficiencyCurveIds, network.curvesPumpEfficiency, Stage::AddCurve,
                EntityType::Curve, "Pump efficiency curve", project, result, stop);
    registerAll(valveHeadlossCurveIds, network.curvesValveHeadloss, Stage::AddCurve,
                EntityType::Curve, "Valve head-loss curve", project, result, stop);
    registerAll(valveCharacteristicCurveIds, network.curvesValveCharacteristic,
                Stage::AddCurve, EntityType::Curve, "Valve characteristic curve", project,
                result, stop);
    registerAll(genericCurveIds, network.curvesGeneric, Stage::AddCurve, EntityType::Curve,
                "Generic curve", project, result, stop);
    registerKind(pipeIds, network.pipes, pipeKind, project, result, stop);
    registerKind(pumpIds, network.pumps, pumpKind, project, result, stop);
    // Written out like the pump head curves, here to note the valve type along with the ID. The
    // type is stored just for valves whose ID was accepted.
    for (const HydraulicLinkValve& valve : network.valves) {
        if (stopped())
            return;
        const HydraulicSimulationStatus status =
            registerBackendId(valveIds, valve.uuid, valve.id, valveKind.stage,
                              valveKind.entityType, QString::fromLatin1(valveKind.label));
        if (status.ok)
            valveTypes.insert(valve.uuid, valve.valveType);
        collectBuildFailure(project, status, result);
    }
    registerAll(simpleControlIds, network.controlsSimple, Stage::AddControl,
                EntityType::Control, "Simple control", project, result, stop);
    registerAll(ruleIds, network.controlRules, Stage::AddRule, EntityType::Rule,
                "Control rule", project, result, stop);
}

void EpanetNetworkBuilder::addPatternsAndCurves(const NetworkHydraulic& network,
                                                HydraulicSimulationStatus& result)
{
    const StopCheck stop = [this] { return stopped(); };
    addAll(network.timePatterns, [this](const auto& p) { return addPatternTime(p); }, project,
           result, stop);
    // The three calls below do not poll for a stop themselves, so it is tested once ahead of them.
    // They come after the patterns because they deal with patterns the engine should already know.
    if (stopped())
        return;
    collectBuildFailure(project, configureConstantDemandPattern(network), result);
    collectBuildFailure(project, configureDefaultDemandPattern(network), result);
    collectBuildFailure(project, configureGlobalEnergyPattern(network), result);
    // The curves go in here, ahead of nodes and links, so that they are in the engine before the
    // tanks, pumps and valves.
    addAll(network.curvesTankVolume, [this](const auto& c) { return addCurveTankVolume(c); },
           project, result, stop);
    addAll(network.curvesPumpHead, [this](const auto& c) { return addCurvePumpHead(c); }, project,
           result, stop);
    addAll(network.curvesPumpEfficiency,
           [this](const auto& c) { return addCurvePumpEfficiency(c); }, project, result, stop);
    addAll(network.curvesValveHeadloss, [this](const auto& c) { return addCurveValveHeadloss(c); },
           project, result, stop);
    addAll(network.curvesValveCharacteristic,
           [this](const auto& c) { return addCurveValveCharacteristic(c); }, project, result,
           stop);
    addAll(network.curvesGeneric, [this](const auto& c) { return addCurveGeneric(c); }, project,
           result, stop);
}

void EpanetNetworkBuilder::addNodes(const NetworkHydraulic& network,
                                    HydraulicSimulationStatus& result)
{
    const StopCheck stop = [this] { return stopped(); };
    // Room is made for the whole kind before the walk begins to prefetch in the table and to add
    // to it.
    registry.junctionIndices.reserve(network.junctions.size());
    registry.reservoirIndices.reserve(network.reservoirs.size());
    registry.tankIndices.reserve(network.tanks.size());
    // With junctions first, there is no reservoir or tank behind them yet to be renumbered. The
    // read-back in refreshNodeIndices does not depend on this order.
    addAll(network.junctions, [this](const auto& n) { return addNodeJunction(n); }, project,
           result, stop, prefetching(registry.junctionIndices));
    addAll(network.reservoirs, [this](const auto& n) { return addNodeReservoir(n); }, project,
           result, stop, prefetching(registry.reservoirIndices));
    addAll(network.tanks, [this](const auto& n) { return addNodeTank(n); }, project, result,
           stop, prefetching(registry.tankIndices));
}

// Expects nodeIds to be filled and the nodes to be in the engine: a link knows its ends by UUID,
// and their IDs are looked up in nodeIds, which is why linkPrefetching is given that map.
void EpanetNetworkBuilder::addLinks(const NetworkHydraulic& network,
                                    HydraulicSimulationStatus& result)
{
    const StopCheck stop = [this] { return stopped(); };
    registry.pipeIndices.reserve(network.pipes.size());
    registry.pumpIndices.reserve(network.pumps.size());
    registry.valveIndices.reserve(network.valves.size());
    addAll(network.pipes, [this](const auto& l) { return addLinkPipe(l); }, project, result,
           stop, linkPrefetching(nodeIds, registry.pipeIndices));
    addAll(network.pumps, [this](const auto& l) { return addLinkPump(l); }, project, result,
           stop, linkPrefetching(nodeIds, registry.pumpIndices));
    addAll(network.valves, [this](const auto& l) { return addLinkValve(l); }, project, result,
           stop, linkPrefetching(nodeIds, registry.valveIndices));
}

void EpanetNetworkBuilder::addMetadata(const NetworkHydraulic& network,
                                       HydraulicSimulationStatus& result)
{
    const StopCheck stop = [this] { return stopped(); };
    // The index table, object type and kind in a call belong together. The compiler would not
    // notice a mix-up, since the tables share one type and so do the kinds.
    writeMetadata(project, network.junctions, registry.junctionIndices, EN_NODE, junctionKind,
                  result, stop);
    writeMetadata(project, network.reservoirs, registry.reservoirIndices, EN_NODE, reservoirKind,
                  result, stop);
    writeMetadata(project, network.tanks, registry.tankIndices, EN_NODE, tankKind, result, stop);
    writeMetadata(project, network.pipes, registry.pipeIndices, EN_LINK, pipeKind, result, stop);
    writeMetadata(project, network.pumps, registry.pumpIndices, EN_LINK, pumpKind, result, stop);
    writeMetadata(project, network.valves, registry.valveIndices, EN_LINK, valveKind, result,
                  stop);
}

void EpanetNetworkBuilder::addControls(const NetworkHydraulic& network,
                                       HydraulicSimulationStatus& result)
{
    const StopCheck stop = [this] { return stopped(); };
    // Simple controls go in ahead of the rules. A stop among them ends the rules too, because
    // stopped() keeps its answer.
    addAll(network.controlsSimple, [this](const auto& c) { return addControlSimple(c); },
           project, result, stop);
    addAll(network.controlRules, [this](const auto& r) { return addControlRule(r); }, project,
           result, stop);
}

// The engine keeps junctions ahead of reservoirs and tanks and renumbers
// those behind each new junction, so node indices are read back once all
// nodes exist.
HydraulicSimulationStatus EpanetNetworkBuilder::refreshNodeIndices(const NetworkHydraulic& network)
{
    const QString function = QStringLiteral("EN_getnodeindex");
    // The %1 is replaced in refreshKind by the lower-case kind, which gives for example "Failed to
    // rebuild tank index after EPANET node reindexing".
    const QString message = QStringLiteral("Failed to rebuild %1 index after EPANET node reindexing");
    HydraulicSimulationStatus result = makeEpanetSuccess();
    // The three kinds are refreshed even if one fails. If a reservoir and a tank cannot be found,
    // the result is the reservoir's failure, while the tank table still holds the tanks that were
    // found.
    keepFirstFailure(result, refreshKind(project, network.junctions, registry.junctionIndices,
                                         junctionKind, EN_getnodeindex, function, message));
    keepFirstFailure(result, refreshKind(project, network.reservoirs, registry.reservoirIndices,
                                         reservoirKind, EN_getnodeindex, function, message));
    keepFirstFailure(result, refreshKind(project, network.tanks, registry.tankIndices, tankKind,
                                         EN_getnodeindex, function, message));
    return result;
}

// Does for links what refreshNodeIndices does for nodes, and needs the links to be in the engine.
// The tables are emptied and refilled by ID, so they no longer depend on the indices noted while
// adding.
HydraulicSimulationStatus EpanetNetworkBuilder::refreshLinkIndices(const NetworkHydraulic& network)
{
    const QString function = QStringLiteral("EN_getlinkindex");
    const QString message = QStringLiteral("Failed to rebuild %1 index after EPANET link reindexing");
    HydraulicSimulationStatus result = makeEpanetSuccess();
    keepFirstFailure(result, refreshKind(project, network.pipes, registry.pipeIndices, pipeKind,
                                         EN_getlinkindex, function, message));
    keepFirstFailure(result, refreshKind(project, network.pumps, registry.pumpIndices, pumpKind,
                                         EN_getlinkindex, function, message));
    keepFirstFailure(result, refreshKind(project, network.valves, registry.valveIndices,
                                         valveKind, EN_getlinkindex, function, message));
    return result;
}
