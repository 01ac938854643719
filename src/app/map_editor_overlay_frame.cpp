/*
 * Turns each frame's request into a screen translation for the overlay, calling the supplied build
 * callback only when the previous build cannot simply be moved. update() tries reuse() first and
 * falls back to rebuild(), which records the camera, viewport, pixel ratio and border that later
 * calls compare against.
 */
#include "app/map_editor_overlay_frame.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kMarginShare = 0.2;
constexpr double kMaxMargin = 400.0;

// Rounds to whole device pixels: with snap 2, 10.3 becomes 20.6, then 21, then 10.5.
double snapped(double value, double snap)
{
    return std::round(value * snap) / snap;
}

} // namespace

QPointF MapEditorOverlayFrame::update(const Request& request, const Build& build)
{
    const double snap = request.devicePixelRatio > 0.0 ? request.devicePixelRatio : 1.0;
    if (request.stateDirty)
        return rebuild(request, snap, build);
    const bool sameAtlas = atlasGeneration == request.atlasGeneration && valid;
    // A build that is not translatable may be kept only while the camera stands still; a
    // translatable one lets reuse() judge the distance.
    const bool tryReuse = translatable ? sameAtlas : !request.cameraDirty && sameAtlas;
    if (tryReuse) {
        if (const std::optional<QPointF> shift = reuse(request, snap))
            return *shift;
    }
    return rebuild(request, snap, build);
}

std::optional<QPointF> MapEditorOverlayFrame::reuse(const Request& request, double snap) const
{
    const MapBgfx2d::Camera& camera = request.camera;
    if (camera.scale != scale || request.viewport != viewport
        || request.devicePixelRatio != devicePixelRatio)
        return std::nullopt;
    // With the centre moved from 100 to 110 at scale 2, dx is -20; a margin of 50 then gives a
    // shift of -70, because the build starts one margin outside the screen.
    const double dx = (centerX - camera.centerX) * camera.scale;
    const double dy = (centerY - camera.centerY) * camera.scale;
    if (std::abs(dx) > margin || std::abs(dy) > margin)
        return std::nullopt;
    return QPointF(snapped(dx - margin, snap), snapped(dy - margin, snap));
}

double MapEditorOverlayFrame::marginFor(const Request& request, double snap,
                                        bool translatableNow) const
{
    const MapBgfx2d::Camera& camera = request.camera;
    const bool sameView = valid && camera.scale == scale && request.viewport == viewport
                          && request.devicePixelRatio == devicePixelRatio;
    const bool panned = camera.centerX != centerX || camera.centerY != centerY;
    if (!sameView || !panned || !translatableNow)
        return 0.0;
    // A 1200 by 800 viewport gets a margin of 240, a 3000 wide one is held at 400; rounding up
    // keeps whole device pixels.
    const double side = std::max(request.viewport.width(), request.viewport.height());
    return std::ceil(std::min(kMarginShare * side, kMaxMargin) * snap) / snap;
}

QPointF MapEditorOverlayFrame::rebuild(const Request& request, double snap, const Build& build)
{
    const MapBgfx2d::Camera& camera = request.camera;
    const bool translatableNow = request.editorStatic && camera.scale != marginOffScale;
    // Must run before the assignments below, since it compares the request with the previous
    // build's values.
    const double m = marginFor(request, snap, translatableNow);
    valid = true;
    centerX = camera.centerX;
    centerY = camera.centerY;
    scale = camera.scale;
    viewport = request.viewport;
    devicePixelRatio = request.devicePixelRatio;
    margin = m;
    MapBgfx2d::Camera widened = camera;
    widened.viewportWidth += 2.0 * m;
    widened.viewportHeight += 2.0 * m;
    const qsizetype vertices =
        build(widened, request.viewport + QSizeF(2.0 * m, 2.0 * m), m);
    double shift = -m;
    if (m > 0.0 && vertices > kMaxMarginVertices) {
        // Too heavy to build with a border at this zoom: build plainly until
        // the scale changes.
        marginOffScale = camera.scale;
        margin = 0.0;
        build(camera, request.viewport, 0.0);
        shift = 0.0;
    }
    translatable = translatableNow;
    atlasGeneration = request.atlasGeneration;
    return QPointF(shift, shift);
}
