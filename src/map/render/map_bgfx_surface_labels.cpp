/*
 * Builds and draws two sprite canvases above the 2D network, one filled by an external overlay
 * builder and one holding entity labels. The overlay is refilled each time it is rendered, while
 * the label canvas is kept between frames along with the camera it was laid out for. renderLabels
 * either shifts the kept canvas or has buildLabels replace it. Setters that affect placement set
 * labelsDirty, and changes of scale, size, symbol sizes, scene or text cache are caught by
 * comparing a build key.
 */
#include "map/render/map_bgfx_surface.h"

#include "map/globe/map_icon_atlas.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

// The editor overlay and the entity labels over the 2D network. Placing
// labels is the expensive part, so a layout built while panning covers a
// margin around the view and is only shifted until the view leaves it.

namespace {

// What the editor overlay leaves of the frame's transient space for the
// labels (a few thousand sprites at most) and the HUD drawn after it.
constexpr MapBgfxHudGpu::Reserve kLabelAndHudReserve{1u << 16, 1u << 17};

// Exact comparison is intended: any difference at all in scale or offset can change the printed
// values.
bool sameFormat(const MapBgfxLabelValueFormat& a, const MapBgfxLabelValueFormat& b)
{
    return a.valid == b.valid && a.scale == b.scale && a.offset == b.offset;
}

bool anyLabelKind(const MapLabelSettings& settings)
{
    return settings.nodeIds || settings.linkIds || settings.nodeValues || settings.linkValues;
}

// Half away from zero, in whole device pixels.
double snapToDevicePixels(double value, double dpr)
{
    // A ratio of zero or less counts as 1. At a ratio of 1.5, 10.3 becomes 15.45 device pixels,
    // rounds to 15 and returns as 10.0.
    const double d = dpr > 0.0 ? dpr : 1.0;
    return std::round(value * d) / d;
}

// The rectangle is relative to the entity's own position: 20 by 10 gives a left edge of -10 and a
// top edge of -5.
MapBgfxHudRect centredRect(double width, double height)
{
    return {-0.5 * width, -0.5 * height, width, height};
}

MapBgfxHudRect iconRect(InfrastructureEntity kind, double iconSize)
{
    const MapIconAtlasEntry entry = mapIconAtlasEntry(kind);
    return centredRect(iconSize * entry.aspectX, iconSize * entry.aspectY);
}

QFont labelFont(double logicalDpi)
{
    QFont font = QGuiApplication::font();
    // A font specified in pixels reports a point size of -1, so 9 points stand in. At 96 dpi that
    // gives 9 * 0.92 * 96 / 72 = 11.04, hence 11 pixels; the result is never below 9.
    const double points = font.pointSizeF() > 0.0 ? font.pointSizeF() : 9.0;
    font.setPixelSize(std::max(9, int(std::round(points * 0.92 * logicalDpi / 72.0))));
    return font;
}

} // namespace

void MapBgfxSurface::setLabelSettings(const MapLabelSettings& settings)
{
    redrawRequested = true;
    if (settings == labelSettings)
        return;
    labelSettings = settings;
    labelsDirty = true;
}

void MapBgfxSurface::setLabelValueFormats(const MapBgfxLabelValueFormat& node, const MapBgfxLabelValueFormat& link)
{
    redrawRequested = true;
    if (sameFormat(node, nodeValueFormat) && sameFormat(link, linkValueFormat))
        return;
    nodeValueFormat = node;
    linkValueFormat = link;
    labelsDirty = true;
}

// Functions cannot be compared, so each call counts as a change and forces a new layout.
void MapBgfxSurface::setLabelSymbolRects(LabelRectFn symbol, LabelRectFn icon)
{
    labelSymbolRect = std::move(symbol);
    labelIconRect = std::move(icon);
    labelsDirty = true;
    redrawRequested = true;
}

void MapBgfxSurface::setOverlayBuilder(OverlayBuilder builder)
{
    overlayBuilder = std::move(builder);
    redrawRequested = true;
}

void MapBgfxSurface::setNetworkScreenTranslation(const QPointF& translation)
{
    networkScreenTranslation = translation;
    redrawRequested = true;
}

void MapBgfxSurface::prepareTextCache(MapBgfxHudTextCache* cache) const
{
    cache->setDevicePixelRatio(nativeWindow->devicePixelRatio());
    // Without a screen the cache keeps the dpi it already had.
    if (QScreen* screen = nativeWindow->screen())
        cache->setLogicalDpi(screen->logicalDotsPerInch());
}

