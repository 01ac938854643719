/*
 * Turns icons, strokes, circles and dashes into vertices, indices and sprites on the shared
 * canvas. Plain shapes record the current vertex count, append their points and then index from
 * that base, so nothing else may append in between. Dashes and outlined discs come from images in
 * the text cache and are remembered in two small lists, which are valid for one generation of that
 * cache. If no valid sprite can be had, both are drawn as plain geometry instead.
 */
#include "map/render/map_bgfx_editor_overlay.h"

#include "map/render/map_bgfx_hud_text_cache.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr quint32 kOpaqueWhite = 0xFFFFFFFFu;

int circlePointCount(double radius, int minimum, int maximum)
{
    // Three points per pixel of radius make edges about two pixels long: radius 6 gives 18 points.
    // The limits keep small circles round and large ones cheap.
    return int(std::clamp(std::ceil(3.0 * radius), double(minimum), double(maximum)));
}

void appendVertex(MapBgfxHudCanvas& canvas, const MapBgfxHudPoint& point, float u, float v, quint32 abgr)
{
    canvas.vertices.append(MapBgfxHudVertex{float(point.x), float(point.y), u, v, abgr});
}

void appendFan(MapBgfxHudCanvas& canvas, quint32 base, quint32 count)
{
    // Needs the points in order around a convex outline. Counts below 3 yield no triangle; 4
    // points yield two.
    for (quint32 k = 1; k + 1 < count; ++k)
        canvas.indices.append({base, base + k, base + k + 1});
}

// Two outlines of n points each, appended as outer then inner: the band between them.
void appendBand(MapBgfxHudCanvas& canvas, quint32 base, quint32 n)
{
    for (quint32 i = 0; i < n; ++i) {
        // The last point pairs with the first to close the band. For n = 4, base 0 and i = 3 the
        // triangles are 3, 0, 4 and 3, 4, 7, so both outlines must have the same count and start
        // at matching points.
        const quint32 j = (i + 1) % n;
        canvas.indices.append({base + i, base + j, base + n + j, base + i, base + n + j, base + n + i});
    }
}

// A quad along from -> to of the given width; texture u runs from u0 to u1.
void appendStripQuad(MapBgfxHudCanvas& canvas, const MapBgfxHudPoint& from, const MapBgfxHudPoint& to, double width,
                     float u0, float u1, float vMin, float vMax, quint32 abgr)
{
    // The two ends must differ, because the length is divided by below.
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // The unit normal scaled to half the width, so the quad reaches equally far to both sides of
    // the line.
    const double nx = -(to.y - from.y) / length * width / 2.0;
    const double ny = (to.x - from.x) / length * width / 2.0;
    const auto base = quint32(canvas.vertices.size());
    appendVertex(canvas, {from.x + nx, from.y + ny}, u0, vMin, abgr);
    appendVertex(canvas, {to.x + nx, to.y + ny}, u1, vMin, abgr);
    appendVertex(canvas, {to.x - nx, to.y - ny}, u1, vMax, abgr);
    appendVertex(canvas, {from.x - nx, from.y - ny}, u0, vMax, abgr);
    appendFan(canvas, base, 4);
}

MapBgfxHudPoint along(const MapBgfxHudPoint& from, const MapBgfxHudPoint& to, double fraction)
{
    return {from.x + (to.x - from.x) * fraction, from.y + (to.y - from.y) * fraction};
}

} // namespace

void MapBgfxEditorOverlay::drawIcon(double x, double y, const Icon& icon)
{
    // The icon's width and height leave out the margin. Callers position by that inner size, and
    // the sprite spreads beyond it on all sides without shifting the icon.
    const double width = icon.width + 2.0 * icon.margin;
    const double height = icon.height + 2.0 * icon.margin;
    if (!icon.sprite.valid || !(width > 0.0) || !(height > 0.0))
        return;
    canvas->sprite({x - icon.margin, y - icon.margin, width, height}, icon.sprite, kOpaqueWhite);
}

bool MapBgfxEditorOverlay::iconVisible(const MapBgfxHudPoint& point, int size) const
{
    if (!iconProvider || size <= 0)
        return false;
    // A generous reach around the point, 88 pixels for size 32, since neither the final image size
    // nor the anchoring is known yet. Testing first means the provider is not asked for icons out
    // of view.
    const double m = 2.0 * size + 24.0;
    return onScreen(point.x - m, point.y - m, 2.0 * m, 2.0 * m);
}

void MapBgfxEditorOverlay::centeredIcon(const MapBgfxHudPoint& point, InfrastructureEntity entity,
                                        const QString& iconPath, int size, Highlight highlight)
{
    if (!iconVisible(point, size))
        return;
    const Icon icon = iconProvider(textCache, entity, iconPath, size, highlight);
    if (icon.sprite.valid)
        drawIcon(point.x - icon.width / 2.0, point.y - icon.height / 2.0, icon);
}

