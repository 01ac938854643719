/*
 * Works out which nodes and links are on screen, enters their symbols in the collision grid and
 * produces the label candidates. Nodes are projected first, because their number decides whether
 * the view is dense; links are projected as whole lines, clipped to the viewport and anchored at
 * the middle of what remains visible. Both collectors rely on a prepared grid and a current ID
 * table, and append to one list that the caller sorts.
 */
#include "map/render/map_bgfx_labels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Nodes slightly outside the viewport are kept, since their symbols can reach into it; they also
// count towards the dense limit.
constexpr double kNodeMargin = 64.0;
constexpr double kMinimumPipeLength = 24.0;
// Nodes rank 0, 2 or 4, so a dense view keeps only reservoirs and tanks among them.
constexpr int kDenseMaxPriority = 1;
constexpr int kMaxPriority = 4;

// The symbol's rectangle moved to the anchor, or the bare anchor point.
MapBgfxHudRect symbolRect(const std::function<MapBgfxHudRect(InfrastructureEntity)>& symbol, InfrastructureEntity kind,
                          double x, double y)
{
    // An absent function and an empty rectangle both end in a point without extent, for which
    // insertObstacle() gives -1.
    if (symbol) {
        const MapBgfxHudRect relative = symbol(kind);
        if (!relative.isEmpty())
            return {relative.x + x, relative.y + y, relative.width, relative.height};
    }
    return {x, y, 0.0, 0.0};
}

// Where the visible part of a segment starts (as its parameter) and how long
// it is in pixels; length 0 when it misses the rectangle.
struct VisiblePart {
    double start = 0.0;
    double length = 0.0;
};

// The visible part is the range of t from t0 to t1 along a to b. From (-50, 10) to (150, 10) in a
// 100 x 100 viewport, the left edge raises t0 to 0.25 and the right edge lowers t1 to 0.75, giving
// start 0.25 and length 100.
VisiblePart clipSegment(const MapBgfxHudPoint& a, const MapBgfxHudPoint& b, double width, double height)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0.0;
    double t1 = 1.0;
    // Liang-Barsky: each boundary as p * t <= q.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x, width - a.x, a.y, height - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this boundary, so it is wholly inside or outside it, and
        // dividing by p would fail.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return {};
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this boundary, a positive one that it
        // leaves.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return {};
    }
    return {t0, (t1 - t0) * std::hypot(dx, dy)};
}

// Screen points of a line on the copy of the world nearest the camera, one
// copy for the whole line so that it never splits; false when its bounding
// box misses the viewport.
bool projectPolyline(const QList<MapBgfx2d::WorldPoint>& points, const MapBgfx2d::Camera& camera, double width,
                     double height, QList<MapBgfxHudPoint>* screen)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    double minX = infinity;
    double maxX = -infinity;
    for (const MapBgfx2d::WorldPoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // Copies of the world lie 1 apart in x. With the camera at 0.95 and the line's middle at 0.05,
    // the shift is 1 and the middle lands at 1.05.
    const double shift = std::round(camera.centerX - (minX + maxX) / 2.0);
    screen->resize(0);
    double left = infinity, top = infinity, right = -infinity, bottom = -infinity;
    for (const MapBgfx2d::WorldPoint& p : points) {
        const MapBgfxHudPoint s{(p.x + shift - camera.centerX) * camera.scale + width / 2.0,
                                (p.y - camera.centerY) * camera.scale + height / 2.0};
        left = std::min(left, s.x);
        right = std::max(right, s.x);
        top = std::min(top, s.y);
        bottom = std::max(bottom, s.y);
        screen->append(s);
    }
    // This is a coarse test: a diagonal line can pass it and still miss the viewport, which
    // clipping then shows as a total of 0.
    return right >= 0.0 && left <= width && bottom >= 0.0 && top <= height;
}

struct Anchor {
    MapBgfxHudPoint point;
    bool vertical = false;
};

// The middle of the visible length, walking the segments in order.
Anchor visibleMiddle(const QList<MapBgfxHudPoint>& screen, const QList<VisiblePart>& parts, double total)
{
    // With visible lengths 30, 0 and 50 the middle lies at 40: the first part leaves 10, the
    // second is skipped, and the point falls 10 pixels into the third.
    double remaining = total / 2.0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const VisiblePart& part = parts[i];
        if (!(part.length > 0.0))
            continue;
        if (part.length < remaining) {
            remaining -= part.length;
            continue;
        }
        const MapBgfxHudPoint& a = screen[i];
        const MapBgfxHudPoint& b = screen[i + 1];
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        // The division uses the full segment length, not the visible one, because t is a parameter
        // of the whole segment.
        const double t = part.start + remaining / std::hypot(dx, dy);
        return {{a.x + dx * t, a.y + dy * t}, std::abs(dx) < std::abs(dy)};
    }
    return {screen.first(), false};
}

} // namespace

