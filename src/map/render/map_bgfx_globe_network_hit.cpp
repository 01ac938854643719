/*
 * Finds the network entity under a screen point. hitTest runs a ray through the tank and reservoir
 * model triangles on each call, then asks the flat layers in hitLayers, in order, for their
 * nearest shape. Those layers are filled by the four measure passes, which project junctions,
 * icons, nodes and links to pixels, and they are rebuilt only when HitKey changes. A measure pass
 * that starts to depend on some new input therefore needs that input in the key, or it will answer
 * from stale shapes.
 */
#include "map/render/map_bgfx_globe_network.h"

#include "map/map_globe_screen_ray.h"
#include "map/map_view_limits.h"

#include <QMatrix4x4>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One clip-space component of the point (p, 1): rows 0 to 3 give x, y, z and w. The products are
// summed in double although the matrix and point hold floats.
double rowDot(const QMatrix4x4& m, int row, const QVector3D& p)
{
    return double(m(row, 0)) * p.x() + double(m(row, 1)) * p.y() + double(m(row, 2)) * p.z()
        + double(m(row, 3));
}

double clipW(const QMatrix4x4& m, const QVector3D& p)
{
    return rowDot(m, 3, p);
}

// Logical pixels, y down; NaN for points at or behind the eye.
QPointF projectToScreen(const QMatrix4x4& m, const QVector3D& p, const QSize& size)
{
    const double w = clipW(m, p);
    // Written as a negated comparison so that a NaN w also takes this branch; w <= 1e-6 would let
    // it through.
    if (!(w > 1e-6))
        return QPointF(kNaN, kNaN);
    // Maps -1..1 to the viewport: in an 800 by 600 view, x/w of 0 gives 400, and y/w of 1 gives 0,
    // the top edge.
    return QPointF((rowDot(m, 0, p) / w + 1.0) * 0.5 * size.width(),
                   (1.0 - rowDot(m, 1, p) / w) * 0.5 * size.height());
}

// The part of segment ab in front of the near plane (clip z of -w and
// more), as the link shader lays it out; false when none is.
bool clipToNearPlane(const QMatrix4x4& m, QVector3D* a, QVector3D* b)
{
    // Signed measure of each end against the near plane: z + w is negative behind it and zero on
    // it.
    const double na = rowDot(m, 2, *a) + clipW(m, *a);
    const double nb = rowDot(m, 2, *b) + clipW(m, *b);
    if (na < 0.0 && nb < 0.0)
        return false;
    // At most one end is behind here, so the divisor cannot be zero. With na = -1 and nb = 3 the
    // fraction is 0.25, and a moves a quarter of the way to b.
    if (na < 0.0)
        *a += (*b - *a) * float(na / (na - nb));
    else if (nb < 0.0)
        *b += (*a - *b) * float(nb / (nb - na));
    return true;
}

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double distance(const QPointF& a, const QPointF& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Hit within the tolerance around a point, with no box around it.
MapBgfxScreenHitLayer::Shape pointShape(const QPointF& at, double tolerance, quint32 index,
                                        InfrastructureEntity kind)
{
    // Both ends are the same point, so the segment has no length until a caller sets b. The
    // infinite half width and half height leave the tolerance as the only limit.
    return {at, at, tolerance, kInfinity, kInfinity, index, kind};
}

// Pixel length of a world vector of that length from `from` along `axis`;
// NaN when either end does not project.
double projectedLength(const QMatrix4x4& m, const QSize& size, const QVector3D& from,
                       const QVector3D& axis, double length)
{
    const QPointF a = projectToScreen(m, from, size);
    const QPointF b = projectToScreen(m, from + axis * float(length), size);
    return finite(a) && finite(b) ? distance(a, b) : kNaN;
}

// The render index of the nearest model triangle the ray meets, 0 for none.
template <typename Vertex>
quint32 nearestModelTriangle(const QList<Vertex>& vertices, const QVector3D& origin,
                             const QVector3D& direction)
{
    double nearest = std::numeric_limits<double>::infinity();
    quint32 found = 0;
    // Takes three vertices per triangle; an incomplete group at the end is ignored, and an empty
    // list returns 0.
    for (qsizetype i = 0; i + 2 < vertices.size(); i += 3) {
        const Vertex& a = vertices.at(i);
        const quint32 index = a.renderIndex;
        // Index 0 is kept for "no entity", and a triangle whose corners disagree on the index
        // belongs to no single one.
        if (index == 0 || vertices.at(i + 1).renderIndex != index
            || vertices.at(i + 2).renderIndex != index)
            continue;
        double d = 0.0;
        if (mapGlobeRayTriangleIntersectionDistance(origin, direction, a.position,
                                                    vertices.at(i + 1).position,
                                                    vertices.at(i + 2).position, &d)
            && mapGlobeUpdateNearestHitDistance(d, &nearest))
            found = index;
    }
    return found;
}

// Gathers the indices once, so the node pass can look each node up in a set instead of scanning
// the instances for it.
template <typename Instance>
QSet<quint32> instanceIndices(const QList<Instance>& instances)
{
    QSet<quint32> indices;
    for (const Instance& instance : instances)
        indices.insert(instance.entityIndex);
    return indices;
}

} // namespace