void MapBgfxEditorOverlay::bottomAnchoredIcon(const MapBgfxHudPoint& point, InfrastructureEntity entity,
                                              const QString& iconPath, int size, Highlight highlight,
                                              bool snapToPixel)
{
    if (!iconVisible(point, size))
        return;
    const Icon icon = iconProvider(textCache, entity, iconPath, size, highlight);
    // Rounding is applied to the anchor point, before the height is subtracted, so the icon's
    // lower edge rests on a whole pixel.
    const double x = snapToPixel ? std::round(point.x) : point.x;
    const double y = snapToPixel ? std::round(point.y) : point.y;
    drawIcon(x, y - icon.height, icon);
}

void MapBgfxEditorOverlay::strokeRectCentered(const MapBgfxHudRect& rect, double radius, double width, quint32 colour)
{
    if (!(width > 0.0))
        return;
    // The stroke is centred on the rectangle's edge: width 5 around a rectangle 100 wide runs
    // between an outline of 105 and one of 95.
    const double h = width / 2.0;
    const MapBgfxHudRect outer{rect.x - h, rect.y - h, rect.width + width, rect.height + width};
    const MapBgfxHudRect inner{rect.x + h, rect.y + h, rect.width - width, rect.height - width};
    // A radius of zero keeps square corners. Otherwise the radii are radius + h outside and radius
    // - h inside, not below zero: radius 2 with width 5 gives 4.5 and 0.
    const double outerRadius = radius > 0.0 ? h + radius : 0.0;
    const bool arcs = outerRadius > 0.0;
    // A stroke at least as wide as the rectangle leaves no hole, so the outer shape is filled.
    if (inner.isEmpty()) {
        canvas->fillConvexPolygon(MapBgfxHudCanvas::roundedRectOutline(outer, outerRadius, false), colour);
        return;
    }
    const QList<MapBgfxHudPoint> outerPoints = MapBgfxHudCanvas::roundedRectOutline(outer, outerRadius, arcs);
    const QList<MapBgfxHudPoint> innerPoints =
        MapBgfxHudCanvas::roundedRectOutline(inner, std::max(outerRadius - width, 0.0), arcs);
    // The band joins points of equal index, which is why both outlines get the same arcs flag. If
    // the counts still differ, the whole outer shape is filled, centre included.
    if (outerPoints.size() != innerPoints.size() || outerPoints.size() <= 2) {
        canvas->fillConvexPolygon(outerPoints, colour);
        return;
    }
    const auto base = quint32(canvas->vertices.size());
    const quint32 abgr = MapBgfxHudCanvas::premultipliedAbgr(colour);
    for (const QList<MapBgfxHudPoint>* outline : {&outerPoints, &innerPoints}) {
        for (const MapBgfxHudPoint& point : *outline)
            appendVertex(*canvas, point, canvas->whiteUv.u, canvas->whiteUv.v, abgr);
    }
    appendBand(*canvas, base, quint32(outerPoints.size()));
}

void MapBgfxEditorOverlay::filledCircle(const MapBgfxHudPoint& centre, double radius, int count, quint32 colour)
{
    const auto base = quint32(canvas->vertices.size());
    // The fan indexes exactly count vertices from base, so the canvas has to append that many.
    canvas->appendCirclePoints(centre.x, centre.y, radius, count, MapBgfxHudCanvas::premultipliedAbgr(colour));
    appendFan(*canvas, base, quint32(count));
}

void MapBgfxEditorOverlay::appendRing(double x, double y, double outer, double inner, int count, quint32 colour)
{
    const auto base = quint32(canvas->vertices.size());
    const quint32 abgr = MapBgfxHudCanvas::premultipliedAbgr(colour);
    // Outer before inner and with equal counts, the layout appendBand relies on.
    canvas->appendCirclePoints(x, y, outer, count, abgr);
    canvas->appendCirclePoints(x, y, inner, count, abgr);
    appendBand(*canvas, base, quint32(count));
}

void MapBgfxEditorOverlay::polyline(const QList<MapBgfxHudPoint>& points, double width, quint32 colour)
{
    if (points.size() < 2)
        return;
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        canvas->line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, width, colour);
    const double r = width / 2.0;
    if (!(r > 0.0))
        return;
    // Segments are separate quads with gaps at the bends; a circle of the line's width on every
    // point fills them and rounds the ends.
    const int count = circlePointCount(r, 12, 64);
    for (const MapBgfxHudPoint& point : points)
        filledCircle(point, r, count, colour);
}

