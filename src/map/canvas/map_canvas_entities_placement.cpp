/*
 * Drives the creation of entities by pointer and sends pointer movement and clicks to whichever
 * interaction is active. Starting an entity puts the placement into creating state; floatEntity()
 * then follows the pointer and picks a connection target for links, and anchorMarker() turns a
 * click into an entity or completes a move. New entities are added to the model first, because the
 * canvas needs the UUID it returns. If the canvas then cannot show a new link, the link is deleted
 * from the model again. After a success the same kind of entity is armed for the next click.
 */
#include "map/canvas/map_canvas_entities.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_placement.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "model/hydraulic_data.h"

namespace {

// Search radius around the pointer for a node to connect to, in screen pixels, so the reach on the
// map changes with the zoom level.
constexpr double kConnectionRadiusPx = 18.0;

} // namespace

void MapCanvasEntities::startEntityPositioning(InfrastructureEntity entity)
{
    stopEntityPositioning();
    const int width = isLinkEntity(entity) ? markers->entityWidth() : creationWidth();
    placement->startCreate(entity, markers->pixmapPathForEntity(entity), width);
}

// General reset that also serves as cancel: unfinished moves go back to their snapshot. The
// restore has to precede clearMoveSnapshot(); when nothing was moving, the snapshot is empty and
// only the states are reset.
void MapCanvasEntities::stopEntityPositioning()
{
    clearAttachmentInteraction();
    restoreMoveSnapshot();
    deviceLinks->clearPlacement();
    pipes->clearPlacement();
    pipes->cancelPipeVertexMove();
    placement->stop();
    clearMoveSnapshot();
    updateCanvas();
}

bool MapCanvasEntities::positioningActive() const
{
    return !placement->isIdle() || attachmentSelectionActive || attachmentMoveActive;
}

// Both the floating preview and the final click use this conversion, so an entity lands where it
// was shown.
CoordinateWGS84 MapCanvasEntities::clickCoordinate(QPointF point) const
{
    return MapCanvasGeometry::mapFromScreen(*mapModel, point,
                                            MapCanvasGeometry::viewportSize(canvasWidget));
}

// Handles a pointer movement for the first interaction that applies: attachment, selection, pipe
// vertex, then floating marker. True means that the movement was used.
bool MapCanvasEntities::floatEntity(QPointF point)
{
    if (attachmentMoveActive)
        return floatAttachmentMove(point);
    if (attachmentSelectionActive)
        return floatAttachmentSelection(point);
    if (placement->isMoving())
        placement->setMoveCursor(true);
    // Must precede the group move, which needs the previous and the current coordinate. Each call
    // shifts the selection by one step: longitudes 10.0, 10.1 and 10.3 give steps of 0.1 and 0.2.
    placement->updateMousePosition(point, clickCoordinate(point));
    if (placement->movingSelected()) {
        selection->moveSelected(placement->previousMouseCoordinate(), placement->mouseCoordinate(),
                                movingSelectedPipeUuids);
        updateCanvas();
        return true;
    }
    updateConnectionTarget(point);
    if (placement->isMoving() && pipes->isPipeVertexMoveActive()) {
        if (pipes->updatePipeVertexMove(point))
            updateCanvas();
        else
            stopEntityPositioning();
        return true;
    }
    // Right after a placement the marker stays hidden, and the movement is reported as unused
    // until it may appear.
    if (!placement->hasFloatingMarker() || !placement->revealFloatingMarkerIfReady())
        return false;
    if (placement->isCreating()) {
        updateCanvas();
        return true;
    }
    return followMovingMarker(point);
}

// Device links are tried first, then markers. If both refuse, there is nothing left to move and
// the interaction ends.
bool MapCanvasEntities::followMovingMarker(QPointF point)
{
    const QUuid uuid = placement->floatingUuid();
    if (deviceLinks->updateMove(uuid, point) || markers->setCoordinate(uuid, clickCoordinate(point)))
        updateCanvas();
    else
        stopEntityPositioning();
    return true;
}

