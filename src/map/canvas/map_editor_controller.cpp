/*
 * Turns pointer and key input into calls on the entities layer and runs the rectangle tool as a
 * small state machine. startRectangleSelection arms the tool, a right press begins a drag, moves
 * update it, and a right release or Escape ends it. Both corners are kept as map coordinates and
 * projected to pixels when needed, so the view may change during a drag. The input methods check
 * the model, the entities layer and the viewport first, and the private helpers rely on that
 * check. Cursor and rectangle changes are announced through signalStateChanged.
 */
#include "map/canvas/map_editor_controller.h"

#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/map_model.h"

MapEditorController::MapEditorController(MapModel* mapModel, MapCanvasEntities* entities,
                                         QObject* parent)
    : QObject(parent),
      mapModel(mapModel),
      entities(entities)
{
    // Lets signalRectangleSelected carry its argument through queued connections.
    qRegisterMetaType<CoordinateWGS84Rect>();
    if (entities) {
        connect(entities, &MapCanvasEntities::signalEntityMarkerSelected, this,
                &MapEditorController::signalEntitySelectionChanged);
    }
}

void MapEditorController::startEntityPositioning(InfrastructureEntity entity)
{
    if (entities)
        entities->startEntityPositioning(entity);
}

void MapEditorController::stopEntityPositioning()
{
    if (entities)
        entities->stopEntityPositioning();
}

void MapEditorController::deleteSelectedEntities()
{
    // Deleting takes every connected link along and cannot be undone, and
    // the button that calls this has a one-key shortcut: ask first.
    if (entities)
        entities->confirmSelectedDeletion();
}

void MapEditorController::startRectangleSelection(bool singleShot, bool selectEntities)
{
    // A single-shot tool disarms itself when its drag ends; otherwise it stays armed for the next
    // drag.
    rectangleSingleShot = singleShot;
    rectangleSelectsEntities = selectEntities;
    rectangleActive = true;
    // Starting the tool again drops a drag in progress without a cancel signal.
    dragging = false;
    // Tile mode keeps an earlier overlay for now; the right press that begins a new drag clears
    // it.
    if (selectEntities)
        clearTileSelectionOverlayState();
    rectangleStartCoordinate = {};
    rectangleCurrentCoordinate = {};
    cursor.reset();
    emit signalStateChanged();
    emit signalFocusRequested();
}

void MapEditorController::cancelRectangleSelection()
{
    cancelRectangle();
}

bool MapEditorController::cancelRectangle()
{
    // The false result tells keyPress that Escape was not used here.
    if (!rectangleActive)
        return false;
    // A tool that is not single-shot survives its cancellation. Only the active flag was tested
    // above, so an armed tool with no drag running also reports a cancellation.
    if (rectangleSingleShot)
        rectangleActive = false;
    dragging = false;
    // Only the tile overlay is dropped; this method leaves the entity selection as it is.
    if (!rectangleSelectsEntities)
        clearTileSelectionOverlayState();
    cursor.reset();
    emit signalStateChanged();
    emit signalRectangleSelectionCanceled();
    return true;
}

void MapEditorController::setCursorShape(std::optional<Qt::CursorShape> shape)
{
    // Called on every hover move, and each signal makes the canvas redraw, so an unchanged shape
    // must stop here.
    if (shape == cursor)
        return;
    cursor = shape;
    emit signalStateChanged();
}

bool MapEditorController::inputAllowed(QSize viewportSize) const
{
    // Screen and map coordinates can only be converted within a viewport that has an area.
    return mapModel && entities && viewportSize.width() > 0 && viewportSize.height() > 0;
}