MapBgfxEntityHit MapBgfxGlobeNetwork::hitTest(const QPointF& point, const MapGlobeCamera& camera,
                                              const QSize& size)
{
    // Comes first because the geometry check and the key below read state that this call may
    // change.
    synchronize();
    if (!scene.hasGeometry() || size.width() < 0 || size.height() < 0 || !finite(point))
        return {};
    ensureModelVertices();
    // Negative sizes were turned away above, but zero is raised to 1; otherwise every projected
    // point would collapse onto one edge.
    const QSize viewport(std::max(size.width(), 1), std::max(size.height(), 1));
    MapGlobeCameraBasis basis;
    const QMatrix4x4 matrix = camera.viewProjectionMatrixForOrigin(scene.renderOriginEcef(), &basis);
    // The hit areas hold while neither the camera nor the network changes,
    // as between the moves of a hovering pointer.
    const HitKey key{matrix, viewport, basis.right, camera.orbitDistanceM(), hitGeneration};
    // All four layers are rebuilt together, so no layer can hold shapes from a different camera
    // than its neighbours.
    if (!(key == hitKey)) {
        hitKey = key;
        measureJunctions(matrix, viewport, basis.right);
        measureIcons(matrix, viewport, camera.orbitDistanceM());
        measureNodes(matrix, viewport, basis.right);
        measureLinks(matrix, viewport, basis.right);
    }
    // Kinds in a fixed priority: an accepted entity of an earlier kind wins
    // over a nearer one of a later kind.
    MapBgfxEntityHit hit = hitModels(point, camera);
    for (const MapBgfxScreenHitLayer& layer : hitLayers) {
        // Tested before each layer, so an accepted hit ends the search. If entityHit rejects the
        // nearest shape of a layer, the next layer is asked, not the second nearest shape of the
        // same one.
        if (hit.isHit())
            return hit;
        if (const MapBgfxScreenHitLayer::Shape* shape = layer.nearest(point))
            hit = entityHit(shape->kind, shape->index);
    }
    return hit;
}

bool MapBgfxGlobeNetwork::HitKey::operator==(const HitKey& other) const
{
    // The matrix elements are compared exactly, so the slightest camera move rebuilds the layers.
    // A NaN element never equals itself and would rebuild them on every call.
    return std::equal(matrix.constData(), matrix.constData() + 16, other.matrix.constData())
        && viewport == other.viewport && right == other.right && orbitDistanceM == other.orbitDistanceM
        && generation == other.generation;
}

