/*
 * Moves single points of the network and changes demand point attachments, keeping the bounding
 * box in step. A move reads the old position first, lets the editor apply the new one, updates the
 * box from the pair, and then announces a Geometry change. If the lookup or the editor fails, the
 * method returns false before the box or any signal is touched.
 */
#include "hydraulic_data.h"

bool HydraulicData::setNodeCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate)
{
    const std::optional<InfrastructureEntity> kind = nodeEntityType(uuid);
    if (!kind)
        return false;
    // Fetched before the edit, since afterwards the old position is gone and
    // updateBoundingBoxWgs84 needs it to tell whether the box may shrink.
    const std::optional<CoordinateWGS84> previous = editor_.nodeCoordinate(uuid);
    if (!previous || !editor_.setNodeCoordinate(uuid, coordinate))
        return false;
    updateBoundingBoxWgs84(*previous, coordinate);
    markNetworkChanged(NetworkChange::Geometry, uuid);
    emit signalNodeChanged(*kind, uuid);
    // Their lengths changed; pumps and valves keep their centres.
    emitConnectedPipeChanges(uuid);
    return true;
}

bool HydraulicData::setDemandPointCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate)
{
    // A local copy, so point->coordinate still holds the old position after the editor has written
    // the new one.
    const std::optional<HydraulicDemandPoint> point = editor_.demandPoint(uuid);
    if (!point || !editor_.setDemandPointCoordinate(uuid, coordinate))
        return false;
    updateBoundingBoxWgs84(point->coordinate, coordinate);
    return announceDemandPointChange(uuid, true, NetworkChange::Geometry);
}

bool HydraulicData::setPumpCenterCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate)
{
    const std::optional<HydraulicLinkPump> pump = editor_.pump(uuid);
    if (!pump || !editor_.setPumpCenterCoordinate(uuid, coordinate))
        return false;
    return announceLinkCenterMove(uuid, pump->vertices, coordinate);
}

bool HydraulicData::setValveCenterCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate)
{
    const std::optional<HydraulicLinkValve> valve = editor_.valve(uuid);
    if (!valve || !editor_.setValveCenterCoordinate(uuid, coordinate))
        return false;
    return announceLinkCenterMove(uuid, valve->vertices, coordinate);
}

// Shared by pumps and valves. previousVertices must be the list from before the edit; its first
// vertex is taken as the old centre. With an empty list no old point can have held the box open,
// so growing it is enough.
bool HydraulicData::announceLinkCenterMove(const QUuid& uuid,
                                           const QList<HydraulicLinkVertex>& previousVertices,
                                           const CoordinateWGS84& centre)
{
    // A link without vertices had no centre on the map before.
    if (previousVertices.isEmpty())
        emitBoundingBoxChangedIfExtended(centre);
    else
        updateBoundingBoxWgs84(previousVertices.first().coordinate, centre);
    return emitLinkChangedIfSuccessful(uuid, true, NetworkChange::Geometry);
}

bool HydraulicData::setPipeVertexCoordinate(const QUuid& uuid, int index,
                                            const CoordinateWGS84& coordinate)
{
    const std::optional<HydraulicLinkPipe> pipe = editor_.pipe(uuid);
    // Guards the at() call below, which requires a valid index. A pipe with 3 vertices accepts 0
    // to 2; -1 and 3 return false before the editor is called.
    if (!pipe || index < 0 || index >= pipe->vertices.size())
        return false;
    const CoordinateWGS84 previous = pipe->vertices.at(index).coordinate;
    if (!editor_.setPipeVertexCoordinate(uuid, index, coordinate))
        return false;
    updateBoundingBoxWgs84(previous, coordinate);
    return emitLinkChangedIfSuccessful(uuid, true, NetworkChange::Geometry);
}

bool HydraulicData::setPipeVertices(const QUuid& uuid, const QList<CoordinateWGS84>& vertices)
{
    if (!editor_.setPipeVertices(uuid, vertices))
        return false;
    // A whole list is replaced, so several points may leave or enter at once; the update from one
    // old and one new position cannot cover that.
    rebuildBoundingBoxWgs84();
    return emitLinkChangedIfSuccessful(uuid, true, NetworkChange::Geometry);
}

// Attachment changes leave the bounding box alone here but are still announced as Geometry, under
// the uuid of the point and not that of the pipe.
bool HydraulicData::attachDemandPointToPipe(const QUuid& point, const QUuid& pipe, double position)
{
    const bool success = editor_.attachDemandPointToPipe(point, pipe, position);
    return announceDemandPointChange(point, success, NetworkChange::Geometry);
}

bool HydraulicData::attachDemandPointToJunction(const QUuid& point, const QUuid& junction)
{
    const bool success = editor_.attachDemandPointToJunction(point, junction);
    return announceDemandPointChange(point, success, NetworkChange::Geometry);
}

bool HydraulicData::clearDemandPointAttachment(const QUuid& point)
{
    const bool success = editor_.clearDemandPointAttachment(point);
    return announceDemandPointChange(point, success, NetworkChange::Geometry);
}
