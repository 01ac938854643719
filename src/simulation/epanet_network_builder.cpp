#include "simulation/epanet_network_builder.h"

#include "simulation/epanet_network_builder_support.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkBuilderSupport;

namespace {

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

template <typename Entity>
void registerAll(QHash<QUuid, QString>& ids, const QList<Entity>& entities, Stage stage,
                 EntityType entityType, const char* label, const EpanetProject& project,
                 HydraulicSimulationStatus& result)
{
    for (const Entity& entity : entities)
        collectBuildFailure(project,
                            registerBackendId(ids, entity.uuid, entity.id, stage, entityType,
                                              QString::fromLatin1(label)),
                            result);
}

template <typename Entity>
void registerKind(QHash<QUuid, QString>& ids, const QList<Entity>& entities, const KindInfo& kind,
                  const EpanetProject& project, HydraulicSimulationStatus& result)
{
    registerAll(ids, entities, kind.stage, kind.entityType, kind.label, project, result);
}

template <typename Entity, typename Adder>
void addAll(const QList<Entity>& entities, Adder adder, const EpanetProject& project,
            HydraulicSimulationStatus& result)
{
    for (const Entity& entity : entities)
        collectBuildFailure(project, adder(entity), result);
}

using IndexLookup = int (*)(EN_Project, const char*, int*);

template <typename Entity>
HydraulicSimulationStatus refreshKind(const EpanetProject& project, const QList<Entity>& entities,
                                      QHash<QUuid, int>& indices, const KindInfo& kind,
                                      IndexLookup lookup, const QString& functionName,
                                      const QString& message)
{
    indices.clear();
    HydraulicSimulationStatus kindStatus = makeEpanetSuccess();
    for (const Entity& entity : entities) {
        int index = 0;
        const int code = lookup(project.handle(), entity.id.toUtf8().constData(), &index);
        const HydraulicSimulationStatus status = processEpanetReturnCode(
            project, code, kind.stage, Operation::ResolveEntity, functionName, kind.entityType,
            entity.id, entity.uuid, message.arg(QLatin1String(kind.word)));
        if (status.ok)
            indices.insert(entity.uuid, index);
        else
            collectBuildFailure(project, status, kindStatus);
    }
    return kindStatus;
}

void keepFirstFailure(HydraulicSimulationStatus& result, const HydraulicSimulationStatus& status)
{
    if (result.ok && !status.ok)
        result = status;
}

template <typename Entity>
void writeMetadata(const EpanetProject& project, const QList<Entity>& entities,
                   const QHash<QUuid, int>& indices, int objectType, const KindInfo& kind,
                   HydraulicSimulationStatus& result)
{
    for (const Entity& entity : entities) {
        const auto found = indices.constFind(entity.uuid);
        if (found == indices.cend())
            continue;
        const EntityContext context{kind.stage, kind.entityType, entity.id, entity.uuid,
                                    QString::fromLatin1(kind.word)};
        collectBuildFailure(
            project, setNodeOrLinkMetadata(project, objectType, *found, entity.metadata, context),
            result);
    }
}

} // namespace

EpanetNetworkBuilder::EpanetNetworkBuilder(EpanetProject& project, EpanetIndexRegistry& registry)
    : project(project)
    , registry(registry)
{
}

HydraulicSimulationStatus EpanetNetworkBuilder::build(const NetworkHydraulic& network)
{
    HydraulicSimulationStatus result = makeEpanetSuccess();
    collectBuildFailure(project, validateSupportedFeatures(network), result);
    clearMaps();
    registerIds(network, result);
    addPatternsAndCurves(network, result);
    addNodes(network, result);
    // The refresh has appended its own diagnostics already.
    keepFirstFailure(result, refreshNodeIndices(network));
    addLinks(network, result);
    keepFirstFailure(result, refreshLinkIndices(network));
    addMetadata(network, result);
    addControls(network, result);
    return result;
}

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
    registry = EpanetIndexRegistry();
}

void EpanetNetworkBuilder::registerIds(const NetworkHydraulic& network,
                                       HydraulicSimulationStatus& result)
{
    registerKind(nodeIds, network.junctions, junctionKind, project, result);
    registerKind(nodeIds, network.reservoirs, reservoirKind, project, result);
    registerKind(nodeIds, network.tanks, tankKind, project, result);
    registerAll(patternIds, network.timePatterns, Stage::AddPattern, EntityType::Pattern,
                "Time pattern", project, result);
    registerAll(tankVolumeCurveIds, network.curvesTankVolume, Stage::AddCurve, EntityType::Curve,
                "Tank volume curve", project, result);
    for (const HydraulicCurvePumpHead& curve : network.curvesPumpHead) {
        const HydraulicSimulationStatus status =
            registerBackendId(pumpHeadCurveIds, curve.uuid, curve.id, Stage::AddCurve,
                              EntityType::Curve, QStringLiteral("Pump head curve"));
        if (status.ok)
            pumpHeadCurvePointCounts.insert(curve.uuid, int(curve.points.size()));
        collectBuildFailure(project, status, result);
    }
    registerAll(pumpEfficiencyCurveIds, network.curvesPumpEfficiency, Stage::AddCurve,
                EntityType::Curve, "Pump efficiency curve", project, result);
    registerAll(valveHeadlossCurveIds, network.curvesValveHeadloss, Stage::AddCurve,
                EntityType::Curve, "Valve head-loss curve", project, result);
    registerAll(valveCharacteristicCurveIds, network.curvesValveCharacteristic, Stage::AddCurve,
                EntityType::Curve, "Valve characteristic curve", project, result);
    registerAll(genericCurveIds, network.curvesGeneric, Stage::AddCurve, EntityType::Curve,
                "Generic curve", project, result);
    registerKind(pipeIds, network.pipes, pipeKind, project, result);
    registerKind(pumpIds, network.pumps, pumpKind, project, result);
    for (const HydraulicLinkValve& valve : network.valves) {
        const HydraulicSimulationStatus status =
            registerBackendId(valveIds, valve.uuid, valve.id, valveKind.stage,
                              valveKind.entityType, QString::fromLatin1(valveKind.label));
        if (status.ok)
            valveTypes.insert(valve.uuid, valve.valveType);
        collectBuildFailure(project, status, result);
    }
    registerAll(simpleControlIds, network.controlsSimple, Stage::AddControl, EntityType::Control,
                "Simple control", project, result);
    registerAll(ruleIds, network.controlRules, Stage::AddRule, EntityType::Rule, "Control rule",
                project, result);
}