void MapBgfxSurface::drawCanvas(MapBgfxHudGpu& gpu, MapBgfxHudTextCache* cache, const MapBgfxHudCanvas& canvas,
                                const QSizeF& logical, const QPointF& offset, const MapBgfxHudGpu::Reserve& reserve,
                                zgfx::ViewId view)
{
    // The atlas goes up before the draw that samples it, so the canvas must already have been
    // filled using this same cache.
    gpu.uploadAtlas(cache);
    gpu.draw(view, canvas, logical, offset, reserve);
}

void MapBgfxSurface::renderOverlay(const QSizeF& logical, const MapBgfx2d::Camera& camera)
{
    if (!overlayBuilder || !overlayGpu.ready())
        return;
    prepareTextCache(&overlayTextCache);
    // The builder fills the canvas and returns the offset at which it is drawn. The cache is
    // prepared first because the builder works with it.
    const QPointF translation = overlayBuilder(&overlayCanvas, &overlayTextCache, camera, logical);
    drawCanvas(overlayGpu, &overlayTextCache, overlayCanvas, logical, translation, kLabelAndHudReserve);
}

// A label kind is on and there is a prepared 2D scene to place labels over.
bool MapBgfxSurface::labelsPlaced() const
{
    return anyLabelKind(labelSettings) && labelGpu.ready() && retainedScene.hasSnapshot && scene2d.prepared;
}

void MapBgfxSurface::renderLabels(const QSizeF& logical, const MapBgfx2d::Camera& camera,
                                  const MapBgfx2dSymbology::Sizes& sizes)
{
    if (!labelsPlaced())
        return;
    const double dpr = nativeWindow->devicePixelRatio();
    if (!labelTextCache)
        labelTextCache = std::make_unique<MapBgfxHudTextCache>(2048);
    // Set before the reuse check, which reads the cache's generation.
    labelTextCache->setDevicePixelRatio(dpr);
    QScreen* screen = nativeWindow->screen();
    labelTextCache->setLogicalDpi(screen ? screen->logicalDotsPerInch() : 96.0);
    if (labelLayoutReusable(logical, camera, sizes, dpr)) {
        const double margin = labelLayout.margin;
        // The shift is the distance the camera has moved since the layout, in logical pixels. The
        // canvas begins one margin outside the view, so the margin is subtracted: with a margin of
        // 200 and a shift of -30 it is drawn at -230. Snapping keeps the text on whole device
        // pixels while panning.
        const double dx = (labelLayout.centerX - camera.centerX) * camera.scale;
        const double dy = (labelLayout.centerY - camera.centerY) * camera.scale;
        drawCanvas(labelGpu, labelTextCache.get(), labelCanvas, logical,
                   {snapToDevicePixels(dx - margin, dpr), snapToDevicePixels(dy - margin, dpr)});
        return;
    }
    buildLabels(logical, camera, sizes, dpr);
    drawCanvas(labelGpu, labelTextCache.get(), labelCanvas, logical, {-labelLayout.margin, -labelLayout.margin});
}

// The kept canvas still serves if nothing in the key has changed and the camera has moved by at
// most the margin on both axes. A layout with margin 0 therefore fits only its own centre, and the
// first pan step builds a new one.
bool MapBgfxSurface::labelLayoutReusable(const QSizeF& logical, const MapBgfx2d::Camera& camera,
                                         const MapBgfx2dSymbology::Sizes& sizes, double dpr) const
{
    const LabelBuildKey key{camera.scale,      logical, sizes.nodeRadius, sizes.iconSize, dpr, scene2d.preparationId,
                            labelTextCache->generation};
    if (labelsDirty || !(key == labelBuildKey) || !labelLayout.valid || labelLayout.scale != camera.scale
        || labelLayout.size != logical || labelLayout.devicePixelRatio != dpr)
        return false;
    const double dx = (labelLayout.centerX - camera.centerX) * camera.scale;
    const double dy = (labelLayout.centerY - camera.centerY) * camera.scale;
    return std::abs(dx) <= labelLayout.margin && std::abs(dy) <= labelLayout.margin;
}

