#include "map/render/map_bgfx_surface.h"

#include <QWheelEvent>

// The overlay, label and HUD passes of the frame. Until these passes are
// wired to their renderers each one leaves the frame as it is.

void MapBgfxSurface::renderOverlay(const QSizeF&, const MapBgfx2d::Camera&) {}

void MapBgfxSurface::renderLabels(const QSizeF&, const MapBgfx2d::Camera&, const MapBgfx2dSymbology::Sizes&) {}

void MapBgfxSurface::renderHud(const QSizeF&, const MapBgfx2d::Camera&) {}

void MapBgfxSurface::installScaleBarProvider() {}

bool MapBgfxSurface::handleHudWheelEvent(QWheelEvent* event)
{
    redrawRequested = true;
    if (!event || !backendRunning)
        return false;
    return hud.mouseWheel(event->position().x(), event->position().y(), event->angleDelta().y());
}
