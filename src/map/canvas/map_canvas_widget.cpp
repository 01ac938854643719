/*
 * Stands between Qt's event delivery and the editor. Mouse presses, releases and key presses go to
 * the controller until one side takes them, while a move reaches the map widget first, because a
 * running pan decides whether the controller may update the hover cursor. Each mouse handler also
 * stores the pointer position, which followView replays when the view changes under a still
 * pointer. State flows back through the controller's signals: applyControllerState copies its
 * cursor and asks for a redraw, and viewportRenderState gathers what the renderer needs on demand.
 */
#include "map/canvas/map_canvas_widget.h"

#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_editor_controller.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "model/hydraulic_data.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

MapCanvasWidget::MapCanvasWidget(MapModel* mapModel, MapWidget* mapWidget,
                                 HydraulicData* hydraulicData, QWidget* parent)
    : QWidget(parent),
      mapModel(mapModel),
      mapWidget(mapWidget),
      hydraulicData(hydraulicData)
{
    // Created before any signal is connected. visualState, setIconSizePercent and resizeEvent use
    // it without a null check.
    canvasEntities = new MapCanvasEntities(mapModel, hydraulicData, this);
    // Together these two keep Qt from filling the widget's background, so the map beneath stays
    // visible.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves without a pressed button drive hover and the floating marker.
    setAttribute(Qt::WA_MouseTracking);
    // A zoom and a centre change both put the same map point on another pixel, so both need the
    // pointer replayed.
    connect(mapModel, &MapModel::view2dContinuousZoomChanged, this, &MapCanvasWidget::followView);
    connect(mapModel, &MapModel::centerChangedWGS84, this, &MapCanvasWidget::followView);
    // The view connections above must come before this return, since they are needed without
    // network data too.
    if (!hydraulicData)
        return;
    connect(hydraulicData, &HydraulicData::signalNetworkLoaded, this,
            &MapCanvasWidget::requestRenderUpdate);
    connect(hydraulicData, &HydraulicData::signalNetworkGeometryChanged, this,
            &MapCanvasWidget::requestRenderUpdate);
}

MapCanvasWidget::~MapCanvasWidget() = default;

void MapCanvasWidget::setEditorController(MapEditorController* controller)
{
    // Setting the same controller again must not connect its signals twice, or every change would
    // be applied twice.
    if (controller == editorController.data())
        return;
    // The null signal and slot match every connection from the old controller to this widget,
    // including the focus lambda, which has this widget as its context.
    if (editorController)
        disconnect(editorController, nullptr, this, nullptr);
    editorController = controller;
    if (controller) {
        connect(controller, &MapEditorController::signalStateChanged, this,
                &MapCanvasWidget::applyControllerState);
        connect(controller, &MapEditorController::signalFocusRequested, this,
                [this] { setFocus(Qt::OtherFocusReason); });
    }
    // Runs for a null controller as well, so the cursor set by the previous one is removed.
    applyControllerState();
}

MapEditorVisualState MapCanvasWidget::visualState() const
{
    return canvasEntities->visualState();
}

void MapCanvasWidget::setBackgroundOpacity(int percent)
{
    // Clamped before the comparison: with 100 stored, a request for 130 becomes 100 and causes no
    // redraw.
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped == backgroundOpacityPercent)
        return;
    backgroundOpacityPercent = clamped;
    emit signalRenderUpdateRequested();
}

void MapCanvasWidget::setIconSizePercent(int percent)
{
    canvasEntities->setIconSizePercent(percent);
}

void MapCanvasWidget::requestRenderUpdate()
{
    emit signalRenderUpdateRequested();
}

void MapCanvasWidget::applyControllerState()
{
    // No shape is not the same as an arrow: unsetCursor lets the parent's cursor show through
    // again.
    const std::optional<Qt::CursorShape> shape =
        editorController ? editorController->cursorShape() : std::nullopt;
    if (shape)
        setCursor(*shape);
    else
        unsetCursor();
    emit signalRenderUpdateRequested();
}

// The floating marker and a running rectangle stay under the pointer while
// the map moves beneath it.
void MapCanvasWidget::followView()
{
    // Hover is switched off for this replay, so a moving map does not change the cursor. A hidden
    // canvas, or one the pointer has not touched yet, skips the replay but still announces the
    // camera change.
    if (isVisible() && editorController && lastMousePositionValid)
        editorController->mouseMove(lastMousePosition, size(), false);
    emit signalCameraChanged();
}

