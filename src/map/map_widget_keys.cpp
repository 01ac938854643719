/*
 * Turns held keys, joystick, throws and screen edges into smooth panning. Key events mostly record
 * what is held and wake the animation; navigationStep later reads that state, eases panVelocity_
 * towards a target and hands whole pixels to the model through movePan. Directions and velocities
 * describe how the map content moves, so holding pan left gives a positive x. A press stores the
 * identity of its key, and the release is matched against that identity.
 */
#include "map/map_widget.h"

#include "config/gui_shortcut_id.h"
#include "config/gui_shortcut_key_text.h"
#include "config/gui_shortcut_registry.h"
#include "map/map_model.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cmath>

namespace {

constexpr double kJoystickSpeed = 1800.0;
// Speeds are in pixels per second and accelerations in pixels per second squared. Reaching normal
// speed from rest takes 900 / 2800, about 0.32 s, and stopping from it 900 / 3600, or 0.25 s.
constexpr double kPanSpeed = 900.0;
constexpr double kPanAcceleration = 2800.0;
constexpr double kFastPanSpeed = 1800.0;
constexpr double kFastPanAcceleration = 4900.0;
constexpr double kThrowDeceleration = 2600.0;
constexpr double kPanDeceleration = 3600.0;
constexpr double kStoppedSpeed = 0.5;

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// Arrow keys in the order of the pan keys, with their configurable shortcuts.
constexpr Qt::Key kArrowKeys[4] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
constexpr GuiShortcutId kPanShortcuts[4] = {GuiShortcutId::MapPanLeft, GuiShortcutId::MapPanRight,
                                            GuiShortcutId::MapPanUp, GuiShortcutId::MapPanDown};
constexpr GuiShortcutId kZoomShortcuts[2] = {GuiShortcutId::MapZoomIn, GuiShortcutId::MapZoomOut};

bool matchesShortcut(const QKeyEvent* event, GuiShortcutId id)
{
    return guiShortcutMatches(event, guiShortcutRegistry()->shortcut(id), Qt::ShiftModifier);
}

} // namespace

// Halts at once instead of slowing down. The remainders go with the velocities, so a later pan or
// drag does not begin with an old fraction of a pixel.
void MapWidget::stopAllPanMovement()
{
    clearPanKeys();
    fast_ = false;
    for (HeldKey& key : zoomKeys_)
        key.held = false;
    cancelSmoothZoom();
    keyboardPanMotion_ = false;
    dragging_ = false;
    dragRemainder_ = QPointF();
    panVelocity_ = QPointF();
    panRemainder_ = QPointF();
    dragVelocity_ = QPointF();
    throwing_ = false;
    dragDistance_ = 0;
    animationTimer_->stop();
}

// Picks one source of motion per step, in this order: drag, joystick, keys, screen edge. With none
// of them the remaining velocity is braked to zero.
void MapWidget::navigationStep(double dt)
{
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(dt > 0.0))
        return;
    if (!isVisible()) {
        stopAllPanMovement();
        return;
    }
    updateSmoothZoom(dt);
    // moveDrag pans the map itself, so any velocity kept here would move it twice.
    if (dragging_) {
        panVelocity_ = QPointF();
        panRemainder_ = QPointF();
        return;
    }
    // The offset is multiplied by its own length, which gives fine control near the centre: half
    // deflection yields 0.5 * 0.5 * 1800 = 450 pixels per second, full deflection 1800. The minus
    // sign makes the view travel where the stick points, as the content moves the other way.
    if (joystickPanActive()) {
        const QPointF j = joystickOffset_ / kJoystickRadiusPx;
        panVelocity_ = -j * length(j) * kJoystickSpeed;
        throwing_ = false;
        keyboardPanMotion_ = false;
        movePan(dt, false);
        return;
    }

    QPointF direction = keyContentDirection();
    // Opposite keys held together cancel to a null direction, so they count as no key and an edge
    // may take over.
    const bool keysDrive = !direction.isNull();
    if (keysDrive) {
        // The flag outlives the key release, so the slowdown after it still pans a globe by the
        // keyboard method. An edge, a drag or the joystick clears it.
        keyboardPanMotion_ = true;
    } else {
        direction = edgeDirection();
        if (!direction.isNull())
            keyboardPanMotion_ = false;
    }
    // Two keys give (1, 1) with length 1.41; dividing makes each part 0.71, so a diagonal is no
    // faster than a straight pan. A null direction must skip the division.
    const double directionLength = length(direction);
    if (directionLength > 0.0)
        direction /= directionLength;

    // Shift is asked of the window system only while an edge drives the
    // motion: a round trip every tick would keep a resting window busy.
    const bool fastMotion = keysDrive
        ? fast_
        : directionLength > 0.0 && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    double speed = fastMotion ? kFastPanSpeed : kPanSpeed;
    double acceleration = fastMotion ? kFastPanAcceleration : kPanAcceleration;
    if (directionLength == 0.0) {
        speed = 0.0;
        // A throw brakes more gently than a released key: at 1300 pixels per second it lasts 1300
        // / 2600 = 0.5 s.
        acceleration = throwing_ ? kThrowDeceleration : kPanDeceleration;
    } else {
        throwing_ = false;
    }

    // The velocity moves in a straight line towards the target by at most acceleration * dt. With
    // a 16 ms step and normal acceleration that is 44.8 pixels per second per step. When the rest
    // is smaller it lands exactly on the target, which also keeps a zero difference out of the
    // division below.
    const QPointF difference = direction * speed - panVelocity_;
    const double maxChange = acceleration * dt;
    const double differenceLength = length(difference);
    if (differenceLength <= maxChange)
        panVelocity_ = direction * speed;
    else
        panVelocity_ += difference * (maxChange / differenceLength);
    if (directionLength == 0.0 && panSpeed() < kStoppedSpeed) {
        panVelocity_ = QPointF();
        throwing_ = false;
        keyboardPanMotion_ = false;
    }
    movePan(dt, keyboardPanMotion_);
    stopWhenIdle();
}

