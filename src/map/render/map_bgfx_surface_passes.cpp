#include "map/render/map_bgfx_surface.h"

#include <QWheelEvent>

// The content of the frame: imagery, colours, highlights, overlay, labels,
// HUD and globe. Until these passes are wired to their renderers each one
// leaves the frame as it is, so a running surface shows the clear colour
// with the network hidden.

void MapBgfxSurface::renderImagery(const QSizeF&) {}

void MapBgfxSurface::renderGlobe(const QSizeF&) {}

void MapBgfxSurface::synchronizeHighlights() {}

void MapBgfxSurface::syncGlobeHeatmap() {}

void MapBgfxSurface::scheduleXRayRefresh() {}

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
