/*
 * Transfers the water-quality setup of a run from the network and the solver options into an
 * engine project whose entities already have indices. One half sets the analysis type, the solver
 * options, and then the initial quality, source and tank mixing of each node; the other sets the
 * reaction coefficients of pipes and tanks. Each half stops at its own first failure, but the
 * second runs whatever the first returned. Engine calls are turned into statuses by engineResult,
 * and failures of the halves are gathered by collectConfigurationFailure.
 */
#include "simulation/epanet_quality_run_configuration.h"

#include "model/hydraulic_node_initial_quality.h"
#include "model/hydraulic_simulation_diagnostic_from_status.h"
#include "simulation/adapter/epanet_diagnostic_helpers.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/adapter/epanet_single_line_text.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>

#include <cmath>
#include <type_traits>

namespace {

using Stage = HydraulicSimulationStatusEnums::Stage;
using Operation = HydraulicSimulationStatusEnums::Operation;
using EntityType = HydraulicSimulationStatusEnums::EntityType;

// The entity an engine call configures, as failures name it.
struct Target {
    // A default-constructed Target stands for the quality solver itself, with an empty id and a
    // null uuid; it is used for calls that concern no single entity.
    EntityType type = EntityType::QualitySolver;
    QString id;
    QUuid uuid;
};

// Turns the return code of an engine call that has already been made into a status. Stage and
// operation are the same for all configuration calls, so callers supply just the function name,
// the target and the message.
HydraulicSimulationStatus engineResult(const EpanetProject& project, int code,
                                       const QString& function, const Target& target,
                                       const QString& message)
{
    return processEpanetReturnCode(project, code, Stage::ConfigureOptions,
                                   Operation::ConfigureQuality, function, target.type, target.id,
                                   target.uuid, message);
}

// The index is handed to the engine unchecked. A uuid that is missing from the registry arrives as
// 0, which is not a valid EPANET index, so the problem shows up in the return code of the call.
HydraulicSimulationStatus setNodeValue(const EpanetProject& project, int index, int property,
                                       double value, const QString& function,
                                       const Target& target, const QString& message)
{
    return engineResult(project, EN_setnodevalue(project.handle(), index, property, value),
                        function, target, message);
}

HydraulicSimulationStatus setLinkValue(const EpanetProject& project, int index, int property,
                                       double value, const QString& function,
                                       const Target& target, const QString& message)
{
    return engineResult(project, EN_setlinkvalue(project.handle(), index, property, value),
                        function, target, message);
}

// Each failure becomes an error diagnostic of the project, but first keeps only the earliest one.
// It must start out ok, or no failure would ever be stored in it.
void collectConfigurationFailure(EpanetProject& project, const HydraulicSimulationStatus& status,
                                 HydraulicSimulationStatus& first)
{
    if (status.ok)
        return;
    project.appendDiagnostic(
        diagnosticFromStatus(status, HydraulicSimulationDiagnosticSeverity::Error));
    if (first.ok)
        first = status;
}

// Searches linearly and returns a pointer into the list, valid only while the list is not changed;
// nullptr means no match.
template <typename Node>
const Node* findNode(const RecordList<Node>& nodes, const QUuid& uuid)
{
    for (const Node& node : nodes) {
        if (node.uuid == uuid)
            return &node;
    }
    return nullptr;
}

// Junctions first, then reservoirs, then tanks; empty when nothing matches.
QString traceNodeId(const NetworkHydraulic& network, const QUuid& uuid)
{
    if (const auto* junction = findNode(network.junctions, uuid))
        return junction->id;
    if (const auto* reservoir = findNode(network.reservoirs, uuid))
        return reservoir->id;
    if (const auto* tank = findNode(network.tanks, uuid))
        return tank->id;
    return {};
}

// The tolerance has a different unit for each analysis: hours for water age, percent for source
// trace, mg/L for everything else, including a run without a quality analysis. The engine takes
// one number, so the choice has to match the type passed to EN_setqualtype.
double toleranceOf(const WaterQualitySolverOptions& options)
{
    switch (options.analysisType) {
    case WaterQualityAnalysisType::WaterAge:
        return options.waterAgeToleranceH;
    case WaterQualityAnalysisType::SourceTrace:
        return options.sourceTraceTolerancePercent;
    default:
        return options.chemicalToleranceMgPerL;
    }
}

// Sends the options from a table and stops at the first one rejected, leaving the earlier ones
// set. The tolerance and diffusivity come from the solver options, the reaction orders and
// limiting concentration from the network. The name is used only in failures, for example
// "EN_setoption(EN_BULKORDER)", and has to match the code beside it.
HydraulicSimulationStatus configureQualityOptions(const EpanetProject& project,
                                                  const NetworkHydraulic& network,
                                                  const WaterQualitySolverOptions& options)
{
    const struct {
        int code;
        const char* name;
        double value;
    } settings[] = {
        {EN_TOLERANCE, "EN_TOLERANCE", toleranceOf(options)},
        {EN_SP_DIFFUS, "EN_SP_DIFFUS", options.relativeDiffusivity},
        {EN_BULKORDER, "EN_BULKORDER", network.reactionBulkOrder},
        {EN_WALLORDER, "EN_WALLORDER", network.reactionWallOrder},
        {EN_TANKORDER, "EN_TANKORDER", network.reactionTankOrder},
        {EN_CONCENLIMIT, "EN_CONCENLIMIT", network.reactionLimitingConcentrationMgPerL},
    };
    for (const auto& setting : settings) {
        const HydraulicSimulationStatus status = engineResult(
            project, EN_setoption(project.handle(), setting.code, setting.value),
            QStringLiteral("EN_setoption(%1)").arg(QLatin1String(setting.name)), Target {},
            QStringLiteral("Failed to configure an EPANET water-quality option"));
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

// Engine source types: 0 concentration, 1 mass booster, 2 setpoint, 3 flow-paced.
int engineSourceType(HydraulicNodeQualitySourceType type)
{
    // Mapped case by case because the numbering differs: configureNodeSource accepts enum values 0
    // to 4, where 0 means nothing to configure, while engine type 0 is a real concentration
    // source. The default also catches unknown values, so the range check must come before this
    // call.
    switch (type) {
    case HydraulicNodeQualitySourceType::MassBooster:
        return 1;
    case HydraulicNodeQualitySourceType::FlowPacedBooster:
        return 3;
    case HydraulicNodeQualitySourceType::SetpointBooster:
        return 2;
    default:
        return 0;
    }
}

// Sets type, strength and pattern in turn, stopping at the first failure, so a node can be left
// with a type but no strength. With source type 0 no engine call is made, and whatever source the
// project already holds for the node stays.
HydraulicSimulationStatus configureNodeSource(const EpanetProject& project,
                                              const EpanetIndexRegistry& indices, int index,
                                              const HydraulicNodeQualitySource& source,
                                              const Target& target)
{
    const int type = static_cast<int>(source.type);
    if (type == 0)
        return makeEpanetSuccess();
    if (type < 0 || type > 4)
        return makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureQuality, target.type,
                                target.id, target.uuid,
                                QStringLiteral("Unsupported node water-quality source type"));
    HydraulicSimulationStatus status =
        setNodeValue(project, index, EN_SOURCETYPE, engineSourceType(source.type),
                     QStringLiteral("EN_setnodevalue(EN_SOURCETYPE)"), target,
                     QStringLiteral("Failed to configure node water-quality source type"));
    if (!status.ok)
        return status;
    // A mass booster is measured in mg/min and the other types in mg/L, so the strength is taken
    // from a different member. The engine interprets the number by the source type set just above.
    const double strength = source.type == HydraulicNodeQualitySourceType::MassBooster
                                ? source.massFlowMgPerMin
                                : source.chemicalConcentrationMgPerL;
    status = setNodeValue(project, index, EN_SOURCEQUAL, strength,
                          QStringLiteral("EN_setnodevalue(EN_SOURCEQUAL)"), target,
                          QStringLiteral("Failed to configure node water-quality source strength"));
    if (!status.ok)
        return status;
    int patternIndex = 0;
    // A null pattern uuid is legitimate and sends index 0, meaning no pattern. A uuid that is set
    // but not in the registry also looks up as 0, and is reported as a failure here; otherwise the
    // source would silently run without its pattern.
    if (!source.patternUuid.isNull()) {
        patternIndex = indices.patternIndices.value(source.patternUuid, 0);
        if (patternIndex < 1)
            return makeEpanetStatus(
                Stage::ConfigureOptions, Operation::ResolveEntity, target.type, target.id,
                target.uuid, QStringLiteral("Failed to resolve node water-quality source pattern"));
    }
    return setNodeValue(project, index, EN_SOURCEPAT, patternIndex,
                        QStringLiteral("EN_setnodevalue(EN_SOURCEPAT)"), target,
                        QStringLiteral("Failed to configure node water-quality source pattern"));
}

HydraulicSimulationStatus configureTankMixing(const EpanetProject& project, int index,
                                              const HydraulicNodeTank& tank, const Target& target)
{
    // Unlike the source type, the enum value goes to the engine as it is, so its values 0 to 3
    // must stay equal to EPANET's mixing model codes.
    const int model = static_cast<int>(tank.qualityMixingModel);
    if (model < 0 || model > 3)
        return makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureQuality,
                                EntityType::Tank, tank.id, tank.uuid,
                                QStringLiteral("Unsupported tank mixing model"));
    const HydraulicSimulationStatus status =
        setNodeValue(project, index, EN_MIXMODEL, model,
                     QStringLiteral("EN_setnodevalue(EN_MIXMODEL)"), target,
                     QStringLiteral("Failed to configure tank mixing model"));
    if (!status.ok)
        return status;
    // Sent whatever the model is, although EPANET uses the fraction only for two-compartment
    // mixing.
    return setNodeValue(project, index, EN_MIXFRACTION, tank.qualityMixingFraction,
                        QStringLiteral("EN_setnodevalue(EN_MIXFRACTION)"), target,
                        QStringLiteral("Failed to configure tank mixing fraction"));
}

// Handles one node list completely, node by node: initial quality, then source, then mixing for
// tanks. A failure leaves the remaining nodes of the list unconfigured. The map must be the index
// table for this same list, since node uuids are looked up in it.
template <typename Node>
HydraulicSimulationStatus configureNodes(const EpanetProject& project,
                                         const EpanetIndexRegistry& indices,
                                         const RecordList<Node>& nodes, const UuidIndexTable& map,
                                         EntityType entityType,
                                         WaterQualityAnalysisType analysis)
{
    for (const Node& node : nodes) {
        const int index = map.value(node.uuid, 0);
        const Target target {entityType, node.id, node.uuid};
        // Under every analysis, as an input file holds them.
        HydraulicSimulationStatus status =
            setNodeValue(project, index, EN_INITQUAL, nodeInitialQuality(node, analysis),
                         QStringLiteral("EN_setnodevalue(EN_INITQUAL)"), target,
                         QStringLiteral("Failed to configure node initial water quality"));
        if (!status.ok)
            return status;
        status = configureNodeSource(project, indices, index, node.qualitySource, target);
        if (!status.ok)
            return status;
        // This has to be resolved at compile time: configureTankMixing takes a HydraulicNodeTank,
        // so a plain if would not compile for junctions and reservoirs.
        if constexpr (std::is_same_v<Node, HydraulicNodeTank>) {
            status = configureTankMixing(project, index, node, target);
            if (!status.ok)
                return status;
        }
    }
    return makeEpanetSuccess();
}

// Checks the analysis type and resolves the trace node before the first engine call, so those two
// failures change nothing in the project. The type is then set ahead of the tolerance and the
// initial qualities, which are chosen to suit that analysis.
HydraulicSimulationStatus configureQualityAnalysis(const EpanetProject& project,
                                                   const NetworkHydraulic& network,
                                                   const EpanetIndexRegistry& indices,
                                                   const WaterQualitySolverOptions& options)
{
    // The number is passed on to EN_setqualtype unchanged, so the enum must keep EPANET's codes: 0
    // none, 1 chemical, 2 water age, 3 source trace.
    const int analysisType = static_cast<int>(options.analysisType);
    if (analysisType > 3)
        return makeEpanetStatus(Stage::ConfigureOptions, Operation::ConfigureQuality,
                                EntityType::QualitySolver, QString(),
                                QStringLiteral("Unsupported water-quality analysis type"));
    // The engine receives raw pointers into traceNode and chemical, so both byte arrays are named
    // locals that live until the call has returned. The trace node is resolved only for a source
    // trace, where an unknown uuid and a node with an empty id are both treated as unresolved.
    QByteArray traceNode;
    if (options.analysisType == WaterQualityAnalysisType::SourceTrace) {
        traceNode = traceNodeId(network, options.sourceTraceNodeUuid).toUtf8();
        if (traceNode.isEmpty())
            return makeEpanetStatus(Stage::ConfigureOptions, Operation::ResolveEntity,
                                    EntityType::QualitySolver, QString(),
                                    QStringLiteral("Failed to resolve the source-trace node"));
    }
    const QByteArray chemical = options.chemicalName.isEmpty()
                                    ? QByteArray("Chemical")
                                    : epanetSingleLineText(options.chemicalName).toUtf8();
    HydraulicSimulationStatus status = engineResult(
        project,
        EN_setqualtype(project.handle(), analysisType, chemical.constData(), "mg/L",
                       traceNode.constData()),
        QStringLiteral("EN_setqualtype"), Target {},
        QStringLiteral("Failed to configure the water-quality analysis type"));
    if (!status.ok)
        return status;
    status = configureQualityOptions(project, network, options);
    if (!status.ok)
        return status;
    status = configureNodes(project, indices, network.junctions, indices.junctionIndices,
                            EntityType::Junction, options.analysisType);
    if (!status.ok)
        return status;
    status = configureNodes(project, indices, network.reservoirs, indices.reservoirIndices,
                            EntityType::Reservoir, options.analysisType);
    if (!status.ok)
        return status;
    return configureNodes(project, indices, network.tanks, indices.tankIndices, EntityType::Tank,
                          options.analysisType);
}

// Sends a coefficient for each pipe and tank, with or without an override, so the network-wide
// defaults reach the engine as individual values. The override flag decides, not the number: a
// pipe with the flag set and a coefficient of 0 gets 0, not the global value.
HydraulicSimulationStatus configureReactions(const EpanetProject& project,
                                             const NetworkHydraulic& network,
                                             const EpanetIndexRegistry& indices)
{
    for (const HydraulicLinkPipe& pipe : network.pipes) {
        const int index = indices.pipeIndices.value(pipe.uuid, 0);
        const Target target {EntityType::Pipe, pipe.id, pipe.uuid};
        const double bulk = pipe.overrideBulkReaction ? pipe.bulkReactionCoefficient
                                                      : network.reactionGlobalBulkCoefficient;
        HydraulicSimulationStatus status =
            setLinkValue(project, index, EN_KBULK, bulk, QStringLiteral("EN_setlinkvalue(EN_KBULK)"),
                         target, QStringLiteral("Failed to configure pipe bulk reaction coefficient"));
        if (!status.ok)
            return status;
        // Without an override the wall coefficient may depend on the pipe's own roughness, so it
        // is computed per pipe, whereas the bulk default is one number for the network.
        const double wall = pipe.overrideWallReaction
                                ? pipe.wallReactionCoefficient
                                : epanetDefaultPipeWallCoefficient(network, pipe);
        status =
            setLinkValue(project, index, EN_KWALL, wall, QStringLiteral("EN_setlinkvalue(EN_KWALL)"),
                         target, QStringLiteral("Failed to configure pipe wall reaction coefficient"));
        if (!status.ok)
            return status;
    }
    // Tanks fall back to their own global bulk coefficient, separate from the one for pipes, and
    // have no wall coefficient.
    for (const HydraulicNodeTank& tank : network.tanks) {
        const double bulk = tank.overrideBulkReaction ? tank.bulkReactionCoefficient
                                                      : network.reactionGlobalTankBulkCoefficient;
        const HydraulicSimulationStatus status = setNodeValue(
            project, indices.tankIndices.value(tank.uuid, 0), EN_TANK_KBULK, bulk,
            QStringLiteral("EN_setnodevalue(EN_TANK_KBULK)"),
            Target {EntityType::Tank, tank.id, tank.uuid},
            QStringLiteral("Failed to configure tank bulk reaction coefficient"));
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

} // namespace

// Derives the wall coefficient of a pipe from its roughness when a correlation factor is set. Once
// the factor is nonzero the global wall coefficient is ignored, even where the roughness is
// unusable and the result is 0.
double epanetDefaultPipeWallCoefficient(const NetworkHydraulic& network,
                                        const HydraulicLinkPipe& pipe)
{
    const double factor = network.reactionRoughnessCorrelation;
    if (factor == 0.0)
        return network.reactionGlobalWallCoefficient;
    switch (network.headlossFormula) {
    case HydraulicHeadlossFormula::HazenWilliams:
        // With a factor of -13 and a roughness of 130 this gives -0.1. The test avoids dividing by
        // zero.
        return pipe.roughnessHw > 0.0 ? factor / pipe.roughnessHw : 0.0;
    case HydraulicHeadlossFormula::DarcyWeisbach:
        // Both lengths are in millimetres, so their ratio has no unit. Roughness 0.1 and diameter
        // 100 give ln(0.001), about -6.91; with a factor of 2 the result is about 0.29. The
        // absolute value keeps the sign of the factor, as the logarithm is negative for a
        // roughness below the diameter.
        if (pipe.roughnessDwMm > 0.0 && pipe.diameterMm > 0.0)
            return factor / std::fabs(std::log(pipe.roughnessDwMm / pipe.diameterMm));
        return 0.0;
    case HydraulicHeadlossFormula::ChezyManning:
        // Here the coefficient grows with roughness: a factor of 2 and a roughness of 0.013 give
        // 0.026. There is no division, so no guard is needed.
        return factor * pipe.roughnessCm;
    }
    return 0.0;
}

// Expects the registry to hold the indices of this same project. After a failure the project stays
// partly configured, because nothing is rolled back.
HydraulicSimulationStatus configureEpanetQualityRun(EpanetProject& project,
                                                    const NetworkHydraulic& network,
                                                    const EpanetIndexRegistry& indices,
                                                    const WaterQualitySolverOptions& options)
{
    HydraulicSimulationStatus first = makeEpanetSuccess();
    collectConfigurationFailure(project, configureQualityAnalysis(project, network, indices, options),
                                first);
    // Runs even after a failed analysis setup, so one call can report up to two problems as
    // diagnostics. If both halves fail, the returned status is that of the analysis.
    collectConfigurationFailure(project, configureReactions(project, network, indices), first);
    return first;
}
