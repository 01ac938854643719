/*
 * Turns a geographic point into a tile with fractions, and fractions into a height.
 * terrainTilePosition projects the point at one zoom; its two fractions suit
 * interpolateTerrainTile, which scales them to the sample grid and sums the corners from
 * terrainBilinearCorners. No state is kept between calls.
 */
#include "maplib/terrain_point_interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Zarvo::Map {

namespace {

constexpr double kSmallestWeight = 2.220446049250313e-16;
constexpr int kLastGridIndex = kTerrainTileGridSize - 1;

struct AxisPosition {
    std::uint32_t index;
    double fraction;
};

// With 4 tiles, 0.3 gives position 1.2, so index 1 and fraction 0.2; 1.0 gives index 3 and
// fraction 1.0, not a fifth tile.
AxisPosition axisPosition(double normalized, double tiles)
{
    const double position = std::clamp(normalized * tiles, 0.0, tiles);
    if (position >= tiles)
        return {static_cast<std::uint32_t>(tiles - 1), 1.0};
    const double index = std::floor(position);
    return {static_cast<std::uint32_t>(index), position - index};
}

} // namespace

TerrainTilePosition terrainTilePosition(double latitude, double longitude, int zoom)
{
    const double u = (longitude + 180) / 360;
    // Web Mercator row, 0 at the northern edge: latitude 0 gives 0.5, latitude 45 about 0.36.
    const double v = (1 - std::asinh(std::tan(latitude * std::numbers::pi / 180)) / std::numbers::pi) * 0.5;
    const double tiles = std::ldexp(1.0, zoom);
    const AxisPosition column = axisPosition(u, tiles);
    const AxisPosition row = axisPosition(v, tiles);
    return {{zoom, column.index, row.index}, column.fraction, row.fraction};
}

std::array<TerrainBilinearCorner, 4> terrainBilinearCorners(double gridColumn, double gridRow)
{
    const int column = std::clamp(static_cast<int>(std::floor(gridColumn)), 0, kLastGridIndex);
    const int row = std::clamp(static_cast<int>(std::floor(gridRow)), 0, kLastGridIndex);
    const int nextColumn = std::min(column + 1, kLastGridIndex);
    const int nextRow = std::min(row + 1, kLastGridIndex);
    // At grid column 64 both columns are 64 and tx is 0, so the repeated corner adds nothing.
    const double tx = gridColumn - column;
    const double ty = gridRow - row;
    return {{
        {column, row, (1 - tx) * (1 - ty)},
        {nextColumn, row, tx * (1 - ty)},
        {column, nextRow, (1 - tx) * ty},
        {nextColumn, nextRow, tx * ty},
    }};
}

std::optional<double> interpolateTerrainTile(const TerrainTile& tile, double columnFraction,
                                             double rowFraction)
{
    const double gx = kLastGridIndex * columnFraction;
    const double gy = kLastGridIndex * rowFraction;
    if (tile.elevationsM.size() != kTerrainTileSampleCount || !std::isfinite(gx)
        || !std::isfinite(gy) || gx < 0 || gx > kLastGridIndex || gy < 0 || gy > kLastGridIndex)
        return std::nullopt;
    double height = 0.0;
    for (const TerrainBilinearCorner& corner : terrainBilinearCorners(gx, gy)) {
        // Skipped before the sample is read, so a NaN neighbour without weight can't void the
        // height; 0 * NaN would still be NaN.
        if (corner.weight <= kSmallestWeight)
            continue;
        const float sample = tile.elevationsM[corner.row * kTerrainTileGridSize + corner.column];
        if (std::isnan(sample))
            return std::nullopt;
        height += corner.weight * static_cast<double>(sample);
    }
    if (!std::isfinite(height))
        return std::nullopt;
    return height;
}

} // namespace Zarvo::Map
