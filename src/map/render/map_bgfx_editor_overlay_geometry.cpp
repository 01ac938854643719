/*
 * Converts the network snapshot to world coordinates once per geometry revision and maps those to
 * screen positions for the drawing layers. synchronizeGeometry fills lists that run parallel to
 * the snapshot's nodes and links, and the lookups and projections read them, so it must run before
 * them. World x has period 1: lines are first unwrapped point by point, then moved as a whole to
 * the copy nearest the camera. The current translation is added in worldToScreenUnwrapped, through
 * which all projections here pass.
 */
#include "map/render/map_bgfx_editor_overlay.h"

#include "model/network_render_snapshot.h"

#include <cmath>

namespace {

MapBgfx2d::WorldPoint world(const CoordinateWGS84& c)
{
    return MapBgfx2d::worldFromWgs84(c.longitude, c.latitude);
}

// Brings a longitude difference or a longitude into -180..180.
double wrapDegrees(double value)
{
    // fmod keeps the sign of its first operand, so negative results need one more turn: -190 gives
    // -10, then 350, then 170. An input of 180 comes out as -180.
    double wrapped = std::fmod(value + 180.0, 360.0);
    if (wrapped < 0.0)
        wrapped += 360.0;
    return wrapped - 180.0;
}

MapBgfxEditorOverlay::Geometry::Bounds unwrappedBounds(const QList<MapBgfx2d::WorldPoint>& points)
{
    MapBgfxEditorOverlay::Geometry::Bounds bounds;
    if (points.isEmpty())
        return bounds;
    double previous = points.first().x;
    bounds = {previous, previous, points.first().y, points.first().y};
    for (const MapBgfx2d::WorldPoint& point : points) {
        // Each point is placed within half a world of the one before it, so x may leave 0..1.
        // Points at 0.99 and 0.02 give bounds 0.99 to 1.02, not a box across almost the whole
        // world.
        const double x = point.x + std::round(previous - point.x);
        bounds.minX = std::min(bounds.minX, x);
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.minY = std::min(bounds.minY, point.y);
        bounds.maxY = std::max(bounds.maxY, point.y);
        previous = x;
    }
    return bounds;
}

// The pump or valve centre, else the geographic midpoint of a straight link.
MapBgfx2d::WorldPoint anchorOf(const QList<CoordinateWGS84>& vertices)
{
    // With three or more vertices the second one is the anchor, whatever follows it.
    if (vertices.size() >= 3)
        return world(vertices[1]);
    // The fallback point keeps the anchor list the same length as the link list; deviceLinkScreen
    // refuses such links before reading it.
    if (vertices.size() < 2)
        return MapBgfx2d::worldFromWgs84(0.0, 0.0);
    const CoordinateWGS84& a = vertices[0];
    const CoordinateWGS84& b = vertices[1];
    // Halving the wrapped difference stays on the short side: 170 and -170 differ by 20, so the
    // midpoint is 180, stored as -180, and not 0.
    const double d = wrapDegrees(b.longitude - a.longitude);
    return MapBgfx2d::worldFromWgs84(wrapDegrees(a.longitude + d / 2.0), (a.latitude + b.latitude) / 2.0);
}

} // namespace

void MapBgfxEditorOverlay::synchronizeGeometry(const NetworkRenderSnapshot& snapshot)
{
    // The sizes are compared as well because cached positions are used as subscripts into the
    // snapshot's own lists.
    if (geometry.valid && geometry.geometryRevision == snapshot.geometryRevision
        && geometry.nodes.size() == snapshot.nodes.size() && geometry.links.size() == snapshot.links.size()) {
        // Entity types and coordinates are still read through this pointer, so it must follow the
        // newest snapshot even when the geometry is reused. Only the address is kept: the snapshot
        // has to outlive its use here.
        geometry.snapshot = &snapshot;
        return;
    }
    Geometry rebuilt;
    rebuilt.valid = true;
    rebuilt.geometryRevision = snapshot.geometryRevision;
    rebuilt.snapshot = &snapshot;
    rebuilt.nodes.reserve(snapshot.nodes.size());
    for (const NetworkRenderNode& node : snapshot.nodes) {
        // Taken before the append, the size is the position the node is about to get. If a uuid
        // occurs twice, the later entry wins.
        rebuilt.nodeIndex.insert(node.uuid, int(rebuilt.nodes.size()));
        rebuilt.nodes.append(world(node.coordinate));
    }
    rebuilt.links.reserve(snapshot.links.size());
    rebuilt.linkBounds.reserve(snapshot.links.size());
    rebuilt.linkAnchors.reserve(snapshot.links.size());
    for (const NetworkRenderLink& link : snapshot.links) {
        QList<MapBgfx2d::WorldPoint> points;
        points.reserve(link.vertices.size());
        for (const CoordinateWGS84& vertex : link.vertices)
            points.append(world(vertex));
        rebuilt.linkIndex.insert(link.uuid, int(rebuilt.links.size()));
        // Bounds and anchor are computed before the points are moved away below.
        rebuilt.linkBounds.append(unwrappedBounds(points));
        rebuilt.linkAnchors.append(anchorOf(link.vertices));
        rebuilt.links.append(std::move(points));
    }
    geometry = std::move(rebuilt);
}