MapBgfxEntityHit MapBgfxGlobeNetwork::hitModels(const QPointF& point,
                                                const MapGlobeCamera& camera) const
{
    MapGlobeScreenRay ray;
    if (!camera.screenRay(point, &ray))
        return {};
    const GeoWgs84Ellipsoid::EcefPositionD origin = scene.renderOriginEcef();
    // Subtracts in double before narrowing. Earth-centred coordinates run to about 6.4 million
    // metres, where neighbouring floats are 0.5 m apart; relative to the render origin the values
    // are small enough to keep detail.
    const QVector3D from(float(ray.origin.x - origin.x), float(ray.origin.y - origin.y),
                         float(ray.origin.z - origin.z));
    // Tanks go before reservoirs whatever their distance: a tank hit wins even when a reservoir is
    // nearer along the ray. Only a tank that entityHit rejects lets the reservoirs be tried.
    if (const quint32 tank = nearestModelTriangle(tankModelVertices, from, ray.direction)) {
        const MapBgfxEntityHit hit = entityHit(InfrastructureEntity::Tank, tank);
        if (hit.isHit())
            return hit;
    }
    if (const quint32 reservoir = nearestModelTriangle(reservoirModelVertices, from, ray.direction))
        return entityHit(InfrastructureEntity::Reservoir, reservoir);
    return {};
}

void MapBgfxGlobeNetwork::measureJunctions(const QMatrix4x4& matrix, const QSize& viewport,
                                           const QVector3D& right)
{
    MapBgfxScreenHitLayer& layer = hitLayers[JunctionHits];
    layer.reset(viewport);
    for (const MapGlobeJunctionInstance& junction : scene.junctionInstances()) {
        float colour[4];
        // Only the return value matters here: a junction that gets no colour cannot be picked
        // either.
        if (!junctionColor(junction.entityIndex, colour))
            continue;
        const QPointF centre = projectToScreen(matrix, junction.position, viewport);
        if (!finite(centre))
            continue;
        // Stays in force when the junction has no positive size or its radius cannot be measured.
        double tolerance = 25.0;
        if (junction.size > 0.0f) {
            const double radius =
                projectedLength(matrix, viewport, junction.position, right, junction.size);
            if (std::isfinite(radius))
                tolerance = std::max(radius + 9.0, 16.0);
        }
        layer.append(pointShape(centre, tolerance, junction.entityIndex, InfrastructureEntity::Junction));
    }
}

void MapBgfxGlobeNetwork::measureIcons(const QMatrix4x4& matrix, const QSize& viewport, double orbitDistanceM)
{
    MapBgfxScreenHitLayer& layer = hitLayers[IconHits];
    layer.reset(viewport);
    const QList<MapNetworkIconVertex>& icons = scene.iconVertices();
    const bool pixels = scene.iconSizeUnit() == NetworkSymbologySizeUnit::Pixels;
    // Six vertices make one icon, and the first one stands for it.
    for (qsizetype i = 0; i + 5 < icons.size(); i += 6) {
        const MapNetworkIconVertex& icon = icons.at(i);
        const QPointF anchor = projectToScreen(matrix, icon.position, viewport);
        const double w = std::abs(clipW(matrix, icon.position));
        if (!finite(anchor) || !std::isfinite(w) || w <= 1e-6)
            continue;
        // Pixels per unit of corner offset. In pixel mode the size holds at the orbit distance and
        // shrinks with depth: a 32 pixel icon at twice that distance scales to 16. In metre mode
        // it is the viewport height divided by the world height visible at depth w.
        const double scale = pixels
            ? std::max(orbitDistanceM, 1.0) / w * scene.iconSizePx()
            : viewport.height() * scene.iconSizeM() / (w * 2.0 * MapViewLimits::kTanHalfFieldOfView);
        MapBgfxScreenHitLayer::Shape shape =
            pointShape(anchor, kInfinity, icon.renderIndex, InfrastructureEntity(icon.entityKind));
        // The box replaces the infinite tolerance as the limit. An offset of 0.5 at scale 32 gives
        // 26 pixels; at scale 8 it would be 14 and is raised to 18.
        shape.halfWidth = std::max(std::abs(icon.cornerOffset.x()) * scale + 10.0, 18.0);
        shape.halfHeight = std::max(std::abs(icon.cornerOffset.y()) * scale + 10.0, 18.0);
        layer.append(shape);
    }
}

