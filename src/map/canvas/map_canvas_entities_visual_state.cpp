/*
 * Gathers the state of the canvas layers and the model into one MapEditorVisualState value and
 * maintains the derived data this needs. Demand point attachments are cached under a triple of
 * revisions and resolved again when the triple differs, unless a deletion could carry the cache
 * forward. The links that follow a move are listed by prepareMoveVisualState, which reads
 * moveSnapshotMarkers and so must run after those are set. visualState then looks up the current
 * geometry of the listed links on each call.
 */
#include "map/canvas/map_canvas_entities.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_placement.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "model/hydraulic_data.h"
#include "model/hydraulic_entity_deletion.h"

#include <QSet>

namespace {

// Builds the full polyline from the end markers and the bends between them, so a pipe with two
// bends gives four vertices. The ends come from the markers, so the pipe follows a node that is
// being moved.
MapEditorDynamicLinkVisualState pipeVisual(const QUuid& uuid, const PipeGeometry& geometry,
                                           const MapEntityMarker& start,
                                           const MapEntityMarker& end)
{
    MapEditorDynamicLinkVisualState link{InfrastructureEntity::Pipe, uuid, {}};
    link.vertices.reserve(geometry.intermediateVertices.size() + 2);
    link.vertices.append(start.coordinate);
    link.vertices.append(geometry.intermediateVertices);
    link.vertices.append(end.coordinate);
    return link;
}

} // namespace

MapEditorVisualState MapCanvasEntities::visualState() const
{
    MapEditorVisualState state;
    state.visualRevision = visualRevision;
    state.selectedMarkerUuids = selection->selectedMarkerUuids();
    state.selectedPipeUuids = pipes->selectedPipeUuids();
    // Without a model the diagnostic lists keep their default values, and the attachments further
    // down do too.
    if (hydraulicData) {
        state.simulationErrorEntities = hydraulicData->simulationErrorEntities();
        state.staleDiagnosticEntityUuids = hydraulicData->simulationStaleDiagnosticEntityUuids();
    }
    state.wrapReferenceLongitude = wrapReferenceLongitude;
    state.entityWidth = markers->entityWidth();
    state.creating = placement->isCreating();
    // The placement's own flag counts only while something is being created.
    state.floatingMarkerVisible = state.creating && placement->floatingMarkerVisible();
    state.placementEntity = placement->entity();
    state.connectionTargetUuid = placement->connectionTargetUuid();
    state.pipeStartNodeUuid = pipes->startNodeUuid();
    state.pipeIntermediateVertices = pipes->intermediateVertices();
    state.deviceLinkStartNodeUuid = deviceLinks->startNodeUuid();
    state.floatingWidth = placement->floatingWidth();
    state.mousePosition = placement->mousePosition();
    const QSize viewport = MapCanvasGeometry::viewportSize(canvasWidget);
    // A missing widget gives QSize(), whose width and height are -1, so this test also covers that
    // case. The coordinate then keeps its default value.
    if (mapModel && viewport.width() > 0 && viewport.height() > 0)
        state.mouseCoordinate =
            MapCanvasGeometry::mapFromScreen(*mapModel, state.mousePosition, viewport);
    state.moving = placement->isMoving();
    state.moveRevision = moveVisualRevision;
    if (state.moving) {
        // The snapshot only tells which markers move; their coordinates are read afresh by UUID. A
        // marker that is gone by now is left out.
        for (const MapEntityMarker& snapshot : moveSnapshotMarkers) {
            if (const std::optional<MapEntityMarker> marker =
                    markerByUuid(snapshot.reference.uuid))
                state.movingMarkers.append({marker->reference.entity, marker->reference.uuid,
                                            marker->coordinate, marker->pixmapPath});
        }
        state.movingLinks.reserve(movingPipeUuids.size() + movingDeviceLinkUuids.size());
        for (const QUuid& uuid : movingPipeUuids) {
            const std::optional<PipeGeometry> geometry = pipes->geometryByUuid(uuid);
            // These pointers lead into the marker layer's own list, so nothing in this loop may
            // add, remove or compact markers. A pipe with missing geometry or a missing end marker
            // is skipped.
            const MapEntityMarker* start =
                geometry ? markers->findMarker(geometry->startNode.uuid) : nullptr;
            const MapEntityMarker* end =
                geometry ? markers->findMarker(geometry->endNode.uuid) : nullptr;
            if (start && end)
                state.movingLinks.append(pipeVisual(uuid, *geometry, *start, *end));
        }
        for (const QUuid& uuid : movingDeviceLinkUuids) {
            const std::optional<DeviceLinkGeometry> geometry = deviceLinks->geometryByUuid(uuid);
            // The link's own marker supplies its kind, pump or valve, for the entry. The line has
            // exactly three vertices: start node, centre, end node.
            const std::optional<MapEntityMarker> centre = deviceLinks->markerByUuid(uuid);
            const MapEntityMarker* start =
                geometry ? markers->findMarker(geometry->startNode.uuid) : nullptr;
            const MapEntityMarker* end =
                geometry ? markers->findMarker(geometry->endNode.uuid) : nullptr;
            if (centre && start && end)
                state.movingLinks.append(
                    {centre->reference.entity, uuid,
                     {start->coordinate, geometry->center, end->coordinate}});
        }
    }
    // Resolving attachments dereferences hydraulicData, so a canvas without a model must return
    // before that call.
    if (!hydraulicData)
        return state;
    state.demandPointAttachments = demandPointAttachmentVisuals();
    return state;
}