// None for a view at rest; a panning view is laid out beyond its edges.
double MapBgfxSurface::labelPanMargin(const QSizeF& logical, const MapBgfx2d::Camera& camera, double dpr) const
{
    // Compares with the previous layout: only a changed centre at the same scale, size and pixel
    // ratio counts as panning. A first layout or a zoom step gets no margin.
    if (!labelLayout.valid || labelLayout.scale != camera.scale || labelLayout.size != logical
        || labelLayout.devicePixelRatio != dpr
        || (labelLayout.centerX == camera.centerX && labelLayout.centerY == camera.centerY))
        return 0.0;
    const double d = dpr > 0.0 ? dpr : 1.0;
    // A fifth of the longer side, capped at 400 and rounded up to whole device pixels. A width of
    // 1920 gives 384, while 2560 would give 512 and is cut to 400.
    return std::ceil(std::min(0.2 * std::max(logical.width(), logical.height()), 400.0) * d) / d;
}

void MapBgfxSurface::buildLabels(const QSizeF& logical, const MapBgfx2d::Camera& camera,
                                 const MapBgfx2dSymbology::Sizes& sizes, double dpr)
{
    const QSet<quint64> hiddenKeys = hiddenEntityKeys();
    // Must be worked out before labelLayout is overwritten on the next step, because it reads the
    // previous centre.
    const double margin = labelPanMargin(logical, camera, dpr);
    labelLayout = {true, camera.centerX, camera.centerY, camera.scale, logical, dpr, margin};
    // The centre stays put, so the added size falls equally on both sides: a margin of 200 widens
    // an 800 pixel view to 1200.
    MapBgfx2d::Camera enlarged = camera;
    enlarged.viewportWidth += 2.0 * margin;
    enlarged.viewportHeight += 2.0 * margin;
    const QSizeF viewport(logical.width() + 2.0 * margin, logical.height() + 2.0 * margin);
    // Shares the lists; the placer reads its entity IDs from them.
    labelSnapshot = {retainedScene.geometryRevision, retainedScene.visualRevision, retainedScene.renderNodes,
                     retainedScene.renderLinks, retainedScene.demandPointAttachments};
    // A failed build leaves the labels dirty, so the next frame tries again. The hidden keys are
    // passed as a pointer to a local and are valid only during this call.
    labelsDirty = !labels.build(&labelCanvas, labelTextCache.get(), labelInputs(viewport, enlarged, sizes, &hiddenKeys));
    ++labelLayoutsBuilt;
    // Recorded after the build so that it holds the generation the build left behind; a later
    // change of generation then forces a new layout.
    labelBuildKey = {camera.scale,  logical, sizes.nodeRadius, sizes.iconSize, dpr, scene2d.preparationId,
                     labelTextCache->generation};
}

MapBgfxLabels::Inputs MapBgfxSurface::labelInputs(const QSizeF& viewport, const MapBgfx2d::Camera& camera,
                                                  const MapBgfx2dSymbology::Sizes& sizes,
                                                  const QSet<quint64>* hiddenKeys)
{
    const double iconSize = sizes.iconSize;
    const double nodeRadius = sizes.nodeRadius;
    const bool icons = symbology.iconsVisible;
    const bool junctions = symbology.nodesVisible;
    LabelRectFn nodeRect = labelSymbolRect;
    // A rectangle function set by the owner replaces this default entirely. The hidden junction
    // test comes first, so such a junction takes no room even when icons are on. Without an icon,
    // a radius of 4 gives an 8 by 8 square.
    if (!nodeRect)
        nodeRect = [=](InfrastructureEntity kind) {
            if (kind == InfrastructureEntity::Junction && !junctions)
                return MapBgfxHudRect{};
            if (icons && mapHasIcon(kind))
                return iconRect(kind, iconSize);
            return centredRect(2.0 * nodeRadius, 2.0 * nodeRadius);
        };
    LabelRectFn obstacleRect = labelIconRect;
    // Only entities drawn as icons get an obstacle rectangle here. Pipes are left out even when
    // they have an icon, and an empty rectangle stands for no obstacle.
    if (!obstacleRect)
        obstacleRect = [=](InfrastructureEntity kind) {
            if (icons && kind != InfrastructureEntity::Pipe && mapHasIcon(kind))
                return iconRect(kind, iconSize);
            return MapBgfxHudRect{};
        };
    QScreen* screen = nativeWindow->screen();
    return {viewport,
            camera,
            &scene2d,
            &labelSnapshot,
            labelSettings,
            &symbology.nodeValues,
            &symbology.linkValues,
            nodeValueFormat,
            linkValueFormat,
            hiddenKeys,
            std::move(nodeRect),
            std::move(obstacleRect),
            labelFont(screen ? screen->logicalDotsPerInch() : 96.0)};
}
