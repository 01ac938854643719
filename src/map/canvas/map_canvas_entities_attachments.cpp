/*
 * Lets the user pick, slide and convert the place where a demand point is tied to the network. A
 * pick or slide begins by setting its mode flag and the demand point's UUID; pointer motion then
 * changes only a preview, and a right click writes to the model where it can and ends the mode.
 * Outside both modes a right click looks for an attachment handle and opens its menu. Conversion
 * works through the pipe's bends: one is found or inserted at the attachment, turned into a
 * junction, and the demand point is tied to that.
 */
#include "map/canvas/map_canvas_entities.h"

#include "config/geo_metric_projection.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"
#include "map/canvas/map_canvas_selection.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/map_model.h"
#include "model/hydraulic_data.h"

namespace {

// Square of a reach of 12 pixels, so distances can be compared without a root. A handle 12 pixels
// away still counts; one off by 7 and 10 gives 149 and does not.
constexpr double kHandleRadiusSquared = 144.0;
// Positions run along the pipe from 0 to 1. Those this close to an end are taken as the end node
// itself, where no bend is wanted.
constexpr double kPipeStartPosition = 1e-12;
constexpr double kPipeEndPosition = 0.999999999999;
// One millimetre: a bend nearer than this to the attachment is taken as the same place.
constexpr double kSameBendMeters = 0.001;

bool attachedToPipe(const HydraulicDemandPoint& point)
{
    return point.attachmentType == HydraulicDemandPointAttachmentType::Pipe;
}

} // namespace

// Resets mode, demand point and preview together, so that no old preview or UUID is left for the
// next interaction. It asks for no frame.
void MapCanvasEntities::clearAttachmentInteraction()
{
    attachmentDemandPointUuid = QUuid();
    attachmentSelectionActive = false;
    attachmentMoveActive = false;
    attachmentPreviewValid = false;
    attachmentPreviewCoordinate = CoordinateWGS84();
}

void MapCanvasEntities::cancelDemandPointAttachmentInteraction()
{
    clearAttachmentInteraction();
}

std::optional<QUuid> MapCanvasEntities::selectedDemandPointUuid() const
{
    // Exactly one marker has to be selected; this also guarantees that first() below has an
    // element.
    if (selection->selectedMarkerCount() != 1)
        return std::nullopt;
    const std::optional<MapEntityMarker> marker =
        markerByUuid(selection->selectedMarkerUuids().first());
    // The lookup also finds pump and valve centres, so the kind has to be checked.
    if (!marker || marker->reference.entity != InfrastructureEntity::DemandPoint)
        return std::nullopt;
    return marker->reference.uuid;
}

std::optional<CoordinateWGS84>
MapCanvasEntities::demandPointAttachmentCoordinate(const HydraulicDemandPoint& demandPoint) const
{
    switch (demandPoint.attachmentType) {
    case HydraulicDemandPointAttachmentType::Junction: {
        // The attachment stores only a UUID. If it leads to no marker, or to one that is not a
        // junction, there is no handle.
        const MapEntityMarker* junction = markers->findMarker(demandPoint.attachedJunctionUuid);
        if (!junction || junction->reference.entity != InfrastructureEntity::Junction)
            return std::nullopt;
        return junction->coordinate;
    }
    case HydraulicDemandPointAttachmentType::Pipe:
        // Worked out from the present pipe and marker layers, so the handle follows when the
        // pipe's course changes.
        return pipes->coordinateAtPosition(demandPoint.attachedPipeUuid, demandPoint.pipePosition,
                                           *markers);
    default:
        return std::nullopt;
    }
}