bool MapEditorController::mousePress(QPointF position, QPoint globalPosition,
                                     Qt::MouseButton button, QSize viewportSize)
{
    if (!inputAllowed(viewportSize))
        return false;
    const bool tileMode = rectangleActive && !rectangleSelectsEntities;
    if (button == Qt::LeftButton) {
        // Forgets an earlier press whose release never arrived, so it cannot be completed by this
        // one's.
        leftClick.cancel();
        // Returning false leaves the press to map navigation. In tile mode that holds even over an
        // entity, and during a right drag a left press selects nothing.
        if (tileMode || dragging || !selectableAt(position))
            return false;
        leftClick.press(position);
        return true;
    }
    if (button != Qt::RightButton)
        return false;
    // Comes before editAt, so in tile mode a right press on an entity starts a rectangle instead
    // of opening its menu.
    if (tileMode) {
        clearTileSelectionOverlayState();
        beginRectangleDrag(position, viewportSize);
        return true;
    }
    // In entity mode the order is reversed: only a right press that no placement or menu took can
    // start a rectangle.
    if (editAt(position, globalPosition))
        return true;
    if (!rectangleActive)
        return false;
    beginRectangleDrag(position, viewportSize);
    return true;
}

bool MapEditorController::selectableAt(QPointF position) const
{
    // Must cover the same kinds as selectAt. A press accepted here but unknown there would be
    // swallowed without selecting anything.
    return entities->isMarkerAt(position) || entities->isDeviceLinkAt(position) ||
           entities->isPipeAt(position);
}

std::optional<QPointF> MapEditorController::leftPressBecomesDrag(QPointF position)
{
    return leftClick.dragFrom(position);
}

// The press was taken, so its release is too, whether or not the press
// became a click.
bool MapEditorController::releaseLeftClick(QPointF position)
{
    // With nothing pending the press went to the map, so the matching release has to go there too.
    if (!leftClick.pending())
        return false;
    // Selects where the button went down, the point selectableAt tested, so a slight drift cannot
    // pick a neighbour.
    if (const std::optional<QPointF> pressedAt = leftClick.release(position))
        selectAt(*pressedAt);
    return true;
}

bool MapEditorController::selectAt(QPointF position)
{
    // Each call both tests and selects, and the first success stops the rest: a marker wins over a
    // device link, and a link over a pipe.
    if (!entities->selectMarkerAt(position) && !entities->selectDeviceLinkAt(position) &&
        !entities->selectPipeAt(position))
        return false;
    emit signalStateChanged();
    return true;
}

// An attachment handle first, then a placement or move waiting to be put
// down, then an element's menu, then a pipe.
bool MapEditorController::editAt(QPointF position, QPoint globalPosition)
{
    // These calls act as well as answer, so their order matters: a right click that puts down a
    // moved marker does not also open a menu.
    if (!entities->handleDemandPointAttachmentRightClick(position, globalPosition) &&
        !entities->anchorMarker(position) &&
        !entities->showMarkerContextMenuAt(position, globalPosition) &&
        !entities->showPipeContextMenuAt(position, globalPosition))
        return false;
    emit signalStateChanged();
    return true;
}

CoordinateWGS84 MapEditorController::coordinateAt(QPointF position, QSize viewportSize) const
{
    // Dereferences the model unchecked, so callers must have passed inputAllowed.
    return MapCanvasGeometry::mapFromScreen(*mapModel, position, viewportSize);
}

void MapEditorController::beginRectangleDrag(QPointF position, QSize viewportSize)
{
    // Both corners start equal, which gives a valid rectangle even before the first move.
    rectangleStartCoordinate = coordinateAt(position, viewportSize);
    rectangleCurrentCoordinate = rectangleStartCoordinate;
    dragging = true;
    cursor = Qt::CrossCursor;
    emit signalStateChanged();
}

bool MapEditorController::mouseMove(QPointF position, QSize viewportSize, bool hoverAllowed)
{
    if (!inputAllowed(viewportSize))
        return false;
    // Checked before the hover flag, because a drag must also follow view changes and pans, where
    // hover is off.
    if (rectangleActive && dragging)
        return dragTo(position, viewportSize);
    // During a pan or a view change only an active placement or move follows the pointer, and the
    // cursor keeps its shape.
    if (!hoverAllowed)
        return entities->positioningActive() && entities->floatEntity(position);
    // A left click selects nothing in tile mode, so a pointing hand over an entity would mislead.
    if (rectangleActive && !rectangleSelectsEntities) {
        setCursorShape(std::nullopt);
        return false;
    }
    // Only this result decides whether the move is consumed; a changed cursor alone does not.
    const bool floated = entities->floatEntity(position);
    updateHoverCursor(position);
    return floated;
}

