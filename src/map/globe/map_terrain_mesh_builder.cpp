/*
 * Builds the vertices of one globe tile from a meshing request. The public entry first resamples a
 * coarser terrain tile to the requested terrain zoom if needed, then the own-terrain step fixes
 * the cell and stitch counts, fills a frame of shared values and places the grid row by row. Each
 * grid position passes through the stitching choice, the bilinear height lookup and the conversion
 * to earth-centred coordinates. The skirt comes last, because it is built from the grid vertices
 * already in the list.
 */
#include "map/globe/map_terrain_mesh_builder.h"

#include "config/geo_web_mercator.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/globe/map_globe_tile_skirt.h"
#include "maplib/terrain_point_interpolation.h"
#include "maplib/terrain_tile.h"

#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kGridSize = Zarvo::Map::kTerrainTileGridSize;
constexpr int kIntervals = kGridSize - 1;
constexpr qsizetype kFullSampleCount = Zarvo::Map::kTerrainTileSampleCount;
constexpr double kMinimumSkirtCellM = 20.0;

bool isFullTile(const MapTerrainTile& tile)
{
    return tile.elevationsM.size() == kFullSampleCount;
}

// Samples lie row by row. There is no bounds check here, so callers must pass a full tile and a
// column and row from 0 to kIntervals.
float sampleAt(const MapTerrainTile& tile, int column, int row)
{
    return tile.elevationsM[qsizetype(row) * kGridSize + column];
}

// Writes the value even when the sample is not finite, so the output counts only when the result
// is true.
bool finiteSampleAt(const MapTerrainTile& tile, int column, int row, float* value)
{
    if (column < 0 || row < 0 || column > kIntervals || row > kIntervals)
        return false;
    *value = sampleAt(tile, column, row);
    return std::isfinite(*value);
}

// Height 0 stands in when the tile holds no finite sample, which keeps the mesh free of NaN
// positions.
float nearestFiniteSample(const MapTerrainTile& tile, int column, int row)
{
    float value = 0.0F;
    return mapTerrainNearestFiniteSample(tile, column, row, &value) ? value : 0.0F;
}

// Bilinear height at tile fractions (u, v), weighted over the valid corners
// only; holes fall back to the nearest valid sample. Never NaN.
float bilinearTerrainSample(const MapTerrainTile& tile, double u, double v)
{
    if (!isFullTile(tile))
        return 0.0F;
    // Fractions outside the tile take the height of its edge, which keeps the corner lookup within
    // the samples.
    const double fx = std::clamp(u, 0.0, 1.0) * kIntervals;
    const double fy = std::clamp(v, 0.0, 1.0) * kIntervals;
    double sum = 0.0;
    double weights = 0.0;
    for (const auto& corner : Zarvo::Map::terrainBilinearCorners(fx, fy)) {
        const float sample = sampleAt(tile, corner.column, corner.row);
        if (std::isfinite(sample)) {
            sum += corner.weight * sample;
            weights += corner.weight;
        }
    }
    // Dividing by the weights found makes up for missing corners. In the middle of a cell each
    // corner weighs 0.25; with heights 10, 20, 30 and one hole, the sum is 15, the weight 0.75 and
    // the height 20.
    if (weights > 0.0)
        return float(sum / weights);
    return nearestFiniteSample(tile, std::min(int(std::lround(fx)), kIntervals),
                               std::min(int(std::lround(fy)), kIntervals));
}

// Shifting a 32-bit value by 32 or more is undefined in C++, so such shifts give 0 explicitly.
unsigned shiftedDown(int value, int shift)
{
    return shift >= 32 ? 0U : unsigned(value) >> shift;
}

// Stitching works only if each coarse edge vertex falls on a fine one: 4 fits into 16 cells, 5
// does not. An equal count is refused because the edges already match.
bool isProperDivisor(int stitch, int cells)
{
    return stitch > 0 && stitch < cells && cells % stitch == 0;
}

// What every vertex of one mesh shares.
struct MeshFrame {
    const MapTerrainMeshRequest& request;
    double exaggeration;
    bool useTerrain;
    double lastRow;
    double scale;      // 2^(zoom - terrainZoom)
    // With zoom 12 and terrain zoom 10 the scale is 4. Column 13 in terrain column 3 starts at 13
    // - 3 * 4 = 1, so its middle is at terrain fraction (1 + 0.5) / 4 = 0.375.
    double terrainU0;  // the window tile's west edge within the terrain tile, in tile columns
    double terrainV0;

