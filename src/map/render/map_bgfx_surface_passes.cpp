#include "map/render/map_bgfx_surface.h"

#include <QWheelEvent>

// The content of the frame: imagery, colours, highlights, overlay, labels,
// HUD and globe. Until these passes are wired to their renderers each one
// leaves the frame as it is, so a running surface shows the clear colour
// with the network hidden.

void MapBgfxSurface::renderImagery(const QSizeF&) {}

void MapBgfxSurface::renderOverlay(const QSizeF&, const MapBgfx2d::Camera&) {}

void MapBgfxSurface::renderLabels(const QSizeF&, const MapBgfx2d::Camera&, const MapBgfx2dSymbology::Sizes&) {}

void MapBgfxSurface::renderHud(const QSizeF&, const MapBgfx2d::Camera&) {}

void MapBgfxSurface::renderGlobe(const QSizeF&) {}

void MapBgfxSurface::synchronizeHighlights() {}

void MapBgfxSurface::syncGlobeHeatmap() {}

void MapBgfxSurface::scheduleXRayRefresh() {}

void MapBgfxSurface::installScaleBarProvider() {}

MapNetworkRenderSymbology MapBgfxSurface::globeSymbology() const
{
    return symbology;
}

MapBgfx2dIconSpriteFn MapBgfxSurface::iconSpriteFunction() const
{
    return {};
}

// Alpha 0 hides an entity without rebuilding geometry.
MapBgfx2dColorFn MapBgfxSurface::networkColorFunction() const
{
    return [](MapBgfx2dPrimitive, quint32, InfrastructureEntity) { return quint32(0); };
}

MapBgfx2dFlowFn MapBgfxSurface::networkFlowFunction() const
{
    return [](quint32) { return MapBgfx2dFlowAttribute(); };
}

bool MapBgfxSurface::handleHudWheelEvent(QWheelEvent* event)
{
    redrawRequested = true;
    if (!event || !backendRunning)
        return false;
    return hud.mouseWheel(event->position().x(), event->position().y(), event->angleDelta().y());
}