// Runs on view changes too, so the rectangle stays on the map it was drawn on.
bool MapEditorController::dragTo(QPointF position, QSize viewportSize)
{
    rectangleCurrentCoordinate = coordinateAt(position, viewportSize);
    const QRect rect = currentSelectionRect(viewportSize);
    // The selection is replaced on every step, so entities that a shrinking rectangle leaves
    // behind are deselected.
    if (rectangleSelectsEntities)
        entities->onRectangleSelect(rect, RectangleSelectMode::Replace);
    else
        updateTileSelectionOverlay(rect, viewportSize);
    // Set directly, not through setCursorShape, because the signal must go out for the new
    // rectangle even when the cursor is the same.
    cursor = Qt::CrossCursor;
    emit signalStateChanged();
    return true;
}

void MapEditorController::updateHoverCursor(QPointF position)
{
    setCursorShape(selectableAt(position) ? std::optional(Qt::PointingHandCursor) : std::nullopt);
}

bool MapEditorController::mouseRelease(QPointF position, Qt::MouseButton button,
                                       QSize viewportSize)
{
    if (!inputAllowed(viewportSize))
        return false;
    // A left release never ends a rectangle, which belongs to the right button.
    if (button == Qt::LeftButton)
        return releaseLeftClick(position);
    if (button != Qt::RightButton || !rectangleActive || !dragging)
        return false;
    rectangleCurrentCoordinate = coordinateAt(position, viewportSize);
    const QRect rect = currentSelectionRect(viewportSize);
    // The tool's state is settled before any signal below, so a receiver that queries it sees the
    // drag as over, and one that starts a new rectangle is not overwritten.
    if (rectangleSingleShot)
        rectangleActive = false;
    dragging = false;
    cursor.reset();
    // QRect counts both corner pixels, so a release on the very pixel of the press gives 1 by 1
    // and still counts as a selection.
    if (rect.width() > 0 && rect.height() > 0) {
        if (rectangleSelectsEntities) {
            entities->onRectangleSelect(rect, RectangleSelectMode::Replace);
            emit signalRectangleSelected(selectionRectWgs84(rect, viewportSize));
        } else {
            // The overlay is updated first, so the rectangle reported next describes the selected
            // tiles and not the drawn pixels.
            updateTileSelectionOverlay(rect, viewportSize);
            emit signalRectangleSelected(tileSelectionRectWgs84());
        }
    } else {
        emit signalRectangleSelectionCanceled();
    }
    emit signalStateChanged();
    return true;
}

bool MapEditorController::keyPress(Qt::Key key)
{
    if (!mapModel || !entities || key != Qt::Key_Escape)
        return false;
    // Placing new entities is not a move and goes on.
    if (entities->cancelActiveMove())
        return true;
    // Reached only when no move was cancelled, so one Escape never ends both a move and a
    // rectangle.
    return cancelRectangle();
}

QRect MapEditorController::currentSelectionRect(QSize viewportSize) const
{
    // The default QRect is invalid, which viewportRenderState relies on.
    if (!mapModel || viewportSize.width() <= 0 || viewportSize.height() <= 0)
        return {};
    // Projected afresh on each call. If a drag starts at x = 100 and the map then shifts 40 pixels
    // right, this corner comes out at 140.
    const QPoint start = MapCanvasGeometry::roundToPixel(
        mapModel->screenFromWgs84(rectangleStartCoordinate, viewportSize));
    const QPoint current = MapCanvasGeometry::roundToPixel(
        mapModel->screenFromWgs84(rectangleCurrentCoordinate, viewportSize));
    // Normalizing allows a drag in any direction. From (10, 20) to (30, 50) the width is 21 and
    // the height 31, since both corners belong to the rectangle.
    return QRect(start, current).normalized();
}

CoordinateWGS84Rect MapEditorController::selectionRectWgs84(QRect rect, QSize viewportSize) const
{
    if (!mapModel)
        return {};
    // bottomRight is the last pixel inside: with left 10 and width 21 it is x = 30, not 31.
    return {mapModel->wgs84FromScreen(rect.topLeft(), viewportSize),
            mapModel->wgs84FromScreen(rect.bottomRight(), viewportSize)};
}