    double terrainU(double fraction) const { return (terrainU0 + fraction) / scale; }
    double terrainV(double fraction) const { return (terrainV0 + fraction) / scale; }
};

// Takes two pairs of fractions: u and v place the point within the window tile, su and sv read the
// height within the terrain tile.
QVector3D globeTerrainPositionAt(const MeshFrame& frame, double u, double v, double su,
                                 double sv)
{
    const MapTerrainMeshRequest& request = frame.request;
    const double height =
        frame.useTerrain ? double(bilinearTerrainSample(request.terrainTile, su, sv)) : 0.0;
    // The outermost rows meet the polar caps, which lie at height 0.
    const bool capEdge = (request.y == 0 && v <= 0.0) || (request.y == frame.lastRow && v >= 1.0);
    // Uses the unwrapped column, unlike the terrain lookup, which is based on wrappedX.
    const double lon = GeoWebMercator::tileXToLon(request.x + u, request.zoom);
    const double lat = GeoWebMercator::tileYToLat(request.y + v, request.zoom);
    const GeoWgs84Ellipsoid::EcefPositionD p =
        GeoWgs84Ellipsoid::geodeticToEcefD(lon, lat, capEdge ? 0.0 : height * frame.exaggeration);
    // Subtract the origin in double before narrowing; a float holding a full earth-centred
    // coordinate would lose the fine detail.
    return {float(p.x - request.renderOrigin.x), float(p.y - request.renderOrigin.y),
            float(p.z - request.renderOrigin.z)};
}

QVector3D normalPositionAt(const MeshFrame& frame, double u, double v)
{
    return globeTerrainPositionAt(frame, u, v, frame.terrainU(u), frame.terrainV(v));
}

// A vertex of an edge towards a coarser neighbour: on the straight segment
// between two of the neighbour's edge vertices. `along` is the edge's running
// fraction (u on north and south edges, v on west and east ones).
QVector3D stitchedGlobeTerrainEdgePosition(const MeshFrame& frame, int k, int cells, int stitch,
                                           double fixedFraction, bool horizontal)
{
    const auto at = [&](double along) {
        return horizontal ? normalPositionAt(frame, along, fixedFraction)
                          : normalPositionAt(frame, fixedFraction, along);
    };
    // With 16 cells against 4, the ratio is 4. Vertex 6 has coarse index 1 and remainder 2, so it
    // lies halfway between the neighbour's vertices at fractions 0.25 and 0.5.
    const int ratio = cells / stitch;
    const int coarse = k / ratio;
    const int remainder = k % ratio;
    // Also covers the last vertex, for which coarse + 1 would lie beyond the edge.
    if (remainder == 0)
        return at(double(coarse) / stitch);
    // Blends finished positions, not heights, since the neighbour draws a straight line between
    // its vertices. Sampling the terrain here would open cracks along the edge.
    const QVector3D a = at(double(coarse) / stitch);
    const QVector3D b = at(double(coarse + 1) / stitch);
    return a + (b - a) * (float(remainder) / float(ratio));
}

MapTerrainMeshVertex meshVertex(QVector3D position, double u, double v)
{
    return {position.x(), position.y(), position.z(), float(u), float(v)};
}

QVector3D gridPosition(const MeshFrame& frame, const MapTerrainMeshResult& result, int column,
                       int row)
{
    const int cells = result.cellCount;
    const double u = double(column) / cells;
    const double v = double(row) / cells;
    // The order of these tests does not matter at corners: the remainder there is 0, so either
    // edge yields the plain grid position.
    if (row == 0 && result.stitchCellCountNorth > 0)
        return stitchedGlobeTerrainEdgePosition(frame, column, cells, result.stitchCellCountNorth,
                                                0.0, true);
    if (row == cells && result.stitchCellCountSouth > 0)
        return stitchedGlobeTerrainEdgePosition(frame, column, cells, result.stitchCellCountSouth,
                                                1.0, true);
    if (column == 0 && result.stitchCellCountWest > 0)
        return stitchedGlobeTerrainEdgePosition(frame, row, cells, result.stitchCellCountWest, 0.0,
                                                false);
    if (column == cells && result.stitchCellCountEast > 0)
        return stitchedGlobeTerrainEdgePosition(frame, row, cells, result.stitchCellCountEast, 1.0,
                                                false);
    return normalPositionAt(frame, u, v);
}

