#include "map/render/map_bgfx_2d_marker_windows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// The cover map has at most this many cells a side: a larger extent gets
// coarser cells, which only leaves the windows larger.
constexpr double kMaxCells = 4096.0;
constexpr double kFinestCell = 0.5;
// Room for the shaders' 32-bit arithmetic, in pixels.
constexpr double kSlack = 0.02;

// Cells that markers already placed (later ones in drawing order) cover
// solidly, one bit each.
class CoverMap {
public:
    CoverMap(double x0, double y0, double cell, int columns, int rows)
        : x0_(x0), y0_(y0), cell_(cell), perCell_(1.0 / cell), columns_(columns), rows_(rows),
          words_((columns + 63) / 64),
          bits_(qsizetype(words_) * rows, 0)
    {
    }

    double cell() const { return cell_; }
    int columns() const { return columns_; }
    double rowTop(int row) const { return y0_ + row * cell_; }
    double columnLeft(int column) const { return x0_ + column * cell_; }
    // Cells lie at positive offsets: truncation floors.
    int rowOf(double y) const { return std::clamp(int((y - y0_) * perCell_), 0, rows_ - 1); }
    int columnOf(double x) const { return std::clamp(int((x - x0_) * perCell_), 0, columns_ - 1); }
    // The first cell starting at or after x, and the last ending at or before it.
    int columnFrom(double x) const { return int(std::ceil((x - x0_) * perCell_)); }
    int columnBefore(double x) const { return int(std::floor((x - x0_) * perCell_)) - 1; }

    // The first and last cell of [c0, c1] in the row not covered yet.
    bool uncovered(int row, int c0, int c1, int& first, int& last) const
    {
        const quint64* line = bits_.constData() + qsizetype(row) * words_;
        first = -1;
        for (int w = c0 >> 6; w <= c1 >> 6 && first < 0; ++w) {
            if (const quint64 open = ~line[w] & mask(w, c0, c1))
                first = w * 64 + std::countr_zero(open);
        }
        if (first < 0)
            return false;
        for (int w = c1 >> 6;; --w) {
            if (const quint64 open = ~line[w] & mask(w, c0, c1)) {
                last = w * 64 + 63 - std::countl_zero(open);
                return true;
            }
        }
    }

    void cover(int row, int c0, int c1)
    {
        quint64* line = bits_.data() + qsizetype(row) * words_;
        for (int w = c0 >> 6; w <= c1 >> 6; ++w)
            line[w] |= mask(w, c0, c1);
    }

private:
    // The bits of word w that lie in [c0, c1].
    static quint64 mask(int w, int c0, int c1)
    {
        const int low = w == c0 >> 6 ? c0 & 63 : 0;
        const int high = w == c1 >> 6 ? c1 & 63 : 63;
        return (~quint64(0) >> (63 - high)) & (~quint64(0) << low);
    }

    double x0_;
    double y0_;
    double cell_;
    double perCell_;
    int columns_;
    int rows_;
    int words_;
    QList<quint64> bits_;
};

struct Box {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();

    bool empty() const { return x0 > x1; }
};

// Calls visit(row, top, bottom, half) for every row of cells the disc meets,
// with the half width of the disc over the part of the row nearest to
// (nearest true) or farthest from its centre.
template <typename Visit>
void rowsOfDisc(const CoverMap& map, const MapBgfx2dMarkerWindows::Marker& m, double radius, bool nearest,
                const Visit& visit)
{
    for (int row = map.rowOf(m.y - radius), last = map.rowOf(m.y + radius); row <= last; ++row) {
        const double top = map.rowTop(row) - m.y;
        const double bottom = top + map.cell();
        const double dy = nearest ? (top <= 0.0 && bottom >= 0.0 ? 0.0 : std::min(std::abs(top), std::abs(bottom)))
                                  : std::max(std::abs(top), std::abs(bottom));
        if (dy < radius)
            visit(row, top + m.y, bottom + m.y, std::sqrt(radius * radius - dy * dy));
    }
}