bool MapCanvasEntities::demandPointAttachmentHandleAt(QPointF point, QUuid* uuid) const
{
    const QSize viewport = MapCanvasGeometry::viewportSize(canvasWidget);
    // Handles are compared on screen, which needs a viewport with a real size.
    if (!hydraulicData || !mapModel || viewport.width() <= 0 || viewport.height() <= 0)
        return false;
    // Empty for a demand point without an attachment place, which keeps it out of both searches
    // below.
    const auto squaredDistance = [&](const HydraulicDemandPoint& demandPoint) {
        const std::optional<CoordinateWGS84> handle = demandPointAttachmentCoordinate(demandPoint);
        return handle ? std::optional(MapCanvasGeometry::squaredDistance(
                            mapModel->screenFromWgs84(*handle, viewport, wrapReferenceLongitude),
                            point))
                      : std::nullopt;
    };
    const auto found = [uuid](const QUuid& demandPointUuid) {
        if (uuid)
            *uuid = demandPointUuid;
        return true;
    };
    // The selected demand point's handle wins even over a nearer one.
    const std::optional<QUuid> selected = selectedDemandPointUuid();
    if (selected) {
        if (const std::optional<HydraulicDemandPoint> demandPoint =
                hydraulicData->demandPoint(*selected)) {
            // With the selected handle 11 pixels away and another 3 pixels away, the selected one
            // is returned.
            const std::optional<double> d = squaredDistance(*demandPoint);
            if (d && *d <= kHandleRadiusSquared)
                return found(*selected);
        }
    }
    // Starts at the reach and shrinks with each hit. At equal distance the later demand point in
    // the list wins, because the test is "not farther".
    double best = kHandleRadiusSquared;
    std::optional<QUuid> nearest;
    // Each demand point's place is resolved anew on each call, so the cost grows with the network.
    for (const HydraulicDemandPoint& demandPoint : hydraulicData->networkHydraulic().demandPoints) {
        // Already tested above and found out of reach.
        if (selected && demandPoint.uuid == *selected)
            continue;
        const std::optional<double> d = squaredDistance(demandPoint);
        if (d && *d <= best) {
            best = *d;
            nearest = demandPoint.uuid;
        }
    }
    return nearest && found(*nearest);
}

bool MapCanvasEntities::handleDemandPointAttachmentRightClick(QPointF point, QPoint globalPoint)
{
    if (!hydraulicData)
        return false;
    // An active mode takes the click before any handle is looked for, so clicking a handle during
    // a slide ends the slide instead of opening a menu.
    if (attachmentMoveActive) {
        const std::optional<HydraulicDemandPoint> demandPoint =
            hydraulicData->demandPoint(attachmentDemandPointUuid);
        // The demand point may have been deleted or tied elsewhere since the slide began; the
        // click then only ends the mode.
        if (demandPoint && attachedToPipe(*demandPoint)) {
            // Asks only about the pipe the demand point is on, so a slide cannot carry it over to
            // another pipe.
            const MapCanvasPipes::PipePositionHit hit =
                pipes->nearestPositionOnPipe(demandPoint->attachedPipeUuid, point, *markers);
            if (hit.isValid())
                hydraulicData->attachDemandPointToPipe(demandPoint->uuid, hit.pipeUuid,
                                                       hit.position);
        }
        // The mode ends whether or not a position was written.
        clearAttachmentInteraction();
        updateCanvas();
        return true;
    }
    if (attachmentSelectionActive)
        return attachFromRightClick(point);
    QUuid uuid;
    if (!demandPointAttachmentHandleAt(point, &uuid))
        return false;
    selectMarker(uuid);
    updateCanvas();
    showDemandPointAttachmentContextMenu(uuid, globalPoint);
    return true;
}

bool MapCanvasEntities::attachFromRightClick(QPointF point)
{
    // Copied, because clearing the interaction empties the member and the UUID is still needed for
    // the selection afterwards.
    const QUuid uuid = attachmentDemandPointUuid;
    const std::optional<InfrastructureEntityReference> marker = markers->markerAt(point);
    // A junction wins over a pipe under the same pointer. A marker of another kind does not block
    // the pipe test.
    if (marker && marker->entity == InfrastructureEntity::Junction) {
        hydraulicData->attachDemandPointToJunction(uuid, marker->uuid);
    } else if (const MapCanvasPipes::PipePositionHit onPipe = pipes->pipePositionAt(point, *markers);
               onPipe.isValid()) {
        hydraulicData->attachDemandPointToPipe(uuid, onPipe.pipeUuid, onPipe.position);
    } else {
        // Off the network the choice is abandoned.
        clearAttachmentInteraction();
        updateCanvas();
        return true;
    }
    clearAttachmentInteraction();
    selectMarker(uuid);
    updateCanvas();
    return true;
}