QList<MapBgfxLabels::NodeOnScreen> MapBgfxLabels::nodesOnScreen(const Inputs& inputs)
{
    const MapBgfx2d::Camera& camera = inputs.camera;
    const double width = inputs.viewport.width();
    const double height = inputs.viewport.height();
    QList<NodeOnScreen> nodes;
    const QList<MapBgfx2dPoint>& points = inputs.scene->points;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const MapBgfx2dPoint& point = points[i];
        // Each node picks the copy of the world nearest the camera for itself.
        const double x = (point.x + std::round(camera.centerX - point.x) - camera.centerX) * camera.scale
                         + camera.viewportWidth / 2.0;
        const double y = (point.y - camera.centerY) * camera.scale + camera.viewportHeight / 2.0;
        // Written as a negated range so that NaN coordinates are dropped too.
        if (!(x >= -kNodeMargin && x <= width + kNodeMargin && y >= -kNodeMargin && y <= height + kNodeMargin))
            continue;
        if (inputs.hiddenKeys && inputs.hiddenKeys->contains(entityKey(InfrastructureEntity(point.kind), point.index)))
            continue;
        nodes.append({i, x, y});
    }
    return nodes;
}

void MapBgfxLabels::collectNodes(const Inputs& inputs, const QList<NodeOnScreen>& nodes, const Shown& shown,
                                 bool dense, QList<Served>* served)
{
    const int maxPriority = dense ? kDenseMaxPriority : kMaxPriority;
    const QList<MapBgfx2dPoint>& points = inputs.scene->points;
    for (const NodeOnScreen& node : nodes) {
        const MapBgfx2dPoint& point = points[node.sceneIndex];
        const auto kind = InfrastructureEntity(point.kind);
        const int rank = priority(kind, false);
        // Nodes dropped here enter no obstacle either, so labels may cover their symbols in a
        // dense view.
        if (rank > maxPriority)
            continue;
        const MapBgfxHudRect anchor = symbolRect(inputs.nodeSymbolRect, kind, node.x, node.y);
        // The obstacle is entered even when node labels are off, because link labels still have to
        // avoid the symbol.
        const qint64 obstacle = insertObstacle(anchor);
        if (!shown.nodes)
            continue;
        const quint64 key = entityKey(kind, point.index);
        QString text = labelText(entityIds.value(key), inputs.settings.nodeIds, shown.nodeValues, inputs.nodeValues,
                                 inputs.nodeValueFormat, point.index);
        if (!text.isEmpty())
            served->append({{rank, point.index, key, false, anchor, false, std::move(text)}, obstacle});
    }
}

void MapBgfxLabels::collectLinks(const Inputs& inputs, const Shown& shown, bool dense, QList<Served>* served)
{
    const MapBgfx2d::Camera& camera = inputs.camera;
    const double width = inputs.viewport.width();
    const double height = inputs.viewport.height();
    // Several polylines can share a key; once one of them has yielded a candidate, the rest are
    // skipped.
    QSet<quint64> labelled;
    QList<MapBgfxHudPoint> screen;
    QList<VisiblePart> parts;
    for (const MapBgfx2dPolyline& polyline : inputs.scene->polylines) {
        const auto kind = InfrastructureEntity(polyline.kind);
        const bool pipe = kind == InfrastructureEntity::Pipe;
        const quint64 key = entityKey(kind, polyline.index);
        if ((pipe && dense) || labelled.contains(key) || (inputs.hiddenKeys && inputs.hiddenKeys->contains(key)))
            continue;
        if (polyline.points.size() < 2)
            continue;

        if (!projectPolyline(polyline.points, camera, width, height, &screen))
            continue;

        parts.resize(0);
        double total = 0.0;
        for (qsizetype i = 0; i + 1 < screen.size(); ++i) {
            // Parts of length 0 are kept, since visibleMiddle() uses the same index for parts and
            // screen points.
            parts.append(clipSegment(screen[i], screen[i + 1], width, height));
            total += parts.last().length;
        }
        // A pipe needs 24 visible pixels, while for other links any visible length will do.
        if (pipe ? !(total >= kMinimumPipeLength) : !(total > 0.0))
            continue;

        const Anchor anchor = visibleMiddle(screen, parts, total);
        const MapBgfxHudRect rect = symbolRect(inputs.linkSymbolRect, kind, anchor.point.x, anchor.point.y);
        // As with nodes, the symbol blocks other labels even if this link gets no text.
        const qint64 obstacle = insertObstacle(rect);
        if (!shown.links)
            continue;
        QString text = labelText(entityIds.value(key), inputs.settings.linkIds, shown.linkValues, inputs.linkValues,
                                 inputs.linkValueFormat, polyline.index);
        if (text.isEmpty())
            continue;
        served->append({{priority(kind, true), polyline.index, key, true, rect, anchor.vertical, std::move(text)},
                        obstacle});
        // The key is recorded only now, so a polyline that was off screen or too short leaves the
        // chance to a later one.
        labelled.insert(key);
    }
}
