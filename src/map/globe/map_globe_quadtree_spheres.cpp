/*
 * Computes bounding spheres for quadtree tiles in earth-centred coordinates. The plain sphere is
 * fitted to a tile at one height; the visibility sphere takes that sphere at mid relief and widens
 * it by half the relief. The relief comes from the tile's own terrain or, failing that, from its
 * ancestors, through a lookup that remembers its answers.
 */
#include "map/globe/map_globe_quadtree_spheres.h"

#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "config/gui_configuration.h"
#include "map/globe/map_globe_surface_scene.h"
#include "map/globe/map_globe_terrain_dataset.h"
#include "map/map_terrain_repository.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kEquatorialRadiusM = 6378137.0;
constexpr int kCoarsestTerrainZoom = 8;
constexpr int kCoarsestReliefZoom = 7;
constexpr double kUnknownReliefHighM = 9000.0;

struct HeightRange {
    double low = 0.0;
    double high = kUnknownReliefHighM;
};

HeightRange terrainHeightRange(int zoom, int x, int y, TerrainTileLookup* lookup)
{
    const int maxDetail = std::max(guiConfiguration().mapPerformance.terrainMaxDetailZoom,
                                   kCoarsestTerrainZoom);
    // Walks up through the ancestors, whose area contains this tile, halving the indices at each
    // level: x 2200 at zoom 12 is x 550 at zoom 10. If none is usable, 0 to 9000 m is assumed.
    for (int tz = std::min(zoom, maxDetail); tz >= kCoarsestTerrainZoom; --tz) {
        const int shift = zoom - tz;
        const MapTerrainTile* tile = lookup->tile(tz, unsigned(x) >> shift, unsigned(y) >> shift);
        if (tile && mapGlobeTerrainDatumUsable(tile->verticalDatumCode)
            && std::isfinite(tile->minimumElevationM) && std::isfinite(tile->maximumElevationM))
            return {tile->minimumElevationM, tile->maximumElevationM};
    }
    return {};
}

} // namespace

const MapTerrainTile* TerrainTileLookup::tile(int zoom, unsigned x, unsigned y)
{
    const std::uint64_t key = MapGlobeSurfaceScene::positionKey(zoom, int(x), int(y));
    const auto found = tiles.constFind(key);
    if (found != tiles.cend())
        return *found;
    const MapTerrainTile* cached =
        repository ? repository->tile(mapGlobeTerrainDatasetId(), zoom, x, y) : nullptr;
    // Misses are stored too, so the repository is not asked twice, and a tile arriving later stays
    // unseen by this lookup while the entry lasts.
    tiles.insert(key, cached);
    return cached;
}

QuadtreeSphere quadtreeNodeBoundingSphere(int zoom, int x, int y, double heightM)
{
    // Such tiles span at least 180 degrees of longitude, too much for a few surface points to
    // enclose, so the whole earth is taken.
    if (zoom <= 1)
        return {QVector3D(0.0F, 0.0F, 0.0F), std::max(heightM, 0.0) + kEquatorialRadiusM};
    const double west = GeoWebMercator::tileXToLon(x, zoom);
    const double east = GeoWebMercator::tileXToLon(x + 1, zoom);
    const double north = GeoWebMercator::tileYToLat(y, zoom);
    const double south = GeoWebMercator::tileYToLat(y + 1, zoom);
    using GeoWgs84Ellipsoid::geodeticToEcef;
    const std::array<QVector3D, 5> points{
        geodeticToEcef(west, north, heightM), geodeticToEcef(east, north, heightM),
        geodeticToEcef(west, south, heightM), geodeticToEcef(east, south, heightM),
        geodeticToEcef((west + east) / 2.0, (north + south) / 2.0, heightM)};
    QVector3D centre;
    for (const QVector3D& p : points)
        centre += p;
    centre /= float(points.size());
    double radius = 0.0;
    for (const QVector3D& p : points)
        radius = std::max(radius, double((p - centre).length()));
    return {centre, radius};
}

QuadtreeSphere quadtreeNodeVisibilityBoundingSphere(int zoom, int x, int y,
                                                    TerrainTileLookup* lookup,
                                                    double verticalExaggeration)
{
    if (!lookup || zoom <= kCoarsestReliefZoom)
        return quadtreeNodeBoundingSphere(zoom, x, y, 0.0);
    const double e = std::isfinite(verticalExaggeration) && verticalExaggeration > 0.0
                         ? verticalExaggeration
                         : 1.0;
    const HeightRange range = terrainHeightRange(zoom, x, y, lookup);
    // Zero is always part of the range, so it includes the ellipsoid's own level. Heights of 200
    // to 800 with exaggeration 2 give 0 to 1600: the sphere is fitted at 800 and its radius grows
    // by 800.
    const double low = std::min({0.0, range.low * e, range.high * e});
    const double high = std::max({0.0, range.low * e, range.high * e});
    QuadtreeSphere sphere = quadtreeNodeBoundingSphere(zoom, x, y, (low + high) / 2.0);
    sphere.radius += (high - low) / 2.0;
    return sphere;
}
