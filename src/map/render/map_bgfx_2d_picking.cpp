/*
 * Finds the entity under a screen point by trying icons, then nodes, then links, and returns its
 * key, or 0 for none. The index only narrows down which primitives are looked at; the choice rests
 * on distances measured on screen against a tolerance per layer. When the index gives no answer,
 * the same layers run over the whole scene in the same order. A hit in an earlier layer wins even
 * if something in a later one is nearer.
 */
#include "map/render/map_bgfx_2d_picking.h"

#include "map/render/map_bgfx_2d_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MapBgfx2dPicking {
namespace {

using MapBgfx2d::ScreenPoint;
using MapBgfx2d::WorldPoint;

// The best hit of a layer so far; as default constructed it stands for no hit.
struct Candidate {
    quint32 index = 0;
    InfrastructureEntity kind = InfrastructureEntity::None;

    // 0 also for a hit whose index is 0 or whose kind is None, so pick() goes on to the next layer
    // after one.
    quint64 key() const
    {
        return index != 0 && kind != InfrastructureEntity::None ? mapBgfx2dEntityKey(kind, index) : 0;
    }
};

double distance(const ScreenPoint& a, const ScreenPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// In screen units from the icon's anchor: a size of 32 gives 22, while a size of 8 would give 10
// and is raised to 12.
double iconTolerance(const Options& options)
{
    return std::max(0.5 * options.iconSize + 6.0, 12.0);
}

// A radius of 7 gives 12; one of 3 would give 8 and is raised to 10.
double nodeTolerance(const Options& options)
{
    return std::max(options.nodeRadius + 5.0, 10.0);
}

// Measured from the line's middle, hence half the width: a width of 10 gives 10, one of 2 is
// raised to 8.
double linkTolerance(const Options& options)
{
    return std::max(0.5 * options.linkWidth + 5.0, 8.0);
}

// The test for an empty set comes first so that the usual loop over many primitives need not build
// a key for each.
bool hidden(const Options& options, InfrastructureEntity kind, quint32 index)
{
    return !options.hiddenKeys.isEmpty() && options.hiddenKeys.contains(mapBgfx2dEntityKey(kind, index));
}

// The candidates of one layer: those the index found near the pointer, in
// scene order, or every one when the index could not narrow them down.
template <typename Value, typename Visit>
void forEach(const QList<Value>* nearby, qsizetype count, const Visit& visit)
{
    // A null list means no narrowing took place; an empty one means nothing is near, and then
    // nothing is visited.
    if (nearby) {
        for (const Value value : *nearby)
            visit(value);
        return;
    }
    for (qsizetype i = 0; i < count; ++i)
        visit(Value(i));
}

// Nearest within the tolerance; the first one stays among equals.
Candidate pickIcon(const MapBgfx2dScene& scene, const MapBgfx2dPickIndex::Nearby* nearby,
                   const MapBgfx2d::Camera& camera, const ScreenPoint& point, const Options& options)
{
    const double tolerance = iconTolerance(options);
    double best = std::numeric_limits<double>::infinity();
    Candidate found;
    const auto consider = [&](const WorldPoint& at, quint32 index, InfrastructureEntity kind) {
        const double d = distance(MapBgfx2d::screenFromWorld(at, camera), point);
        if (d <= tolerance && d < best) {
            best = d;
            found = {index, kind};
        }
    };
    // Node icons go before link icons, so a node keeps the hit when a link's icon is exactly as
    // far away.
    forEach(nearby ? &nearby->points : nullptr, scene.points.size(), [&](quint32 i) {
        const MapBgfx2dPoint& node = scene.points[i];
        if (node.kind != InfrastructureEntity::Junction && options.hasIcon(node.kind)
            && !hidden(options, node.kind, node.index))
            consider({node.x, node.y}, node.index, node.kind);
    });
    forEach(nearby ? &nearby->linkMiddles : nullptr, scene.polylines.size(), [&](quint32 i) {
        const MapBgfx2dPolyline& link = scene.polylines[i];
        // The pipe test matters for the full scan, which visits every polyline; the index holds no
        // middles for pipes.
        if (link.kind == InfrastructureEntity::Pipe || !options.hasIcon(link.kind) || link.points.size() < 2
            || hidden(options, link.kind, link.index))
            return;
        if (const auto middle = mapBgfx2dPolylineMiddle(link.points))
            consider(*middle, link.index, link.kind);
    });
    return found;
}

// Nearest within the tolerance; the last one wins among equals.
Candidate pickNode(const MapBgfx2dScene& scene, const MapBgfx2dPickIndex::Nearby* nearby,
                   const MapBgfx2d::Camera& camera, const ScreenPoint& point, const Options& options)
{
    // Doubles as the best distance so far: each hit shrinks it, and a later node has to be at
    // least as near.
    double tolerance = nodeTolerance(options);
    Candidate found;
    forEach(nearby ? &nearby->points : nullptr, scene.points.size(), [&](quint32 i) {
        const MapBgfx2dPoint& node = scene.points[i];
        // Only junctions depend on junctionsShown. Other kinds can be hit here even while icons
        // are off or their kind has none.
        if ((node.kind == InfrastructureEntity::Junction && !options.junctionsShown)
            || hidden(options, node.kind, node.index))
            return;
        const double d = distance(MapBgfx2d::screenFromWorld({node.x, node.y}, camera), point);
        if (d <= tolerance) {
            tolerance = d;
            found = {node.index, node.kind};
        }
    });
    return found;
}

// Screen distance to the segment's whole-world copy nearest the camera.
double segmentDistance(WorldPoint a, WorldPoint b, const MapBgfx2d::Camera& camera, const ScreenPoint& point)
{
    // First b goes to the copy nearest a, so the segment takes the short way round; then both ends
    // move by whole worlds. With the camera at x 0.05, a segment from 0.90 to 0.96 has its middle
    // at 0.93, the shift is round(-0.88) = -1, and it is measured at -0.10 to -0.04.
    b.x += std::round(a.x - b.x);
    const double shift = std::round(camera.centerX - (a.x + b.x) / 2.0);
    const auto screen = [&](const WorldPoint& p) {
        return ScreenPoint{(p.x + shift - camera.centerX) * camera.scale + camera.viewportWidth / 2.0,
                           (p.y - camera.centerY) * camera.scale + camera.viewportHeight / 2.0};
    };
    const ScreenPoint sa = screen(a);
    const ScreenPoint sb = screen(b);
    const double dx = sb.x - sa.x;
    const double dy = sb.y - sa.y;
    const double lengthSquared = dx * dx + dy * dy;
    // The nearest spot along the segment, 0 at a and 1 at b, clamped so that the line does not
    // reach past its ends. A segment with no length counts as the point a.
    const double u = lengthSquared > 0.0
        ? std::clamp(((point.x - sa.x) * dx + (point.y - sa.y) * dy) / lengthSquared, 0.0, 1.0)
        : 0.0;
    return distance(point, {sa.x + u * dx, sa.y + u * dy});
}

Candidate pickLink(const MapBgfx2dScene& scene, const MapBgfx2dPickIndex::Nearby* nearby,
                   const MapBgfx2d::Camera& camera, const ScreenPoint& point, const Options& options)
{
    // Shrinks with each hit across all links, so among equally near segments the last in scene
    // order wins.
    double tolerance = linkTolerance(options);
    Candidate found;
    const auto consider = [&](const MapBgfx2dPolyline& link, qsizetype i) {
        const double d = segmentDistance(link.points[i - 1], link.points[i], camera, point);
        if (d <= tolerance) {
            tolerance = d;
            found = {link.index, link.kind};
        }
    };
    if (nearby) {
        for (const quint64 segment : nearby->segments) {
            // Undoes the index's packing: the upper half is the polyline, the lower half the
            // segment's end vertex, at least 1, so i - 1 in consider is a valid vertex. The
            // positions hold only for the scene the index was built from.
            const MapBgfx2dPolyline& link = scene.polylines[qsizetype(segment >> 32)];
            if (!hidden(options, link.kind, link.index))
                consider(link, qsizetype(segment & 0xFFFFFFFFu));
        }
        return found;
    }
    for (const MapBgfx2dPolyline& link : scene.polylines) {
        if (hidden(options, link.kind, link.index))
            continue;
        for (qsizetype i = 1; i < link.points.size(); ++i)
            consider(link, i);
    }
    return found;
}

} // namespace

quint64 pick(const MapBgfx2dPickIndex& index, const MapBgfx2d::Camera& camera, const MapBgfx2d::ScreenPoint& point,
             const Options& options)
{
    // The negated test turns away a NaN scale as well as zero and negative ones, before the
    // divisions by it below.
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(camera.scale > 0.0))
        return 0;
    // Taken from the index, so that candidate numbers and lists belong together.
    const MapBgfx2dScene& scene = index.scene();
    // hasIcon may be unset; pickIcon calls it without checking, so it must run only when this
    // holds.
    const bool icons = options.iconsShown && bool(options.hasIcon);
    // A little more than the widest tolerance, so rounding loses nothing.
    const double reach = std::max({icons ? iconTolerance(options) : 0.0, nodeTolerance(options),
                                   linkTolerance(options)}) * (1.0 + 1e-6) + 1e-6;
    // The inverse of the projection in segmentDistance, without its world shift; x may fall
    // outside [0, 1), which the index wraps.
    const MapBgfx2d::WorldPoint world{camera.centerX + (point.x - camera.viewportWidth / 2.0) / camera.scale,
                                      camera.centerY + (point.y - camera.viewportHeight / 2.0) / camera.scale};
    // One query serves all three layers, hence the widest tolerance. Tolerances are on screen and
    // the index works in world units: a reach of 12 at scale 1024 is a radius of about 0.0117.
    const std::optional<MapBgfx2dPickIndex::Nearby> nearby = index.near(world, reach / camera.scale);
    const MapBgfx2dPickIndex::Nearby* candidates = nearby ? &*nearby : nullptr;
    if (icons) {
        if (const quint64 key = pickIcon(scene, candidates, camera, point, options).key())
            return key;
    }
    // Reached too when an icon hit yields key 0.
    if (const quint64 key = pickNode(scene, candidates, camera, point, options).key())
        return key;
    return pickLink(scene, candidates, camera, point, options).key();
}

} // namespace MapBgfx2dPicking
