/*
 * Sorts a scene's points, link middles and segments into three grids of cells, and gathers the
 * candidates around a point from them. The constructor picks the cell size, fills the grids' entry
 * lists and then has finish() build the cell ranges that collect() reads, so entries have to be in
 * before finish(). Insertion and lookup both go through cellKey(), which makes the two agree
 * across the antimeridian. The result is a coarse superset: exact distances are left to the
 * caller.
 */
#include "map/render/map_bgfx_2d_pick_index.h"

#include "map/render/map_bgfx_2d_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

// A query spanning more cells than this scans the scene instead.
constexpr qint64 kMaxQueryCells = 4096;
// Keeps a column below 2^30, so it fits in the upper half of a cell key.
constexpr int kMaxLevel = 30;
// A segment longer than this many cells is a candidate everywhere instead.
constexpr double kMaxSegmentCells = 65536.0;

double wrapped(double x)
{
    return x - std::floor(x);
}

template <typename Value>
void sortUnique(QList<Value>& values)
{
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// Cells about as wide as a mean segment, so a segment spans few of them and
// a cell holds few primitives; without segments, as the mean spacing of the
// points.
int levelFor(const MapBgfx2dScene& scene)
{
    double segmentLength = 0.0;
    qsizetype segments = 0;
    for (const MapBgfx2dPolyline& polyline : scene.polylines) {
        for (qsizetype i = 1; i < polyline.points.size(); ++i) {
            double dx = polyline.points[i].x - polyline.points[i - 1].x;
            // The short way round: from x 0.99 to 0.01 the step is 0.02, not -0.98.
            dx -= std::round(dx);
            segmentLength += std::hypot(dx, polyline.points[i].y - polyline.points[i - 1].y);
            ++segments;
        }
    }
    double cell = segments > 0 ? segmentLength / double(segments) : 0.0;
    if (segments == 0 && !scene.points.isEmpty()) {
        double minX = 1.0, minY = 1.0, maxX = 0.0, maxY = 0.0;
        for (const MapBgfx2dPoint& point : scene.points) {
            const double x = wrapped(point.x);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, point.y);
            maxY = std::max(maxY, point.y);
        }
        cell = std::sqrt(std::max(maxX - minX, 0.0) * std::max(maxY - minY, 0.0) / double(scene.points.size()));
    }
    // Primitives that all coincide, or a mean that is not finite, get the finest cells; an empty
    // scene gets a single column. The negated test also catches NaN.
    if (!(cell > 0.0) || !std::isfinite(cell))
        return segments + scene.points.size() > 0 ? kMaxLevel : 0;
    // Rounding the level down makes the cell at least as wide as the mean, within the clamp: a
    // mean of 0.01 gives -log2 = 6.64, so level 6 and cells of 1/64 = 0.0156.
    return std::clamp(int(std::floor(-std::log2(cell))), 0, kMaxLevel);
}

} // namespace

// Sorting brings the entries of one cell together, so that each cell needs only a half-open range
// [first, second) into the entries. Entries added afterwards would not be found, as the ranges are
// not updated.
void MapBgfx2dPickIndex::Grid::finish()
{
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    cells.reserve(qsizetype(entries.size()));
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t end = i + 1;
        while (end < entries.size() && entries[end].first == entries[i].first)
            ++end;
        cells.insert(entries[i].first, {quint32(i), quint32(end)});
        i = end;
    }
}

// Appends without clearing, so one list can gather several cells; a cell without entries adds
// nothing. Repeats between cells are left for near() to remove.
template <typename Value>
void MapBgfx2dPickIndex::Grid::collect(quint64 key, QList<Value>& out) const
{
    const auto found = cells.constFind(key);
    if (found == cells.constEnd())
        return;
    for (quint32 i = found->first; i < found->second; ++i)
        out.append(Value(entries[i].second));
}

// level_ is derived from the scene and cellsPerWorld_ from level_, so the members must stay
// declared in this order.
MapBgfx2dPickIndex::MapBgfx2dPickIndex(const MapBgfx2dScene& scene)
    : scene_(scene), level_(levelFor(scene)), cellsPerWorld_(std::exp2(level_))
{
    for (qsizetype i = 0; i < scene.points.size(); ++i)
        insertPoint(points_, {scene.points[i].x, scene.points[i].y}, quint64(i));
    for (qsizetype p = 0; p < scene.polylines.size(); ++p) {
        const MapBgfx2dPolyline& polyline = scene.polylines[p];
        // Pipes get no middle, matching pickIcon, which skips them.
        if (polyline.kind != InfrastructureEntity::Pipe) {
            if (const auto middle = mapBgfx2dPolylineMiddle(polyline.points))
                insertPoint(linkMiddles_, *middle, quint64(p));
        }
        // A segment is numbered by its end vertex, so the low half starts at 1 and the segment
        // joins vertices i - 1 and i.
        for (qsizetype i = 1; i < polyline.points.size(); ++i)
            insertSegment(polyline.points[i - 1], polyline.points[i], (quint64(p) << 32) | quint64(i));
    }
    points_.finish();
    linkMiddles_.finish();
    segments_.finish();
}

