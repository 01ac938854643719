/*
 * Runs the moves of existing entities: a single marker, a whole selection or one vertex of a pipe.
 * A start method ends the previous interaction, takes a snapshot of the old geometry and puts the
 * placement into moving state. While the pointer moves, only the canvas layers change. The
 * completing click writes the result to the model, and if that fails the snapshot is put back. The
 * snapshot must therefore survive until the write is decided and is cleared last.
 */
#include "map/canvas/map_canvas_entities.h"

#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_placement.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "model/hydraulic_data.h"

#include <QCursor>

bool MapCanvasEntities::isMoveActive() const
{
    return placement->isMoving();
}

// If the canvas widget is gone, the result is the point (0, 0).
QPointF MapCanvasEntities::cursorInCanvas() const
{
    return canvasWidget ? QPointF(canvasWidget->mapFromGlobal(QCursor::pos())) : QPointF();
}

// Also empties the sets of moving pipes and device links, so these have to be filled after a
// snapshot is captured, not before.
void MapCanvasEntities::clearMoveSnapshot()
{
    moveSnapshotMarkers.clear();
    moveSnapshotPipeVertices.clear();
    movingPipeUuids.clear();
    movingDeviceLinkUuids.clear();
    movingSelectedPipeUuids.clear();
}

// If the marker is unknown, the snapshot stays empty and restoring it does nothing.
void MapCanvasEntities::captureMarkerMoveSnapshot(const QUuid& uuid)
{
    clearMoveSnapshot();
    if (const std::optional<MapEntityMarker> marker = markerByUuid(uuid))
        moveSnapshotMarkers.append(*marker);
}

void MapCanvasEntities::captureSelectedMoveSnapshot()
{
    clearMoveSnapshot();
    moveSnapshotMarkers = selection->selectedMarkers();
    for (const QUuid& uuid : pipes->selectedPipeUuids())
        moveSnapshotPipeVertices.insert(uuid, pipes->intermediateVertices(uuid));
}

void MapCanvasEntities::capturePipeMoveSnapshot(const QUuid& pipeUuid)
{
    clearMoveSnapshot();
    moveSnapshotPipeVertices.insert(pipeUuid, pipes->intermediateVertices(pipeUuid));
}

// Puts the old geometry back into the layers only; the model is not touched, as it is written just
// once, on completion. The snapshot is kept, so the caller clears it afterwards. An empty snapshot
// makes this a no-op.
void MapCanvasEntities::restoreMoveSnapshot()
{
    for (const MapEntityMarker& marker : moveSnapshotMarkers) {
        const InfrastructureEntity entity = marker.reference.entity;
        if (isNodeEntity(entity) || entity == InfrastructureEntity::DemandPoint)
            markers->setCoordinate(marker.reference.uuid, marker.coordinate);
        else if (entity == InfrastructureEntity::Pump || entity == InfrastructureEntity::Valve)
            deviceLinks->setCenterCoordinate(marker.reference.uuid, marker.coordinate);
    }
    for (auto pipe = moveSnapshotPipeVertices.cbegin(); pipe != moveSnapshotPipeVertices.cend();
         ++pipe)
        pipes->setIntermediateVertices(pipe.key(), pipe.value());
}

void MapCanvasEntities::startMarkerMove(const QUuid& uuid)
{
    const std::optional<MapEntityMarker> marker = markerByUuid(uuid);
    if (!marker)
        return;
    stopEntityPositioning();
    const QPointF start = cursorInCanvas();
    // Taken after stopEntityPositioning(), which may have just put this marker back from an
    // unfinished move. An earlier capture would record the abandoned position.
    captureMarkerMoveSnapshot(uuid);
    if (placement->startMove(marker->reference.entity, uuid, marker->pixmapPath,
                             markers->entityWidth(), start, clickCoordinate(start)))
        prepareMoveVisualState();
    else
        clearMoveSnapshot();
    updateCanvas();
}

bool MapCanvasEntities::completeMarkerMove(const CoordinateWGS84& coordinate)
{
    const QUuid uuid = placement->floatingUuid();
    // The UUID does not tell which layer holds the entity, so the markers are tried first and the
    // device links only if they refuse.
    const bool placed = markers->setCoordinate(uuid, coordinate)
        || deviceLinks->setCenterCoordinate(uuid, coordinate);
    const bool written = placed && synchronizeMarkerCoordinate(uuid);
    // Must come before clearMoveSnapshot(), and before the wrap reference is recalculated, so that
    // the reference fits the restored position.
    if (!written)
        restoreMoveSnapshot();
    recalculateWrapReferenceLongitude();
    placement->completeMove();
    clearMoveSnapshot();
    updateCanvas();
    return written;
}

