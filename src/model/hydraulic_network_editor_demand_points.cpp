/*
 * Edits existing demand points: their plain fields, demand entries, meter, and attachment to a
 * pipe or junction. Plain setters hand a small lambda to a shared write helper that finds the
 * point by UUID. The pipe attachment methods check their input first, since the attachment type,
 * pipe, allocation mode and assigned junction must agree with each other. A pipe-attached point
 * either splits its demand by position or uses an assigned junction, which these methods accept
 * only if it is an end of that pipe. The methods return false when they refuse a change.
 */
#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"

#include <cmath>

using namespace network_entity_access;

namespace {

// Either end counts, whatever direction the pipe was drawn in. This says nothing of the node's
// kind: an end may also be a tank or reservoir, so callers pair it with nodeIsJunction.
bool isPipeEnd(const HydraulicLinkPipe& pipe, const QUuid& node)
{
    return node == pipe.node1Uuid || node == pipe.node2Uuid;
}

} // namespace

bool HydraulicNetworkEditor::setDemandPointId(const QUuid& uuid, const QString& value)
{
    // Attachments, controls and links refer to entities by UUID, so changing the id leaves those
    // references intact.
    return writeEntity(index_, network_.demandPoints, uuid, [&](auto& p) { p.id = value; });
}

bool HydraulicNetworkEditor::setDemandPointModelRole(const QUuid& uuid, EntityModelRole value)
{
    return writeEntity(index_, network_.demandPoints, uuid, [&](auto& p) { p.metadata.modelRole = value; });
}

bool HydraulicNetworkEditor::setDemandPointDateAdded(const QUuid& uuid,
                                                     const std::optional<QDate>& value)
{
    // An empty optional is stored as it is and so clears the date.
    return writeEntity(index_, network_.demandPoints, uuid, [&](auto& p) { p.metadata.dateAdded = value; });
}

bool HydraulicNetworkEditor::setDemandPointDateInstalled(const QUuid& uuid,
                                                         const std::optional<QDate>& value)
{
    return writeEntity(index_, network_.demandPoints, uuid,
                       [&](auto& p) { p.metadata.dateInstalled = value; });
}

bool HydraulicNetworkEditor::setDemandPointEnabled(const QUuid& uuid, bool value)
{
    return writeEntity(index_, network_.demandPoints, uuid, [&](auto& p) { p.metadata.enabled = value; });
}

bool HydraulicNetworkEditor::setDemandPointDescription(const QUuid& uuid, const QString& value)
{
    return writeEntity(index_, network_.demandPoints, uuid,
                       [&](auto& p) { p.metadata.description = value; });
}

bool HydraulicNetworkEditor::setDemandPointComment(const QUuid& uuid, const QString& value)
{
    return writeEntity(index_, network_.demandPoints, uuid, [&](auto& p) { p.metadata.comment = value; });
}

bool HydraulicNetworkEditor::setDemandPointTags(const QUuid& uuid, const QStringList& value)
{
    return writeEntity(index_, network_.demandPoints, uuid, [&](auto& p) { p.metadata.tags = value; });
}

bool HydraulicNetworkEditor::setDemandPointCoordinate(const QUuid& uuid,
                                                      const CoordinateWGS84& value)
{
    // The lambda changes only the coordinate; the attachment and the position along the pipe are
    // not recomputed from it.
    return writeEntity(index_, network_.demandPoints, uuid, [&](auto& p) { p.coordinate = value; });
}

bool HydraulicNetworkEditor::setDemandPointDemandCategoryName(const QUuid& uuid, int index,
                                                              const QString& value)
{
    // The point is found by UUID, the demand by its position in that point's list. An index held
    // by a caller therefore refers to the list as it stands at the time of the call.
    return writeDemand(index_, network_.demandPoints, uuid, index,
                       [&](auto& d) { d.categoryName = value; });
}

bool HydraulicNetworkEditor::setDemandPointDemandBaseDemandM3PerH(const QUuid& uuid, int index,
                                                                  double value)
{
    return writeDemand(index_, network_.demandPoints, uuid, index,
                       [&](auto& d) { d.baseDemandM3PerH = value; });
}

bool HydraulicNetworkEditor::setDemandPointDemandPatternMode(const QUuid& uuid, int index,
                                                             HydraulicTimePatternMode value)
{
    // Mode and pattern UUID are written by separate setters, and neither adjusts the other. A
    // caller changing both has to make both calls.
    return writeDemand(index_, network_.demandPoints, uuid, index,
                       [&](auto& d) { d.patternMode = value; });
}

