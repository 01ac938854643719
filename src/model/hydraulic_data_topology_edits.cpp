/*
 * Adds, deletes and splits network entities and makes the rest of the model follow. editor_
 * changes the network first; only on success are the bounding box, stale results and render
 * snapshot brought up to date and the change marked. Additions report failure by a null uuid,
 * deletions by an empty set or false. The headloss formula is also set here, directly on the
 * network.
 */
#include "hydraulic_data.h"

#include "model/network_render_snapshot_deletion.h"

namespace {

// The removed entities that were asked for by name, not taken along.
QList<QUuid> askedAndRemoved(const HydraulicEntityDeletion& request,
                             const HydraulicEntityDeletion& removed)
{
    // If a junction is requested and a pipe goes with it, removed holds both but the result holds
    // only the junction.
    QList<QUuid> result;
    for (const auto kind : {&HydraulicEntityDeletion::junctions, &HydraulicEntityDeletion::reservoirs,
                            &HydraulicEntityDeletion::tanks, &HydraulicEntityDeletion::demandPoints,
                            &HydraulicEntityDeletion::pipes, &HydraulicEntityDeletion::pumps,
                            &HydraulicEntityDeletion::valves}) {
        for (const QUuid& uuid : removed.*kind) {
            if ((request.*kind).contains(uuid))
                result.append(uuid);
        }
    }
    return result;
}

} // namespace

// Common tail for entities placed at one coordinate. The box is extended before the change is
// marked, and the uuid is passed through so that callers can return it directly.
QUuid HydraulicData::announceAddedEntity(const QUuid& uuid, const CoordinateWGS84& coordinate)
{
    if (uuid.isNull())
        return uuid;
    emitBoundingBoxChangedIfExtended(coordinate);
    markNetworkChanged(NetworkChange::Geometry, uuid);
    return uuid;
}

QUuid HydraulicData::addJunction(const CoordinateWGS84& coordinate)
{
    return announceAddedEntity(editor_.addJunction(coordinate), coordinate);
}

QUuid HydraulicData::addReservoir(const CoordinateWGS84& coordinate)
{
    return announceAddedEntity(editor_.addReservoir(coordinate), coordinate);
}

QUuid HydraulicData::addTank(const CoordinateWGS84& coordinate)
{
    return announceAddedEntity(editor_.addTank(coordinate), coordinate);
}

QUuid HydraulicData::addDemandPoint(const CoordinateWGS84& coordinate)
{
    const QUuid uuid = announceAddedEntity(editor_.addDemandPoint(coordinate), coordinate);
    // Demand points get a signal of their own on top of the geometry change.
    if (!uuid.isNull())
        emit signalDemandPointChanged(uuid);
    return uuid;
}

QUuid HydraulicData::addPipe(const QUuid& node1, const QUuid& node2,
                             const QList<CoordinateWGS84>& vertices)
{
    const QUuid uuid = editor_.addPipe(node1, node2, vertices);
    if (uuid.isNull())
        return uuid;
    // The end nodes are in the box already.
    bool grew = false;
    // The extension stands before the || on purpose: the other way round, the first vertex that
    // enlarges the box would keep later ones from being included. One signal then covers them all.
    for (const CoordinateWGS84& vertex : vertices)
        grew = extendBoundingBoxWgs84(vertex) || grew;
    if (grew)
        emit signalBoundingBoxWgs84Changed();
    markNetworkChanged(NetworkChange::Geometry, uuid);
    return uuid;
}

QUuid HydraulicData::addPump(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre)
{
    return announceAddedEntity(editor_.addPump(node1, node2, centre), centre);
}

QUuid HydraulicData::addValve(const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre)
{
    return announceAddedEntity(editor_.addValve(node1, node2, centre), centre);
}

// The control acts on a pump, so the pump is what gets marked and announced, while the caller
// receives the uuid of the control.
QUuid HydraulicData::addPumpSimpleControl(const QUuid& pump, HydraulicControlSimpleType type,
                                          const QUuid& triggerNode)
{
    const QUuid control = editor_.addPumpSimpleControl(pump, type, triggerNode);
    if (control.isNull())
        return control;
    markNetworkChanged(NetworkChange::Attribute, pump);
    emit signalLinkChanged(InfrastructureEntity::Pump, pump);
    return control;
}