// Unset or non-finite limits count as flat, so they add nothing to the skirt depth.
double tileRelief(const MapTerrainTile& tile)
{
    const double low = tile.minimumElevationM;
    const double high = tile.maximumElevationM;
    return std::isfinite(low) && std::isfinite(high) && high > low ? high - low : 0.0;
}

MapTerrainMeshResult buildOwnTerrainMesh(const MapTerrainMeshRequest& request)
{
    MapTerrainMeshResult result;
    result.requestId = request.requestId;
    result.terrainKey = request.terrainKey;
    result.x = request.x;
    result.y = request.y;
    result.standInZoom = request.standInZoom;
    result.hasTerrain = request.hasFullTerrainTile && isFullTile(request.terrainTile);
    // A tile coarser than its terrain zoom gets no mesh: the result carries the request's identity
    // but has no vertices and a cell count of 0.
    if (request.zoom < request.terrainZoom)
        return result;

    const int shift = request.zoom - request.terrainZoom;
    const double scale = std::exp2(shift);
    const double tileX = result.hasTerrain ? double(request.terrainTile.address.x)
                                           : double(shiftedDown(request.wrappedX, shift));
    const double tileY = result.hasTerrain ? double(request.terrainTile.address.y)
                                           : double(shiftedDown(request.y, shift));
    // No more cells than the terrain has sample intervals under this tile: two levels below the
    // terrain tile that is 64 >> 2 = 16. Capping the shift at 6 keeps the upper bound at 1 or
    // more, as clamp requires.
    const int cells = std::clamp(request.cellCount, 1, kIntervals >> std::min(shift, 6));
    // A stitch count that does not fit the clamped cell count becomes 0, which leaves that edge
    // unstitched. The result reports the counts really used.
    const auto kept = [cells](int stitch) { return isProperDivisor(stitch, cells) ? stitch : 0; };
    result.cellCount = cells;
    result.stitchCellCountNorth = kept(request.stitchCellCountNorth);
    result.stitchCellCountEast = kept(request.stitchCellCountEast);
    result.stitchCellCountSouth = kept(request.stitchCellCountSouth);
    result.stitchCellCountWest = kept(request.stitchCellCountWest);

    const double e = request.verticalExaggeration;
    const MeshFrame frame{request,
                          std::isfinite(e) && e > 0.0 ? e : 1.0,
                          request.hasFullTerrainTile && isFullTile(request.terrainTile),
                          std::exp2(request.zoom) - 1.0,
                          scale,
                          request.wrappedX - tileX * scale,
                          request.y - tileY * scale};

    const int side = cells + 1;
    // Room for the grid and four skirt rows: 16 cells give 17 * 21 = 357 vertices, 289 of them in
    // the grid.
    result.vertices.reserve(qsizetype(side) * (cells + 5));
    for (int row = 0; row <= cells; ++row) {
        for (int column = 0; column <= cells; ++column)
            result.vertices.append(meshVertex(gridPosition(frame, result, column, row),
                                              double(column) / cells, double(row) / cells));
    }
    // The relief is added so that the skirt can span height differences as large as those within
    // the tile.
    const double depth = mapGlobeTileSkirtDepthM(request.zoom, request.y, cells,
                                                 request.verticalExaggeration,
                                                 tileRelief(request.terrainTile));
    mapGlobeAppendTileSkirt(&result.vertices, 0, cells, depth, request.renderOrigin.x,
                            request.renderOrigin.y, request.renderOrigin.z);
    return result;
}

} // namespace