// The cells the disc meets that no later marker covers.
Box uncoveredCells(const CoverMap& map, const MapBgfx2dMarkerWindows::Marker& m, double radius)
{
    Box box;
    rowsOfDisc(map, m, radius, true, [&](int row, double top, double bottom, double half) {
        int first = 0;
        int last = 0;
        if (!map.uncovered(row, map.columnOf(m.x - half), map.columnOf(m.x + half), first, last))
            return;
        box.x0 = std::min(box.x0, map.columnLeft(first));
        box.x1 = std::max(box.x1, map.columnLeft(last + 1));
        box.y0 = std::min(box.y0, top);
        box.y1 = std::max(box.y1, bottom);
    });
    return box;
}

// Marks the cells that lie entirely within the disc.
void coverCells(CoverMap& map, const MapBgfx2dMarkerWindows::Marker& m, double radius)
{
    rowsOfDisc(map, m, radius, false, [&](int row, double, double, double half) {
        const int c0 = map.columnFrom(m.x - half);
        const int c1 = map.columnBefore(m.x + half);
        if (c0 <= c1)
            map.cover(row, std::max(c0, 0), std::min(c1, map.columns() - 1));
    });
}

// The smallest square within the marker's own that holds every pixel with
// its centre in the box, whole.
MapBgfx2dMarkerWindow windowOf(const Box& box, const MapBgfx2dMarkerWindows::Marker& m, double radius)
{
    if (box.empty())
        return {0.0f, 0.0f, 0.0f};
    const double x0 = std::max(box.x0 - 0.5, m.x - radius), x1 = std::min(box.x1 + 0.5, m.x + radius);
    const double y0 = std::max(box.y0 - 0.5, m.y - radius), y1 = std::min(box.y1 + 0.5, m.y + radius);
    const double side = std::max(x1 - x0, y1 - y0);
    if (side >= 2.0 * radius - kSlack)
        return {};
    const double half = 0.5 * side;
    const double cx = std::clamp(0.5 * (x0 + x1), m.x - radius + half, m.x + radius - half);
    const double cy = std::clamp(0.5 * (y0 + y1), m.y - radius + half, m.y + radius - half);
    return {float((cx - m.x) / radius), float((cy - m.y) / radius), float(side / (2.0 * radius))};
}

CoverMap coverMapFor(const QList<MapBgfx2dMarkerWindows::Marker>& markers, double radius)
{
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const MapBgfx2dMarkerWindows::Marker& m : markers) {
        minX = std::min(minX, m.x);
        maxX = std::max(maxX, m.x);
        minY = std::min(minY, m.y);
        maxY = std::max(maxY, m.y);
    }
    const double width = maxX - minX + 2.0 * radius, height = maxY - minY + 2.0 * radius;
    const double cell = std::max(kFinestCell, std::max(width, height) / (kMaxCells - 4.0));
    return CoverMap(minX - radius - cell, minY - radius - cell, cell, int(std::ceil(width / cell)) + 3,
                    int(std::ceil(height / cell)) + 3);
}

} // namespace

namespace MapBgfx2dMarkerWindows {

QList<MapBgfx2dMarkerWindow> compute(const QList<Marker>& markers, double radius, double solidRadius)
{
    QList<MapBgfx2dMarkerWindow> windows(markers.size());
    if (markers.isEmpty() || !(radius > 0.0) || !std::isfinite(radius))
        return windows;
    CoverMap map = coverMapFor(markers, radius);
    const double outer = radius + kSlack;
    const double inner = solidRadius - kSlack;
    for (qsizetype i = markers.size() - 1; i >= 0; --i) {
        const Marker& m = markers[i];
        if (!m.drawn) {
            windows[i] = {0.0f, 0.0f, 0.0f};
            continue;
        }
        windows[i] = windowOf(uncoveredCells(map, m, outer), m, radius);
        if (m.opaque && inner > 0.0)
            coverCells(map, m, inner);
    }
    return windows;
}

} // namespace MapBgfx2dMarkerWindows
