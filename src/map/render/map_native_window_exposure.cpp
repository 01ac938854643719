/*
 * Nudges an unexposed Wayland child window by changing its geometry and restoring it, at most once
 * until exposed() rearms it.
 */
#include "map/render/map_native_window_exposure.h"

#include <QGuiApplication>
#include <QWindow>

void MapNativeWindowExposure::whileUnexposed(QWindow* window)
{
    if (nudged_ || !window || !window->isVisible() || !QGuiApplication::platformName().startsWith("wayland"))
        return;
    const QWindow* parent = window->parent();
    if (!parent || !parent->isExposed())
        return;
    nudged_ = true;
    const QRect geometry = window->geometry();
    // A window one pixel wide grows instead, so its width never reaches zero.
    window->setGeometry(geometry.adjusted(0, 0, geometry.width() > 1 ? -1 : 1, 0));
    window->setGeometry(geometry);
}
