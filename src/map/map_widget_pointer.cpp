/*
 * Handles the pointer: left-button drags that can end in a throw, orbit gestures started by the
 * middle button or Control, and the joystick. A drag pans the map directly and on release may
 * leave its velocity to navigationStep. The other three share one gesture state, opened by
 * startGesture and undone by endGesture, so only one runs at a time. Their motion arrives as mouse
 * moves or, with a pointer lock, through a callback, and both paths meet in applyPointerDelta.
 */
#include "map/map_widget.h"

#include "config/gui_configuration.h"
#include "map/map_model.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kMaxDragSpeed = 2400.0;   // pixels per second, before the sensitivity
constexpr double kMinThrowSpeed = 70.0;    // pixels per second
constexpr qint64 kMaxThrowPauseMs = 100;   // from the last move to the release

// Half away from zero, clamped to the int range.
int wholePixel(double value)
{
    const double rounded = std::round(value);
    // The negated test also catches NaN, whose conversion to int would be undefined. Within the
    // range -2.5 becomes -3.
    if (!(rounded > std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(std::min(rounded, double(std::numeric_limits<int>::max())));
}

QPoint wholePixels(QPointF point)
{
    return QPoint(wholePixel(point.x()), wholePixel(point.y()));
}

} // namespace

bool MapWidget::handleMousePressEvent(QMouseEvent* event)
{
    if (!event)
        return false;
    const QPoint localPoint = wholePixels(event->position());
    // On a flat map the middle button is not consumed.
    if (event->button() == Qt::MiddleButton && onGlobe()) {
        startGesture(localPoint, wholePixels(event->globalPosition()),
                     View3dOrbitInput::MiddleMouse);
        // Stops a throw or key motion, which would otherwise go on panning under the orbit.
        throwing_ = false;
        panVelocity_ = QPointF();
        stopWhenIdle();
        event->accept();
        return true;
    }
    if (event->button() != Qt::LeftButton)
        return false;
    beginDragPan(event->position());
    event->accept();
    return true;
}

// Also catches a map that is still coasting, since the old velocity and throw are dropped. The
// clock starts here so that the first move already has a time to measure its speed against.
void MapWidget::beginDragPan(QPointF point)
{
    dragging_ = true;
    dragRemainder_ = QPointF();
    panVelocity_ = QPointF();
    panRemainder_ = QPointF();
    dragVelocity_ = QPointF();
    lastDragPosition_ = wholePixels(point);
    dragClock_.start(nowMs());
    throwing_ = false;
    dragDistance_ = 0;
    stopWhenIdle();
}

bool MapWidget::handleMouseMoveEvent(QMouseEvent* event)
{
    if (!event)
        return false;
    const QPoint localPoint = wholePixels(event->position());
    const QPoint screenPoint = wholePixels(event->globalPosition());
    // The read-out follows the pointer on every move, whether or not the move is consumed below.
    readOutAt(localPoint);

    bool consumed = false;
    if (onGlobe() && event->modifiers().testFlag(Qt::ControlModifier) &&
        event->buttons() == Qt::NoButton) {
        // Starting here as well covers Control being pressed while the pointer was still outside
        // the map, where the key press starts nothing.
        if (!gestureActive_) {
            startControlOrbit(localPoint, screenPoint);
            consumed = true;
        } else if (gestureKind_ == View3dOrbitInput::ControlKey) {
            consumed = applyPointerMotion(screenPoint);
        } else {
            // No button is down, so a middle-button or joystick gesture still active has missed
            // its release.
            endGesture(true);
        }
    } else if (gestureActive_) {
        // A Control orbit is never held by a button, so it ends here once Control is up or any
        // button goes down.
        const bool buttonHeld =
            (gestureKind_ == View3dOrbitInput::MiddleMouse &&
             event->buttons().testFlag(Qt::MiddleButton)) ||
            (gestureKind_ == View3dOrbitInput::Joystick && event->buttons().testFlag(Qt::LeftButton));
        if (buttonHeld)
            consumed = applyPointerMotion(screenPoint);
        else
            endGesture(true);
    } else if (dragging_) {
        consumed = moveDrag(event, localPoint);
    }
    if (consumed)
        event->accept();
    return consumed;
}

bool MapWidget::moveDrag(QMouseEvent* event, QPoint localPoint)
{
    // The button went up without a release reaching this widget, so the drag is dropped without a
    // throw.
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        dragging_ = false;
        dragRemainder_ = QPointF();
        dragVelocity_ = QPointF();
        throwing_ = false;
        dragDistance_ = 0;
        return false;
    }
    const QPoint d = localPoint - lastDragPosition_;
    lastDragPosition_ = localPoint;
    if (d.isNull()) {
        dragClock_.restart(nowMs());
        return true;
    }

    // The globe scales drags by the sensitivity and carries the sub-pixel
    // rest to the next move.
    double sensitivity = 1.0;
    QPoint step = d;
    if (onGlobe()) {
        sensitivity = guiConfiguration().mapNavigation.mouse3dPanSensitivity;
        // With a sensitivity of 0.5, two moves of 3 pixels scale to 1.5 each. The first rounds to
        // 2 and leaves -0.5, the second gives 1.0, so the map has moved 3 pixels in all.
        const QPointF scaled = QPointF(d) * sensitivity + dragRemainder_;
        step = wholePixels(scaled);
        dragRemainder_ = scaled - QPointF(step);
    } else {
        dragRemainder_ = QPointF();
    }

    const qint64 elapsedMs = dragClock_.restart(nowMs());
    // Counts raw pointer travel along the path, before the sensitivity, so that endDrag can
    // compare it with the system's drag distance.
    dragDistance_ += std::abs(d.x()) + std::abs(d.y());
    // Two moves in the same millisecond give no usable speed; the map still pans, but the velocity
    // is left as it was.
    if (elapsedMs > 0) {
        const double seconds = std::clamp(elapsedMs / 1000.0, 0.001, 0.1);
        QPointF velocity = QPointF(d) / seconds;
        const double speed = std::hypot(velocity.x(), velocity.y());
        // The cap applies to the pointer's own speed: 30 pixels in 5 ms would be 6000 and is cut
        // to 2400, keeping its direction. The sensitivity is applied afterwards.
        if (speed > kMaxDragSpeed)
            velocity *= kMaxDragSpeed / speed;
        velocity *= sensitivity;
        // Smooths the velocity so that one uneven last move does not decide the throw. After 1000,
        // a sample of 400 gives 350 + 260 = 610. The first sample is taken whole, as averaging it
        // with zero would make it too slow.
        const bool first = dragVelocity_.x() == 0.0 && dragVelocity_.y() == 0.0;
        dragVelocity_ = first ? velocity : 0.35 * dragVelocity_ + 0.65 * velocity;
    }
    if (!step.isNull()) {
        keyboardPanMotion_ = false;
        panMapByPixels(step, false);
    }
    return true;
}

