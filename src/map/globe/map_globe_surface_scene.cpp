/*
 * Picks the Web Mercator tiles that cover the visible globe by walking a quadtree down from the
 * single zoom 0 tile. Each selection runs one QuadtreeWalk, which culls nodes against the horizon
 * and view cone of one camera basis and measures their size on screen with another. Nodes too
 * large on screen are split and recorded, the others become leaves. The recorded set replaces
 * visibilityHistory afterwards, so a selection depends on the one before it until the history is
 * cleared.
 */
#include "map/globe/map_globe_surface_scene.h"

#include "config/geo_web_mercator.h"
#include "map/globe/map_globe_quadtree_spheres.h"
#include "map/globe/map_globe_surface_camera.h"
#include "map/map_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using GeoWgs84Ellipsoid::OrbitCameraBasis;

namespace {

constexpr int kVisitBudget = 20000;
constexpr qsizetype kMaxLeaves = 3000;
// The gap between the two limits stops tiles flickering between zooms: a 300 px node stays split
// if the last selection split it, but is not split anew.
constexpr double kSplitAbovePx = 512.0;
constexpr double kStaySplitAbovePx = 256.0;
// Both constants belong to a 45 degree vertical field of view: tan(22.5°) is 0.4142, and twice
// that is the height seen at distance 1.
constexpr double kTwoTanHalfFieldOfView = 0.8284271247461901;
constexpr double kTanHalfFieldOfView = 0.41421356237309503;
constexpr double kViewConeMarginRad = 0.1;

struct QuadtreeChild {
    int x = 0;
    int y = 0;
    double distanceSquared = 0.0;
    QVector3D centre;
    double radius = 0.0;
};

// One selection: the depth-first walk with its budget, its cameras and the
// split set it builds.
class QuadtreeWalk {
public:
    QuadtreeWalk(const MapModel& model, QSize viewport, const MapTerrainRepository* terrain,
                 const QSet<std::uint64_t>& history)
        : visibility(mapGlobeSurfaceVisibilityBasis(model)), lod(mapGlobeSurfaceLodBasis(model)),
          viewportHeight(std::max(viewport.height(), 1)),
          coneHalfAngle(std::atan(kTanHalfFieldOfView
                                  * std::hypot(1.0, std::max(viewport.width(), 1)
                                                        / viewportHeight))),
          exaggeration(model.view3dVerticalExaggeration()), history(history)
    {
        if (terrain)
            lookup.emplace(terrain);
    }

    void collectQuadtreeLeaves(int zoom, int x, int y, QVector3D centre, double radius);
    int visits() const { return kVisitBudget - visitsLeft; }

    QList<MapGlobeQuadtreeLeaf> leaves;
    QSet<std::uint64_t> split;

private:
    bool hiddenByHorizon(QVector3D centre, double radius) const;
    bool outsideViewCone(int zoom, QVector3D centre, double radius) const;
    double projectedSizePx(int zoom, int x, int y) const;
    void visitChildren(int zoom, int x, int y);