// Refreshes the cache on demand, which is why a const method writes to it. The running edit is
// passed separately and is not part of the cache key, so dragging a preview does not by itself
// resolve the attachments again.
const QList<MapEditorDemandPointAttachmentVisualState>&
MapCanvasEntities::demandPointAttachmentVisuals() const
{
    const AttachmentSources sources = attachmentSources();
    // Any difference in the triple counts. Moving one marker takes {7, 40, 12} to {7, 41, 12}, and
    // the attachments are resolved anew.
    if (resolvedAttachmentSources != sources) {
        attachmentVisuals.reset(resolveDemandPointAttachments());
        resolvedAttachmentSources = sources;
    }
    MapCanvasAttachmentVisuals::Edit edit;
    // Outside an attachment interaction the edit stays default. Within one, the preview coordinate
    // is handed on only while it is valid.
    if (attachmentSelectionActive || attachmentMoveActive) {
        edit = {attachmentDemandPointUuid, attachmentSelectionActive, attachmentMoveActive,
                attachmentPreviewValid ? std::optional(attachmentPreviewCoordinate) : std::nullopt};
    }
    return attachmentVisuals.visuals(edit, selection->markerRevision(),
                                     selection->selectedMarkerUuidSet());
}

MapCanvasEntities::AttachmentSources MapCanvasEntities::attachmentSources() const
{
    // Attachments change only with the geometry revision of the network.
    return {hydraulicData ? hydraulicData->geometryRevision() : 0, markers->revision(),
            pipes->revision()};
}

// A deletion leaves the other attachments where they were: the ones that
// were resolved before it stay so without resolving every one again. The
// model detached every point on what it removed; a pipe that only the
// canvas still had carries none.
void MapCanvasEntities::forgetDeletedAttachments(bool wereCurrent,
                                                 const HydraulicEntityDeletion& removed)
{
    // The new stamp is taken after the canvas removal, so it includes the revisions that removal
    // raised. If the cache was stale before, or forget() declines, the old stamp stays and the
    // next demandPointAttachmentVisuals call resolves everything again.
    if (wereCurrent && attachmentVisuals.forget(removed.demandPoints, removed.detachedDemandPoints))
        resolvedAttachmentSources = attachmentSources();
}

// Every demand point with a marker, attached or not, in the network's order.
QList<MapCanvasAttachmentVisuals::Attachment>
MapCanvasEntities::resolveDemandPointAttachments() const
{
    // Needs a model: the pointer is not tested here.
    const RecordList<HydraulicDemandPoint>& points = hydraulicData->networkHydraulic().demandPoints;
    QList<MapCanvasAttachmentVisuals::Attachment> attachments;
    attachments.reserve(points.size());
    for (const HydraulicDemandPoint& point : points) {
        const MapEntityMarker* marker = markers->findMarker(point.uuid);
        if (!marker)
            continue;
        MapCanvasAttachmentVisuals::Attachment attachment;
        // Unattached points are kept in the list and told apart by this flag; only points without
        // a marker are skipped.
        attachment.attached = point.attachmentType != HydraulicDemandPointAttachmentType::None;
        attachment.visual.visible = true;
        attachment.visual.attachedToPipe =
            point.attachmentType == HydraulicDemandPointAttachmentType::Pipe;
        attachment.visual.demandPointUuid = point.uuid;
        attachment.visual.markerCoordinate = marker->coordinate;
        attachment.visual.attachmentCoordinate = demandPointAttachmentCoordinate(point);
        attachments.append(attachment);
    }
    return attachments;
}

// Works out once per move which pipes and device links have to be drawn along with it. Pumps and
// valves in the snapshot count as moving themselves, and moved nodes bring in the links connected
// to them. Other kinds, such as demand points, bring in no links.
void MapCanvasEntities::prepareMoveVisualState()
{
    movingPipeUuids.clear();
    movingDeviceLinkUuids.clear();
    movingSelectedPipeUuids.clear();
    QSet<QUuid> movedNodes;
    for (const MapEntityMarker& marker : moveSnapshotMarkers) {
        const InfrastructureEntity entity = marker.reference.entity;
        if (isNodeEntity(entity))
            movedNodes.insert(marker.reference.uuid);
        else if (entity == InfrastructureEntity::Pump || entity == InfrastructureEntity::Valve)
            movingDeviceLinkUuids.append(marker.reference.uuid);
    }
    if (!movedNodes.isEmpty()) {
        movingPipeUuids = pipes->connectedPipeUuids(movedNodes);
        for (const QUuid& uuid : deviceLinks->connectedLinkUuids(movedNodes)) {
            // A pump can be in the snapshot and also hang on a moved node; the test keeps it from
            // being listed twice.
            if (!movingDeviceLinkUuids.contains(uuid))
                movingDeviceLinkUuids.append(uuid);
        }
    }
    // Dragging a bend moves no node, so its pipe would not be found through the connected nodes.
    if (const std::optional<QUuid> vertexPipe = pipes->activePipeVertexMoveUuid();
        vertexPipe && !movingPipeUuids.contains(*vertexPipe))
        movingPipeUuids.append(*vertexPipe);
    if (placement->movingSelected())
        movingSelectedPipeUuids = pipes->selectedPipeUuids();
    // Raised after the lists are complete; visualState hands it out as moveRevision, which tells
    // one prepared move from the next.
    ++moveVisualRevision;
}