MapTerrainTile mapTerrainTileFromAncestor(const MapTerrainTile& ancestor,
                                          const MapTerrainTileAddress& descendant)
{
    MapTerrainTile result;
    result.address = descendant;
    result.datasetId = ancestor.datasetId;
    result.nominalResolutionM = ancestor.nominalResolutionM;
    result.verticalDatumCode = ancestor.verticalDatumCode;
    const int levels = descendant.zoom - ancestor.address.zoom;
    const double scale = std::exp2(-levels);
    // The descendant's offset inside the ancestor, in descendant tiles. From ancestor column 5 at
    // zoom 8 to column 22 at zoom 10 it is 22 - 5 * 4 = 2, so sample column 32 reads ancestor
    // fraction (0.5 + 2) * 0.25 = 0.625.
    const double originX = double(descendant.x) - double(ancestor.address.x) * std::exp2(levels);
    const double originY = double(descendant.y) - double(ancestor.address.y) * std::exp2(levels);
    result.elevationsM.reserve(kFullSampleCount);
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (int row = 0; row < kGridSize; ++row) {
        for (int column = 0; column < kGridSize; ++column) {
            const float h = bilinearTerrainSample(
                ancestor, (double(column) / kIntervals + originX) * scale,
                (double(row) / kIntervals + originY) * scale);
            result.elevationsM.append(h);
            low = std::min(low, double(h));
            high = std::max(high, double(h));
        }
    }
    // Limits of the resampled part only, not of the whole ancestor; the skirt depth is derived
    // from them.
    result.minimumElevationM = low;
    result.maximumElevationM = high;
    return result;
}

double mapGlobeTileSkirtDepthM(int zoom, int y, int cells, double verticalExaggeration,
                               double extraDepthM)
{
    // Web Mercator tiles narrow towards the poles, so the cell width is taken at the latitude of
    // the tile's middle row.
    const double latitude = GeoWebMercator::tileYToLat(y + 0.5, zoom);
    const double cellWidth = std::cos(latitude * GeoWebMercator::kDegreesToRadians)
                             * GeoWebMercator::kEquatorialCircumference / std::exp2(zoom)
                             / std::max(cells, 1);
    // An exaggeration below 1 flattens the terrain but does not shorten the skirt.
    const double e =
        std::isfinite(verticalExaggeration) ? std::max(verticalExaggeration, 1.0) : 1.0;
    // Cells 5 m wide count as 20 m; with 100 m extra and an exaggeration of 2 the depth is (20 +
    // 100) * 2 = 240 m.
    return (std::max(cellWidth, kMinimumSkirtCellM) + extraDepthM) * e;
}

MapTerrainMeshResult buildTerrainMeshResult(const MapTerrainMeshRequest& request)
{
    // The mesh maths assumes a tile at exactly terrainZoom, so a full but coarser tile must be
    // resampled first. The last condition keeps the shift below from going negative.
    const bool ancestor = isFullTile(request.terrainTile)
                          && request.terrainTile.address.zoom < request.terrainZoom
                          && request.terrainZoom <= request.zoom;
    if (!ancestor)
        return buildOwnTerrainMesh(request);
    const int shift = request.zoom - request.terrainZoom;
    MapTerrainMeshRequest resampled = request;
    resampled.terrainTile = mapTerrainTileFromAncestor(
        request.terrainTile, {request.terrainZoom, shiftedDown(request.wrappedX, shift),
                              shiftedDown(request.y, shift)});
    return buildOwnTerrainMesh(resampled);
}

bool mapTerrainNearestFiniteSample(const MapTerrainTile& tile, int column, int row, float* value)
{
    if (!isFullTile(tile))
        return false;
    if (finiteSampleAt(tile, column, row, value))
        return true;
    // A radius of kIntervals reaches the whole grid from any starting sample inside it. Ring
    // positions outside the tile are skipped by the bounds check.
    for (int radius = 1; radius <= kIntervals; ++radius) {
        const int top = row - radius;
        const int bottom = row + radius;
        for (int c = column - radius; c <= column + radius; ++c) {
            if (finiteSampleAt(tile, c, top, value) || finiteSampleAt(tile, c, bottom, value))
                return true;
        }
        // Starts and ends one row inside the ring, as its corners were tested with the top and
        // bottom rows.
        for (int r = top + 1; r < bottom; ++r) {
            if (finiteSampleAt(tile, column - radius, r, value)
                || finiteSampleAt(tile, column + radius, r, value))
                return true;
        }
    }
    return false;
}