void MapCanvasEntities::startDemandPointAttachmentSelection(const QUuid& uuid)
{
    if (!hydraulicData || !hydraulicData->demandPoint(uuid))
        return;
    stopEntityPositioning();
    attachmentSelectionActive = true;
    attachmentMoveActive = false;
    attachmentDemandPointUuid = uuid;
    // No preview is shown until the pointer moves.
    attachmentPreviewValid = false;
    selectMarker(uuid);
    updateCanvas();
}

void MapCanvasEntities::startDemandPointAttachmentMove(const QUuid& uuid)
{
    const std::optional<HydraulicDemandPoint> demandPoint =
        hydraulicData ? hydraulicData->demandPoint(uuid) : std::nullopt;
    // Sliding needs a pipe to slide along; an attachment to a junction is left alone.
    if (!demandPoint || !attachedToPipe(*demandPoint))
        return;
    stopEntityPositioning();
    attachmentSelectionActive = false;
    attachmentMoveActive = true;
    attachmentDemandPointUuid = uuid;
    // The preview starts at the present attachment, so it can be shown before the first pointer
    // motion.
    const std::optional<CoordinateWGS84> start = demandPointAttachmentCoordinate(*demandPoint);
    attachmentPreviewValid = start.has_value();
    if (start)
        attachmentPreviewCoordinate = *start;
    selectMarker(uuid);
    updateCanvas();
}

// Tests junction and pipe in the same order as the right click, so the preview shows what a click
// would choose. Away from both it follows the pointer, though a click there only ends the pick.
bool MapCanvasEntities::floatAttachmentSelection(QPointF point)
{
    // Cleared first, so it stays invalid when none of the cases below applies.
    attachmentPreviewValid = false;
    const std::optional<InfrastructureEntityReference> hit = markers->markerAt(point);
    // The full marker is fetched for its coordinate: the preview snaps to the junction's centre,
    // not to the pointer.
    const MapEntityMarker* junction = hit && hit->entity == InfrastructureEntity::Junction
        ? markers->findMarker(hit->uuid)
        : nullptr;
    const QSize viewport = MapCanvasGeometry::viewportSize(canvasWidget);
    if (junction) {
        attachmentPreviewCoordinate = junction->coordinate;
        attachmentPreviewValid = true;
    } else if (const MapCanvasPipes::PipePositionHit onPipe = pipes->pipePositionAt(point, *markers);
               onPipe.isValid()) {
        attachmentPreviewCoordinate = onPipe.coordinate;
        attachmentPreviewValid = true;
    } else if (mapModel && viewport.width() > 0 && viewport.height() > 0) {
        attachmentPreviewCoordinate = clickCoordinate(point);
        attachmentPreviewValid = true;
    }
    updateCanvas();
    return true;
}

bool MapCanvasEntities::floatAttachmentMove(QPointF point)
{
    const std::optional<HydraulicDemandPoint> demandPoint =
        hydraulicData ? hydraulicData->demandPoint(attachmentDemandPointUuid) : std::nullopt;
    // If the demand point has gone or left its pipe, the slide ends here instead of waiting for a
    // click.
    if (!demandPoint || !attachedToPipe(*demandPoint)) {
        clearAttachmentInteraction();
    } else {
        const MapCanvasPipes::PipePositionHit hit =
            pipes->nearestPositionOnPipe(demandPoint->attachedPipeUuid, point, *markers);
        // A miss hides the preview but keeps the mode, so a later motion can bring it back.
        attachmentPreviewValid = hit.isValid();
        if (hit.isValid())
            attachmentPreviewCoordinate = hit.coordinate;
    }
    updateCanvas();
    return true;
}