void MapCanvasEntities::startSelectedMarkerMove(const QUuid& uuid)
{
    if (!selection->isMarkerSelected(uuid) || selection->selectedMarkerCount() < 2)
        return;
    startMarkerMove(uuid);
    // startMarkerMove() returns nothing, so the placement is asked whether the move really began
    // for this marker.
    if (!placement->isMoving() || placement->floatingUuid() != uuid)
        return;
    placement->setMovingSelected(true);
    // Comes before the capture, which reads the selected pipes. The capture in turn replaces the
    // single-marker snapshot and empties the moving sets, so the visual state is prepared once
    // more after it.
    pipes->selectPipesWithSelectedEndpoints(selection->selectedMarkerUuidSet());
    captureSelectedMoveSnapshot();
    prepareMoveVisualState();
    updateCanvas();
}

bool MapCanvasEntities::completeSelectedMove(const CoordinateWGS84& coordinate)
{
    // floatEntity() has already moved the selection to the last mouse coordinate, so only the rest
    // is added. After a drag from longitude 10.0 to 10.3, a click at 10.4 moves by 0.1; counting
    // from 10.0 would shift it by 0.7 in total.
    const CoordinateWGS84 from =
        placement->mouseCoordinateValid() ? placement->mouseCoordinate() : coordinate;
    selection->moveSelected(from, coordinate, movingSelectedPipeUuids);
    if (!synchronizeSelectedGeometry())
        restoreMoveSnapshot();
    recalculateWrapReferenceLongitude();
    placement->completeMove();
    clearMoveSnapshot();
    updateCanvas();
    return true;
}

// The snapshot serves as the list of moved entities, while the new coordinates are read from the
// layers. Everything goes into one batch.
bool MapCanvasEntities::synchronizeSelectedGeometry()
{
    if (!hydraulicData)
        return false;
    HydraulicGeometryBatch batch;
    for (const MapEntityMarker& snapshot : moveSnapshotMarkers) {
        const std::optional<MapEntityMarker> marker = markerByUuid(snapshot.reference.uuid);
        // A moved entity that is gone spoils the whole move.
        if (!marker)
            return false;
        addToBatch(batch, *marker);
    }
    for (const QUuid& uuid : movingSelectedPipeUuids)
        batch.pipeVertices.insert(uuid, pipes->intermediateVertices(uuid));
    return applyOwnGeometryBatch(batch);
}

// The vertex has no marker of its own, so the placement runs a virtual move while the pipe layer
// tracks the vertex.
void MapCanvasEntities::startPipeVertexMove(const QUuid& pipeUuid, int vertexIndex)
{
    stopEntityPositioning();
    if (!pipes->startPipeVertexMove(pipeUuid, vertexIndex))
        return;
    capturePipeMoveSnapshot(pipeUuid);
    if (selection->replaceWithPipe(pipeUuid)) {
        emit signalEntityMarkerSelected(true);
        if (hydraulicData)
            hydraulicData->setSelectedUuid(InfrastructureEntity::Pipe, pipeUuid);
        updateCanvas();
    }
    prepareMoveVisualState();
    const QPointF start = cursorInCanvas();
    placement->startVirtualMove(InfrastructureEntity::Pipe, start, clickCoordinate(start));
}

// False means that no vertex move is active and the click is still free for anchorMarker(). True
// means that the click was used, even if the change was not written and the old vertices came
// back.
bool MapCanvasEntities::anchorPipeVertexMove(QPointF point)
{
    if (!placement->isMoving() || !pipes->isPipeVertexMoveActive())
        return false;
    // Read while the vertex move is still active, before the next call finishes it.
    const std::optional<QUuid> uuid = pipes->activePipeVertexMoveUuid();
    const bool finished = pipes->finishPipeVertexMove(point);
    bool written = false;
    if (finished && uuid && hydraulicData) {
        HydraulicGeometryBatch batch;
        batch.pipeVertices.insert(*uuid, pipes->intermediateVertices(*uuid));
        written = applyOwnGeometryBatch(batch);
    }
    if (!written)
        restoreMoveSnapshot();
    placement->completeMove();
    clearMoveSnapshot();
    updateCanvas();
    return true;
}

// Covers attachment interactions and moves. Creating a new entity is not a move, so it is left
// running and the result is false.
bool MapCanvasEntities::cancelActiveMove()
{
    if (attachmentSelectionActive || attachmentMoveActive) {
        clearAttachmentInteraction();
        updateCanvas();
        return true;
    }
    if (!placement->isMoving())
        return false;
    stopEntityPositioning();
    return true;
}