bool MapWidget::handleMouseReleaseEvent(QMouseEvent* event)
{
    if (!event)
        return false;
    bool consumed = false;
    if (event->button() == Qt::MiddleButton) {
        // Releasing the middle button ends a Control orbit as well, but not the joystick.
        if (gestureActive_ && gestureKind_ != View3dOrbitInput::Joystick) {
            endGesture(true);
            consumed = true;
        }
    } else if (event->button() == Qt::LeftButton) {
        if (joystickPanActive()) {
            endGesture(true);
            consumed = true;
        } else {
            consumed = endDrag();
        }
    }
    if (consumed)
        event->accept();
    return consumed;
}

// Throws the map only if the last move was at most 100 ms ago, the pointer travelled far enough to
// count as a drag, and it was fast enough. A pause before letting go therefore leaves the map
// where it is.
bool MapWidget::endDrag()
{
    if (!dragging_)
        return false;
    dragging_ = false;
    dragRemainder_ = QPointF();
    const bool recent =
        dragClock_.isValid() && dragClock_.elapsed(nowMs()) <= kMaxThrowPauseMs;
    const bool throws = recent && dragDistance_ >= QApplication::startDragDistance() &&
                        std::hypot(dragVelocity_.x(), dragVelocity_.y()) >= kMinThrowSpeed;
    if (throws) {
        panRemainder_ = QPointF();
        throwing_ = true;
        // From here navigationStep brakes the velocity while throwing_ selects the gentler rate.
        panVelocity_ = dragVelocity_;
        ensureAnimationRunning();
    } else {
        panVelocity_ = QPointF();
        throwing_ = false;
    }
    dragVelocity_ = QPointF();
    dragDistance_ = 0;
    stopWhenIdle();
    return true;
}

