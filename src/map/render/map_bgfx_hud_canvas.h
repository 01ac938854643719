#pragma once

// An immediate-mode triangle collector for everything drawn over the map:
// shapes, text and icons become vertices and triangle indices in logical
// pixels (origin top-left, y down), drawn later in one call from one atlas.
// Solid shapes sample the atlas's white texel, so one vertex format, one
// program and one texture serve every primitive.

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <type_traits>

struct MapBgfxHudPoint {
    double x = 0.0;
    double y = 0.0;
};

struct MapBgfxHudRect {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    // Also true for a NaN extent.
    bool isEmpty() const { return !(width > 0.0) || !(height > 0.0); }
    // The bounding rectangle of both; an empty one adds nothing.
    MapBgfxHudRect united(const MapBgfxHudRect& other) const
    {
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        const double left = std::min(x, other.x);
        const double top = std::min(y, other.y);
        return {left, top, std::max(x + width, other.x + other.width) - left,
                std::max(y + height, other.y + other.height) - top};
    }
};

// An image packed into the text cache's atlas; invalid sprites are all zero.
struct MapBgfxHudSprite {
    bool valid = false;
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 0.0f;
    float vMax = 0.0f;
    QSizeF size{0.0, 0.0};
    // From the sprite's top-left to its content (a text sprite's origin).
    QPointF contentOffset;

    friend bool operator==(const MapBgfxHudSprite&, const MapBgfxHudSprite&) = default;
};

// Copied byte for byte into the GPU vertex buffer.
struct MapBgfxHudVertex {
    float x;
    float y;
    float u;
    float v;
    // Premultiplied; bytes R, G, B, A in memory order.
    quint32 abgr;
};

static_assert(sizeof(MapBgfxHudVertex) == 20);
static_assert(std::is_standard_layout_v<MapBgfxHudVertex>);
static_assert(offsetof(MapBgfxHudVertex, u) == 8 && offsetof(MapBgfxHudVertex, abgr) == 16);

// An atlas texture coordinate.
struct MapBgfxHudUv {
    float u = 0.0f;
    float v = 0.0f;
};

class MapBgfxHudCanvas {
public:
    QList<MapBgfxHudVertex> vertices;
    // Three absolute indices into vertices per triangle.
    QList<quint32> indices;
    // Copied from the text cache before drawing: it depends on the atlas side.
    MapBgfxHudUv whiteUv;

    // Keeps the capacity: a canvas is refilled every frame.
    void clear()
    {
        vertices.resize(0);
        indices.resize(0);
    }

    // Colours are straight ARGB words unless a name says otherwise.
    void fillRect(const MapBgfxHudRect& rect, quint32 argb) { fillRoundedRect(rect, 0.0, argb); }

    void fillRoundedRect(const MapBgfxHudRect& rect, double radius, quint32 argb)
    {
        fillConvexPolygon(roundedRectOutline(rect, radius, false), argb);
    }

    // A ring between the outline and the outline inset by width; a rectangle
    // too small to hold the ring is filled.
    void strokeRoundedRect(const MapBgfxHudRect& rect, double radius, double width, quint32 argb)
    {
        if (!(width > 0.0))
            return;
        const MapBgfxHudRect inset{rect.x + width, rect.y + width, rect.width - 2.0 * width,
                                   rect.height - 2.0 * width};
        if (inset.isEmpty()) {
            fillRoundedRect(rect, radius, argb);
            return;
        }
        const bool arcs = radius > 0.0;
        const QList<MapBgfxHudPoint> outer = roundedRectOutline(rect, radius, arcs);
        const QList<MapBgfxHudPoint> inner = roundedRectOutline(inset, std::max(radius - width, 0.0), arcs);
        const auto n = quint32(outer.size());
        if (n < 3 || inner.size() != outer.size())
            return;
        const auto base = quint32(vertices.size());
        const quint32 abgr = premultipliedAbgr(argb);
        for (const MapBgfxHudPoint& point : outer)
            appendSolidVertex(point.x, point.y, abgr);
        for (const MapBgfxHudPoint& point : inner)
            appendSolidVertex(point.x, point.y, abgr);
        for (quint32 i = 0; i < n; ++i) {
            const quint32 j = (i + 1) % n;
            indices.append({base + i, base + j, base + n + j, base + i, base + n + j, base + n + i});
        }
    }

    void fillTriangle(const MapBgfxHudPoint& a, const MapBgfxHudPoint& b, const MapBgfxHudPoint& c, quint32 argb)
    {
        fillConvexPolygon({a, b, c}, argb);
    }

    // Butt ends; joins are the caller's business.
    void line(double x1, double y1, double x2, double y2, double width, quint32 argb)
    {
        const double length = std::hypot(x2 - x1, y2 - y1);
        if (!(length > 0.0) || !(width > 0.0))
            return;
        const double nx = -(y2 - y1) / length * width / 2.0;
        const double ny = (x2 - x1) / length * width / 2.0;
        fillConvexPolygon({{x1 + nx, y1 + ny}, {x2 + nx, y2 + ny}, {x2 - nx, y2 - ny}, {x1 - nx, y1 - ny}}, argb);
    }