// Outside the creation of links the target stays null, which also removes a target left over from
// before. The canvas is redrawn only when the target changes.
void MapCanvasEntities::updateConnectionTarget(QPointF point)
{
    QUuid target;
    const InfrastructureEntity entity = placement->entity();
    if (placement->isCreating() && isLinkEntity(entity)) {
        // A pipe may come back to its start node; a right-click there is ignored.
        const QUuid excluded =
            entity == InfrastructureEntity::Pipe ? QUuid() : deviceLinks->startNodeUuid();
        if (const auto hit = markers->nearestConnectionTarget(point, excluded, kConnectionRadiusPx))
            target = hit->uuid;
    }
    if (target == placement->connectionTargetUuid())
        return;
    placement->setConnectionTarget(target);
    updateCanvas();
}

// Order matters: a vertex move is virtual and is asked first, before the check for a floating
// marker could turn the click away. A group move comes before the single one, because isMoving()
// holds for both.
bool MapCanvasEntities::anchorMarker(QPointF point)
{
    if (anchorPipeVertexMove(point))
        return true;
    if (!placement->hasFloatingMarker())
        return false;
    if (placement->movingSelected())
        return completeSelectedMove(clickCoordinate(point));
    const InfrastructureEntity entity = placement->entity();
    if (placement->isCreating()) {
        if (entity == InfrastructureEntity::Pump || entity == InfrastructureEntity::Valve)
            return anchorDeviceLink(point);
        if (entity == InfrastructureEntity::Pipe)
            return anchorPipe(point);
    }
    if (placement->isMoving())
        return completeMarkerMove(clickCoordinate(point));
    return placement->isCreating() && placePointEntity(point);
}

// If the model returns a null UUID, creation mode ends and no marker is added, so the canvas never
// shows a point the model lacks.
bool MapCanvasEntities::placePointEntity(QPointF point)
{
    const InfrastructureEntity entity = placement->entity();
    const CoordinateWGS84 coordinate = clickCoordinate(point);
    const QUuid uuid = createHydraulicPointEntity(entity, coordinate);
    if (uuid.isNull()) {
        placement->stop();
        return false;
    }
    markers->addMarker({entity, uuid}, coordinate, markers->pixmapPathForEntity(entity),
                       markers->entityWidth());
    recalculateWrapReferenceLongitude();
    rearmAfterPlacement(point, entity, creationWidth());
    updateCanvas();
    return true;
}

void MapCanvasEntities::rearmAfterPlacement(QPointF point, InfrastructureEntity entity, int width)
{
    // The next floating marker waits until the pointer has left the new entity.
    placement->setFloatingHiddenUntil(MapCanvasGeometry::roundToPixel(point));
    placement->consumeCreatedMarker();
    placement->clearConnectionTarget();
    placement->rearmCreate(markers->pixmapPathForEntity(entity), width);
}

