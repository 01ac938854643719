/*
 * Routes keyboard, mouse and wheel input from the embedded native window and from the widget
 * itself to handlers installed by the owner. Native events enter through eventFilter, which first
 * deals with surface loss and exposure and then passes input on while the back end runs. The HUD
 * gets the first chance at the wheel and at Escape, ahead of the navigation handlers. A handler's
 * true result consumes the event, and an empty handler leaves it unconsumed.
 */
#include "map/render/map_bgfx_surface.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlatformSurfaceEvent>
#include <QWheelEvent>
#include <QWindow>

void MapBgfxSurface::setNavigationHandlers(std::function<bool(QKeyEvent*)> keyPress,
                                           std::function<bool(QKeyEvent*)> keyRelease,
                                           std::function<void()> focusLost)
{
    keyPressHandler = std::move(keyPress);
    keyReleaseHandler = std::move(keyRelease);
    focusLostHandler = std::move(focusLost);
}

void MapBgfxSurface::setNavigationMouseHandlers(std::function<bool(QMouseEvent*)> press,
                                                std::function<bool(QMouseEvent*)> release,
                                                std::function<bool(QMouseEvent*)> move)
{
    mousePressHandler = std::move(press);
    mouseReleaseHandler = std::move(release);
    mouseMoveHandler = std::move(move);
}

void MapBgfxSurface::setNavigationWheelHandler(std::function<void(QWheelEvent*)> wheel)
{
    wheelHandler = std::move(wheel);
}

void MapBgfxSurface::setNavigationFrameHandler(std::function<void(double)> frame)
{
    frameHandler = std::move(frame);
}

// With a widget set, the native window refuses focus so that keys reach that widget; passing null
// lets the window accept focus again.
void MapBgfxSurface::setKeyboardFocusWidget(QWidget* widget)
{
    keyboardFocusWidget = widget;
    if (nativeWindow)
        nativeWindow->setFlag(Qt::WindowDoesNotAcceptFocus, widget != nullptr);
}

void MapBgfxSurface::focusNavigationInput(Qt::FocusReason reason)
{
    // The substitute widget takes precedence: its top-level window is activated and the native
    // window is left alone. Without one, both this widget and the native window are given focus,
    // since keys may arrive through either.
    if (keyboardFocusWidget) {
        keyboardFocusWidget->window()->activateWindow();
        keyboardFocusWidget->setFocus(reason);
        return;
    }
    window()->activateWindow();
    setFocus(reason);
    if (nativeWindow)
        nativeWindow->requestActivate();
}

void MapBgfxSurface::setMapCursor(Qt::CursorShape shape)
{
    if (!nativeWindow)
        return;
    // The arrow is expressed by removing the window's own cursor instead of setting one.
    if (shape == Qt::ArrowCursor)
        nativeWindow->unsetCursor();
    else
        nativeWindow->setCursor(QCursor(shape));
}

bool MapBgfxSurface::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != nativeWindow)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::PlatformSurface) {
        const auto type = static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType();
        // The back end must be shut down while the native surface still exists, as the surface is
        // gone once this event has been handled.
        if (type == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed && backendRunning)
            shutdownBackend();
        else if (type == QPlatformSurfaceEvent::SurfaceCreated && restartPending)
            scheduleBackendRestart();
    } else if (event->type() == QEvent::Expose) {
        redrawRequested = true;
        // Expose events also arrive when a window becomes hidden, hence the check before a restart
        // is scheduled.
        if (restartPending && nativeWindow->isExposed())
            scheduleBackendRestart();
    }
    // No input reaches the handlers while the back end is down.
    if (!backendRunning || !routeNativeInput(event))
        return QWidget::eventFilter(watched, event);
    return true;
}

// True when the event was consumed.
bool MapBgfxSurface::routeNativeInput(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return routeKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return keyReleaseHandler && keyReleaseHandler(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        // Without a wheel handler the HUD does not see the wheel either. With one, the event
        // counts as consumed whichever of the two used it.
        if (!wheelHandler)
            return false;
        if (!handleHudWheelEvent(static_cast<QWheelEvent*>(event)))
            wheelHandler(static_cast<QWheelEvent*>(event));
        return true;
    // A double click is handled as a press. Focus moves before the handler runs, so it has been
    // requested even if the handler declines the event.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!mousePressHandler)
            return false;
        focusNavigationInput(Qt::MouseFocusReason);
        return mousePressHandler(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return mouseReleaseHandler && mouseReleaseHandler(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        return mouseMoveHandler && mouseMoveHandler(static_cast<QMouseEvent*>(event));
    case QEvent::FocusOut:
        if (focusLostHandler)
            focusLostHandler();
        // The closed popup must leave the screen too.
        if (hud.closePopup())
            redrawRequested = true;
        // Returning false lets the window carry out its own focus handling as well.
        return false;
    case QEvent::Leave:
        hud.clearHover();
        return false;
    default:
        return false;
    }
}

// Shared by the native window and the widget. An Escape that closes a popup stops here; with no
// popup open it goes on to the navigation handler.
bool MapBgfxSurface::routeKeyPress(QKeyEvent* event)
{
    redrawRequested = true;
    if (event->key() == Qt::Key_Escape && hud.closePopup())
        return true;
    return keyPressHandler && keyPressHandler(event);
}

void MapBgfxSurface::keyPressEvent(QKeyEvent* event)
{
    // An unconsumed key goes to the base class, which by default ignores it so that a parent
    // widget can have it.
    if (backendRunning && routeKeyPress(event))
        return;
    redrawRequested = true;
    QWidget::keyPressEvent(event);
}

void MapBgfxSurface::keyReleaseEvent(QKeyEvent* event)
{
    if (backendRunning && keyReleaseHandler && keyReleaseHandler(event))
        return;
    QWidget::keyReleaseEvent(event);
}

void MapBgfxSurface::focusOutEvent(QFocusEvent* event)
{
    // Unlike the key handlers, this one is told even while the back end is down, so a loss of
    // focus is not missed during a restart.
    if (focusLostHandler)
        focusLostHandler();
    QWidget::focusOutEvent(event);
}
