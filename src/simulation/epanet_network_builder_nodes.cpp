/*
 * Adds junctions, reservoirs and tanks to an EPANET project and records the engine index of each
 * finished node in the builder's registry. Each add method creates the node, uses the returned
 * index to write its properties and coordinates, and stops at the first status that is not ok. The
 * index is recorded last, so a node that fails midway stays in the project but gets no registry
 * entry. Patterns and volume curves must be in the builder's tables beforehand, because nodes look
 * them up by UUID.
 */
#include "simulation/epanet_network_builder.h"

#include "simulation/epanet_network_builder_support.h"
#include "model/hydraulic_node_height.h"
#include "simulation/adapter/epanet_project.h"
#include "simulation/epanet_resolvers.h"
#include "simulation/adapter/epanet_status_helpers.h"

#include <QByteArray>

using namespace HydraulicSimulationStatusEnums;
using namespace EpanetNetworkBuilderSupport;

namespace {

// Stage, entity and engine calls of one node being added.
class NodeSteps {
public:
    NodeSteps(const EpanetProject& project, Stage stage, EntityType entityType, const QString& id,
              const QUuid& uuid)
        : project_(project)
        , stage_(stage)
        , entityType_(entityType)
        , id_(id)
        , uuid_(uuid)
    {
    }

    // Texts are made only for a refusal: this runs for every node.
    HydraulicSimulationStatus engine(int code, Operation operation, const char* function,
                                     const char* message) const
    {
        // Zero means success in EPANET. Any other code is turned into a status by
        // processEpanetReturnCode, and callers go on if that status is ok.
        if (code == 0)
            return makeEpanetSuccess();
        return processEpanetReturnCode(project_, code, stage_, operation,
                                       QString::fromLatin1(function), entityType_, id_, uuid_,
                                       QString::fromLatin1(message));
    }

    HydraulicSimulationStatus failure(Operation operation, const char* message) const
    {
        return makeEpanetStatus(stage_, operation, entityType_, id_, uuid_,
                                QString::fromLatin1(message));
    }

    // The index is an output: it is valid only after an ok status, and all later calls for this
    // node need it.
    HydraulicSimulationStatus addNode(int nodeType, const char* message, int& index) const
    {
        // Keeps the UTF-8 bytes alive during the call, which receives only a pointer to them.
        const QByteArray engineId = id_.toUtf8();
        return engine(EN_addnode(project_.handle(), engineId.constData(), nodeType, &index),
                      Operation::AddNode, "EN_addnode", message);
    }

    HydraulicSimulationStatus setCoordinate(int index, const CoordinateWGS84& coordinate,
                                            const char* message) const
    {
        // EN_setcoord takes x before y, so longitude goes first. Swapping the two would still
        // compile, as both are plain numbers.
        return engine(EN_setcoord(project_.handle(), index, coordinate.longitude,
                                  coordinate.latitude),
                      Operation::SetEntityGeometry, "EN_setcoord", message);
    }

    EN_Project handle() const { return project_.handle(); }

private:
    const EpanetProject& project_;
    Stage stage_;
    EntityType entityType_;
    // The identifier and UUID are references into the model object, so a NodeSteps must not
    // outlive the node it was made from. Here it is a local of the method that receives that node.
    const QString& id_;
    const QUuid& uuid_;
};

} // namespace

HydraulicSimulationStatus EpanetNetworkBuilder::addNodeJunction(
    const HydraulicNodeJunction& junction)
{
    const NodeSteps steps(project, Stage::AddJunction, EntityType::Junction, junction.id,
                          junction.uuid);
    int index = 0;
    HydraulicSimulationStatus status = steps.addNode(EN_JUNCTION, "Failed to add junction", index);
    if (!status.ok)
        return status;
    // Sets the elevation as well as the demands, so it is needed even for a junction that consumes
    // nothing.
    status = setJunctionDemands(junction, index);
    if (!status.ok)
        return status;
    status = steps.engine(
        EN_setnodevalue(steps.handle(), index, EN_EMITTER, junction.emitterCoefficient),
        Operation::SetEntityMetadata, "EN_setnodevalue(EN_EMITTER)",
        "Failed to set junction emitter coefficient");
    if (!status.ok)
        return status;
    status = steps.setCoordinate(index, junction.coordinate, "Failed to set junction coordinates");
    if (!status.ok)
        return status;
    registry.junctionIndices.insert(junction.uuid, index);
    return makeEpanetSuccess();
}