QPointF MapWidget::keyContentDirection() const
{
    const auto axis = [this](PanKey positive, PanKey negative) {
        return (panKeys_[positive].held ? 1.0 : 0.0) - (panKeys_[negative].held ? 1.0 : 0.0);
    };
    return QPointF(axis(PanLeft, PanRight), axis(PanUp, PanDown));
}

// Truncates towards zero and carries the fraction into the next step. At 900 pixels per second and
// 16 ms a step is 14.4 pixels: it pans by 14, 14 and then 15, as the kept 0.4 and 0.8 add up.
// Without the carry slow motion would never reach a whole pixel.
void MapWidget::movePan(double dt, bool keyboard)
{
    const QPointF step = panVelocity_ * dt + panRemainder_;
    const QPoint whole(int(std::trunc(step.x())), int(std::trunc(step.y())));
    panRemainder_ = step - QPointF(whole);
    if (!whole.isNull())
        panMapByPixels(whole, keyboard);
}

void MapWidget::panMapByPixels(QPoint delta, bool keyboard)
{
    if (delta.isNull() || !model_)
        return;
    if (!onGlobe()) {
        model_->panByPixels(delta, size());
        return;
    }
    if (keyboard) {
        model_->panByPixelsGlobeKeyboard(delta, size());
        return;
    }
    // The radius is the distance from the Earth's centre to the surface point at the middle of the
    // widget. It stays 0 when there is no resolver or it finds no point.
    double radius = 0.0;
    GeoWgs84Ellipsoid::EcefPositionD point;
    if (globeSurfacePointResolver_ && globeSurfacePointResolver_(widgetCentre(), &point))
        radius = std::sqrt(point.x * point.x + point.y * point.y + point.z * point.z);
    model_->panByPixelsGlobe(delta, size(), radius);
}

// The returned index is used directly on panKeys_, which keyContentDirection reads by PanKey, so
// both key tables must keep the order of that enum. Shift is ignored for arrows because it selects
// fast motion, and the keypad flag because keypad arrows carry it.
int MapWidget::matchPanKey(const QKeyEvent* event) const
{
    const Qt::KeyboardModifiers extra =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    for (int i = 0; i < 4; ++i) {
        if ((event->key() == kArrowKeys[i] && extra == Qt::NoModifier) ||
            matchesShortcut(event, kPanShortcuts[i]))
            return i;
    }
    return -1;
}

int MapWidget::matchZoomKey(const QKeyEvent* event) const
{
    for (int i = 0; i < 2; ++i) {
        if (matchesShortcut(event, kZoomShortcuts[i]))
            return i;
    }
    return -1;
}

MapWidget::NavigationKeyIdentity MapWidget::identityOf(const QKeyEvent* event)
{
    return {event->nativeScanCode(), event->nativeVirtualKey(), event->key()};
}

// Compares by the strongest identifier both events have: scan code, then virtual key, then Qt key.
// The Qt key can differ between press and release of one physical key when a modifier or the
// layout changes; a native value of 0 means it is not available.
bool MapWidget::sameNavigationKey(const NavigationKeyIdentity& a, const NavigationKeyIdentity& b)
{
    if (a.nativeScanCode != 0 && b.nativeScanCode != 0)
        return a.nativeScanCode == b.nativeScanCode;
    if (a.nativeVirtualKey != 0 && b.nativeVirtualKey != 0)
        return a.nativeVirtualKey == b.nativeVirtualKey;
    return a.key == b.key;
}

