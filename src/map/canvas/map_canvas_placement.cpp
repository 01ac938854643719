/*
 * Keeps the state of placing or moving an entity with the mouse, as a small machine of idle,
 * creating and moving. A start method sets the mode, pointer updates keep the last two
 * coordinates, and stopping or completing resets to idle. While creating, the floating marker can
 * be consumed and armed again without leaving the mode. The application-wide override cursor is
 * pushed and popped in step with moveCursorActive.
 */
#include "map/canvas/map_canvas_placement.h"

#include "map/canvas/map_canvas_geometry.h"

#include <QGuiApplication>

#include <cstdlib>

namespace {

constexpr int kRevealDistancePx = 10;

} // namespace

MapCanvasPlacement::MapCanvasPlacement(QWidget* canvas, QObject* parent)
    : QObject(parent), canvasWidget(canvas)
{
}

// The override cursor belongs to the application, so it would outlive this object if a move were
// still active.
MapCanvasPlacement::~MapCanvasPlacement()
{
    setMoveCursor(false);
}

bool MapCanvasPlacement::hasFloatingMarker() const
{
    return !floatingPixmapPath_.isEmpty() && floatingWidth_ > 0;
}

bool MapCanvasPlacement::floatingMarkerVisible() const
{
    return hasFloatingMarker() && floatingMarkerVisible_;
}

void MapCanvasPlacement::startCreate(InfrastructureEntity entity, const QString& pixmapPath,
                                     int width)
{
    setMoveCursor(false);
    connectionTargetUuid_ = QUuid();
    movingSelected_ = false;
    floatingUuid_ = QUuid();
    mode_ = Creating;
    entity_ = entity;
    floatingPixmapPath_ = pixmapPath;
    floatingWidth_ = width;
    // Makes the next updateMousePosition() use its own coordinate as the previous one, so the
    // first step has no offset from an old position.
    mouseCoordinateValid_ = false;
    floatingMarkerVisible_ = true;
    // The first marker is visible at once; one armed later by rearmCreate() starts hidden.
    revealOnPrepare = false;
    focusCanvas();
}

bool MapCanvasPlacement::startMove(InfrastructureEntity entity, const QUuid& uuid,
                                   const QString& pixmapPath, int width, QPointF position,
                                   const CoordinateWGS84& coordinate)
{
    if (uuid.isNull())
        return false;
    // Comes after the UUID check, so a refused move leaves the current state untouched.
    beginMove(entity, position, coordinate);
    floatingUuid_ = uuid;
    floatingPixmapPath_ = pixmapPath;
    floatingWidth_ = width;
    prepareFloatingMarker();
    return true;
}

void MapCanvasPlacement::startVirtualMove(InfrastructureEntity entity, QPointF position,
                                          const CoordinateWGS84& coordinate)
{
    beginMove(entity, position, coordinate);
    dropFloatingMarker();
    focusCanvas();
    setMoveCursor(true);
}

// Shared start of both kinds of move. It leaves the floating marker fields alone: startMove()
// fills them afterwards and startVirtualMove() clears them.
void MapCanvasPlacement::beginMove(InfrastructureEntity entity, QPointF position,
                                   const CoordinateWGS84& coordinate)
{
    setMoveCursor(false);
    connectionTargetUuid_ = QUuid();
    movingSelected_ = false;
    mode_ = Moving;
    entity_ = entity;
    mousePosition_ = position;
    mouseCoordinate_ = coordinate;
    // Both coordinates start equal, so a move begins with a zero offset.
    previousMouseCoordinate_ = coordinate;
    mouseCoordinateValid_ = true;
}

void MapCanvasPlacement::completeMove()
{
    resetToIdle();
}

void MapCanvasPlacement::stop()
{
    resetToIdle();
}

void MapCanvasPlacement::resetToIdle()
{
    setMoveCursor(false);
    connectionTargetUuid_ = QUuid();
    movingSelected_ = false;
    dropFloatingMarker();
    mode_ = Idle;
    entity_ = InfrastructureEntity::None;
    mouseCoordinateValid_ = false;
}