void MapBgfxGlobeNetwork::measureNodes(const QMatrix4x4& matrix, const QSize& viewport, const QVector3D& right)
{
    MapBgfxScreenHitLayer& layer = hitLayers[NodeHits];
    layer.reset(viewport);
    const QList<MapNetworkNodeVertex>& nodes = scene.nodeVertices();
    // Tanks and reservoirs shown as models were tested by their triangles.
    const QSet<quint32> tanks = instanceIndices(scene.tankInstances());
    const QSet<quint32> reservoirs = instanceIndices(scene.reservoirInstances());
    const bool pixels = scene.nodeSizeUnit() == NetworkSymbologySizeUnit::Pixels;
    const double pixelRadius = scene.nodeSizePx() * 0.5;
    for (qsizetype i = 0; i + 5 < nodes.size(); i += 6) {
        const MapNetworkNodeVertex& node = nodes.at(i);
        const InfrastructureEntity kind = InfrastructureEntity(node.entityKind);
        // Junctions have a layer of their own, so they are left out here.
        if (kind == InfrastructureEntity::Junction
            || (kind == InfrastructureEntity::Tank && tanks.contains(node.renderIndex))
            || (kind == InfrastructureEntity::Reservoir && reservoirs.contains(node.renderIndex)))
            continue;
        const QPointF centre = projectToScreen(matrix, node.position, viewport);
        if (!finite(centre))
            continue;
        double radius = pixelRadius;
        if (!pixels) {
            const double measured =
                projectedLength(matrix, viewport, node.position, right, scene.nodeSizeM() * 0.5);
            if (std::isfinite(measured))
                radius = measured;
        }
        // The adjusted radius is held at zero or more before the margin: radius 10 with adjustment
        // 2 gives 21, while radius 6 with adjustment -10 gives 0, then 9, then the floor of 16.
        const double tolerance = std::max(std::max(radius + node.radiusAdjustmentPx, 0.0) + 9.0, 16.0);
        layer.append(pointShape(centre, tolerance, node.renderIndex, kind));
    }
}

void MapBgfxGlobeNetwork::measureLinks(const QMatrix4x4& matrix, const QSize& viewport, const QVector3D& right)
{
    MapBgfxScreenHitLayer& layer = hitLayers[LinkHits];
    layer.reset(viewport);
    const QList<MapNetworkLinkVertex>& links = scene.linkVertices();
    const bool pixels = scene.linkThicknessUnit() == NetworkSymbologySizeUnit::Pixels;
    const double pixelHalf = scene.linkThicknessPx() * 0.5;
    for (qsizetype i = 0; i + 5 < links.size(); i += 6) {
        const MapNetworkLinkVertex& link = links.at(i);
        QVector3D start = link.position;
        QVector3D end = link.segmentEnd;
        // Clipping has to precede projection: an end behind the eye projects to NaN, and the check
        // below would then drop a link whose other end is in view.
        if (!clipToNearPlane(matrix, &start, &end))
            continue;
        const QPointF a = projectToScreen(matrix, start, viewport);
        const QPointF b = projectToScreen(matrix, end, viewport);
        if (!finite(a) || !finite(b))
            continue;
        double half = pixelHalf;
        if (!pixels) {
            // Thickness is measured along the link's own width direction when it has one,
            // normalised so the length stays in metres. A near-zero direction cannot be normalised
            // usefully, so the camera's right is used.
            const QVector3D across = link.widthDirection.lengthSquared() > 1e-6f
                ? link.widthDirection.normalized()
                : right;
            // Measured at the middle of the clipped part, so one half width serves the whole
            // segment despite perspective.
            const double measured =
                projectedLength(matrix, viewport, (start + end) * 0.5f, across,
                                scene.linkThicknessM() * 0.5);
            if (std::isfinite(measured))
                half = measured;
        }
        // The tolerance is the half width plus 8, at least 12: a half width of 2 gives 12, one of
        // 10 gives 18.
        MapBgfxScreenHitLayer::Shape shape = pointShape(
            a, std::max(std::max(half + link.halfWidthAdjustmentPx, 0.0) + 8.0, 12.0), link.renderIndex,
            InfrastructureEntity(link.entityKind));
        // Turns the point at a into the segment from a to b.
        shape.b = b;
        layer.append(shape);
    }
}
