/*
 * Turns the demands of demand points into demands of junctions on a copy of the network. The
 * projector handles the points one by one, resolves each attachment to one or two junctions and
 * appends scaled copies of its demands behind the junction's own. Only after the last point are
 * the appended demands merged by category, which relies on that order: the source network tells
 * how many leading entries are the junction's own. The target's demand points are cleared last, so
 * a failure or a stop before that leaves them in place.
 */
#include "simulation/hydraulic_node_demand_projection.h"

#include "model/list_slice.h"
#include "model/throwing_hash.h"
#include "simulation/adapter/epanet_status_helpers.h"


#include <cmath>

using namespace HydraulicSimulationStatusEnums;

namespace {

QString braceless(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

HydraulicSimulationStatus demandPointFailure(const HydraulicDemandPoint& demandPoint,
                                             Operation operation, const QString& message,
                                             const QStringList& details = {})
{
    HydraulicSimulationStatus status =
        makeEpanetStatus(Stage::BuildNetwork, operation, EntityType::DemandPoint, demandPoint.id,
                         demandPoint.uuid, message);
    // Preparation failures carry no back end: the engine is not involved yet.
    status.backend.clear();
    status.details = details;
    return status;
}

// Appends the demands of one point at a time to the junctions of target_. The index is built once
// and holds list positions, so junctions must not be added in front, removed or reordered while
// the projector is in use. Appending demands to a junction leaves the positions valid.
class DemandProjector {
public:
    explicit DemandProjector(NetworkHydraulic& target)
        : target_(target)
    {
        // Disabled junctions stay out of the index, so a reference to one fails in the same way as
        // a reference to an unknown UUID.
        for (qsizetype i = 0; i < target_.junctions.size(); ++i) {
            if (target_.junctions.at(i).metadata.enabled)
                junctionIndex_.insert(target_.junctions.at(i).uuid, i);
        }
    }

    HydraulicSimulationStatus project(const HydraulicDemandPoint& demandPoint,
                                      const NetworkHydraulic& source)
    {
        switch (demandPoint.attachmentType) {
        case HydraulicDemandPointAttachmentType::None:
            return demandPointFailure(
                demandPoint, Operation::ResolveEntity,
                QStringLiteral(
                    "Enabled demand point with hydraulic demands requires a network attachment"));
        case HydraulicDemandPointAttachmentType::Junction:
            return appendScaledDemands(demandPoint, demandPoint.attachedJunctionUuid, 1.0);
        case HydraulicDemandPointAttachmentType::Pipe:
            return projectOntoPipe(demandPoint, source);
        }
        // Reached only by a value outside the enumerators above, such as a bad number read into
        // the field.
        return demandPointFailure(
            demandPoint, Operation::ResolveEntity,
            QStringLiteral("Demand point has an unsupported network attachment type"));
    }

private:
    HydraulicSimulationStatus projectOntoPipe(const HydraulicDemandPoint& demandPoint,
                                              const NetworkHydraulic& source)
    {
        const double position = demandPoint.pipePosition;
        // The finite test is needed for NaN, which would pass both range comparisons because each
        // of them is false for it.
        if (!std::isfinite(position) || position < 0.0 || position > 1.0)
            return demandPointFailure(
                demandPoint, Operation::ResolveEntity,
                QStringLiteral("Demand point pipe attachment position must be between 0 and 1"));
        // The pipe is looked up in source; its UUIDs serve for target as well, because target
        // started as a copy.
        const HydraulicLinkPipe* pipe = findPipe(source, demandPoint.attachedPipeUuid);
        if (pipe == nullptr || !pipe->metadata.enabled)
            return demandPointFailure(
                demandPoint, Operation::ResolveEntity,
                QStringLiteral(
                    "Demand point pipe attachment does not reference an enabled hydraulic pipe"),
                {QStringLiteral("pipe_uuid: %1").arg(braceless(demandPoint.attachedPipeUuid))});
        switch (demandPoint.pipeAllocationMode) {
        case HydraulicDemandPointPipeAllocationMode::SplitByPipePosition:
            return splitByPosition(demandPoint, *pipe);
        case HydraulicDemandPointPipeAllocationMode::AssignedJunction:
            return assignToJunction(demandPoint, *pipe);
        }
        return demandPointFailure(
            demandPoint, Operation::ResolveEntity,
            QStringLiteral("Demand point has an unsupported pipe demand allocation mode"));
    }

    HydraulicSimulationStatus splitByPosition(const HydraulicDemandPoint& demandPoint,
                                              const HydraulicLinkPipe& pipe)
    {
        // Both ends are checked before the first append, so a missing end does not leave half of
        // the demand behind. The rule holds at positions 0 and 1 too, where one end receives
        // nothing.
        if (!junctionIndex_.contains(pipe.node1Uuid) || !junctionIndex_.contains(pipe.node2Uuid))
            return demandPointFailure(
                demandPoint, Operation::ResolveEntity,
                QStringLiteral("Position-interpolated pipe demand point requires both pipe "
                               "endpoints to be enabled junctions"),
                {QStringLiteral("pipe_uuid: %1").arg(braceless(pipe.uuid))});
        // The position counts from node1, and the nearer end takes the larger share. At 0.25,
        // node1 gets 0.75 and node2 gets 0.25, so a base demand of 8 becomes 6 and 2.
        const HydraulicSimulationStatus start =
            appendScaledDemands(demandPoint, pipe.node1Uuid, 1.0 - demandPoint.pipePosition);
        if (!start.ok)
            return start;
        return appendScaledDemands(demandPoint, pipe.node2Uuid, demandPoint.pipePosition);
    }

    HydraulicSimulationStatus assignToJunction(const HydraulicDemandPoint& demandPoint,
                                               const HydraulicLinkPipe& pipe)
    {
        const QUuid& assigned = demandPoint.assignedJunctionUuid;
        const QString pipeDetail = QStringLiteral("pipe_uuid: %1").arg(braceless(pipe.uuid));
        if (assigned.isNull())
            return demandPointFailure(
                demandPoint, Operation::ResolveEntity,
                QStringLiteral("Assigned-junction pipe demand point requires an assigned junction"),
                {pipeDetail});
        // This compares UUIDs only. Whether the chosen end is an enabled junction is found out by
        // the index lookup in appendScaledDemands.
        if (assigned != pipe.node1Uuid && assigned != pipe.node2Uuid)
            return demandPointFailure(
                demandPoint, Operation::ResolveEntity,
                QStringLiteral("Assigned-junction pipe demand point must reference one of the "
                               "attached pipe endpoints"),
                {pipeDetail,
                 QStringLiteral("assigned_junction_uuid: %1").arg(braceless(assigned))});
        return appendScaledDemands(demandPoint, assigned, 1.0);
    }

    // The common last step of every attachment kind. It copies each demand with its category and
    // pattern and scales only the base demand. The demands are checked one by one, so when a later
    // one is invalid the earlier ones have already been appended.
    HydraulicSimulationStatus appendScaledDemands(const HydraulicDemandPoint& demandPoint,
                                                  const QUuid& junctionUuid, double fraction)
    {
        if (!std::isfinite(fraction) || fraction < 0.0 || fraction > 1.0)
            return demandPointFailure(
                demandPoint, Operation::AddDemand,
                QStringLiteral("Demand point contains an invalid derived allocation fraction"));
        // A share of nothing adds no zero entries to the junction. The exact comparison works for
        // the split, since 1.0 - 1.0 is exactly 0. The return comes before the lookup, so the
        // junction is not resolved in this case.
        if (fraction == 0.0)
            return makeEpanetSuccess();
        const qsizetype* found = junctionIndex_.find(junctionUuid);
        if (!found)
            return demandPointFailure(
                demandPoint, Operation::ResolveEntity,
                QStringLiteral(
                    "Demand point attachment does not resolve to an enabled hydraulic junction"),
                {QStringLiteral("junction_uuid: %1").arg(braceless(junctionUuid))});
        // Non-const access gives target its own copy of the junction list if it still shares one,
        // so source keeps its demands unchanged.
        QList<HydraulicDemand>& demands = target_.junctions[*found].demands;
        for (qsizetype i = 0; i < demandPoint.demands.size(); ++i) {
            HydraulicDemand demand = demandPoint.demands.at(i);
            if (!std::isfinite(demand.baseDemandM3PerH))
                return demandPointFailure(
                    demandPoint, Operation::AddDemand,
                    QStringLiteral("Demand point contains an invalid hydraulic demand"),
                    {QStringLiteral("demands[%1].base_demand_m3_per_h must be finite").arg(i)});
            demand.baseDemandM3PerH *= fraction;
            if (!std::isfinite(demand.baseDemandM3PerH))
                return demandPointFailure(
                    demandPoint, Operation::AddDemand,
                    QStringLiteral("Demand point attachment overflows the projected junction demand"));
            demands.append(demand);
        }
        return makeEpanetSuccess();
    }

    static const HydraulicLinkPipe* findPipe(const NetworkHydraulic& network, const QUuid& uuid)
    {
        for (const HydraulicLinkPipe& pipe : network.pipes) {
            if (pipe.uuid == uuid)
                return &pipe;
        }
        return nullptr;
    }

    NetworkHydraulic& target_;
    ThrowingHash<QUuid, qsizetype> junctionIndex_;
};

// Two demands belong together when name, pattern mode and, for a patterned one, pattern UUID
// agree. The base demand is left out because it is the value that gets summed.
bool sameProjectedCategory(const HydraulicDemand& a, const HydraulicDemand& b)
{
    if (a.categoryName != b.categoryName || a.patternMode != b.patternMode)
        return false;
    // A constant category may keep a stale pattern UUID that means nothing.
    return a.patternMode == HydraulicTimePatternMode::Constant || a.patternUuid == b.patternUuid;
}

// Merges the entries from ownCount on and leaves the junction's own ones as they are. With
// ownCount 1 and demands A 5, A 2, B 3, A 4, the result is A 5, A 6, B 3: the own A 5 is not added
// to, and merged categories keep the order of their first appearance.
HydraulicSimulationStatus mergeProjectedDemands(HydraulicNodeJunction& junction,
                                                qsizetype ownCount)
{
    QList<HydraulicDemand> merged = listSlice(junction.demands, 0, ownCount);
    for (qsizetype i = ownCount; i < junction.demands.size(); ++i) {
        const HydraulicDemand& projected = junction.demands.at(i);
        qsizetype match = -1;
        // The search starts behind the own demands, so a projected demand never merges into one of
        // them, even with the same category.
        for (qsizetype j = ownCount; j < merged.size() && match < 0; ++j) {
            if (sameProjectedCategory(merged.at(j), projected))
                match = j;
        }
        if (match < 0) {
            merged.append(projected);
            continue;
        }
        merged[match].baseDemandM3PerH += projected.baseDemandM3PerH;
        // Each addend is finite, but their sum can still overflow to infinity. The failure names
        // the junction, since several demand points may have contributed to it.
        if (!std::isfinite(merged.at(match).baseDemandM3PerH)) {
            HydraulicSimulationStatus status = makeEpanetStatus(
                Stage::BuildNetwork, Operation::AddDemand, EntityType::Junction, junction.id,
                junction.uuid,
                QStringLiteral("Projected demand aggregation overflowed a junction demand"));
            status.backend.clear();
            return status;
        }
    }
    // The list is replaced only after every sum has proved finite; on overflow the junction keeps
    // its unmerged demands.
    junction.demands = merged;
    return makeEpanetSuccess();
}

HydraulicSimulationStatus aggregateProjectedDemands(const NetworkHydraulic& source,
                                                    NetworkHydraulic& target)
{
    // The counts come from source, whose junctions have not received any projected demands.
    ThrowingHash<QUuid, qsizetype> ownCounts;
    for (const HydraulicNodeJunction& junction : source.junctions)
        ownCounts.insert(junction.uuid, junction.demands.size());
    // Indexed, so that the shared junction list is copied only when one changes.
    for (qsizetype i = 0; i < target.junctions.size(); ++i) {
        const HydraulicNodeJunction& junction = target.junctions.at(i);
        const qsizetype count = junction.demands.size();
        // A junction without a recorded count is treated as having only own demands and is skipped
        // by the next test.
        const qsizetype own = ownCounts.value(junction.uuid, count);
        // Merging needs at least two projected demands. With 2 own ones, a count of 3 is skipped
        // and a count of 4 is merged.
        if (own + 1 >= count)
            continue;
        const HydraulicSimulationStatus status = mergeProjectedDemands(target.junctions[i], own);
        if (!status.ok)
            return status;
    }
    return makeEpanetSuccess();
}

} // namespace

HydraulicSimulationStatus buildHydraulicNodeDemandProjection(const NetworkHydraulic& source,
                                                             NetworkHydraulic& target,
                                                             const std::function<bool()>& stopRequest)
{
    target = source;
    DemandProjector projector(target);
    for (const HydraulicDemandPoint& demandPoint : source.demandPoints) {
        // This return also skips the merging and the clearing of the demand points. The status is
        // the same as for a finished projection, so a caller that passes stopRequest must find out
        // for itself whether it was stopped.
        if (stopRequest && stopRequest())
            return makeEpanetSuccess();
        // Points skipped here are not validated: a disabled one, or one without demands, may have
        // a broken attachment without failing the projection.
        if (!demandPoint.metadata.enabled || demandPoint.demands.isEmpty())
            continue;
        const HydraulicSimulationStatus status = projector.project(demandPoint, source);
        if (!status.ok)
            return status;
    }
    const HydraulicSimulationStatus aggregated = aggregateProjectedDemands(source, target);
    if (!aggregated.ok)
        return aggregated;
    // Their demands are on the junctions now; keeping the points as well would hold the same
    // demand twice in target.
    target.demandPoints.clear();
    return makeEpanetSuccess();
}