// A constant category keeps its base demand only with an explicit flat
// pattern while a default demand pattern exists.
bool EpanetNetworkBuilder::resolveDemandPatternId(const HydraulicDemand& demand,
                                                  QByteArray& patternId) const
{
    // The constant mode ignores the category's pattern UUID and cannot fail here; in the other
    // modes, a UUID that does not resolve makes the whole junction fail.
    if (demand.patternMode == HydraulicTimePatternMode::Constant) {
        patternId = constantDemandPatternId.toUtf8();
        return true;
    }
    return resolveBackendId(patternIds, demand.patternUuid, patternId);
}

// The elevation goes with the first category, which the engine already has.
HydraulicSimulationStatus EpanetNetworkBuilder::setJunctionDemands(
    const HydraulicNodeJunction& junction, int index)
{
    const NodeSteps steps(project, Stage::AddJunction, EntityType::Junction, junction.id,
                          junction.uuid);
    const double elevation = resolvedNodeHeightM(junction);
    // Without categories the loop below would never run and the elevation would not be set, so the
    // same call is made here with a base demand of 0.
    if (junction.demands.isEmpty())
        return steps.engine(EN_setjuncdata(steps.handle(), index, elevation, 0.0, ""),
                            Operation::AddNode, "EN_setjuncdata", "Failed to set junction data");
    // The first category overwrites the one the engine made with the junction, and the rest are
    // appended. Base demands of 5, 3 and 2 thus give exactly three categories with a total of 10;
    // adding the first one as well would leave an extra category.
    for (qsizetype i = 0; i < junction.demands.size(); ++i) {
        const HydraulicDemand& demand = junction.demands.at(i);
        const bool primary = i == 0;
        QByteArray patternId;
        // Resolved before any engine call for this category, though earlier categories have
        // already been written by then.
        if (!resolveDemandPatternId(demand, patternId))
            return steps.failure(Operation::ResolveEntity,
                                 primary ? "Could not resolve primary demand pattern UUID"
                                         : "Could not resolve demand pattern UUID");
        const QByteArray name = demand.categoryName.toUtf8();
        HydraulicSimulationStatus status;
        if (!primary) {
            status = steps.engine(EN_adddemand(steps.handle(), index, demand.baseDemandM3PerH,
                                               patternId.constData(), name.constData()),
                                  Operation::AddDemand, "EN_adddemand",
                                  "Failed to add junction demand category");
        } else {
            status = steps.engine(EN_setjuncdata(steps.handle(), index, elevation,
                                                 demand.baseDemandM3PerH, patternId.constData()),
                                  Operation::AddNode, "EN_setjuncdata",
                                  "Failed to set primary junction demand");
            // EN_setjuncdata has no parameter for a name, so the first category needs a second
            // call. Demand categories count from 1, and at this point the junction has just that
            // one. An empty name is skipped.
            if (status.ok && !name.isEmpty())
                status = steps.engine(EN_setdemandname(steps.handle(), index, 1, name.constData()),
                                      Operation::AddDemand, "EN_setdemandname",
                                      "Failed to name primary junction demand");
        }
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

HydraulicSimulationStatus EpanetNetworkBuilder::addNodeReservoir(
    const HydraulicNodeReservoir& reservoir)
{
    const NodeSteps steps(project, Stage::AddReservoir, EntityType::Reservoir, reservoir.id,
                          reservoir.uuid);
    int index = 0;
    HydraulicSimulationStatus status =
        steps.addNode(EN_RESERVOIR, "Failed to add reservoir", index);
    if (!status.ok)
        return status;
    // EPANET has no separate property for a reservoir's head: the elevation of a reservoir node is
    // its head.
    status = steps.engine(
        EN_setnodevalue(steps.handle(), index, EN_ELEVATION, resolvedNodeHeightM(reservoir)),
        Operation::SetEntityGeometry, "EN_setnodevalue(EN_ELEVATION)",
        "Failed to set reservoir head");
    if (!status.ok)
        return status;
    // The pattern scales the head set above: a head of 50 with a multiplier of 1.1 becomes 55. In
    // any other mode the head is left without a pattern, even if a pattern UUID is stored.
    if (reservoir.headPatternMode == HydraulicTimePatternMode::TimePattern) {
        if (reservoir.headPatternUuid.isNull())
            return steps.failure(
                Operation::ResolveEntity,
                "Reservoir head pattern mode is TimePattern, but no pattern UUID is set");
        int pattern = 0;
        // Needs the engine index, since EN_setnodevalue takes the pattern as a number. The missing
        // UUID was handled above so that the two causes have different messages.
        if (!resolveBackendIndex(registry.patternIndices, reservoir.headPatternUuid, pattern))
            return steps.failure(Operation::ResolveEntity,
                                 "Could not resolve reservoir head pattern UUID");
        status = steps.engine(EN_setnodevalue(steps.handle(), index, EN_PATTERN, pattern),
                              Operation::SetEntityMetadata, "EN_setnodevalue(EN_PATTERN)",
                              "Failed to set reservoir head pattern");
        if (!status.ok)
            return status;
    }
    status =
        steps.setCoordinate(index, reservoir.coordinate, "Failed to set reservoir coordinates");
    if (!status.ok)
        return status;
    registry.reservoirIndices.insert(reservoir.uuid, index);
    return makeEpanetSuccess();
}

HydraulicSimulationStatus EpanetNetworkBuilder::addNodeTank(const HydraulicNodeTank& tank)
{
    const NodeSteps steps(project, Stage::AddTank, EntityType::Tank, tank.id, tank.uuid);
    int index = 0;
    HydraulicSimulationStatus status = steps.addNode(EN_TANK, "Failed to add tank", index);
    if (!status.ok)
        return status;
    // Filled only for a tank with a volume curve. It must live until EN_settankdata is called,
    // which gets a pointer to its bytes.
    QByteArray curveId;
    if (tank.geometryInputType == HydraulicNodeTankGeometryInputType::VolumeCurve) {
        if (tank.volumeCurveUuid.isNull())
            return steps.failure(Operation::None, "Volume-curve tank has no volume curve UUID");
        // The lookup yields an identifier and not an index, because EN_settankdata takes its curve
        // by identifier.
        if (!resolveBackendId(tankVolumeCurveIds, tank.volumeCurveUuid, curveId))
            return steps.failure(Operation::ResolveEntity,
                                 "Could not resolve tank volume curve UUID");
    }
    // The levels are heights above the tank's elevation, not absolute heads: elevation 100 and
    // initial level 3 give a starting head of 103. The order is initial, minimum, maximum; all are
    // plain numbers, so a mix-up would compile. One call sends them together, so the engine does
    // not see new levels mixed with old ones.
    status = steps.engine(
        EN_settankdata(steps.handle(), index, resolvedNodeHeightM(tank),
                       tank.waterLevelInitialM, tank.waterLevelMinimumM, tank.waterLevelMaximumM,
                       EpanetResolvers::resolveNodeTankDiameter(tank), tank.minimumVolumeM3,
                       curveId.constData()),
        Operation::AddNode, "EN_settankdata", "Failed to set tank data");
    if (!status.ok)
        return status;
    // EN_settankdata has no parameter for overflow, so the option is written on its own, as 1 or 0
    // because node properties are numbers.
    status = steps.engine(
        EN_setnodevalue(steps.handle(), index, EN_CANOVERFLOW, tank.canOverflow ? 1.0 : 0.0),
        Operation::SetEntityGeometry, "EN_setnodevalue", "Failed to set tank overflow option");
    if (!status.ok)
        return status;
    status = steps.setCoordinate(index, tank.coordinate, "Failed to set tank coordinates");
    if (!status.ok)
        return status;
    // Recorded only after the coordinates are in place, so an index found under this UUID belongs
    // to a fully written tank.
    registry.tankIndices.insert(tank.uuid, index);
    return makeEpanetSuccess();
}
