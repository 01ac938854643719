/*
 * Turns a camera into screen quads and a sorted list of missing tiles, keeping no state between
 * calls. buildLayout picks a level and tile range through gridFor, then visits the range cell by
 * cell. A resident tile gives one exact quad; a missing one gives a request plus whatever ancestor
 * and children are resident. The quads are gathered in separate groups and joined at the end, so
 * that their order doesn't depend on the order of the cells.
 */
#include "map/render/map_bgfx_2d_imagery.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace MapBgfx2dImagery;

constexpr int kTilePixels = 256;
// Ancestors further up show too little of their image to be worth it.
constexpr int kMaxAncestorLevels = 8;
constexpr quint64 kSignatureSeed = 1469598103934665603ull;
constexpr quint64 kSignaturePrime = 1099511628211ull;

struct Range {
    int firstColumn = 0;
    int lastColumn = 0;
    int firstRow = 0;
    int lastRow = 0;
};

// The level, the tile geometry on screen and the visible range of a camera.
struct Grid {
    int z = 0;
    bool childrenAllowed = false;
    double tileSize = 0.0;
    double cx = 0.0;
    double cy = 0.0;
    double halfWidth = 0.0;
    double halfHeight = 0.0;
    Range range;

    // Neighbouring cells get their common edge from the same call, so they meet without a gap.
    // With cx 4.5, tileSize 256 and halfWidth 400, column 4 runs from 272 to 528.
    double columnEdge(int column) const { return (column - cx) * tileSize + halfWidth; }
    double rowEdge(int row) const { return (row - cy) * tileSize + halfHeight; }
};

bool validCamera(const Camera& camera)
{
    return std::isfinite(camera.centerX) && std::isfinite(camera.centerY) && std::isfinite(camera.zoom)
        && camera.viewportWidth > 0.0 && camera.viewportHeight > 0.0;
}

Grid gridFor(const Camera& camera, int minZoom, int maxZoom)
{
    Grid grid;
    // Clamped before the conversion so that any finite zoom stays defined.
    const double raised = std::max(double(minZoom), std::round(camera.zoom));
    grid.z = int(std::min(raised, double(maxZoom)));
    // Children lie one level deeper, so they are left out once the level has reached maxZoom.
    grid.childrenAllowed = raised < double(maxZoom);
    const double n = std::ldexp(1.0, grid.z);
    // The level is whole but the zoom is not, so tiles are stretched: zoom 3.4 takes level 3 with
    // tiles of about 338 pixels, zoom 3.6 level 4 with about 194.
    grid.tileSize = kTilePixels * std::exp2(camera.zoom) / n;
    grid.cx = camera.centerX * n;
    grid.cy = camera.centerY * n;
    grid.halfWidth = camera.viewportWidth / 2.0;
    grid.halfHeight = camera.viewportHeight / 2.0;
    const double halfColumns = grid.halfWidth / grid.tileSize;
    const double halfRows = grid.halfHeight / grid.tileSize;
    // Both ends are inclusive, with one tile of margin on each side. Columns may leave the world,
    // as visitCell wraps them; rows are clamped, and a view wholly above or below the world leaves
    // an empty range.
    grid.range.firstColumn = int(std::floor(grid.cx - halfColumns)) - 1;
    grid.range.lastColumn = int(std::floor(grid.cx + halfColumns)) + 1;
    grid.range.firstRow = std::max(int(std::floor(grid.cy - halfRows)) - 1, 0);
    grid.range.lastRow = std::min(int(std::floor(grid.cy + halfRows)) + 1, int(n) - 1);
    return grid;
}

// Moving within the same tile range keeps the value, and so does a tile becoming resident, since
// residency is not part of it.
quint64 signatureOf(int z, const Range& range)
{
    quint64 hash = kSignatureSeed;
    for (const int value : {z, range.firstColumn, range.lastColumn, range.firstRow, range.lastRow})
        hash = (hash ^ quint64(qint64(value))) * kSignaturePrime;
    return hash;
}

// The quad lists of a layout in the making, one per draw group.
struct Groups {
    std::vector<Quad> ancestors;
    std::vector<Quad> children;
    std::vector<Quad> exact;
};