void MapCanvasEntities::reattachAtPipeEnd(const QUuid& demandPointUuid, const QUuid& nodeUuid)
{
    // A reservoir or tank at that end cannot take a demand point.
    const std::optional<MapEntityMarker> node = markerByUuid(nodeUuid);
    // Without a junction at that end nothing changes, and the demand point stays tied to the pipe.
    if (!node || node->reference.entity != InfrastructureEntity::Junction)
        return;
    hydraulicData->attachDemandPointToJunction(demandPointUuid, nodeUuid);
    updateCanvas();
}

std::optional<int> MapCanvasEntities::attachmentBendIndex(const QUuid& pipeUuid,
                                                          const CoordinateWGS84& point,
                                                          QPointF screenPoint) const
{
    const MapCanvasPipes::PipeVertexHit bend = pipes->pipeVertexAt(screenPoint);
    if (!bend.isValid() || bend.pipeUuid != pipeUuid)
        return std::nullopt;
    const std::optional<CoordinateWGS84> coordinate =
        pipes->pipeVertexCoordinate(pipeUuid, bend.vertexIndex);
    // Written as a negated "less than" so that a NaN distance is refused too.
    if (!coordinate || !(GeoMetricProjection::distanceMeters(*coordinate, point) < kSameBendMeters))
        return std::nullopt;
    return bend.vertexIndex;
}

void MapCanvasEntities::convertDemandPointAttachmentToJunction(const QUuid& uuid)
{
    const std::optional<HydraulicDemandPoint> demandPoint =
        hydraulicData ? hydraulicData->demandPoint(uuid) : std::nullopt;
    if (!demandPoint || !attachedToPipe(*demandPoint))
        return;
    const QUuid pipeUuid = demandPoint->attachedPipeUuid;
    const std::optional<PipeGeometry> geometry = pipes->geometryByUuid(pipeUuid);
    const std::optional<CoordinateWGS84> point = demandPointAttachmentCoordinate(*demandPoint);
    if (!geometry || !point)
        return;
    // A position of 0 goes to the start node and 1 to the end node, with no new junction; 0.5
    // passes both tests and goes on to the bend.
    if (demandPoint->pipePosition <= kPipeStartPosition) {
        reattachAtPipeEnd(uuid, geometry->startNode.uuid);
        return;
    }
    if (demandPoint->pipePosition >= kPipeEndPosition) {
        reattachAtPipeEnd(uuid, geometry->endNode.uuid);
        return;
    }
    const QPointF screenPoint = mapModel->screenFromWgs84(
        *point, MapCanvasGeometry::viewportSize(canvasWidget), wrapReferenceLongitude);
    // Only the validity and the segment index are used from this hit. The bend is placed at the
    // exact attachment coordinate, which has not been through the screen conversion and back.
    const MapCanvasPipes::PipePositionHit hit =
        pipes->nearestPositionOnPipe(pipeUuid, screenPoint, *markers);
    if (!hit.isValid())
        return;
    std::optional<int> bend = attachmentBendIndex(pipeUuid, *point, screenPoint);
    // Remembered for undoing: only a bend added here may be removed again.
    const bool inserted = !bend;
    if (inserted) {
        // The segment index doubles as the insert index. On a pipe with two bends, a hit on
        // segment 1 lies between bends 0 and 1, so the new bend takes index 1 and the old bend 1
        // moves to 2.
        if (!insertPipeVertex(pipeUuid, hit.segmentIndex, *point))
            return;
        bend = hit.segmentIndex;
    }
    const QUuid junction = convertPipeVertexToJunctionInternal(pipeUuid, *bend);
    if (junction.isNull()) {
        // Restores the pipe's former course after a failed conversion; a bend that was there
        // before stays.
        if (inserted)
            deletePipeVertex(pipeUuid, *bend);
        return;
    }
    // Done last, because the junction's UUID exists only after the conversion.
    hydraulicData->attachDemandPointToJunction(uuid, junction);
    // Leaves the demand point selected, not the new junction.
    selectMarker(uuid);
    updateCanvas();
}
