#include "map/render/map_bgfx_2d_picking.h"

#include "map/render/map_bgfx_2d_mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MapBgfx2dPicking {
namespace {

using MapBgfx2d::ScreenPoint;
using MapBgfx2d::WorldPoint;

struct Candidate {
    quint32 index = 0;
    InfrastructureEntity kind = InfrastructureEntity::None;

    quint64 key() const
    {
        return index != 0 && kind != InfrastructureEntity::None ? mapBgfx2dEntityKey(kind, index) : 0;
    }
};

double distance(const ScreenPoint& a, const ScreenPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool hidden(const Options& options, InfrastructureEntity kind, quint32 index)
{
    return !options.hiddenKeys.isEmpty() && options.hiddenKeys.contains(mapBgfx2dEntityKey(kind, index));
}

// Nearest within the tolerance; the first one stays among equals.
Candidate pickIcon(const MapBgfx2dScene& scene, const MapBgfx2d::Camera& camera, const ScreenPoint& point,
                   const Options& options)
{
    const double tolerance = std::max(0.5 * options.iconSize + 6.0, 12.0);
    double best = std::numeric_limits<double>::infinity();
    Candidate found;
    const auto consider = [&](const WorldPoint& at, quint32 index, InfrastructureEntity kind) {
        const double d = distance(MapBgfx2d::screenFromWorld(at, camera), point);
        if (d <= tolerance && d < best) {
            best = d;
            found = {index, kind};
        }
    };
    for (const MapBgfx2dPoint& node : scene.points) {
        if (node.kind != InfrastructureEntity::Junction && options.hasIcon(node.kind)
            && !hidden(options, node.kind, node.index))
            consider({node.x, node.y}, node.index, node.kind);
    }
    for (const MapBgfx2dPolyline& link : scene.polylines) {
        if (link.kind == InfrastructureEntity::Pipe || !options.hasIcon(link.kind) || link.points.size() < 2
            || hidden(options, link.kind, link.index))
            continue;
        if (const auto middle = mapBgfx2dPolylineMiddle(link.points))
            consider(*middle, link.index, link.kind);
    }
    return found;
}

// Nearest within the tolerance; the last one wins among equals.
Candidate pickNode(const MapBgfx2dScene& scene, const MapBgfx2d::Camera& camera, const ScreenPoint& point,
                   const Options& options)
{
    double tolerance = std::max(options.nodeRadius + 5.0, 10.0);
    Candidate found;
    for (const MapBgfx2dPoint& node : scene.points) {
        if ((node.kind == InfrastructureEntity::Junction && !options.junctionsShown)
            || hidden(options, node.kind, node.index))
            continue;
        const double d = distance(MapBgfx2d::screenFromWorld({node.x, node.y}, camera), point);
        if (d <= tolerance) {
            tolerance = d;
            found = {node.index, node.kind};
        }
    }
    return found;
}

// Screen distance to the segment's whole-world copy nearest the camera.
double segmentDistance(WorldPoint a, WorldPoint b, const MapBgfx2d::Camera& camera, const ScreenPoint& point)
{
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
    const double u = lengthSquared > 0.0
        ? std::clamp(((point.x - sa.x) * dx + (point.y - sa.y) * dy) / lengthSquared, 0.0, 1.0)
        : 0.0;
    return distance(point, {sa.x + u * dx, sa.y + u * dy});
}

Candidate pickLink(const MapBgfx2dScene& scene, const MapBgfx2d::Camera& camera, const ScreenPoint& point,
                   const Options& options)
{
    double tolerance = std::max(0.5 * options.linkWidth + 5.0, 8.0);
    Candidate found;
    for (const MapBgfx2dPolyline& link : scene.polylines) {
        if (hidden(options, link.kind, link.index))
            continue;
        for (qsizetype i = 1; i < link.points.size(); ++i) {
            const double d = segmentDistance(link.points[i - 1], link.points[i], camera, point);
            if (d <= tolerance) {
                tolerance = d;
                found = {link.index, link.kind};
            }
        }
    }
    return found;
}

} // namespace

quint64 pick(const MapBgfx2dScene& scene, const MapBgfx2d::Camera& camera, const MapBgfx2d::ScreenPoint& point,
             const Options& options)
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(camera.scale > 0.0))
        return 0;
    if (options.iconsShown && options.hasIcon) {
        if (const quint64 key = pickIcon(scene, camera, point, options).key())
            return key;
    }
    if (const quint64 key = pickNode(scene, camera, point, options).key())
        return key;
    return pickLink(scene, camera, point, options).key();
}

} // namespace MapBgfx2dPicking