MapCanvasViewportRenderState MapCanvasWidget::viewportRenderState() const
{
    MapCanvasViewportRenderState state;
    state.backgroundOpacity = backgroundOpacityPercent;
    if (!editorController)
        return state;
    // Handed over at the zoom of the tiles the user sees, whatever zoom the
    // selection was drawn at.
    if (editorController->tileSelectionOverlay().valid) {
        const int zoom = MapEditorController::tileZoomForView(mapModel->view2dContinuousZoom());
        const MapEditorController::TileSelection range = editorController->tileSelectionRange(zoom);
        // An invalid range leaves the defaults, whose maximum of -1 lies below the minimum of 0
        // and so describes no tiles.
        if (range.valid) {
            state.tileSelectionValid = true;
            state.tileZoom = zoom;
            state.tileXMin = range.xMin;
            state.tileXMax = range.xMax;
            state.tileYMin = range.yMin;
            state.tileYMax = range.yMax;
        }
    }
    // Both are checked because a tool that is not single-shot stays active between drags.
    if (editorController->rectangleSelectionActive() && editorController->rectangleDragging()) {
        state.rectangleDragging = true;
        state.rectangle = editorController->currentSelectionRect(size());
        // The controller returns an invalid rectangle for an empty viewport, and then no corners
        // are converted. A drag that has not moved yet is one pixel in size and counts as valid.
        if (state.rectangle.isValid()) {
            state.rectangleTopLeft = mapModel->wgs84FromScreen(state.rectangle.topLeft(), size());
            state.rectangleBottomRight =
                mapModel->wgs84FromScreen(state.rectangle.bottomRight(), size());
            state.rectangleCoordinatesValid = true;
        }
    }
    return state;
}

// The flag is needed because (0, 0) is a real position and cannot mean that no pointer was seen.
void MapCanvasWidget::notePointer(QPointF position)
{
    lastMousePosition = position;
    lastMousePositionValid = true;
}

void MapCanvasWidget::mousePressEvent(QMouseEvent* event)
{
    // Noted before the early return, so followView has the newest position even when the
    // controller takes the press.
    notePointer(event->position());
    if (editorController &&
        editorController->mousePress(event->position(),
                                     MapCanvasGeometry::roundToPixel(event->globalPosition()),
                                     event->button(), size())) {
        event->accept();
        return;
    }
    if (!mapWidget || !mapWidget->handleMousePressEvent(event))
        QWidget::mousePressEvent(event);
}

void MapCanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    notePointer(event->position());
    // Must precede the map widget's turn, so that a pan begun here is already running when it
    // receives this same move.
    panFromDraggedClick(*event);
    // A running pan follows the pointer before anything else.
    const bool panned = mapWidget && mapWidget->handleMouseMoveEvent(event);
    // During a pan a floating marker may still follow, but the hover cursor is left alone.
    if (editorController && editorController->mouseMove(event->position(), size(), !panned)) {
        event->accept();
        return;
    }
    if (!panned)
        QWidget::mouseMoveEvent(event);
}

// A press on an entity that the pointer took a drag distance away pans the
// map as a press on empty map would have, from where it went down.
void MapCanvasWidget::panFromDraggedClick(const QMouseEvent& move)
{
    if (!editorController || !mapWidget)
        return;
    if (const std::optional<QPointF> pressedAt = editorController->leftPressBecomesDrag(move.position()))
        mapWidget->beginDragPan(*pressedAt);
}

void MapCanvasWidget::mouseReleaseEvent(QMouseEvent* event)
{
    notePointer(event->position());
    if (editorController &&
        editorController->mouseRelease(event->position(), event->button(), size())) {
        event->accept();
        return;
    }
    if (!mapWidget || !mapWidget->handleMouseReleaseEvent(event)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The floating marker catches up with the pointer after a pan.
    if (editorController)
        editorController->mouseMove(event->position(), size(), false);
}

void MapCanvasWidget::wheelEvent(QWheelEvent* event)
{
    // The controller has no part in the wheel. A zoom that results comes back to it through
    // followView.
    if (mapWidget)
        mapWidget->handleWheelEvent(event);
    else
        QWidget::wheelEvent(event);
}

bool MapCanvasWidget::claimsKeyBeforeShortcuts(const QKeyEvent* event) const
{
    // Without a running drag, Escape stays with the shortcuts even if the rectangle tool is
    // active.
    return editorController && event->key() == Qt::Key_Escape && editorController->rectangleSelectionActive()
           && editorController->rectangleDragging();
}

// Escape is also the select tool's shortcut, which would end a drag without
// its cancel signal.
bool MapCanvasWidget::event(QEvent* event)
{
    // The type is tested first, which makes the cast valid. Accepting the override makes Qt
    // deliver Escape as a normal key press, so it reaches keyPressEvent and there the controller.
    if (event->type() == QEvent::ShortcutOverride && claimsKeyBeforeShortcuts(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MapCanvasWidget::keyPressEvent(QKeyEvent* event)
{
    if (editorController && editorController->keyPress(Qt::Key(event->key()))) {
        event->accept();
        return;
    }
    if (!mapWidget || !mapWidget->handleKeyPressEvent(event))
        QWidget::keyPressEvent(event);
}

void MapCanvasWidget::keyReleaseEvent(QKeyEvent* event)
{
    // The controller acts on key presses alone, so releases go straight to the map widget.
    if (!mapWidget || !mapWidget->handleKeyReleaseEvent(event))
        QWidget::keyReleaseEvent(event);
}

void MapCanvasWidget::focusOutEvent(QFocusEvent* event)
{
    // A held pan key must not keep the map moving.
    if (mapWidget)
        mapWidget->clearKeyboardPanInput();
    QWidget::focusOutEvent(event);
}

void MapCanvasWidget::resizeEvent(QResizeEvent* event)
{
    // Screen positions depend on the canvas size, which is already the new one when this event
    // arrives.
    canvasEntities->positionMarkers();
    QWidget::resizeEvent(event);
}

void MapCanvasWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // followView does not update the controller while the canvas is hidden, so a new picture is
    // requested on showing.
    emit signalRenderUpdateRequested();
}
