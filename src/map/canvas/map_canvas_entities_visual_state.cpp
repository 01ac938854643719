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

#include <QSet>

namespace {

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
    if (hydraulicData) {
        state.simulationErrorEntities = hydraulicData->simulationErrorEntities();
        state.staleDiagnosticEntityUuids = hydraulicData->simulationStaleDiagnosticEntityUuids();
    }
    state.wrapReferenceLongitude = wrapReferenceLongitude;
    state.entityWidth = markers->entityWidth();
    state.creating = placement->isCreating();
    state.floatingMarkerVisible = state.creating && placement->floatingMarkerVisible();
    state.placementEntity = placement->entity();
    state.connectionTargetUuid = placement->connectionTargetUuid();
    state.pipeStartNodeUuid = pipes->startNodeUuid();
    state.pipeIntermediateVertices = pipes->intermediateVertices();
    state.deviceLinkStartNodeUuid = deviceLinks->startNodeUuid();
    state.floatingWidth = placement->floatingWidth();
    state.mousePosition = placement->mousePosition();
    const QSize viewport = MapCanvasGeometry::viewportSize(canvasWidget);
    if (mapModel && viewport.width() > 0 && viewport.height() > 0)
        state.mouseCoordinate =
            MapCanvasGeometry::mapFromScreen(*mapModel, state.mousePosition, viewport);
    state.moving = placement->isMoving();
    state.moveRevision = moveVisualRevision;
    if (state.moving) {
        for (const MapEntityMarker& snapshot : moveSnapshotMarkers) {
            if (const std::optional<MapEntityMarker> marker =
                    markerByUuid(snapshot.reference.uuid))
                state.movingMarkers.append({marker->reference.entity, marker->reference.uuid,
                                            marker->coordinate, marker->pixmapPath});
        }
        state.movingLinks.reserve(movingPipeUuids.size() + movingDeviceLinkUuids.size());
        for (const QUuid& uuid : movingPipeUuids) {
            const std::optional<PipeGeometry> geometry = pipes->geometryByUuid(uuid);
            const MapEntityMarker* start =
                geometry ? markers->findMarker(geometry->startNode.uuid) : nullptr;
            const MapEntityMarker* end =
                geometry ? markers->findMarker(geometry->endNode.uuid) : nullptr;
            if (start && end)
                state.movingLinks.append(pipeVisual(uuid, *geometry, *start, *end));
        }
        for (const QUuid& uuid : movingDeviceLinkUuids) {
            const std::optional<DeviceLinkGeometry> geometry = deviceLinks->geometryByUuid(uuid);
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
    if (!hydraulicData)
        return state;
    const QList<HydraulicDemandPoint>& points = hydraulicData->networkHydraulic().demandPoints;
    state.demandPointAttachments.reserve(points.size());
    const QSet<QUuid> selected(state.selectedMarkerUuids.cbegin(),
                               state.selectedMarkerUuids.cend());
    const bool editing = attachmentSelectionActive || attachmentMoveActive;
    for (const HydraulicDemandPoint& point : points) {
        const MapEntityMarker* marker = markers->findMarker(point.uuid);
        if (!marker)
            continue;
        const bool edited = editing && point.uuid == attachmentDemandPointUuid;
        if (!edited && point.attachmentType == HydraulicDemandPointAttachmentType::None)
            continue;
        MapEditorDemandPointAttachmentVisualState attachment;
        attachment.visible = true;
        attachment.selected = selected.contains(point.uuid);
        attachment.selectingTarget = edited && attachmentSelectionActive;
        attachment.movingAttachment = edited && attachmentMoveActive;
        attachment.attachedToPipe = point.attachmentType == HydraulicDemandPointAttachmentType::Pipe;
        attachment.demandPointUuid = point.uuid;
        attachment.markerCoordinate = marker->coordinate;
        attachment.attachmentCoordinate = edited && attachmentPreviewValid
            ? std::optional(attachmentPreviewCoordinate)
            : demandPointAttachmentCoordinate(point);
        state.demandPointAttachments.append(attachment);
    }
    return state;
}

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
            if (!movingDeviceLinkUuids.contains(uuid))
                movingDeviceLinkUuids.append(uuid);
        }
    }
    if (const std::optional<QUuid> vertexPipe = pipes->activePipeVertexMoveUuid();
        vertexPipe && !movingPipeUuids.contains(*vertexPipe))
        movingPipeUuids.append(*vertexPipe);
    if (placement->movingSelected())
        movingSelectedPipeUuids = pipes->selectedPipeUuids();
    ++moveVisualRevision;
}