MapBgfxEditorOverlay::DashStrip MapBgfxEditorOverlay::dashStrip(double width, double dash, double gap)
{
    // Must precede the search, or a sprite from an earlier cache generation could be returned.
    synchronizeSpriteMemo();
    for (const DashStrip& strip : std::as_const(dashStrips)) {
        if (strip.width == width && strip.dash == dash && strip.gap == gap)
            return strip;
    }
    const double period = dash + gap;
    // The strip holds as many whole periods as fit into 512, at least one: dash 6 and gap 3 give
    // 56 periods, a length of 504. Whole periods keep the pattern aligned when the position wraps.
    DashStrip strip{width, dash, gap, std::max(std::floor(512.0 / period), 1.0) * period, {}};
    const QString key = QStringLiteral("D|%1|%2|%3").arg(width).arg(dash).arg(gap);
    const QSizeF logicalSize(strip.length, width);
    strip.sprite = textCache->cachedImage(key, logicalSize);
    if (!strip.sprite.valid) {
        const double ratio = textCache->devicePixelRatio;
        const int w = std::max(int(std::round(strip.length * ratio)), 1);
        const int h = std::max(int(std::round(width * ratio)), 1);
        QImage image(w, h, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::transparent);
        for (int i = 0; i < w; ++i) {
            // Samples the centre of each pixel column, converted back to logical units. With dash
            // 6 and gap 3, positions 0 to 6 of each period become white and the rest stays clear;
            // the colour comes from the vertices, so one strip serves all colours.
            if (std::fmod((i + 0.5) * strip.length / w, period) < dash) {
                for (int row = 0; row < h; ++row)
                    image.setPixel(i, row, 0xFFFFFFFFu);
            }
        }
        strip.sprite = textCache->image(key, image, logicalSize);
        // Adding an image may change the generation. Syncing again clears old entries now, before
        // the new strip is appended, so that it is not thrown away on the next call.
        synchronizeSpriteMemo();
    }
    // A failed sprite is not remembered, so the next call tries again.
    if (strip.sprite.valid)
        dashStrips.append(strip);
    return strip;
}

void MapBgfxEditorOverlay::dashedSegment(const MapBgfxHudPoint& from, const MapBgfxHudPoint& to, double width,
                                         double dash, double gap, double phase, quint32 colour)
{
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    // Written as negations so that NaN is refused too. A gap of zero is allowed, a dash of zero is
    // not.
    if (!(length > 0.0) || !(dash > 0.0) || !(gap >= 0.0) || !(width > 0.0))
        return;
    const double period = dash + gap;
    // A negative phase counts as zero; the rest is reduced to a position within one period.
    double p = std::fmod(std::max(phase, 0.0), period);
    const DashStrip strip = dashStrip(width, dash, gap);
    if (strip.sprite.valid && strip.length > period) {
        const quint32 abgr = MapBgfxHudCanvas::premultipliedAbgr(colour);
        const MapBgfxHudSprite& sprite = strip.sprite;
        const auto u = [&](double position) {
            return float(sprite.uMin + position / strip.length * (sprite.uMax - sprite.uMin));
        };
        for (double walked = 0.0; walked < length;) {
            // p is below one period, so a piece no longer than the strip minus one period cannot
            // run past the strip's end. With length 504, period 9 and p = 7 a piece is at most 495
            // and ends at 502.
            const double s = std::min(strip.length - period, length - walked);
            appendStripQuad(*canvas, along(from, to, walked / length), along(from, to, (walked + s) / length), width,
                            u(p), u(p + s), sprite.vMin, sprite.vMax, abgr);
            walked += s;
            // Carries the pattern on into the next quad, so no seam shows between them.
            p = std::fmod(p + s, period);
        }
        return;
    }
    // Without a sprite, dashes and gaps are walked one by one. With dash 6, gap 3 and p = 4 the
    // first line is 2 long, followed by a gap of 3; min() stops both at the segment's end.
    for (double t = 0.0; t < length;) {
        double advance = 0.0;
        if (p < dash) {
            advance = std::min(dash - p, length - t);
            const MapBgfxHudPoint a = along(from, to, t / length);
            const MapBgfxHudPoint b = along(from, to, (t + advance) / length);
            canvas->line(a.x, a.y, b.x, b.y, width, colour);
        } else {
            advance = std::min(period - p, length - t);
        }
        t += advance;
        p = std::fmod(p + advance, period);
    }
}

void MapBgfxEditorOverlay::dashedPolyline(const QList<MapBgfxHudPoint>& points, double width, double dash,
                                          double gap, double phase, quint32 colour)
{
    if (points.size() < 2 || !(dash > 0.0) || !(gap >= 0.0))
        return;
    double current = std::max(phase, 0.0);
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        dashedSegment(points[i], points[i + 1], width, dash, gap, current, colour);
        // The distance covered so far becomes the next segment's phase, so dashes continue around
        // corners instead of restarting.
        current += std::hypot(points[i + 1].x - points[i].x, points[i + 1].y - points[i].y);
    }
}