void MapWidget::mousePressEvent(QMouseEvent* event)
{
    if (!handleMousePressEvent(event))
        QWidget::mousePressEvent(event);
}

void MapWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!handleMouseMoveEvent(event))
        QWidget::mouseMoveEvent(event);
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!handleMouseReleaseEvent(event))
        QWidget::mouseReleaseEvent(event);
}

void MapWidget::startControlOrbit(QPoint localPoint, QPoint screenPoint)
{
    startGesture(localPoint, screenPoint, View3dOrbitInput::ControlKey);
    throwing_ = false;
    panVelocity_ = QPointF();
    stopWhenIdle();
}

// Does nothing while another gesture is active. Everything set up here is recorded in members so
// that endGesture can undo exactly that much.
void MapWidget::startGesture(QPoint localPoint, QPoint screenPoint, View3dOrbitInput kind)
{
    if (kind == View3dOrbitInput::None || gestureActive_)
        return;
    // Filtering the whole application lets eventFilter see the ending release even when another
    // object receives it.
    qApp->installEventFilter(this);
    gestureActive_ = true;
    gestureKind_ = kind;
    // Paired with the end call in endGesture. The joystick pans and does not rotate, so it skips
    // both.
    if (kind != View3dOrbitInput::Joystick && model_)
        model_->beginView3dRotateInteraction();
    lastGlobalCursorPosition_ = screenPoint;
    gestureStartPosition_ = screenPoint;
    cursorWarpAnchor_ = screenPoint;
    lockedMotionRemainder_ = QPointF();

    const bool wayland = pointerLock_.isWaylandPlatform();
    if (wayland) {
        // The same press point is given for each candidate window in that window's coordinates.
        QList<MapWaylandPointerLock::Target> targets;
        if (QWindow* topLevel = window()->windowHandle())
            targets.append({topLevel, QPointF(mapTo(window(), localPoint))});
        if (orbitPointerLockWindow_)
            targets.append({orbitPointerLockWindow_.data(), QPointF(localPoint)});
        pointerLock_.lock(targets, [this](const QPointF& motion) {
            if (!gestureActive_ || !pointerLock_.isLocked())
                return;
            // Locked motion comes in fractions: two motions of 0.6 give 0 and then 1 pixel, with
            // 0.2 kept.
            lockedMotionRemainder_ += motion;
            const QPoint whole(int(std::trunc(lockedMotionRemainder_.x())),
                               int(std::trunc(lockedMotionRemainder_.y())));
            lockedMotionRemainder_ -= QPointF(whole);
            applyPointerDelta(whole);
        });
    }
    // Everywhere but on Wayland the hidden cursor is held in place by
    // warping it back, and put back where the gesture started.
    restoreCursor_ = !wayland;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    overrideCursorSet_ = true;
    // Without a lock the grab keeps mouse moves coming to this widget when the pointer leaves it.
    if (!pointerLock_.isLocked()) {
        grabMouse();
        mouseGrabbed_ = true;
    }
}

bool MapWidget::applyPointerMotion(QPoint screenPoint)
{
    // With a lock the callback delivers the motion; using the mouse move too would count it twice.
    if (pointerLock_.isLocked())
        return true;
    QPoint reference = cursorWarpAnchor_;
    // Where the cursor is warped back, each move is measured from the fixed anchor. Where it is
    // not, the cursor really travels, so each move is measured from the previous one.
    if (!restoreCursor_) {
        reference = lastGlobalCursorPosition_;
        lastGlobalCursorPosition_ = screenPoint;
    }
    const QPoint delta = screenPoint - reference;
    applyPointerDelta(delta);
    // The warp can itself cause a move event at the anchor. Its delta is null, so it does not warp
    // again and the events cannot loop.
    if (!delta.isNull() && restoreCursor_)
        QCursor::setPos(cursorWarpAnchor_);
    return true;
}