    const OrbitCameraBasis visibility;
    const OrbitCameraBasis lod;
    // Must stay declared before coneHalfAngle, whose initialiser divides by it. The cone reaches
    // the viewport's corners: a square viewport gives atan(0.4142 * 1.4142), about 30.4 degrees.
    const double viewportHeight;
    const double coneHalfAngle;
    const double exaggeration;
    // Refers to the scene's own set, so that set may be replaced only after the walk has ended.
    const QSet<std::uint64_t>& history;
    std::optional<TerrainTileLookup> lookup;
    int visitsLeft = kVisitBudget;
};

// Casts a ray from the eye to the node's centre and calls the node hidden when the ellipsoid is
// hit well before it.
bool QuadtreeWalk::hiddenByHorizon(QVector3D centre, double radius) const
{
    const QVector3D toCentre = centre - visibility.eye;
    const double d = toCentre.length();
    // An eye inside the sphere can see the node; the floor of 1 also keeps the division by d below
    // away from zero.
    if (d <= std::max(radius, 1.0))
        return false;
    QVector3D hit;
    if (!GeoWgs84Ellipsoid::rayIntersection(visibility.eye, toCentre / float(d), &hit))
        return false;
    // The margin of three radii keeps nodes at the limb. With radius 100 and distance 10000, the
    // hit must lie nearer than 9700.
    return (hit - visibility.eye).length() < d - std::max(3.0 * radius, 1.0);
}

// Compares the angle from the view axis to the sphere's centre with the cone's half angle widened
// by the sphere's angular radius and a margin.
bool QuadtreeWalk::outsideViewCone(int zoom, QVector3D centre, double radius) const
{
    if (zoom < 2)
        return false;
    const QVector3D toCentre = centre - visibility.eye;
    const double d = toCentre.length();
    // Keeps the asin argument below 1, and keeps the node if the distance is not a number.
    if (!(radius < d))
        return false;
    // Dividing by d alone relies on forward having unit length; the clamp absorbs rounding that
    // would make acos undefined.
    const double cosine =
        std::clamp(double(QVector3D::dotProduct(toCentre, visibility.forward)) / d, -1.0, 1.0);
    return std::acos(cosine) > std::asin(radius / d) + coneHalfAngle + kViewConeMarginRad;
}

double QuadtreeWalk::projectedSizePx(int zoom, int x, int y) const
{
    const QuadtreeSphere sphere = quadtreeNodeBoundingSphere(zoom, x, y, 0.0);
    const double v = (sphere.centre - lod.eye).length();
    const double r = sphere.radius;
    // Infinity exceeds both split limits, so a node around the eye splits down to the deepest
    // zoom.
    if (v <= r + 1e-6)
        return std::numeric_limits<double>::infinity();
    // Uses the sphere's tangent length rather than its centre distance. For a 1000 px viewport, r
    // = 1 and v = 10 this gives 1207 * 2 / 9.95, about 243 px.
    return viewportHeight / kTwoTanHalfFieldOfView * 2.0 * r
           / std::sqrt(std::max(v * v - r * r, 1e-12));
}

void QuadtreeWalk::collectQuadtreeLeaves(int zoom, int x, int y, QVector3D centre, double radius)
{
    // Reaching either limit drops the remaining branches without a leaf. Children are visited
    // nearest first, so within each split the farther ones are lost first.
    if (visitsLeft <= 0 || leaves.size() >= kMaxLeaves)
        return;
    --visitsLeft;
    if (hiddenByHorizon(centre, radius) || outsideViewCone(zoom, centre, radius))
        return;
    const std::uint64_t key = MapGlobeSurfaceScene::positionKey(zoom, x, y);
    // Once split, a node stays split until it shrinks to half the split size.
    const double threshold = history.contains(key) ? kStaySplitAbovePx : kSplitAbovePx;
    if (zoom >= kMapGlobeDeepestZoom || projectedSizePx(zoom, x, y) <= threshold) {
        leaves.append({zoom, x, y});
        return;
    }
    split.insert(key);
    visitChildren(zoom, x, y);
}

void QuadtreeWalk::visitChildren(int zoom, int x, int y)
{
    const int childZoom = zoom + 1;
    const double rows = std::exp2(childZoom);
    QList<QuadtreeChild> children;
    for (const auto& [cx, cy] : {std::pair{2 * x, 2 * y}, std::pair{2 * x, 2 * y + 1},
                                 std::pair{2 * x + 1, 2 * y}, std::pair{2 * x + 1, 2 * y + 1}}) {
        if (cy >= rows)
            continue;
        const QuadtreeSphere sphere = quadtreeNodeVisibilityBoundingSphere(
            childZoom, cx, cy, lookup ? &*lookup : nullptr, exaggeration);
        const double distance = (sphere.centre - visibility.eye).length();
        children.append({cx, cy, distance * distance, sphere.centre, sphere.radius});
    }
    // Stable, so children at equal distance keep the order listed above and the same view gives
    // the same leaves.
    std::stable_sort(children.begin(), children.end(),
                     [](const QuadtreeChild& a, const QuadtreeChild& b) {
                         return a.distanceSquared < b.distanceSquared;
                     });
    for (const QuadtreeChild& child : children)
        collectQuadtreeLeaves(childZoom, child.x, child.y, child.centre, child.radius);
}

int clampedTileIndex(double fractional, int zoom)
{
    // Zoom 3 has indices 0 to 7, so a fractional 8.0 on the far edge becomes 7 and -0.2 becomes 0.
    const double last = std::exp2(zoom) - 1.0;
    return int(std::clamp(std::floor(fractional), 0.0, last));
}

// The tile under the view centre at the zoom that matches the orbit distance.
MapGlobeQuadtreeLeaf fallbackLeaf(const MapModel& model, double viewportHeight)
{
    const double zoomLevel = MapModel::viewGlobeZoomLevelForDistanceM(
        std::max(model.viewGlobeDistanceM(), 1.0), model.centerLat(), viewportHeight);
    const int zoom = int(std::clamp<long>(std::lround(zoomLevel), 0, kMapGlobeDeepestZoom));
    const double lon = GeoWebMercator::normalizeLongitude(model.centerLon());
    return {zoom, clampedTileIndex(GeoWebMercator::lonToTileX(lon, zoom), zoom),
            clampedTileIndex(GeoWebMercator::latToTileY(model.centerLat(), zoom), zoom)};
}

} // namespace

QList<MapGlobeQuadtreeLeaf> MapGlobeSurfaceScene::selectVisibleLeaves(
    const MapModel& model, QSize viewport, const MapTerrainRepository* terrain)
{
    // Leaves the history and the visit count as they were.
    if (viewport.width() < 0 || viewport.height() < 0)
        return {};
    QuadtreeWalk walk(model, viewport, terrain, visibilityHistory);
    const QuadtreeSphere root = quadtreeNodeBoundingSphere(0, 0, 0, 0.0);
    walk.collectQuadtreeLeaves(0, 0, 0, root.centre, root.radius);
    // Replaced even when everything was culled, so nodes not split this time fall back to the
    // higher limit.
    visibilityHistory = std::move(walk.split);
    lastSelectionVisits_ = walk.visits();
    // Guarantees at least one tile when the walk culls everything.
    if (walk.leaves.isEmpty())
        walk.leaves.append(fallbackLeaf(model, std::max(viewport.height(), 1)));
    return walk.leaves;
}

void MapGlobeSurfaceScene::clearVisibilityHistory()
{
    visibilityHistory.clear();
}

std::uint64_t MapGlobeSurfaceScene::positionKey(int zoom, int x, int y)
{
    // Fields stay apart only while x and y are non-negative and fit 24 bits; at zoom 19 the
    // largest index, 524287, takes 19.
    return (std::uint64_t(std::uint32_t(zoom)) << 48) | (std::uint64_t(std::uint32_t(x)) << 24)
           | std::uint64_t(std::uint32_t(y));
}