void MapCanvasPlacement::dropFloatingMarker()
{
    floatingUuid_ = QUuid();
    floatingPixmapPath_.clear();
    floatingWidth_ = 0;
    floatingMarkerVisible_ = false;
}

// Drops the marker but stays in Creating, which is the state rearmCreate() requires.
void MapCanvasPlacement::consumeCreatedMarker()
{
    if (mode_ == Creating)
        dropFloatingMarker();
}

bool MapCanvasPlacement::rearmCreate(const QString& pixmapPath, int width)
{
    if (mode_ != Creating || hasFloatingMarker())
        return false;
    floatingPixmapPath_ = pixmapPath;
    floatingWidth_ = width;
    floatingMarkerVisible_ = revealOnPrepare;
    revealOnPrepare = false;
    focusCanvas();
    return true;
}

void MapCanvasPlacement::updateMousePosition(QPointF position, const CoordinateWGS84& coordinate)
{
    mousePosition_ = position;
    // Has to be read before mouseCoordinate_ is overwritten, or every step would be zero.
    previousMouseCoordinate_ = mouseCoordinateValid_ ? mouseCoordinate_ : coordinate;
    mouseCoordinate_ = coordinate;
    mouseCoordinateValid_ = true;
}

void MapCanvasPlacement::setFloatingHiddenUntil(QPoint point)
{
    floatingHiddenUntil = point;
    floatingMarkerVisible_ = false;
}

bool MapCanvasPlacement::revealFloatingMarkerIfReady()
{
    if (!hasFloatingMarker())
        return false;
    if (floatingMarkerVisible_)
        return true;
    // The distance rule applies only while creating; a moved marker shows at once.
    if (mode_ != Creating || revealOnPrepare) {
        floatingMarkerVisible_ = true;
        return true;
    }
    const QPoint pointer = MapCanvasGeometry::roundToPixel(mousePosition_);
    // Widened to 64 bits before subtracting, so distant points cannot overflow int. Hidden at
    // (100, 100), the marker stays hidden at (106, 104), distance 10, and appears at (106, 105),
    // distance 11.
    const qint64 distance = std::llabs(qint64(pointer.x()) - floatingHiddenUntil.x())
        + std::llabs(qint64(pointer.y()) - floatingHiddenUntil.y());
    floatingMarkerVisible_ = distance > kRevealDistancePx;
    return floatingMarkerVisible_;
}

void MapCanvasPlacement::scaleFloatingMarker(const QString& pixmapPath, int width)
{
    if (!hasFloatingMarker())
        return;
    floatingPixmapPath_ = pixmapPath;
    floatingWidth_ = width;
}

void MapCanvasPlacement::setConnectionTarget(const QUuid& uuid)
{
    connectionTargetUuid_ = uuid;
}

void MapCanvasPlacement::clearConnectionTarget()
{
    connectionTargetUuid_ = QUuid();
}

void MapCanvasPlacement::setMovingSelected(bool moving)
{
    movingSelected_ = moving;
}

void MapCanvasPlacement::setMoveCursor(bool on)
{
    if (on) {
        // Qt keeps override cursors on a stack. Changing the top entry when one is already pushed
        // keeps a single restore sufficient.
        if (moveCursorActive)
            QGuiApplication::changeOverrideCursor(Qt::SizeAllCursor);
        else
            QGuiApplication::setOverrideCursor(Qt::SizeAllCursor);
        moveCursorActive = true;
    } else if (moveCursorActive) {
        QGuiApplication::restoreOverrideCursor();
        moveCursorActive = false;
    }
}

void MapCanvasPlacement::prepareFloatingMarker()
{
    // The flag works once: it is used up here, and later markers wait for
    // revealFloatingMarkerIfReady().
    floatingMarkerVisible_ = revealOnPrepare;
    revealOnPrepare = false;
    focusCanvas();
    if (mode_ == Moving)
        setMoveCursor(true);
}

void MapCanvasPlacement::focusCanvas()
{
    if (!canvasWidget)
        return;
    canvasWidget->setFocusPolicy(Qt::StrongFocus);
    canvasWidget->setFocus(Qt::OtherFocusReason);
}
