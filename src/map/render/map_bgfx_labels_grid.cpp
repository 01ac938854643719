/*
 * Keeps a grid over the viewport in which each cell lists the labels and obstacles whose
 * rectangles reach it, so an overlap test reads only the cells under the new rectangle. resetGrid
 * has to run before inserts and queries, because they index cells with its column and row counts.
 * One list per cell serves both kinds: a label is stored as its index in labelRects, an obstacle
 * as the bitwise complement of its index in obstacleRects.
 */
#include "map/render/map_bgfx_labels.h"

#include <algorithm>
#include <cmath>

namespace {

int cellsFor(double extent)
{
    // NaN and negative extents give one cell.
    return extent > 0.0 ? std::max(1, int(std::ceil(extent / MapBgfxLabels::kCellSize))) : 1;
}

// Coordinates off the grid land in the border cells, so rectangles outside the viewport are still
// found there. The negated test sends NaN to cell 0, and comparing before the cast keeps huge
// values out of int.
int cellIndex(double coordinate, int count)
{
    const double cell = std::floor(coordinate / MapBgfxLabels::kCellSize);
    if (!(cell > 0.0))
        return 0;
    return cell >= count - 1 ? count - 1 : int(cell);
}

bool intersects(const MapBgfxHudRect& a, const MapBgfxHudRect& b)
{
    // Strict comparisons: rectangles that only share an edge do not intersect.
    return a.x < b.x + b.width && a.x + a.width > b.x && a.y < b.y + b.height && a.y + a.height > b.y;
}

} // namespace

void MapBgfxLabels::resetGrid(const QSizeF& viewport)
{
    const int newColumns = cellsFor(viewport.width());
    const int newRows = cellsFor(viewport.height());
    if (newColumns == columns && newRows == rows && cells.size() == qsizetype(columns) * rows) {
        for (QList<qint64>& cell : cells)
            cell.resize(0);
    } else {
        columns = newColumns;
        rows = newRows;
        cells = QList<QList<qint64>>(qsizetype(columns) * rows);
    }
    labelRects.resize(0);
    obstacleRects.resize(0);
}

void MapBgfxLabels::cellRange(const MapBgfxHudRect& rect, int* firstColumn, int* firstRow, int* lastColumn,
                              int* lastRow) const
{
    *firstColumn = cellIndex(rect.x, columns);
    *lastColumn = cellIndex(rect.x + rect.width, columns);
    *firstRow = cellIndex(rect.y, rows);
    *lastRow = cellIndex(rect.y + rect.height, rows);
}

// The result can be passed to overlaps as ignoredObstacle; the -1 of an empty rectangle matches no
// stored obstacle there.
qint64 MapBgfxLabels::insertObstacle(const MapBgfxHudRect& rect)
{
    if (rect.isEmpty())
        return -1;
    const qint64 index = obstacleRects.size();
    obstacleRects.append(rect);
    int c0, r0, c1, r1;
    cellRange(rect, &c0, &r0, &c1, &r1);
    // Index 0 is stored as -1 and index 1 as -2, so the sign alone tells obstacles from labels.
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            cells[c + r * columns].append(~index);
    return index;
}

void MapBgfxLabels::insertLabel(const MapBgfxHudRect& rect)
{
    const qint64 index = labelRects.size();
    labelRects.append(rect);
    int c0, r0, c1, r1;
    cellRange(rect, &c0, &r0, &c1, &r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            cells[c + r * columns].append(index);
}

bool MapBgfxLabels::overlaps(const MapBgfxHudRect& rect, qint64 ignoredObstacle) const
{
    int c0, r0, c1, r1;
    cellRange(rect, &c0, &r0, &c1, &r1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            for (const qint64 entry : cells[c + r * columns]) {
                if (entry < 0 && ~entry == ignoredObstacle)
                    continue;
                const MapBgfxHudRect& stored = entry >= 0 ? labelRects[entry] : obstacleRects[~entry];
                if (intersects(rect, stored))
                    return true;
            }
        }
    }
    return false;
}