// Builds a pipe over several clicks. Clicking node A, two empty spots and then node B takes A as
// start, appends two vertices and adds the pipe from A to B with both. The result is true even for
// clicks that change nothing, since they still belong to the pipe.
bool MapCanvasEntities::anchorPipe(QPointF point)
{
    const QUuid target = placement->connectionTargetUuid();
    if (!pipes->hasStartNode()) {
        const std::optional<MapEntityMarker> start =
            target.isNull() ? std::nullopt : markerByUuid(target);
        if (start && isNodeEntity(start->reference.entity)) {
            pipes->startPipe(target);
            placement->clearConnectionTarget();
            updateCanvas();
        }
        return true;
    }
    if (target.isNull()) {
        pipes->appendIntermediateVertex(clickCoordinate(point));
        updateCanvas();
        return true;
    }
    // A second click on the start node is ignored, so a pipe cannot end where it began.
    if (target == pipes->startNodeUuid())
        return true;
    const std::optional<MapEntityMarker> start = markerByUuid(pipes->startNodeUuid());
    const std::optional<MapEntityMarker> end = markerByUuid(target);
    if (!hydraulicData || !start || !end || !isNodeEntity(start->reference.entity)
        || !isNodeEntity(end->reference.entity))
        return true;
    const QUuid uuid =
        hydraulicData->addPipe(start->reference.uuid, target, pipes->intermediateVertices());
    // When the model refuses, the start node and vertices are kept and another end can be chosen.
    if (uuid.isNull())
        return true;
    if (pipes->completePipe({InfrastructureEntity::Pipe, uuid}, start->reference,
                            end->reference)) {
        rearmAfterPlacement(point, InfrastructureEntity::Pipe, markers->entityWidth());
        updateCanvas();
    } else {
        // The model already holds the pipe but the canvas could not complete it, so it is taken
        // out again.
        deleteHydraulicLink({InfrastructureEntity::Pipe, uuid});
    }
    return true;
}

// The first click takes the start node and the second one adds the device. On the first, uuid
// stays null because there is no start node yet; on the second, the model creates the link before
// the layer is told.
bool MapCanvasEntities::anchorDeviceLink(QPointF point)
{
    const InfrastructureEntity entity = placement->entity();
    const QUuid target = placement->connectionTargetUuid();
    QUuid uuid;
    if (deviceLinks->hasStartNode() && hydraulicData) {
        if (const auto geometry = deviceLinks->completionGeometry(target, *markers)) {
            uuid = createHydraulicDeviceLink(entity, *geometry);
            // Refused by the model: the start node stays for another end.
            if (uuid.isNull())
                return true;
        }
    }
    switch (deviceLinks->anchor({entity, uuid}, target, *markers,
                                markers->pixmapPathForEntity(entity), markers->entityWidth())) {
    case MapCanvasDeviceLinks::AnchorStartTaken:
        placement->clearConnectionTarget();
        // The start node is excluded from now on, so the node still under the pointer stops being
        // offered as a target.
        updateConnectionTarget(point);
        updateCanvas();
        break;
    case MapCanvasDeviceLinks::AnchorDeviceAdded:
        rearmAfterPlacement(point, entity, markers->entityWidth());
        updateCanvas();
        break;
    default:
        // A UUID here means that the model has the link but the layer did not add it, so the model
        // entry is removed. With a null UUID there is nothing to undo.
        if (!uuid.isNull())
            deleteHydraulicLink({entity, uuid});
    }
    return true;
}

// A null UUID stands for failure: no model, or a kind that is not a point. Callers have to test
// for it before adding a marker.
QUuid MapCanvasEntities::createHydraulicPointEntity(InfrastructureEntity entity,
                                                    const CoordinateWGS84& coordinate)
{
    if (!hydraulicData)
        return {};
    switch (entity) {
    case InfrastructureEntity::Junction:
        return hydraulicData->addJunction(coordinate);
    case InfrastructureEntity::Reservoir:
        return hydraulicData->addReservoir(coordinate);
    case InfrastructureEntity::Tank:
        return hydraulicData->addTank(coordinate);
    case InfrastructureEntity::DemandPoint:
        return hydraulicData->addDemandPoint(coordinate);
    default:
        return {};
    }
}

QUuid MapCanvasEntities::createHydraulicDeviceLink(InfrastructureEntity entity,
                                                   const DeviceLinkGeometry& geometry)
{
    if (!hydraulicData)
        return {};
    const QUuid& start = geometry.startNode.uuid;
    const QUuid& end = geometry.endNode.uuid;
    switch (entity) {
    case InfrastructureEntity::Pump:
        return hydraulicData->addPump(start, end, geometry.center);
    case InfrastructureEntity::Valve:
        return hydraulicData->addValve(start, end, geometry.center);
    default:
        return {};
    }
}