void EpanetNetworkBuilder::addPatternsAndCurves(const NetworkHydraulic& network,
                                                HydraulicSimulationStatus& result)
{
    addAll(network.timePatterns, [this](const auto& p) { return addPatternTime(p); }, project,
           result);
    collectBuildFailure(project, configureConstantDemandPattern(network), result);
    collectBuildFailure(project, configureDefaultDemandPattern(network), result);
    collectBuildFailure(project, configureGlobalEnergyPattern(network), result);
    addAll(network.curvesTankVolume, [this](const auto& c) { return addCurveTankVolume(c); },
           project, result);
    addAll(network.curvesPumpHead, [this](const auto& c) { return addCurvePumpHead(c); }, project,
           result);
    addAll(network.curvesPumpEfficiency,
           [this](const auto& c) { return addCurvePumpEfficiency(c); }, project, result);
    addAll(network.curvesValveHeadloss, [this](const auto& c) { return addCurveValveHeadloss(c); },
           project, result);
    addAll(network.curvesValveCharacteristic,
           [this](const auto& c) { return addCurveValveCharacteristic(c); }, project, result);
    addAll(network.curvesGeneric, [this](const auto& c) { return addCurveGeneric(c); }, project,
           result);
}

void EpanetNetworkBuilder::addNodes(const NetworkHydraulic& network,
                                    HydraulicSimulationStatus& result)
{
    addAll(network.junctions, [this](const auto& n) { return addNodeJunction(n); }, project,
           result);
    addAll(network.reservoirs, [this](const auto& n) { return addNodeReservoir(n); }, project,
           result);
    addAll(network.tanks, [this](const auto& n) { return addNodeTank(n); }, project, result);
}

void EpanetNetworkBuilder::addLinks(const NetworkHydraulic& network,
                                    HydraulicSimulationStatus& result)
{
    addAll(network.pipes, [this](const auto& l) { return addLinkPipe(l); }, project, result);
    addAll(network.pumps, [this](const auto& l) { return addLinkPump(l); }, project, result);
    addAll(network.valves, [this](const auto& l) { return addLinkValve(l); }, project, result);
}

void EpanetNetworkBuilder::addMetadata(const NetworkHydraulic& network,
                                       HydraulicSimulationStatus& result)
{
    writeMetadata(project, network.junctions, registry.junctionIndices, EN_NODE, junctionKind,
                  result);
    writeMetadata(project, network.reservoirs, registry.reservoirIndices, EN_NODE, reservoirKind,
                  result);
    writeMetadata(project, network.tanks, registry.tankIndices, EN_NODE, tankKind, result);
    writeMetadata(project, network.pipes, registry.pipeIndices, EN_LINK, pipeKind, result);
    writeMetadata(project, network.pumps, registry.pumpIndices, EN_LINK, pumpKind, result);
    writeMetadata(project, network.valves, registry.valveIndices, EN_LINK, valveKind, result);
}

void EpanetNetworkBuilder::addControls(const NetworkHydraulic& network,
                                       HydraulicSimulationStatus& result)
{
    addAll(network.controlsSimple, [this](const auto& c) { return addControlSimple(c); },
           project, result);
    addAll(network.controlRules, [this](const auto& r) { return addControlRule(r); }, project,
           result);
}

// The engine keeps junctions ahead of reservoirs and tanks and renumbers
// those behind each new junction, so node indices are read back once all
// nodes exist.
HydraulicSimulationStatus EpanetNetworkBuilder::refreshNodeIndices(const NetworkHydraulic& network)
{
    const QString function = QStringLiteral("EN_getnodeindex");
    const QString message = QStringLiteral("Failed to rebuild %1 index after EPANET node reindexing");
    HydraulicSimulationStatus result = makeEpanetSuccess();
    keepFirstFailure(result, refreshKind(project, network.junctions, registry.junctionIndices,
                                         junctionKind, EN_getnodeindex, function, message));
    keepFirstFailure(result, refreshKind(project, network.reservoirs, registry.reservoirIndices,
                                         reservoirKind, EN_getnodeindex, function, message));
    keepFirstFailure(result, refreshKind(project, network.tanks, registry.tankIndices, tankKind,
                                         EN_getnodeindex, function, message));
    return result;
}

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