// Shift switches held pan and zoom keys between normal and fast motion.
void MapWidget::setShiftHeld(bool held)
{
    // Nothing is moved here; the next navigationStep reads the flag and eases to the new speed.
    fast_ = held;
    if (anyPanKeyHeld())
        ensureAnimationRunning();
    if (anyZoomKeyHeld())
        synchronizeKeyboardZoomHold();
}

bool MapWidget::handleKeyPressEvent(QKeyEvent* event)
{
    if (!event)
        return false;
    if (event->key() == Qt::Key_Control) {
        const QPoint screenPoint = QCursor::pos();
        const QPoint localPoint = mapFromGlobal(screenPoint);
        // Control orbits only on a globe, with no button down and the pointer over the map.
        // Otherwise the event goes on to the shortcut matching below and is not consumed here.
        if (!event->isAutoRepeat() && onGlobe() && !gestureActive_ &&
            QGuiApplication::mouseButtons() == Qt::NoButton && rect().contains(localPoint)) {
            startControlOrbit(localPoint, screenPoint);
            event->accept();
            return true;
        }
    } else if (event->key() == Qt::Key_Shift) {
        setShiftHeld(true);
        event->accept();
        return true;
    }

    const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
    if (const int pan = matchPanKey(event); pan >= 0) {
        panKeys_[pan].held = true;
        panKeys_[pan].identity = identityOf(event);
        // Auto-repeat presses come through here too, but the signal is sent only when the
        // direction has changed.
        announceKeyboardPan();
        throwing_ = false;
        fast_ = shift;
        ensureAnimationRunning();
        event->accept();
        return true;
    }
    const int zoom = matchZoomKey(event);
    if (zoom < 0)
        return false;
    fast_ = shift;
    // A repeat of a held key only refreshes its identity. A repeat for a key not marked as held,
    // for example after the held state was cleared, counts as a new press.
    const bool repeatOfHeld = event->isAutoRepeat() && zoomKeys_[zoom].held;
    zoomKeys_[zoom].identity = identityOf(event);
    if (!repeatOfHeld) {
        zoomKeys_[zoom].held = true;
        synchronizeKeyboardZoomHold();
    }
    event->accept();
    return true;
}

bool MapWidget::handleKeyReleaseEvent(QKeyEvent* event)
{
    if (!event)
        return false;
    const bool repeat = event->isAutoRepeat();
    if (event->key() == Qt::Key_Control && gestureActive_ &&
        gestureKind_ == View3dOrbitInput::ControlKey) {
        // Auto-repeat delivers releases while the key is still down; they are consumed but must
        // not end anything.
        if (!repeat)
            endGesture(true);
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Shift) {
        if (!repeat)
            setShiftHeld(false);
        event->accept();
        return true;
    }

    // Releases are matched by the identity stored at the press and not by shortcut, so letting go
    // of a modifier first or changing the shortcut meanwhile cannot leave a key stuck.
    const NavigationKeyIdentity released = identityOf(event);
    const auto matchHeld = [&](auto& keys) {
        bool matched = false;
        for (HeldKey& key : keys) {
            if (key.held && sameNavigationKey(key.identity, released)) {
                matched = true;
                if (!repeat)
                    key.held = false;
            }
        }
        return matched;
    };
    const bool panMatched = matchHeld(panKeys_);
    const bool zoomMatched = matchHeld(zoomKeys_);
    if (!panMatched && !zoomMatched)
        return false;
    if (panMatched && !repeat) {
        // The animation has to run on after the release to brake the map.
        ensureAnimationRunning();
        announceKeyboardPan();
    }
    if (zoomMatched && !repeat) {
        synchronizeKeyboardZoomHold();
        stopWhenIdle();
    }
    event->accept();
    return true;
}

// Reports the travel of the view, the opposite of the content direction: pan left alone is sent as
// (-1, 0). The last value sent is kept so that listeners hear of changes only.
void MapWidget::announceKeyboardPan()
{
    const QPointF travel = -keyContentDirection();
    if (travel == announcedKeyboardPan_)
        return;
    announcedKeyboardPan_ = travel;
    emit keyboardPanChanged(travel);
}

void MapWidget::clearPanKeys()
{
    for (HeldKey& key : panKeys_)
        key.held = false;
    announceKeyboardPan();
}

// Forgets the held keys but, unlike stopAllPanMovement, leaves the pan velocity alone, so a
// running animation can slow the map down.
void MapWidget::clearKeyboardPanInput()
{
    if (gestureKind_ == View3dOrbitInput::ControlKey)
        endGesture(true);
    clearPanKeys();
    fast_ = false;
    if (anyZoomKeyHeld() || zoomHoldDirection_ != 0) {
        for (HeldKey& key : zoomKeys_)
            key.held = false;
        synchronizeKeyboardZoomHold();
    }
    stopWhenIdle();
}