struct Cell {
    TileId tile;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

Quad wholeImage(const TileId& tile, double left, double top, double right, double bottom)
{
    return Quad{tile, left, top, right, bottom, 0.0, 0.0, 1.0, 1.0};
}

// The nearest resident ancestor, showing the sub-square that covers the cell.
void addAncestor(const Cell& cell, const HasTileFn& hasTile, std::vector<Quad>& quads)
{
    const TileId& tile = cell.tile;
    for (int level = tile.z - 1; level >= std::max(tile.z - kMaxAncestorLevels, 0); --level) {
        // Each level up halves the coordinates. Tile x 13, y 9 at level 5 has the ancestor 3, 2 at
        // level 3: d is 2, fraction 0.25, and u and v both start at 0.25.
        const int d = tile.z - level;
        const TileId ancestor{level, tile.x >> d, tile.y >> d};
        if (!hasTile(ancestor))
            continue;
        const double fraction = 1.0 / double(1 << d);
        const double u = (tile.x - (ancestor.x << d)) * fraction;
        const double v = (tile.y - (ancestor.y << d)) * fraction;
        quads.push_back(Quad{ancestor, cell.left, cell.top, cell.right, cell.bottom, u, v, u + fraction,
                             v + fraction});
        return;
    }
}

// Resident children over their quarters: upper-left, upper-right,
// lower-left, lower-right.
void addChildren(const Cell& cell, const HasTileFn& hasTile, std::vector<Quad>& quads)
{
    const double midX = (cell.left + cell.right) / 2.0;
    const double midY = (cell.top + cell.bottom) / 2.0;
    for (int q = 0; q < 4; ++q) {
        const int dx = q & 1;
        const int dy = q >> 1;
        const TileId child{cell.tile.z + 1, 2 * cell.tile.x + dx, 2 * cell.tile.y + dy};
        if (!hasTile(child))
            continue;
        quads.push_back(wholeImage(child, dx ? midX : cell.left, dy ? midY : cell.top, dx ? cell.right : midX,
                                   dy ? cell.bottom : midY));
    }
}

void visitCell(const Grid& grid, int column, int row, const HasTileFn& hasTile, Groups& groups,
               std::vector<Request>& requests)
{
    const int n = 1 << grid.z;
    // The remainder of a negative column is negative, hence the added n: column -1 of 8 becomes 7.
    // The edges below keep the unwrapped column, so each world copy lands in its own place. At low
    // levels several columns can wrap to one tile, and if it is missing each of them requests it.
    const int wrapped = ((column % n) + n) % n;
    const Cell cell{TileId{grid.z, wrapped, row}, grid.columnEdge(column), grid.rowEdge(row),
                    grid.columnEdge(column + 1), grid.rowEdge(row + 1)};
    if (hasTile(cell.tile)) {
        groups.exact.push_back(wholeImage(cell.tile, cell.left, cell.top, cell.right, cell.bottom));
        return;
    }
    // Measured with the unwrapped column, so a tile just across the world's edge still counts as
    // near.
    const int dx = column - int(std::floor(grid.cx));
    const int dy = row - int(std::floor(grid.cy));
    requests.push_back(Request{cell.tile, dx * dx + dy * dy});
    addAncestor(cell, hasTile, groups.ancestors);
    if (grid.childrenAllowed)
        addChildren(cell, hasTile, groups.children);
}

void appendGroups(Groups& groups, std::vector<Quad>& quads)
{
    // Ancestor and child quads can cover the same cell. Painted in list order, the sharper
    // children lie over the ancestor, which still fills the quarters that have no child.
    quads.reserve(groups.ancestors.size() + groups.children.size() + groups.exact.size());
    for (std::vector<Quad>* group : {&groups.ancestors, &groups.children, &groups.exact})
        quads.insert(quads.end(), group->begin(), group->end());
}

} // namespace

namespace MapBgfx2dImagery {

Layout buildLayout(const Camera& camera, int minZoom, int maxZoom, const HasTileFn& hasTile)
{
    Layout layout;
    // Leaves the layout empty with signature 0; a NaN viewport size fails the test too.
    if (!validCamera(camera))
        return layout;
    const Grid grid = gridFor(camera, minZoom, maxZoom);
    layout.zoom = grid.z;
    layout.signature = signatureOf(grid.z, grid.range);
    Groups groups;
    for (int row = grid.range.firstRow; row <= grid.range.lastRow; ++row) {
        for (int column = grid.range.firstColumn; column <= grid.range.lastColumn; ++column)
            visitCell(grid, column, row, hasTile, groups, layout.requests);
    }
    // Stable, so tiles equally far from the centre keep the row by row order of the visit: above,
    // left, right, below for the four direct neighbours.
    std::stable_sort(layout.requests.begin(), layout.requests.end(),
                     [](const Request& a, const Request& b) { return a.priority < b.priority; });
    appendGroups(groups, layout.quads);
    return layout;
}

} // namespace MapBgfx2dImagery