bool HydraulicNetworkEditor::setDemandPointDemandPatternUuid(const QUuid& uuid, int index,
                                                             const QUuid& value)
{
    return writeDemand(index_, network_.demandPoints, uuid, index,
                       [&](auto& d) { d.patternUuid = value; });
}

bool HydraulicNetworkEditor::setDemandPointDemandSourceMethod(const QUuid& uuid, int index,
                                                              HydraulicDemandSourceMethod value)
{
    return writeDemand(index_, network_.demandPoints, uuid, index,
                       [&](auto& d) { d.sourceMethod = value; });
}

bool HydraulicNetworkEditor::setDemandPointDemandNote(const QUuid& uuid, int index,
                                                      const QString& value)
{
    return writeDemand(index_, network_.demandPoints, uuid, index, [&](auto& d) { d.note = value; });
}

bool HydraulicNetworkEditor::removeDemandPointDemand(const QUuid& uuid, int index)
{
    return removeDemand(index_, network_.demandPoints, uuid, index);
}

bool HydraulicNetworkEditor::setDemandPointMeter(const QUuid& uuid, const WaterMeter& meter)
{
    const qsizetype index = indexOfUuid(index_, std::as_const(network_).demandPoints, uuid);
    if (index < 0)
        return false;
    const std::optional<WaterMeter>& present = network_.demandPoints.at(index).meter;
    // This replaces the contents of a meter already present and cannot add or swap one: the UUIDs
    // must match and must not be null. A point without a meter gets its first through
    // addDemandPointMeter.
    if (!present || meter.uuid.isNull() || meter.uuid != present->uuid)
        return false;
    network_.demandPoints[index].meter = meter;
    return true;
}

bool HydraulicNetworkEditor::removeDemandPointMeter(const QUuid& uuid)
{
    const qsizetype index = indexOfUuid(index_, std::as_const(network_).demandPoints, uuid);
    // Removing a meter that is not there returns false, so true means that the point has changed.
    if (index < 0 || !network_.demandPoints.at(index).meter)
        return false;
    network_.demandPoints[index].meter.reset();
    return true;
}

// Changes only the point passed in, which callers keep as a working copy until they store it.
// Returns false when the point does not use an assigned junction or the pipe has no junction at
// either end.
bool HydraulicNetworkEditor::assignDemandPointToNearestPipeJunction(
    HydraulicDemandPoint& point, const HydraulicLinkPipe& pipe) const
{
    if (point.attachmentType != HydraulicDemandPointAttachmentType::Pipe
        || !usesAssignedJunction(point))
        return false;
    const bool startIsJunction = nodeIsJunction(pipe.node1Uuid);
    const bool endIsJunction = nodeIsJunction(pipe.node2Uuid);
    if (!startIsJunction && !endIsJunction) {
        // With no junction to choose, the old assignment is cleared so that the point does not
        // keep one from elsewhere.
        point.assignedJunctionUuid = QUuid();
        return false;
    }
    // The position runs from 0 at node1 to 1 at node2, and a tie goes to node1. Between two
    // junctions, 0.5 picks node1 and 0.6 picks node2. If node1 is a tank and node2 a junction,
    // even 0.1 picks node2, as only a junction can be assigned.
    point.assignedJunctionUuid = startIsJunction && (!endIsJunction || point.pipePosition <= 0.5)
        ? pipe.node1Uuid
        : pipe.node2Uuid;
    return true;
}

// The attachment operations work on a copy of the point and store it only on
// success, so a refused attachment leaves the point as it was.
bool HydraulicNetworkEditor::attachDemandPointToPipe(const QUuid& point, const QUuid& pipe,
                                                     double position)
{
    // The finite check is needed for NaN, which would pass both range comparisons because each of
    // them is false for it. Both ends, 0 and 1, are valid positions.
    if (!std::isfinite(position) || position < 0.0 || position > 1.0)
        return false;
    const NetworkHydraulic& network = network_;
    const qsizetype index = indexOfUuid(index_, network.demandPoints, point);
    const HydraulicLinkPipe* attached = findByUuid(index_, network.pipes, pipe);
    if (index < 0 || attached == nullptr)
        return false;

    HydraulicDemandPoint updated = network.demandPoints.at(index);
    // These values are read before the reset below, so that moving a point already on a pipe can
    // carry over its allocation mode and junction. A point coming from a junction, or with no
    // attachment, takes what attachToPipe sets.
    const bool wasOnPipe = updated.attachmentType == HydraulicDemandPointAttachmentType::Pipe;
    const HydraulicDemandPointPipeAllocationMode mode = updated.pipeAllocationMode;
    const QUuid assigned = updated.assignedJunctionUuid;
    resetAttachment(updated);
    attachToPipe(updated, pipe, position);
    if (wasOnPipe) {
        updated.pipeAllocationMode = mode;
        if (usesAssignedJunction(updated)) {
            // A junction chosen earlier survives if it is also an end of the new pipe. Moving a
            // point from 0.2 to 0.9 on the same pipe thus keeps node1 assigned, although node2 is
            // now nearer. Otherwise the nearest junction end is taken, and without one the whole
            // move is refused.
            if (isPipeEnd(*attached, assigned) && nodeIsJunction(assigned))
                updated.assignedJunctionUuid = assigned;
            else if (!assignDemandPointToNearestPipeJunction(updated, *attached))
                return false;
        }
    }
    network_.demandPoints[index] = updated;
    return true;
}