void MapBgfxEditorOverlay::dashedCircle(double x, double y, double radius, double width, double dash, double gap,
                                        quint32 colour)
{
    if (!(radius > 0.0))
        return;
    const int n = circlePointCount(radius, 24, 96);
    QList<MapBgfxHudPoint> points;
    points.reserve(n + 1);
    // Runs to n inclusive: the last point repeats the first and closes the circle. Radius 11 gives
    // 33 segments.
    for (int i = 0; i <= n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        points.append({x + radius * std::cos(a), y + radius * std::sin(a)});
    }
    dashedPolyline(points, width, dash, gap, 0.0, colour);
}

MapBgfxEditorOverlay::Disc MapBgfxEditorOverlay::discSprite(double radius, double outlineWidth, quint32 fill,
                                                            quint32 outline)
{
    synchronizeSpriteMemo();
    for (const Disc& entry : std::as_const(discs)) {
        if (entry.radius == radius && entry.outlineWidth == outlineWidth && entry.fill == fill
            && entry.outline == outline)
            return entry;
    }
    // The image must hold the radius, half the outline and one unit of room on each side for the
    // smoothed edge: radius 6 with outline 2 gives 16.
    Disc entry{radius, outlineWidth, fill, outline, std::ceil(2.0 * (radius + outlineWidth / 2.0) + 2.0), {}};
    // Both colours belong to the key because they are painted into the image, unlike those of dash
    // strips. The leading letter separates the two kinds within the same cache.
    const QString key = QStringLiteral("C|%1|%2|%3|%4").arg(radius).arg(outlineWidth).arg(fill).arg(outline);
    const QSizeF logicalSize(entry.size, entry.size);
    entry.sprite = textCache->cachedImage(key, logicalSize);
    if (!entry.sprite.valid) {
        const double ratio = textCache->devicePixelRatio;
        const int p = std::max(int(std::round(entry.size * ratio)), 1);
        QImage image(p, p, QImage::Format_RGBA8888_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is handed to the cache.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor::fromRgba(fill));
            // Qt draws a pen of width 0 as a one-pixel line, so a disc without outline needs
            // NoPen.
            if (outlineWidth > 0.0)
                painter.setPen(QPen(QColor::fromRgba(outline), outlineWidth * ratio, Qt::SolidLine, Qt::RoundCap,
                                    Qt::RoundJoin));
            else
                painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(p / 2.0, p / 2.0), radius * ratio, radius * ratio);
        }
        entry.sprite = textCache->image(key, image, logicalSize);
        // As with dash strips, the list is brought up to the cache's generation before the new
        // disc joins it.
        synchronizeSpriteMemo();
    }
    if (entry.sprite.valid)
        discs.append(entry);
    return entry;
}

void MapBgfxEditorOverlay::disc(double x, double y, double radius, double outlineWidth, quint32 fill,
                                quint32 outline)
{
    const Disc entry = discSprite(radius, outlineWidth, fill, outline);
    if (entry.sprite.valid && entry.size > 0.0) {
        const double ratio = textCache->devicePixelRatio;
        // Snaps the corner to device pixels so the image is not blurred by resampling: at ratio
        // 1.5, 10.2 becomes 15 / 1.5 = 10.
        const double left = std::round((x - entry.size / 2.0) * ratio) / ratio;
        const double top = std::round((y - entry.size / 2.0) * ratio) / ratio;
        canvas->sprite({left, top, entry.size, entry.size}, entry.sprite, kOpaqueWhite);
        return;
    }
    // Fallback without a sprite: first the fill, then the outline over its edge.
    if (radius > 0.0)
        filledCircle({x, y}, radius, circlePointCount(radius, 12, 64), fill);
    const double outer = radius + outlineWidth / 2.0;
    if (!(outer > 0.0) || !(outlineWidth > 0.0))
        return;
    const int n = circlePointCount(outer, 12, 64);
    // The outline is centred on the disc's edge: radius 4.5 with outline 1.5 gives a ring from
    // 3.75 to 5.25. When the inner radius reaches zero, a full circle replaces the ring.
    const double inner = std::max(outer - outlineWidth, 0.0);
    if (inner > 0.0)
        appendRing(x, y, outer, inner, n, outline);
    else
        filledCircle({x, y}, outer, n, outline);
}

void MapBgfxEditorOverlay::synchronizeSpriteMemo()
{
    // memoValid covers the first call, when no generation has been recorded yet.
    if (memoValid && memoGeneration == textCache->generation)
        return;
    dashStrips.clear();
    discs.clear();
    memoGeneration = textCache->generation;
    memoValid = true;
}