// Takes x as it stands; the caller has already chosen the world copy.
MapBgfxHudPoint MapBgfxEditorOverlay::worldToScreenUnwrapped(double x, double y) const
{
    const MapBgfx2d::Camera& camera = inputs->camera;
    return {(x - camera.centerX) * camera.scale + camera.viewportWidth / 2.0 + translation.x(),
            (y - camera.centerY) * camera.scale + camera.viewportHeight / 2.0 + translation.y()};
}

MapBgfxHudPoint MapBgfxEditorOverlay::screen(const MapBgfx2d::WorldPoint& p) const
{
    // Suits single points only. Applied to each point of a line, it could send neighbours to
    // opposite sides of the screen, which is why screenPolyline uses one shift for all.
    return worldToScreenUnwrapped(p.x + std::round(inputs->camera.centerX - p.x), p.y);
}

MapBgfxHudPoint MapBgfxEditorOverlay::screen(const CoordinateWGS84& c) const
{
    return screen(world(c));
}

bool MapBgfxEditorOverlay::onScreen(double x, double y, double width, double height) const
{
    // Rectangles that merely touch the viewport's edge count as visible.
    return x + width >= 0.0 && y + height >= 0.0 && x <= inputs->viewport.width() && y <= inputs->viewport.height();
}

bool MapBgfxEditorOverlay::boundsOnScreen(const Geometry::Bounds& bounds, double margin) const
{
    // Both corners get the same shift, so the box keeps its width.
    const double k = std::round(inputs->camera.centerX - (bounds.minX + bounds.maxX) / 2.0);
    const MapBgfxHudPoint topLeft = worldToScreenUnwrapped(bounds.minX + k, bounds.minY);
    const MapBgfxHudPoint bottomRight = worldToScreenUnwrapped(bounds.maxX + k, bounds.maxY);
    return onScreen(topLeft.x - margin, topLeft.y - margin, bottomRight.x - topLeft.x + 2.0 * margin,
                    bottomRight.y - topLeft.y + 2.0 * margin);
}

const NetworkRenderNode* MapBgfxEditorOverlay::nodeByUuid(const QUuid& uuid) const
{
    if (uuid.isNull() || geometry.snapshot == nullptr)
        return nullptr;
    const auto found = geometry.nodeIndex.constFind(uuid);
    if (found == geometry.nodeIndex.constEnd())
        return nullptr;
    // Points into the snapshot, so the result must not be kept beyond it.
    return &geometry.snapshot->nodes[*found];
}

QList<MapBgfxHudPoint> MapBgfxEditorOverlay::screenPolyline(const QList<MapBgfx2d::WorldPoint>& points) const
{
    QList<MapBgfxHudPoint> result;
    if (points.isEmpty())
        return result;
    QList<double> unwrapped;
    unwrapped.reserve(points.size());
    double previous = points.first().x;
    for (const MapBgfx2d::WorldPoint& point : points) {
        // previous holds the unwrapped x, not the raw one, so shifts add up along a line that
        // crosses the antimeridian more than once.
        previous = point.x + std::round(previous - point.x);
        unwrapped.append(previous);
    }
    // The middle between the two ends decides which world copy the whole line is drawn in.
    const double k = std::round(inputs->camera.centerX - (unwrapped.first() + unwrapped.last()) / 2.0);
    result.reserve(points.size());
    for (qsizetype i = 0; i < points.size(); ++i)
        result.append(worldToScreenUnwrapped(unwrapped[i] + k, points[i].y));
    return result;
}

QList<MapBgfxHudPoint> MapBgfxEditorOverlay::screenPolyline(const QList<CoordinateWGS84>& points) const
{
    QList<MapBgfx2d::WorldPoint> worldPoints;
    worldPoints.reserve(points.size());
    for (const CoordinateWGS84& point : points)
        worldPoints.append(world(point));
    return screenPolyline(worldPoints);
}

bool MapBgfxEditorOverlay::deviceLinkScreen(int link, MapBgfxHudPoint* first, MapBgfxHudPoint* anchor,
                                            MapBgfxHudPoint* last) const
{
    // The index must be a valid position in the link list. On false the three outputs are left
    // untouched.
    const QList<MapBgfx2d::WorldPoint>& points = geometry.links[link];
    if (points.size() < 2)
        return false;
    // Bends other than the anchor are dropped. The result has one point for each given point, so
    // entries 0 to 2 exist.
    const QList<MapBgfxHudPoint> screenPoints =
        screenPolyline(QList<MapBgfx2d::WorldPoint>{points.first(), geometry.linkAnchors[link], points.last()});
    *first = screenPoints[0];
    *anchor = screenPoints[1];
    *last = screenPoints[2];
    return true;
}
