/*
 * Works out which way the map should pan when the pointer rests at an edge of a full-screen
 * window. pollEdge only wakes the animation; navigationStep then asks edgeDirection again on each
 * step that neither a drag, the joystick nor the keys drive.
 */
#include "map/map_widget.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimer>
#include <QWindow>

// Resting the pointer at a screen edge of a full-screen map pans towards
// that edge, as keys do.

QPointF MapWidget::edgeDirection() const
{
    if (!edgePanningEnabled_ || !isVisible() || QApplication::activePopupWidget() ||
        QApplication::activeModalWidget())
        return {};
    const QWidget* top = window();
    if (!top->isFullScreen() || !top->isActiveWindow())
        return {};
    const QWindow* handle = top->windowHandle();
    const QScreen* screen = handle ? handle->screen() : nullptr;
    if (!screen)
        return {};
    const QPoint cursor = QCursor::pos();
    const QRect area = screen->geometry();
    if (!area.contains(cursor))
        return {};
    // The sign is the way the content moves, so the left edge gives 1. On a screen 1920 wide
    // starting at 0, x from 0 to 2 gives 1 and x from 1917 gives -1, as right() is 1919.
    const auto axis = [](int position, int first, int last) {
        if (position <= first + 2)
            return 1.0;
        return position >= last - 2 ? -1.0 : 0.0;
    };
    return QPointF(axis(cursor.x(), area.left(), area.right()),
                   axis(cursor.y(), area.top(), area.bottom()));
}

void MapWidget::pollEdge()
{
    if (!edgeDirection().isNull())
        ensureAnimationRunning();
}

void MapWidget::setEdgePanningEnabled(bool enabled)
{
    if (edgePanningEnabled_ == enabled)
        return;
    edgePanningEnabled_ = enabled;
    if (!enabled) {
        edgePollTimer_->stop();
        stopWhenIdle();
        return;
    }
    // A hidden map is left to showEvent, which starts the timer.
    if (isVisible())
        edgePollTimer_->start();
    pollEdge();
}

void MapWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!edgePanningEnabled_)
        return;
    edgePollTimer_->start();
    pollEdge();
}