HydraulicEntityDeletion HydraulicData::deleteEntities(const HydraulicEntityDeletion& request)
{
    // Read before the deletion. A snapshot that was already out of date cannot be brought up to
    // date by removing entries, so it keeps its old revision.
    const bool snapshotCurrent = renderSnapshot_.geometryRevision == geometryRevision_;
    NetworkBoundingBoxWgs84 removedExtent;
    NetworkRemovalPositions removedPositions;
    HydraulicEntityDeletion removed =
        editor_.deleteEntities(request, &removedExtent, &removedPositions);
    // Nothing removed means nothing to announce, and the revision stays as it is.
    if (removed.isEmpty())
        return removed;
    if (!sourceTraceOrigin_.isNull() && removed.nodes().contains(sourceTraceOrigin_)) {
        // The run options keep their trace node; only the model's origin goes.
        sourceTraceOrigin_ = QUuid();
        emit signalWaterQualityOptionsChanged();
    }
    followRemovalInBoundingBoxWgs84(removedExtent);
    // Only entities the caller named are listed as stale, not the links that went with their
    // nodes.
    markSimulationResultTimelineStale(askedAndRemoved(request, removed));
    // Listeners learn of the entities and the links removed with their nodes
    // from the geometry signal alone; the snapshot they then ask for is the
    // previous one without what was removed, stamped with the revision the
    // change gives the network.
    if (snapshotCurrent
        && removeFromNetworkRenderSnapshot(renderSnapshot_, removed, &removedPositions))
        renderSnapshot_.geometryRevision = geometryRevision_ + 1;
    // This has to raise the geometry revision by exactly one to meet the stamp set above. At
    // revision 7 the snapshot is stamped 8 and the network then moves to 8, so no rebuild is
    // needed.
    markNetworkChanged(NetworkChange::Geometry, QUuid());
    return removed;
}

// The single deletions differ only in the member pointer, which names the list of the request that
// receives the uuid.
bool HydraulicData::deleteJunction(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::junctions, uuid);
}

bool HydraulicData::deleteReservoir(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::reservoirs, uuid);
}

bool HydraulicData::deleteTank(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::tanks, uuid);
}

bool HydraulicData::deleteDemandPoint(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::demandPoints, uuid);
}

bool HydraulicData::deletePipe(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::pipes, uuid);
}

bool HydraulicData::deletePump(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::pumps, uuid);
}

bool HydraulicData::deleteValve(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::valves, uuid);
}

// The original pipe keeps its uuid and is the one marked as changed. The new second pipe is known
// only from the return value, which is null if the split failed.
QUuid HydraulicData::splitPipeAtVertex(const QUuid& pipe, int vertexIndex, const QUuid& node)
{
    const QUuid secondPipe = editor_.splitPipeAtVertex(pipe, vertexIndex, node);
    if (!secondPipe.isNull())
        markNetworkChanged(NetworkChange::Geometry, pipe);
    return secondPipe;
}

// Counterpart of splitPipeAtVertex. The change mark carries one uuid, that of the first pipe, so
// the second pipe and the node are added to the stale set separately.
bool HydraulicData::undoPipeSplit(const QUuid& firstPipe, const QUuid& secondPipe,
                                  const QUuid& node)
{
    if (!editor_.undoPipeSplit(firstPipe, secondPipe, node))
        return false;
    markNetworkChanged(NetworkChange::Geometry, firstPipe);
    markSimulationDiagnosticEntityStale(secondPipe);
    markSimulationDiagnosticEntityStale(node);
    return true;
}

void HydraulicData::setSimulationHeadlossFormula(HydraulicHeadlossFormula formula)
{
    // Choosing the formula already in use must not mark the network as changed.
    if (formula == network_.headlossFormula)
        return;
    network_.headlossFormula = formula;
    // The null uuid says that no single entity changed. Positions are unaffected, hence Attribute.
    markNetworkChanged(NetworkChange::Attribute, QUuid());
    emit signalSimulationHeadlossFormulaChanged();
}