// Comparing addresses is enough because scene_ holds on to its lists: their memory cannot be freed
// and reused by another list while the index lives.
bool MapBgfx2dPickIndex::covers(const MapBgfx2dScene& scene) const
{
    return scene.preparationId == scene_.preparationId && scene.points.constData() == scene_.points.constData()
        && scene.polylines.constData() == scene_.polylines.constData();
}

// Columns wrap round the world, rows do not. At level 3 there are 8 columns: column 8 becomes 0,
// and -1, which % leaves negative, becomes 7. The row passes through 32 bits so that a negative
// one cannot spill its sign into the column half.
quint64 MapBgfx2dPickIndex::cellKey(qint64 column, qint64 row) const
{
    const auto columns = qint64(1) << level_;
    column %= columns;
    if (column < 0)
        column += columns;
    return (quint64(column) << 32) | quint64(quint32(qint32(row)));
}

void MapBgfx2dPickIndex::insertPoint(Grid& grid, const MapBgfx2d::WorldPoint& p, quint64 value) const
{
    const auto column = qint64(std::floor(p.x * cellsPerWorld_));
    const auto row = qint64(std::floor(p.y * cellsPerWorld_));
    grid.entries.emplace_back(cellKey(column, row), value);
}

// The segment goes into every cell that a piece of it, at most one cell
// long, touches.
void MapBgfx2dPickIndex::insertSegment(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b, quint64 value)
{
    // Moves b to the copy nearest a, possibly outside [0, 1); cellKey wraps the columns back.
    b.x += std::round(a.x - b.x);
    const double cells = std::hypot(b.x - a.x, b.y - a.y) * cellsPerWorld_;
    // Written as a negation so that a NaN length also lands here instead of in the loops below.
    if (!(cells <= kMaxSegmentCells)) {
        longSegments_.append(value);
        return;
    }
    // Taking the box of each short piece keeps the cells close to the line. A diagonal over 100 by
    // 100 cells makes 142 pieces of about four cells at most, where one box round it all would
    // fill some 10,000.
    const qint64 pieces = std::max<qint64>(1, qint64(std::ceil(cells)));
    std::vector<quint64> keys;
    for (qint64 k = 0; k < pieces; ++k) {
        const double t0 = double(k) / double(pieces);
        const double t1 = double(k + 1) / double(pieces);
        const double x0 = (a.x + t0 * (b.x - a.x)) * cellsPerWorld_;
        const double x1 = (a.x + t1 * (b.x - a.x)) * cellsPerWorld_;
        const double y0 = (a.y + t0 * (b.y - a.y)) * cellsPerWorld_;
        const double y1 = (a.y + t1 * (b.y - a.y)) * cellsPerWorld_;
        for (auto column = qint64(std::floor(std::min(x0, x1))); column <= qint64(std::floor(std::max(x0, x1)));
             ++column) {
            for (auto row = qint64(std::floor(std::min(y0, y1))); row <= qint64(std::floor(std::max(y0, y1)));
                 ++row)
                keys.push_back(cellKey(column, row));
        }
    }
    // Neighbouring pieces share cells; each cell should hold the segment once.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const quint64 key : keys)
        segments_.entries.emplace_back(key, value);
}

std::optional<MapBgfx2dPickIndex::Nearby> MapBgfx2dPickIndex::near(const MapBgfx2d::WorldPoint& point,
                                                                   double radius) const
{
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(radius))
        return std::nullopt;
    // The square's outer cells count whole: a point at column 10.5 with a radius of one cell reads
    // columns 9 to 11.
    const auto firstColumn = qint64(std::floor((point.x - radius) * cellsPerWorld_));
    const auto firstRow = qint64(std::floor((point.y - radius) * cellsPerWorld_));
    // A square wider than the world wraps onto columns it already has.
    const qint64 columns = std::min(qint64(std::floor((point.x + radius) * cellsPerWorld_)) - firstColumn + 1,
                                    qint64(1) << level_);
    const qint64 rows = qint64(std::floor((point.y + radius) * cellsPerWorld_)) - firstRow + 1;
    if (columns * rows > kMaxQueryCells)
        return std::nullopt;
    Nearby nearby;
    for (qint64 column = firstColumn; column < firstColumn + columns; ++column) {
        for (qint64 row = firstRow; row < firstRow + rows; ++row) {
            const quint64 key = cellKey(column, row);
            points_.collect(key, nearby.points);
            linkMiddles_.collect(key, nearby.linkMiddles);
            segments_.collect(key, nearby.segments);
        }
    }
    // These are in no cell, so every answer has to carry them.
    nearby.segments.append(longSegments_);
    // A segment turns up once per cell it crosses. Ascending order is also scene order, which lets
    // ties resolve as they would in a scan of the whole scene.
    sortUnique(nearby.points);
    sortUnique(nearby.linkMiddles);
    sortUnique(nearby.segments);
    return nearby;
}