void MapWidget::applyPointerDelta(QPoint delta)
{
    if (delta.isNull())
        return;
    if (gestureKind_ == View3dOrbitInput::Joystick) {
        joystickOffset_ += QPointF(delta);
        const double length = std::hypot(joystickOffset_.x(), joystickOffset_.y());
        // The clamped offset is stored, so excess travel is forgotten and pulling back takes
        // effect at once.
        if (length > kJoystickRadiusPx)
            joystickOffset_ *= kJoystickRadiusPx / length;
        emit joystickChanged(joystickOffset_ / kJoystickRadiusPx, true);
        return;
    }
    if (onGlobe())
        model_->orbitViewGlobeByPointerDelta(delta, true);
}

// May be called when nothing is running. Passing false leaves the cursor where it is, without the
// move back to the start.
void MapWidget::endGesture(bool restoreCursor)
{
    if (!gestureActive_ && !mouseGrabbed_ && !pointerLock_.isLocked())
        return;
    const View3dOrbitInput kind = gestureKind_;
    // Cleared before the signal and the releases below, so anything they call back into already
    // finds the gesture over.
    gestureActive_ = false;
    gestureKind_ = View3dOrbitInput::None;
    if (kind == View3dOrbitInput::Joystick) {
        joystickOffset_ = QPointF();
        emit joystickChanged(QPointF(), false);
    } else if (kind != View3dOrbitInput::None && model_) {
        model_->endView3dRotateInteraction();
    }
    qApp->removeEventFilter(this);
    if (pointerLock_.isLocked())
        pointerLock_.unlock(restoreCursor);
    if (mouseGrabbed_) {
        releaseMouse();
        mouseGrabbed_ = false;
    }
    if (overrideCursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        overrideCursorSet_ = false;
    }
    if (restoreCursor && restoreCursor_)
        QCursor::setPos(gestureStartPosition_);
    restoreCursor_ = false;
    lockedMotionRemainder_ = QPointF();
}

bool MapWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!gestureActive_)
        return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    switch (gestureKind_) {
    case View3dOrbitInput::MiddleMouse:
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
            endGesture(true);
        break;
    case View3dOrbitInput::Joystick:
        // Qt passes a release through the window object before the widget, so the check waits for
        // the widget. This is the one release that is swallowed; the other kinds let their event
        // go on.
        if (type == QEvent::MouseButtonRelease && watched->isWidgetType() &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            endGesture(true);
            return true;
        }
        break;
    case View3dOrbitInput::ControlKey:
        if (type == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Control && !key->isAutoRepeat())
                endGesture(true);
        }
        break;
    case View3dOrbitInput::None:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MapWidget::beginJoystickPan(const QPointF& point)
{
    // The gesture ends with the release of the left button, so it must not start once that button
    // is already up.
    if (gestureActive_ || !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        return;
    // navigationStep tests for a drag before the joystick, so a drag left on would block the
    // stick.
    dragging_ = false;
    joystickOffset_ = QPointF();
    throwing_ = false;
    keyboardPanMotion_ = false;
    const QPoint localPoint = wholePixels(point);
    startGesture(localPoint, mapToGlobal(localPoint), View3dOrbitInput::Joystick);
    emit joystickChanged(QPointF(), true);
    ensureAnimationRunning();
}

bool MapWidget::joystickPanActive() const
{
    return gestureActive_ && gestureKind_ == View3dOrbitInput::Joystick;
}

// The length runs from 0 at rest to 1 at the rim.
QPointF MapWidget::joystickDeflection() const
{
    return joystickOffset_ / kJoystickRadiusPx;
}

void MapWidget::setOrbitPointerLockWindow(QWindow* window)
{
    // Ended first because a running lock may belong to the old window.
    endGesture(false);
    orbitPointerLockWindow_ = window;
}