bool HydraulicNetworkEditor::setDemandPointPipeAllocationMode(
    const QUuid& point, HydraulicDemandPointPipeAllocationMode mode)
{
    const NetworkHydraulic& network = network_;
    const qsizetype index = indexOfUuid(index_, network.demandPoints, point);
    if (index < 0
        || network.demandPoints.at(index).attachmentType != HydraulicDemandPointAttachmentType::Pipe)
        return false;

    HydraulicDemandPoint updated = network.demandPoints.at(index);
    // The mode goes into the copy first, because the assignment helper below looks at the point's
    // own mode to decide whether a junction is needed.
    updated.pipeAllocationMode = mode;
    if (mode == HydraulicDemandPointPipeAllocationMode::SplitByPipePosition) {
        // A split point has no single assigned junction, so the old one is dropped. Switching back
        // later picks the nearest junction afresh.
        updated.assignedJunctionUuid = QUuid();
    } else {
        const HydraulicLinkPipe* attached = findByUuid(index_, network.pipes, updated.attachedPipeUuid);
        if (attached == nullptr)
            return false;
        // A valid existing choice is kept even when the other end is nearer; only a missing or
        // unsuitable one is replaced.
        const bool keepsAssigned = isPipeEnd(*attached, updated.assignedJunctionUuid)
            && nodeIsJunction(updated.assignedJunctionUuid);
        if (!keepsAssigned && !assignDemandPointToNearestPipeJunction(updated, *attached))
            return false;
    }
    network_.demandPoints[index] = updated;
    return true;
}

bool HydraulicNetworkEditor::setDemandPointPipeAssignedJunction(const QUuid& point,
                                                                const QUuid& junction)
{
    const NetworkHydraulic& network = network_;
    const qsizetype index = indexOfUuid(index_, network.demandPoints, point);
    if (index < 0)
        return false;
    const HydraulicDemandPoint& current = network.demandPoints.at(index);
    // Assigning a junction applies only to a point on a pipe whose mode uses one. For a split
    // point the mode has to be changed first.
    if (current.attachmentType != HydraulicDemandPointAttachmentType::Pipe
        || !usesAssignedJunction(current) || !nodeIsJunction(junction))
        return false;
    const HydraulicLinkPipe* attached = findByUuid(index_, network.pipes, current.attachedPipeUuid);
    // The junction must be an end of the attached pipe; one elsewhere in the network is refused
    // even though it exists.
    if (attached == nullptr || !isPipeEnd(*attached, junction))
        return false;
    network_.demandPoints[index].assignedJunctionUuid = junction;
    return true;
}

bool HydraulicNetworkEditor::attachDemandPointToJunction(const QUuid& point,
                                                         const QUuid& junction)
{
    // Checked before the write, so an unknown node, a tank or a reservoir leaves the present
    // attachment alone.
    if (!nodeIsJunction(junction))
        return false;
    return writeEntity(index_, network_.demandPoints, point, [&](HydraulicDemandPoint& target) {
        // The reset comes first so that pipe data from an earlier attachment does not linger
        // beside the new junction; run last, it would undo the two assignments below.
        resetAttachment(target);
        target.attachmentType = HydraulicDemandPointAttachmentType::Junction;
        target.attachedJunctionUuid = junction;
    });
}

bool HydraulicNetworkEditor::clearDemandPointAttachment(const QUuid& point)
{
    // The same reset the attach methods start with is the whole edit here, so cleared points and
    // newly attached ones share one starting state.
    return writeEntity(index_, network_.demandPoints, point, resetAttachment);
}
