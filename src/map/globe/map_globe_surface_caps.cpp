/*
 * Builds the polar caps that close the globe beyond the Web Mercator limit, and the line list of
 * the debug wireframe. Cap vertices are relative to the render origin, so they are kept only until
 * it changes. The wireframe is derived from the window and cap triangles and goes stale when
 * either changes; building the caps refreshes it while it is visible.
 */
#include "map/globe/map_globe_surface_preparation.h"

#include "config/geo_web_mercator.h"

#include <algorithm>

namespace {

// Steps of 7.5 degrees. One cap has 50 vertices (the pole and 49 on the ring) and 144 indices.
constexpr int kCapRingSegments = 48;
constexpr float kCapTextureCentre = 0.5F;

// Two triangles per cell: 4 cells a side give 96 indices.
int gridIndexCount(int cells)
{
    return 6 * cells * cells;
}

// The skirts add one quad per edge cell on four sides, 4 * 6 = 24 per cell: 4 cells a side give 96
// + 96 = 192.
int gridAndSkirtIndexCount(int cells)
{
    return gridIndexCount(cells) + 24 * cells;
}

} // namespace

bool MapGlobeSurfacePreparation::ensureCapsBuilt()
{
    if (capsBuilt_)
        return false;
    capVertices_.clear();
    capIndices_.clear();
    capTiles_.clear();
    buildPolarCap(true);
    buildPolarCap(false);
    capsBuilt_ = true;
    if (wireframeVisible_)
        rebuildWireframeVertices();
    return true;
}

// A flat fan from the pole to the ring at the Web Mercator latitude limit,
// where the outermost tile rows end at height 0. The ring closes on itself:
// its first and last vertex coincide at -180 and +180 degrees.
void MapGlobeSurfacePreparation::buildPolarCap(bool north)
{
    const double poleLatitude = north ? 90.0 : -90.0;
    const double ringLatitude =
        north ? GeoWebMercator::kLatitudeLimit : -GeoWebMercator::kLatitudeLimit;
    MapGlobeSurfaceTile cap;
    cap.index = int(capTiles_.size());
    cap.polarCap = true;
    cap.firstVertex = int(capVertices_.size());
    cap.firstIndex = int(capIndices_.size());

    // Both caps share one vertex list, so indices count from its start: the base is 0 for the
    // north cap and 50 for the south cap.
    const auto base = std::uint32_t(capVertices_.size());
    capVertices_.append(makeTileVertex(0.0, poleLatitude, kCapTextureCentre, kCapTextureCentre));
    for (int i = 0; i <= kCapRingSegments; ++i) {
        const double longitude = double(i * 360) / kCapRingSegments - 180.0;
        capVertices_.append(
            makeTileVertex(longitude, ringLatitude, kCapTextureCentre, kCapTextureCentre));
    }
    // Counter-clockwise seen from outside the Earth.
    for (std::uint32_t i = 1; i <= kCapRingSegments; ++i) {
        // The ring runs eastward, which is clockwise when seen from beyond the south pole, so the
        // south cap swaps its last two indices.
        if (north)
            capIndices_.append({base, base + i, base + i + 1});
        else
            capIndices_.append({base, base + i + 1, base + i});
    }
    cap.vertexCount = int(capVertices_.size()) - cap.firstVertex;
    cap.indexCount = int(capIndices_.size()) - cap.firstIndex;
    capTiles_.append(cap);
}

// Hiding leaves the old lines in the list; showing builds them anew, as the window may have
// changed meanwhile.
bool MapGlobeSurfacePreparation::setWireframeVisible(bool visible)
{
    if (visible == wireframeVisible_)
        return false;
    wireframeVisible_ = visible;
    if (visible)
        rebuildWireframeVertices();
    return true;
}

void MapGlobeSurfacePreparation::rebuildWireframeVertices()
{
    wireframeVertices_.clear();
    // Three indices become six line ends, hence the factor 2.
    wireframeVertices_.reserve(2 * (capIndices_.size() + windowIndices_.size()));
    // Grid triangles only: skirts would clutter the view with vertical lines.
    for (const MapGlobeSurfaceTile& tile : windowTiles_) {
        const int cells = tile.gridCells;
        // The grid indices come first in a tile's range, so stopping at their count drops the
        // skirts. A tile with any other index count is left out.
        if (cells > 0 && tile.indexCount == gridAndSkirtIndexCount(cells))
            appendWireframeEdges(windowVertices_, windowIndices_, tile.firstIndex,
                                 std::int64_t(tile.firstIndex) + gridIndexCount(cells));
    }
    appendWireframeEdges(capVertices_, capIndices_, 0, capIndices_.size());
}

void MapGlobeSurfacePreparation::appendWireframeEdges(const QList<MapGlobeSurfaceVertex>& vertices,
                                                      const QList<std::uint32_t>& indices,
                                                      std::int64_t begin, std::int64_t end)
{
    const auto position = [&](std::uint32_t i) {
        const MapGlobeSurfaceVertex& v = vertices[i];
        return MapGlobeSurfaceWireframeVertex{v.x, v.y, v.z};
    };
    const auto count = std::uint64_t(vertices.size());
    end = std::min<std::int64_t>(end, indices.size());
    // The i + 2 test drops an incomplete last triangle.
    for (std::int64_t i = std::max<std::int64_t>(begin, 0); i + 2 < end; i += 3) {
        const std::uint32_t a = indices[i];
        const std::uint32_t b = indices[i + 1];
        const std::uint32_t c = indices[i + 2];
        if (a >= count || b >= count || c >= count)
            continue;
        wireframeVertices_.append({position(a), position(b), position(b), position(c),
                                   position(c), position(a)});
    }
}