    // Vertices only, from the rightmost point clockwise on screen; abgr is
    // already a vertex word and the caller adds the indices.
    void appendCirclePoints(double cx, double cy, double radius, int segments, quint32 abgr)
    {
        if (segments < 1)
            return;
        const double step = 2.0 * std::numbers::pi / segments;
        const double cosStep = std::cos(step);
        const double sinStep = std::sin(step);
        double c = radius;
        double s = 0.0;
        for (int k = 0; k < segments; ++k) {
            appendSolidVertex(cx + c, cy + s, abgr);
            const double next = c * cosStep - s * sinStep;
            s = s * cosStep + c * sinStep;
            c = next;
        }
    }

    // A rounded rectangle whose colour varies along x (or y when vertical):
    // stop 0 lies at start, stop 1 at end. Each band between two stops is
    // linear, so the GPU's interpolation of vertex colours reproduces it.
    void fillLinearGradient(const MapBgfxHudRect& rect, double radius, bool vertical, double start, double end,
                            const QList<double>& stops, const QList<quint32>& colours)
    {
        if (colours.isEmpty() || stops.size() != colours.size())
            return;
        if (colours.size() == 1 || std::abs(end - start) <= 0.0) {
            fillRoundedRect(rect, radius, colours.first());
            return;
        }
        QList<MapBgfxHudPoint> outline = roundedRectOutline(rect, radius, false);
        if (outline.size() < 3)
            return;
        if (vertical)
            swapAxes(outline);
        const QList<double> bounds = gradientBounds(start, end, stops);
        for (qsizetype band = 0; band + 1 < bounds.size(); ++band) {
            const double lo = bounds[band];
            const double hi = bounds[band + 1];
            if (!(lo < hi))
                continue;
            const QList<MapBgfxHudPoint> piece = clipToVerticalSlab(outline, lo, hi);
            if (piece.size() <= 2)
                continue;
            const auto base = quint32(vertices.size());
            for (const MapBgfxHudPoint& point : piece) {
                const quint32 abgr = premultipliedAbgr(gradientColourAt(point.x, start, end, stops, colours));
                if (vertical)
                    appendSolidVertex(point.y, point.x, abgr);
                else
                    appendSolidVertex(point.x, point.y, abgr);
            }
            appendFanIndices(base, quint32(piece.size()));
        }
    }

    // Colours evenly spread from the rectangle's left edge to its right edge.
    void fillHorizontalGradient(const MapBgfxHudRect& rect, double radius, const QList<quint32>& colours)
    {
        QList<double> stops;
        const qsizetype n = colours.size();
        for (qsizetype i = 0; i < n; ++i)
            stops.append(n == 1 ? 0.0 : double(i) / double(n - 1));
        fillLinearGradient(rect, radius, false, rect.x, rect.x + rect.width, stops, colours);
    }

    // The tint 0xFFFFFFFF shows the sprite as stored; any other multiplies it.
    void sprite(const MapBgfxHudRect& rect, const MapBgfxHudSprite& sprite, quint32 argb)
    {
        if (!sprite.valid || rect.isEmpty())
            return;
        const auto base = quint32(vertices.size());
        const quint32 abgr = premultipliedAbgr(argb);
        const double right = rect.x + rect.width;
        const double bottom = rect.y + rect.height;
        appendVertex(rect.x, rect.y, sprite.uMin, sprite.vMin, abgr);
        appendVertex(right, rect.y, sprite.uMax, sprite.vMin, abgr);
        appendVertex(right, bottom, sprite.uMax, sprite.vMax, abgr);
        appendVertex(rect.x, bottom, sprite.uMin, sprite.vMax, abgr);
        appendFanIndices(base, 4);
    }

    // Fan-filled from the first point: the polygon must be convex.
    void fillConvexPolygon(const QList<MapBgfxHudPoint>& points, quint32 argb)
    {
        if (points.size() < 3)
            return;
        const auto base = quint32(vertices.size());
        const quint32 abgr = premultipliedAbgr(argb);
        for (const MapBgfxHudPoint& point : points)
            appendSolidVertex(point.x, point.y, abgr);
        appendFanIndices(base, quint32(points.size()));
    }

    // Straight ARGB to the vertex word: channels times alpha / 255
    // (truncated), red and blue exchanged.
    static quint32 premultipliedAbgr(quint32 argb)
    {
        const quint32 alpha = argb >> 24;
        const quint32 red = ((argb >> 16) & 0xFFu) * alpha / 255u;
        const quint32 green = ((argb >> 8) & 0xFFu) * alpha / 255u;
        const quint32 blue = (argb & 0xFFu) * alpha / 255u;
        return alpha << 24 | blue << 16 | green << 8 | red;
    }

