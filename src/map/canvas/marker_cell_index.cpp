/*
 * Files marker positions in a hash of fixed grid cells, keyed by row times column count plus
 * column, and gathers the cells a window meets. The index does not follow changes by itself: a
 * marker that moves or changes its list position has to be removed under its old values and
 * inserted under the new ones.
 */
#include "map/canvas/marker_cell_index.h"

#include "config/geo_web_mercator.h"

#include <algorithm>
#include <cmath>

namespace {

// About 430 m: a few markers of a town per cell, a window's edges cut few.
constexpr double kCellsPerDegree = 256.0;
constexpr std::int64_t kColumns = std::int64_t(360.0 * kCellsPerDegree);
constexpr std::int64_t kRows = std::int64_t(180.0 * kCellsPerDegree);

std::int64_t rowOf(double latitude)
{
    // Latitude 90 computes row 46080, one past the last, and the clamp brings it back to 46079.
    return std::clamp(std::int64_t(std::floor((latitude + 90.0) * kCellsPerDegree)),
                      std::int64_t(0), kRows - 1);
}

std::int64_t columnOf(double longitude)
{
    const std::int64_t column = std::int64_t(std::floor((longitude + 180.0) * kCellsPerDegree));
    // The remainder of a negative number is negative in C++, hence the added turn. Longitude -181
    // gives -256 and wraps to 91904, while 180 lands in column 0 together with -180.
    return ((column % kColumns) + kColumns) % kColumns;
}

} // namespace

bool MarkerCellIndex::cellOf(const CoordinateWGS84& coordinate, std::uint64_t& key)
{
    if (!std::isfinite(coordinate.longitude) || !std::isfinite(coordinate.latitude))
        return false;
    const double longitude = GeoWebMercator::normalizeLongitude(coordinate.longitude);
    key = std::uint64_t(rowOf(coordinate.latitude) * kColumns + columnOf(longitude));
    return true;
}

void MarkerCellIndex::insert(const CoordinateWGS84& coordinate, std::int32_t position)
{
    std::uint64_t key = 0;
    if (cellOf(coordinate, key))
        cells[key].push_back(position);
}

void MarkerCellIndex::remove(const CoordinateWGS84& coordinate, std::int32_t position)
{
    std::uint64_t key = 0;
    if (!cellOf(coordinate, key))
        return;
    const auto cell = cells.find(key);
    if (cell == cells.end())
        return;
    std::vector<std::int32_t>& positions = *cell;
    const auto found = std::find(positions.begin(), positions.end(), position);
    if (found != positions.end()) {
        *found = positions.back();
        // Filling the gap with the last entry avoids shifting but loses the order within the cell;
        // positionsNear sorts its result anyway.
        positions.pop_back();
    }
    // Empty cells are erased because positionsNear takes the size of the hash as the number of
    // cells that hold markers.
    if (positions.empty())
        cells.erase(cell);
}

MarkerCellIndex::Range MarkerCellIndex::rowsOf(const MapCanvasGeometry::GeoWindow& window)
{
    return {rowOf(window.latitudeMin), rowOf(window.latitudeMax)};
}

// Columns may run past the last one: they wrap.
MarkerCellIndex::Range MarkerCellIndex::columnsOf(const MapCanvasGeometry::GeoWindow& window)
{
    if (window.halfSpan >= 180.0)
        return {0, kColumns - 1};
    const std::int64_t first = columnOf(window.longitudeCentre - window.halfSpan);
    // The extra column covers a window that starts partway through a cell. The cap below stops at
    // one full turn, so no cell is read twice and no position is repeated.
    const std::int64_t span =
        std::int64_t(std::ceil(2.0 * window.halfSpan * kCellsPerDegree)) + 1;
    return {first, first + std::min(span, kColumns - 1)};
}

std::optional<std::vector<std::int32_t>>
MarkerCellIndex::positionsNear(const MapCanvasGeometry::GeoWindow& window) const
{
    const Range rows = rowsOf(window);
    const Range columns = columnsOf(window);
    const double windowCells =
        double(rows.last - rows.first + 1) * double(columns.last - columns.first + 1);
    // An empty index therefore also answers none, not an empty list.
    if (windowCells > double(cells.size()))
        return std::nullopt;
    std::vector<std::int32_t> result;
    for (std::int64_t row = rows.first; row <= rows.last; ++row) {
        for (std::int64_t column = columns.first; column <= columns.last; ++column) {
            // The first column is never negative, so a plain remainder is enough to wrap here.
            const auto cell = cells.constFind(std::uint64_t(row * kColumns + column % kColumns));
            if (cell != cells.cend())
                result.insert(result.end(), cell->begin(), cell->end());
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}
