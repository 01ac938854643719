/*
 * Turns pointer hits, delete commands and pipe vertex edits into changes on the selection, the
 * canvas layers and the hydraulic model. The hit tests and the select-at-point methods share one
 * gate and do nothing while a placement or an attachment interaction runs; selecting by UUID
 * passes no such gate. A deletion goes to the model first, and the canvas then follows what the
 * model reports. A vertex edit runs the other way: the pipe layer changes first, the model is
 * asked to accept, and the old bends return if it does not.
 */
#include "map/canvas/map_canvas_entities.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_placement.h"
#include "map/canvas/map_canvas_selection.h"
#include "model/hydraulic_data.h"
#include "model/hydraulic_entity_deletion.h"
#include "model/prefetching_walk.h"

#include <QGuiApplication>

namespace {

bool shiftHeld()
{
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

// Shared gate of the point queries and the select-at-point methods: a click that belongs to a
// running placement, attachment pick or attachment move must not change the selection as well.
bool MapCanvasEntities::idleForPointerCommands() const
{
    return placement->isIdle() && !attachmentSelectionActive && !attachmentMoveActive;
}

bool MapCanvasEntities::isMarkerAt(QPointF point) const
{
    // Device links keep markers of their own, so a miss in the marker layer still has to be tried
    // there.
    return idleForPointerCommands()
        && (markers->isMarkerAt(point) || deviceLinks->markerAt(point).has_value());
}

bool MapCanvasEntities::isDeviceLinkAt(QPointF point) const
{
    return idleForPointerCommands() && deviceLinks->linkAt(point, *markers).has_value();
}

bool MapCanvasEntities::isPipeAt(QPointF point) const
{
    return idleForPointerCommands() && pipes->pipeAt(point, *markers).has_value();
}

// Also serves device links, whose UUID arrives here from selectDeviceLinkAt. An unknown UUID
// changes nothing and sends no signal. With Shift held, the marker is toggled and the model's
// selected UUID stays as it was; without it, the marker replaces the selection and the model is
// told.
void MapCanvasEntities::selectMarker(const QUuid& uuid)
{
    const std::optional<MapEntityMarker> marker = markerByUuid(uuid);
    if (!marker)
        return;
    if (shiftHeld()) {
        selection->toggleMarker(*marker);
        // A toggle can empty the selection, so the signal carries the resulting state instead of a
        // fixed true.
        emit signalEntityMarkerSelected(selection->hasSelection());
    } else {
        selection->replaceWithMarker(*marker);
        emit signalEntityMarkerSelected(true);
        if (hydraulicData)
            hydraulicData->setSelectedUuid(marker->reference.entity, uuid);
    }
    updateCanvas();
}

bool MapCanvasEntities::selectMarkerAt(QPointF point)
{
    if (!idleForPointerCommands())
        return false;
    // The marker layer is asked first, so where a plain marker and a device link marker overlap
    // the plain one is selected.
    std::optional<InfrastructureEntityReference> hit = markers->markerAt(point);
    if (!hit)
        hit = deviceLinks->markerAt(point);
    if (!hit)
        return false;
    selectMarker(hit->uuid);
    return true;
}

bool MapCanvasEntities::selectDeviceLinkAt(QPointF point)
{
    if (!idleForPointerCommands())
        return false;
    const std::optional<InfrastructureEntityReference> hit = deviceLinks->linkAt(point, *markers);
    if (!hit)
        return false;
    selectMarker(hit->uuid);
    return true;
}

void MapCanvasEntities::selectPipe(const QUuid& uuid)
{
    // A refused replacement ends here: no signal, no repaint, and the model keeps its selected
    // UUID.
    if (!selection->replaceWithPipe(uuid))
        return;
    emit signalEntityMarkerSelected(true);
    if (hydraulicData)
        hydraulicData->setSelectedUuid(InfrastructureEntity::Pipe, uuid);
    updateCanvas();
}

bool MapCanvasEntities::selectPipeAt(QPointF point)
{
    if (!idleForPointerCommands())
        return false;
    const std::optional<InfrastructureEntityReference> hit = pipes->pipeAt(point, *markers);
    if (!hit)
        return false;
    // Toggling cannot go through selectPipe, which replaces the selection. As with markers, the
    // Shift path leaves the model's selected UUID alone.
    if (shiftHeld()) {
        selection->togglePipe(hit->uuid);
        emit signalEntityMarkerSelected(selection->hasSelection());
        updateCanvas();
    } else {
        selectPipe(hit->uuid);
    }
    // True means that a pipe was hit, even if selectPipe then refused the change.
    return true;
}

void MapCanvasEntities::onRectangleSelect(QRect rect, RectangleSelectMode mode)
{
    // Called on every pointer move of a drag: a steady rectangle stays quiet.
    const QList<QUuid> markersBefore = selection->selectedMarkerUuids();
    const QList<QUuid> pipesBefore = pipes->selectedPipeUuids();
    // Replace mode is handed on as true, any other mode as false. The lists before and after are
    // compared element by element, so a drag step is reported only if their content or order
    // differs.
    selection->selectInRectangle(rect, deviceLinks->markers(), mode == RectangleSelectMode::Replace);
    if (selection->selectedMarkerUuids() == markersBefore
        && pipes->selectedPipeUuids() == pipesBefore)
        return;
    emit signalEntityMarkerSelected(selection->hasSelection());
    updateCanvas();
}

void MapCanvasEntities::deleteMarker(const QUuid& uuid)
{
    deleteEntities({uuid}, {});
}

void MapCanvasEntities::onMarkerSelectedDeleteRequested()
{
    deleteEntities(selection->selectedMarkerUuids(), pipes->selectedPipeUuids());
    // removeFromCanvas clears the selection only when markers go; a request that removes just
    // pipes relies on this call.
    selection->clear();
    updateCanvas();
    emit signalEntityMarkerSelected(false);
}

// One model deletion for all of them; the canvas then loses what the model
// removed, and the listed pipes whether or not the model still had them (a
// pipe may have gone with one of its nodes).
void MapCanvasEntities::deleteEntities(const QList<QUuid>& markerUuids,
                                       const QList<QUuid>& pipeUuids)
{
    // Two collections are filled in the walk: request holds what the model has to delete, gone
    // what leaves the canvas without asking it. UUIDs without a reference enter neither.
    HydraulicEntityDeletion request;
    QSet<QUuid> gone;
    const auto prefetch = [this](const QUuid& uuid) { markers->prefetch(uuid); };
    walkPrefetchingAhead(markerUuids, prefetch, [&](const QUuid& uuid) {
        const std::optional<InfrastructureEntityReference> reference = markerReference(uuid);
        if (!reference)
            return true;
        // Interactions that hold this UUID are ended before the model deletes the entity, so
        // neither the floating marker nor the attachment edit goes on with something that no
        // longer exists.
        if (placement->floatingUuid() == uuid)
            stopEntityPositioning();
        if (attachmentDemandPointUuid == uuid)
            clearAttachmentInteraction();
        // A kind without a set in the request cannot be deleted by the model, so its marker is
        // dropped from the canvas directly.
        if (!addToDeletion(request, *reference))
            gone.insert(uuid);
        return true;
    });
    request.pipes = QSet<QUuid>(pipeUuids.cbegin(), pipeUuids.cend());
    // Has to be read before the deletion: the model's geometry revision and the marker and pipe
    // revisions are what is compared, and the steps below can change them.
    const bool attachmentsCurrent = resolvedAttachmentSources == attachmentSources();
    HydraulicEntityDeletion removed;
    // Without a model, removed stays empty. Markers of the kinds put in the request then stay on
    // the canvas, while the listed pipes still go.
    if (hydraulicData)
        removed = hydraulicData->deleteEntities(request);
    gone += removed.nodes() + removed.demandPoints + removed.pumps + removed.valves;
    // The pipes at a removed node are among those the model removed with it:
    // each pipe on the canvas was made from the model's, ends included.
    QSet<QUuid> pipesGone = removed.pipes;
    pipesGone.unite(request.pipes);
    removeFromCanvas(gone, pipesGone);
    forgetDeletedAttachments(attachmentsCurrent, removed);
}

// Files one entity under its kind and returns false for kinds it has no set for. Pipes are among
// those, as they reach the request through their own list. The sets absorb a UUID that is listed
// twice.
bool MapCanvasEntities::addToDeletion(HydraulicEntityDeletion& request,
                                      const InfrastructureEntityReference& reference)
{
    switch (reference.entity) {
    case InfrastructureEntity::Junction:
        request.junctions.insert(reference.uuid);
        return true;
    case InfrastructureEntity::Reservoir:
        request.reservoirs.insert(reference.uuid);
        return true;
    case InfrastructureEntity::Tank:
        request.tanks.insert(reference.uuid);
        return true;
    case InfrastructureEntity::DemandPoint:
        request.demandPoints.insert(reference.uuid);
        return true;
    case InfrastructureEntity::Pump:
        request.pumps.insert(reference.uuid);
        return true;
    case InfrastructureEntity::Valve:
        request.valves.insert(reference.uuid);
        return true;
    default:
        return false;
    }
}

void MapCanvasEntities::removeFromCanvas(const QSet<QUuid>& markerUuids,
                                                const QSet<QUuid>& pipeUuids)
{
    if (!markerUuids.isEmpty()) {
        // The whole selection goes, including entities that survive. No signal is sent from here;
        // onMarkerSelectedDeleteRequested sends its own.
        selection->clear();
        // The connection target and the start node of a pipe being drawn are held by UUID, so they
        // are dropped along with the marker they name.
        if (markerUuids.contains(placement->connectionTargetUuid()))
            placement->clearConnectionTarget();
        if (markerUuids.contains(pipes->startNodeUuid()))
            pipes->clearPlacement();
        // The model removed the links at a node together with the node.
        deviceLinks->removeConnectedTo(markerUuids);
    }
    if (!markerUuids.isEmpty() || !pipeUuids.isEmpty())
        pipes->removePipes(pipeUuids, {});
    // The marker layer skips UUIDs it does not hold and returns how many markers went. The
    // reference longitude is recomputed only if that count is above zero.
    if (markers->removeMarkers(markerUuids) > 0)
        recalculateWrapReferenceLongitude();
}

// Deletes in the model only and leaves the canvas to the caller. A missing model, a null UUID or a
// kind that is not one of the three node kinds gives false.
bool MapCanvasEntities::deleteHydraulicNode(const InfrastructureEntityReference& reference)
{
    if (!hydraulicData || reference.uuid.isNull())
        return false;
    switch (reference.entity) {
    case InfrastructureEntity::Junction:
        return hydraulicData->deleteJunction(reference.uuid);
    case InfrastructureEntity::Reservoir:
        return hydraulicData->deleteReservoir(reference.uuid);
    case InfrastructureEntity::Tank:
        return hydraulicData->deleteTank(reference.uuid);
    default:
        return false;
    }
}

// Counterpart of deleteHydraulicNode for pipes, pumps and valves, with the same meaning of false.
bool MapCanvasEntities::deleteHydraulicLink(const InfrastructureEntityReference& reference)
{
    if (!hydraulicData || reference.uuid.isNull())
        return false;
    switch (reference.entity) {
    case InfrastructureEntity::Pipe:
        return hydraulicData->deletePipe(reference.uuid);
    case InfrastructureEntity::Pump:
        return hydraulicData->deletePump(reference.uuid);
    case InfrastructureEntity::Valve:
        return hydraulicData->deleteValve(reference.uuid);
    default:
        return false;
    }
}

// Expects the edit to be on the canvas already and previous to hold the bends from before it. If
// the model refuses, or there is none, the canvas goes back to previous and the result is false.
bool MapCanvasEntities::commitPipeVertices(const QUuid& pipeUuid,
                                           const QList<CoordinateWGS84>& previous)
{
    // The canvas never shows a bend the model does not have.
    if (hydraulicData && hydraulicData->setPipeVertices(pipeUuid, pipes->intermediateVertices(pipeUuid)))
        return true;
    pipes->setIntermediateVertices(pipeUuid, previous);
    return false;
}

bool MapCanvasEntities::insertPipeVertex(const QUuid& pipeUuid, int insertIndex,
                                         const CoordinateWGS84& coordinate)
{
    // Copied before the edit, because it is the only way back if the model refuses. If the pipe
    // layer itself rejects the vertex, the && skips the commit and there is nothing to undo.
    const QList<CoordinateWGS84> previous = pipes->intermediateVertices(pipeUuid);
    return pipes->addPipeVertex(pipeUuid, insertIndex, coordinate)
        && commitPipeVertices(pipeUuid, previous);
}

void MapCanvasEntities::addPipeVertex(const QUuid& pipeUuid, int insertIndex,
                                      const CoordinateWGS84& coordinate)
{
    insertPipeVertex(pipeUuid, insertIndex, coordinate);
}

void MapCanvasEntities::deletePipeVertex(const QUuid& pipeUuid, int vertexIndex)
{
    const QList<CoordinateWGS84> previous = pipes->intermediateVertices(pipeUuid);
    if (pipes->deletePipeVertex(pipeUuid, vertexIndex))
        commitPipeVertices(pipeUuid, previous);
}

void MapCanvasEntities::convertPipeVertexToJunction(const QUuid& pipeUuid, int vertexIndex)
{
    convertPipeVertexToJunctionInternal(pipeUuid, vertexIndex);
}

// Makes a junction at a bend and splits the pipe there, in the model and on the canvas, or leaves
// both as they were. Returns the new junction's UUID, or a null UUID on failure. The order is
// model junction, marker, model split, canvas split; a failure at any step undoes those before it.
QUuid MapCanvasEntities::convertPipeVertexToJunctionInternal(const QUuid& pipeUuid,
                                                             int vertexIndex)
{
    const std::optional<CoordinateWGS84> coordinate =
        pipes->pipeVertexCoordinate(pipeUuid, vertexIndex);
    if (!coordinate || !hydraulicData)
        return {};
    // The model issues the UUID that the marker is then created with, so the junction has to exist
    // there first.
    const QUuid junction = hydraulicData->addJunction(*coordinate);
    if (junction.isNull())
        return {};
    const MapEntityMarker marker = markers->addMarker(
        {InfrastructureEntity::Junction, junction}, *coordinate,
        markers->pixmapPathForEntity(InfrastructureEntity::Junction), markers->entityWidth());
    const QUuid newPipe = hydraulicData->splitPipeAtVertex(pipeUuid, vertexIndex, junction);
    if (!newPipe.isNull()) {
        if (pipes->splitPipeAtVertex(pipeUuid, vertexIndex, marker.reference,
                                     {InfrastructureEntity::Pipe, newPipe})) {
            selection->replaceWithMarker(marker);
            emit signalEntityMarkerSelected(true);
            recalculateWrapReferenceLongitude();
            updateCanvas();
            return junction;
        }
        // The model has split the pipe but the canvas refused. The split is undone while the
        // junction still exists; the marker and the junction follow below, on the path that a
        // failed model split takes as well.
        hydraulicData->undoPipeSplit(pipeUuid, newPipe, junction);
    }
    // Leave neither junction nor split behind.
    markers->removeMarker(junction);
    hydraulicData->deleteJunction(junction);
    return {};
}