    // Per channel, rounded half away from zero and saturated; t is not
    // clamped, so it extrapolates.
    static quint32 interpolateArgb(quint32 a, quint32 b, double t)
    {
        quint32 result = 0;
        for (const int shift : {24, 16, 8, 0}) {
            const double from = double((a >> shift) & 0xFFu);
            const double to = double((b >> shift) & 0xFFu);
            const double value = std::round(from + (to - from) * t);
            const double channel = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 255.0);
            result |= quint32(channel) << shift;
        }
        return result;
    }

    // Clockwise on screen: four corners, or four arcs of 7 points each (6
    // segments per corner). alwaysArcs keeps 28 points even for radius 0, so
    // that two outlines of one rectangle pair up point by point.
    static QList<MapBgfxHudPoint> roundedRectOutline(const MapBgfxHudRect& rect, double radius, bool alwaysArcs)
    {
        if (rect.isEmpty())
            return {};
        const double r = std::min(radius > 0.0 ? radius : 0.0, std::min(rect.width, rect.height) / 2.0);
        const double right = rect.x + rect.width;
        const double bottom = rect.y + rect.height;
        if (r == 0.0 && !alwaysArcs)
            return {{rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}};
        constexpr double pi = std::numbers::pi;
        const struct {
            double cx, cy, a0;
        } arcs[] = {{rect.x + r, rect.y + r, pi},
                    {right - r, rect.y + r, 1.5 * pi},
                    {right - r, bottom - r, 0.0},
                    {rect.x + r, bottom - r, 0.5 * pi}};
        QList<MapBgfxHudPoint> outline;
        outline.reserve(28);
        for (const auto& arc : arcs) {
            for (int k = 0; k <= 6; ++k) {
                const double angle = arc.a0 + k * (pi / 2.0) / 6.0;
                outline.append({arc.cx + r * std::cos(angle), arc.cy + r * std::sin(angle)});
            }
        }
        return outline;
    }

    // The part of the polygon with lo <= x <= hi.
    static QList<MapBgfxHudPoint> clipToVerticalSlab(const QList<MapBgfxHudPoint>& polygon, double lo, double hi)
    {
        return clipAgainstVertical(clipAgainstVertical(polygon, lo, true), hi, false);
    }

private:
    void appendVertex(double x, double y, float u, float v, quint32 abgr)
    {
        vertices.append(MapBgfxHudVertex{float(x), float(y), u, v, abgr});
    }

    void appendSolidVertex(double x, double y, quint32 abgr) { appendVertex(x, y, whiteUv.u, whiteUv.v, abgr); }

    void appendFanIndices(quint32 base, quint32 count)
    {
        for (quint32 i = 0; i + 2 < count; ++i)
            indices.append({base, base + i + 1, base + i + 2});
    }

    static void swapAxes(QList<MapBgfxHudPoint>& points)
    {
        for (MapBgfxHudPoint& point : points)
            std::swap(point.x, point.y);
    }

    // One Sutherland-Hodgman pass against the line x = c, keeping x >= c
    // (keepAbove) or x <= c; a point on the line is inside.
    static QList<MapBgfxHudPoint> clipAgainstVertical(const QList<MapBgfxHudPoint>& polygon, double c, bool keepAbove)
    {
        QList<MapBgfxHudPoint> result;
        if (polygon.isEmpty())
            return result;
        const auto inside = [c, keepAbove](const MapBgfxHudPoint& point) {
            return keepAbove ? point.x >= c : point.x <= c;
        };
        MapBgfxHudPoint previous = polygon.last();
        for (const MapBgfxHudPoint& current : polygon) {
            if (inside(previous) != inside(current)) {
                const double y = previous.y + (current.y - previous.y) * (c - previous.x) / (current.x - previous.x);
                result.append({c, y});
            }
            if (inside(current))
                result.append(current);
            previous = current;
        }
        return result;
    }

    // -1e30, the stops placed between start and end, +1e30; ascending.
    static QList<double> gradientBounds(double start, double end, const QList<double>& stops)
    {
        QList<double> bounds{-1e30};
        for (const double stop : stops)
            bounds.append(start + stop * (end - start));
        bounds.append(1e30);
        if (end < start)
            std::sort(bounds.begin(), bounds.end());
        return bounds;
    }

    static quint32 gradientColourAt(double p, double start, double end, const QList<double>& stops,
                                    const QList<quint32>& colours)
    {
        const double t = (p - start) / (end - start);
        if (t <= stops.first())
            return colours.first();
        if (t >= stops.last())
            return colours.last();
        for (qsizetype i = 1; i < stops.size(); ++i) {
            if (stops[i - 1] <= t && t <= stops[i]) {
                const double span = stops[i] - stops[i - 1];
                const double f = span > 0.0 ? (t - stops[i - 1]) / span : 0.0;
                return interpolateArgb(colours[i - 1], colours[i], f);
            }
        }
        return colours.last();
    }
};
