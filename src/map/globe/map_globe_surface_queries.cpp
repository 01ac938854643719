/*
 * Answers questions about the terrain as it is drawn, mostly by testing rays against the window's
 * own triangles. Each terrain tile carries boxes around its grid and its cell rows, which let the
 * ray query skip triangles that cannot beat the nearest hit so far; they have to be refreshed
 * whenever the tile's vertices change. The height and sampling queries instead look up the finest
 * window tile under a coordinate. Ray tests run relative to the render origin, as the vertices do.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_web_mercator.h"
#include "map/globe/map_globe_surface_scene.h"
#include "map/globe/map_globe_tile_extent.h"
#include "map/map_globe_screen_ray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Used for two limits: a direction component this small counts as parallel to a slab, and a
// squared length this small is no direction at all.
constexpr double kParallelEpsilon = 1e-12;

struct Box {
    QVector3D minimum;
    QVector3D maximum;
};

// The range must not be empty, because its first vertex seeds the box.
Box boundsOf(const QList<MapGlobeSurfaceVertex>& vertices, qsizetype begin, qsizetype end)
{
    Box box{{vertices[begin].x, vertices[begin].y, vertices[begin].z},
            {vertices[begin].x, vertices[begin].y, vertices[begin].z}};
    for (qsizetype i = begin + 1; i < end; ++i) {
        const QVector3D p(vertices[i].x, vertices[i].y, vertices[i].z);
        box.minimum = QVector3D(std::min(box.minimum.x(), p.x()), std::min(box.minimum.y(), p.y()),
                                std::min(box.minimum.z(), p.z()));
        box.maximum = QVector3D(std::max(box.maximum.x(), p.x()), std::max(box.maximum.y(), p.y()),
                                std::max(box.maximum.z(), p.z()));
    }
    return box;
}

// Slab test in double precision; a ray starting inside gives near 0.
bool rayAabbIntersectionDistanceRange(const QVector3D& origin, const QVector3D& direction,
                                      const QVector3D& low, const QVector3D& high, double* nearOut,
                                      double* farOut)
{
    // Starting at 0 and not at minus infinity leaves out whatever lies behind the ray's origin.
    double nearest = 0.0;
    double farthest = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        const double o = origin[axis];
        const double d = direction[axis];
        // A parallel ray crosses neither plane: outside the slab it misses the box, inside it this
        // axis sets no limit. This also avoids dividing by almost zero.
        if (std::abs(d) <= kParallelEpsilon) {
            if (o < low[axis] || o > high[axis])
                return false;
            continue;
        }
        const double t1 = (high[axis] - o) / d;
        const double t2 = (low[axis] - o) / d;
        // The min and max order the two planes whichever way the ray runs. From 0 towards a slab
        // at 2 to 5, direction 1 gives the range 2 to 5; direction -1 gives -5 and -2, so farthest
        // is -2, below the starting 0, and the ray misses.
        nearest = std::max(nearest, std::min(t1, t2));
        farthest = std::min(farthest, std::max(t1, t2));
        if (nearest > farthest)
            return false;
    }
    // A box that ends exactly at the origin is a miss. The negated form also turns away a NaN.
    if (!(farthest > 0.0) || !std::isfinite(nearest))
        return false;
    *nearOut = nearest;
    *farOut = farthest;
    return true;
}

// A box entered at or beyond the best hit cannot hold a nearer one. Before the first hit nearest
// is infinite, so any box the ray meets passes.
bool boxEntryBelow(const QVector3D& origin, const QVector3D& direction, const QVector3D& low,
                   const QVector3D& high, double nearest)
{
    double entry = 0.0;
    double exit = 0.0;
    return rayAabbIntersectionDistanceRange(origin, direction, low, high, &entry, &exit)
           && entry < nearest;
}

QVector3D relativeTo(const GeoWgs84Ellipsoid::EcefPositionD& point,
                     const GeoWgs84Ellipsoid::EcefPositionD& origin)
{
    return {float(point.x - origin.x), float(point.y - origin.y), float(point.z - origin.z)};
}

QVector3D positionOf(const MapGlobeSurfaceVertex& v)
{
    return {v.x, v.y, v.z};
}

} // namespace

void MapGlobeSurfacePreparation::updateTerrainRayBounds(MapGlobeSurfaceTile* tile)
{
    if (!tile)
        return;
    // Cleared before the checks, so each early return leaves the tile without bounds and the ray
    // query skips it.
    tile->rayBoundsValid = false;
    tile->rayRowBounds.clear();
    const int n = tile->gridCells;
    const qsizetype side = n + 1;
    // The layout is (n + 1) squared grid vertices followed by 4 * (n + 1) skirt vertices: 25 + 20
    // = 45 for n = 4. Only the grid part goes into the bounds.
    if (!tile->hasTerrainGeometry || tile->firstVertex < 0 || tile->vertexCount <= 0 || n <= 0
        || tile->vertexCount != side * side + 4 * side
        || tile->firstVertex + side * side > windowVertices_.size())
        return;
    const qsizetype first = tile->firstVertex;
    const Box box = boundsOf(windowVertices_, first, first + side * side);
    tile->rayBoundsMin = box.minimum;
    tile->rayBoundsMax = box.maximum;
    tile->rayBoundsValid = true;
    tile->rayRowBounds.reserve(n);
    for (qsizetype r = 0; r < n; ++r) {
        // A row of cells lies between two lines of vertices, so neighbouring rows share a line.
        // With n = 4 and a side of 5, row 1 covers the tile's vertices 5 to 14.
        const Box row = boundsOf(windowVertices_, first + r * side, first + (r + 2) * side);
        tile->rayRowBounds.append({row.minimum, row.maximum});
    }
}

bool MapGlobeSurfacePreparation::visibleTerrainRayIntersection(
    const GeoWgs84Ellipsoid::EcefPositionD& origin, const QVector3D& direction,
    GeoWgs84Ellipsoid::EcefPositionD* hit, double* distance) const
{
    // Neither output is written unless the method returns true.
    if (!hit || !distance || double(direction.lengthSquared()) <= kParallelEpsilon)
        return false;
    const double length = direction.length();
    // The distance is in metres only along a unit vector; a direction within 1e-5 of unit length
    // is used as it is.
    const QVector3D unit = std::abs(length - 1.0) <= 1e-5 ? direction : direction / float(length);
    const QVector3D start = relativeTo(origin, renderOrigin_);
    double nearest = std::numeric_limits<double>::infinity();
    bool found = false;
    for (const MapGlobeSurfaceTile& tile : windowTiles_) {
        if (!tile.hasTerrainGeometry || !tile.rayBoundsValid || tile.firstIndex < 0
            || tile.indexCount <= 2
            || !boxEntryBelow(start, unit, tile.rayBoundsMin, tile.rayBoundsMax, nearest))
            continue;
        const std::int64_t n = tile.gridCells;
        // The grid and skirt count again, 192 for n = 4. With another layout the offsets below
        // would point at the wrong triangles.
        if (n <= 0 || tile.indexCount != 6 * n * n + 24 * n)
            continue;
        const std::int64_t gridEnd = tile.firstIndex + 6 * n * n;
        if (gridEnd > windowIndices_.size())
            continue;
        // The row boxes only save work: when their number does not fit the grid, all grid
        // triangles of the tile are tested.
        if (tile.rayRowBounds.size() != n) {
            testTriangles(start, unit, tile.firstIndex, gridEnd, &nearest, &found);
            continue;
        }
        for (std::int64_t r = 0; r < n; ++r) {
            const MapGlobeSurfaceTerrainRayRowBounds& row = tile.rayRowBounds[r];
            // Each hit lowers nearest, so later rows and tiles are turned away more often.
            if (!boxEntryBelow(start, unit, row.minimum, row.maximum, nearest))
                continue;
            // Grid indices are stored row by row, 6 per cell. With n = 4 a row has 24, so row 2
            // starts 48 after the tile's first index and ends before 72.
            const std::int64_t begin = tile.firstIndex + 6 * n * r;
            testTriangles(start, unit, begin, std::min(begin + 6 * n, gridEnd), &nearest, &found);
        }
    }
    // The hit is built from the double-precision origin passed in, not from the relative float
    // start.
    if (!found)
        return false;
    *hit = {origin.x + double(unit.x()) * nearest, origin.y + double(unit.y()) * nearest,
            origin.z + double(unit.z()) * nearest};
    *distance = nearest;
    return true;
}

void MapGlobeSurfacePreparation::testTriangles(const QVector3D& origin, const QVector3D& direction,
                                               std::int64_t begin, std::int64_t end,
                                               double* nearest, bool* found) const
{
    const auto vertexTotal = std::uint64_t(windowVertices_.size());
    // The counter stands on the third index of a triangle, so an incomplete last one is not read.
    for (std::int64_t i = begin + 2; i < end; i += 3) {
        const std::uint32_t a = windowIndices_[i - 2];
        const std::uint32_t b = windowIndices_[i - 1];
        const std::uint32_t c = windowIndices_[i];
        if (a >= vertexTotal || b >= vertexTotal || c >= vertexTotal)
            continue;
        double t = 0.0;
        if (mapGlobeRayTriangleIntersectionDistance(
                origin, direction, positionOf(windowVertices_[a]), positionOf(windowVertices_[b]),
                positionOf(windowVertices_[c]), &t)
            && t > 0.0 && mapGlobeUpdateNearestHitDistance(t, nearest))
            *found = true;
    }
}

// The finest window tile under a position given in whole-world tile
// fractions, or null.
const MapGlobeSurfaceTile* MapGlobeSurfacePreparation::windowTileUnder(double tileU,
                                                                       double tileV) const
{
    // Searching from the deepest zoom upwards makes the finest tile win where several levels cover
    // the position.
    for (int z = kMapGlobeDeepestZoom; z >= 0; --z) {
        const double scale = std::ldexp(1.0, z);
        // At zoom 3 there are 8 columns, so a fraction of 0.3 gives 2.4 and column 2. Columns wrap
        // around the globe; rows do not, so they are clamped to the first or last.
        const int column = GeoWebMercator::wrapTileX(int(std::floor(tileU * scale)), z);
        const int row = std::clamp(int(std::floor(tileV * scale)), 0, int(scale) - 1);
        const auto found =
            windowTileIndexByKey_.constFind(MapGlobeSurfaceScene::positionKey(z, column, row));
        if (found == windowTileIndexByKey_.cend())
            continue;
        // An index that does not fit the tile list ends the search; coarser levels are not tried.
        if (*found < 0 || *found >= windowTiles_.size())
            return nullptr;
        return &windowTiles_[*found];
    }
    return nullptr;
}

MapGlobeDrawnHeight MapGlobeSurfacePreparation::drawnSurfaceHeightAt(
    const CoordinateWGS84& coordinate, double startHeightM, double* heightM) const
{
    // At zoom 0 one tile covers the whole world, so tile coordinates are whole-world fractions.
    const double u =
        GeoWebMercator::lonToTileX(GeoWebMercator::normalizeLongitude(coordinate.longitude), 0);
    const double v = GeoWebMercator::latToTileY(coordinate.latitude, 0);
    if (!std::isfinite(u) || !std::isfinite(v) || !heightM)
        return MapGlobeDrawnHeight::Undecided;
    const MapGlobeSurfaceTile* tile = windowTileUnder(u, v);
    if (!tile || !tile->hasTerrainGeometry)
        return MapGlobeDrawnHeight::NoTerrain;
    const int n = tile->gridCells;
    // The grid and skirt vertices in one product: (n + 1) * (n + 5) is 45 for n = 4.
    if (n < 1 || tile->vertexCount != (n + 1) * (n + 5)
        || qsizetype(tile->firstVertex) + tile->vertexCount > windowVertices_.size())
        return MapGlobeDrawnHeight::Undecided;

    const double scale = std::ldexp(1.0, tile->zoom);
    // The column fraction comes from u alone and not from the tile's x, so a wrapped column makes
    // no difference. With u = 0.3 at zoom 3 it is 0.4, which in a grid of 16 cells is 6.4, so cell
    // 6.
    const double columnFraction = u * scale - std::floor(u * scale);
    // Latitudes beyond the first or last tile row are held to the tile's edge.
    const double rowFraction = std::clamp(v * scale - tile->y, 0.0, 1.0);
    const int c = std::clamp(int(std::floor(columnFraction * n)), 0, n - 1);
    const int r = std::clamp(int(std::floor(rowFraction * n)), 0, n - 1);

    const QVector3D start = relativeTo(
        GeoWgs84Ellipsoid::geodeticToEcefD(coordinate.longitude, coordinate.latitude, startHeightM),
        renderOrigin_);
    // The ray follows the ellipsoid normal downwards, so only terrain below startHeightM can be
    // found.
    const QVector3D down =
        -GeoWgs84Ellipsoid::localFrameAtGeodetic(coordinate.longitude, coordinate.latitude, 0.0).up;
    const auto grid = [&](int i, int j) {
        return positionOf(windowVertices_[tile->firstVertex + i * (n + 1) + j]);
    };
    double nearest = std::numeric_limits<double>::infinity();
    // The two triangles share the diagonal from p01 to p10. It has to be the diagonal of the drawn
    // mesh, or the height would differ from the picture inside a cell.
    const auto testCell = [&](int i, int j) {
        const QVector3D p00 = grid(i, j);
        const QVector3D p01 = grid(i, j + 1);
        const QVector3D p10 = grid(i + 1, j);
        const QVector3D p11 = grid(i + 1, j + 1);
        double t = 0.0;
        if (mapGlobeRayTriangleIntersectionDistance(start, down, p00, p10, p01, &t) && t > 0.0)
            nearest = std::min(nearest, t);
        if (mapGlobeRayTriangleIntersectionDistance(start, down, p01, p10, p11, &t) && t > 0.0)
            nearest = std::min(nearest, t);
    };
    testCell(r, c);
    // The cell was chosen in map fractions, but the ray meets flat triangles in space, so close to
    // a cell edge it can pass through a neighbour. Up to eight neighbours are tried, fewer at the
    // tile's border.
    if (!std::isfinite(nearest)) {
        for (int i = std::max(r - 1, 0); i <= std::min(r + 1, n - 1); ++i) {
            for (int j = std::max(c - 1, 0); j <= std::min(c + 1, n - 1); ++j) {
                if (i != r || j != c)
                    testCell(i, j);
            }
        }
    }
    // The ray points straight down with unit length, so its distance is the drop in height: a
    // start at 1000 m and a hit after 400 m give 600 m.
    if (!std::isfinite(nearest))
        return MapGlobeDrawnHeight::Undecided;
    *heightM = startHeightM - nearest;
    return MapGlobeDrawnHeight::Found;
}

bool MapGlobeSurfacePreparation::visibleTerrainSamplingAtCoordinate(
    const CoordinateWGS84& coordinate, int* terrainZoom, double* spacingM) const
{
    // A failure here leaves the outputs untouched; a later one leaves them at -1 and 0.
    if (!terrainZoom || !spacingM || !std::isfinite(coordinate.longitude)
        || !std::isfinite(coordinate.latitude))
        return false;
    *terrainZoom = -1;
    *spacingM = 0.0;
    const MapGlobeSurfaceTile* tile =
        windowTileUnder(GeoWebMercator::lonToTileX(coordinate.longitude, 0),
                        GeoWebMercator::latToTileY(coordinate.latitude, 0));
    // Terrain of zoom 7 and coarser gives no answer, just like a tile without drawn terrain.
    if (!tile || tile->polarCap || tile->terrainKey.isEmpty() || tile->terrainZoom <= 7
        || tile->cellCount <= 0 || !tile->hasTerrainGeometry)
        return false;
    // The spacing is the ground size of one mesh cell at this latitude: a tile 1600 m across with
    // 32 cells gives 50 m. It describes the drawn mesh, not the samples of the terrain source.
    const double spacing =
        mapGlobeTileGroundExtentM(tile->zoom, tile->y, coordinate.latitude) / tile->cellCount;
    if (!std::isfinite(spacing) || !(spacing > 0.0))
        return false;
    *terrainZoom = tile->terrainZoom;
    *spacingM = spacing;
    return true;
}
