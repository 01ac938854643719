#include "map/render/map_bgfx_2d_marker_windows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace {

// Room for the shaders' 32-bit arithmetic, in pixels.
constexpr double kSlack = 0.02;

// The view's pixels that markers already placed (later ones in drawing
// order) cover solidly, one bit each.
class CoverMap {
public:
    CoverMap(int columns, int rows)
        : columns_(columns), rows_(rows), words_((columns + 63) / 64), bits_(qsizetype(words_) * rows, 0)
    {
    }

    // The first and last pixel of [c0, c1] in the row not covered yet.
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

    // Calls visit(row, first, last) for every row of the view with the
    // pixels whose centres lie within the radius of the point.
    template <typename Visit>
    void pixelsWithin(double x, double y, double radius, const Visit& visit) const
    {
        const double top = std::max(std::ceil(y - radius - 0.5), 0.0);
        const double bottom = std::min(std::floor(y + radius - 0.5), rows_ - 1.0);
        for (int row = int(top); row <= bottom; ++row) {
            const double dy = row + 0.5 - y;
            if (dy * dy >= radius * radius)
                continue;
            const double half = std::sqrt(radius * radius - dy * dy);
            const double first = std::max(std::ceil(x - half - 0.5), 0.0);
            const double last = std::min(std::floor(x + half - 0.5), columns_ - 1.0);
            if (first <= last)
                visit(row, int(first), int(last));
        }
    }

private:
    // The bits of word w that lie in [c0, c1].
    static quint64 mask(int w, int c0, int c1)
    {
        const int low = w == c0 >> 6 ? c0 & 63 : 0;
        const int high = w == c1 >> 6 ? c1 & 63 : 63;
        return (~quint64(0) >> (63 - high)) & (~quint64(0) << low);
    }

    int columns_;
    int rows_;
    int words_;
    QList<quint64> bits_;
};

// Software rasterisers shade blocks of 4 x 4 pixels.
constexpr double kBlock = 4.0;

// Where a square of the side starts along one axis: holding [lo, hi],
// within [min, max], over as few blocks (edges at phase + 4k) as it can.
double startAlong(double lo, double hi, double side, double min, double max, double phase)
{
    const double from = std::max(hi - side, min), to = std::max(std::min(lo, max - side), from);
    const auto blocks = [&](double start) {
        return std::ceil((start + side - phase) / kBlock) - std::floor((start - phase) / kBlock);
    };
    double best = from;
    const auto consider = [&](double start) {
        if (start >= from && start <= to && blocks(start) < blocks(best))
            best = start;
    };
    consider(to);
    for (double edge = phase + kBlock * std::floor((from - phase) / kBlock); edge <= to + side; edge += kBlock) {
        consider(edge);
        consider(edge - side);
    }
    return best;
}

// The square within the marker's own that holds the pixels from (x0, y0) to
// (x1, y1), edges included, over as few blocks as it can; blocks start at
// whole multiples of 4 across and at `rowPhase` plus those down.
MapBgfx2dMarkerWindow windowOver(const MapBgfx2dMarkerWindows::Marker& m, double radius, double x0, double y0,
                                 double x1, double y1, double rowPhase)
{
    x0 = std::max(x0, m.x - radius);
    x1 = std::min(x1, m.x + radius);
    y0 = std::max(y0, m.y - radius);
    y1 = std::min(y1, m.y + radius);
    const double side = std::max(x1 - x0, y1 - y0);
    if (side >= 2.0 * radius - kSlack)
        return {};
    const double half = 0.5 * side;
    const double cx = startAlong(x0, x1, side, m.x - radius, m.x + radius, 0.0) + half;
    const double cy = startAlong(y0, y1, side, m.y - radius, m.y + radius, rowPhase) + half;
    return {float((cx - m.x) / radius), float((cy - m.y) / radius), float(side / (2.0 * radius))};
}

// The window round the pixels where the marker may show that no later
// marker covers; none (side 0) when there are none.
MapBgfx2dMarkerWindow windowOf(const CoverMap& map, const MapBgfx2dMarkerWindows::Marker& m, double radius,
                               double rowPhase)
{
    int x0 = std::numeric_limits<int>::max(), y0 = x0, x1 = -1, y1 = -1;
    map.pixelsWithin(m.x, m.y, radius + kSlack, [&](int row, int c0, int c1) {
        int first = 0;
        int last = 0;
        if (!map.uncovered(row, c0, c1, first, last))
            return;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, row);
        y1 = std::max(y1, row);
    });
    if (x1 < 0)
        return {0.0f, 0.0f, 0.0f};
    return windowOver(m, radius, x0, y0, x1 + 1, y1 + 1, rowPhase);
}

} // namespace

namespace MapBgfx2dMarkerWindows {

QList<MapBgfx2dMarkerWindow> compute(const QList<Marker>& markers, double radius, double solidRadius, int width,
                                     int height)
{
    QList<MapBgfx2dMarkerWindow> windows(markers.size());
    if (!(radius > 0.0) || !std::isfinite(radius) || width <= 0 || height <= 0)
        return windows;
    CoverMap map(width, height);
    // The rasteriser's rows count from the view's bottom.
    const double rowPhase = height % 4;
    const double solid = solidRadius - kSlack;
    for (qsizetype i = markers.size() - 1; i >= 0; --i) {
        const Marker& m = markers[i];
        windows[i] = m.drawn ? windowOf(map, m, radius, rowPhase) : MapBgfx2dMarkerWindow{0.0f, 0.0f, 0.0f};
        if (m.drawn && m.opaque && solid > 0.0)
            map.pixelsWithin(m.x, m.y, solid, [&](int row, int c0, int c1) { map.cover(row, c0, c1); });
    }
    return windows;
}

} // namespace MapBgfx2dMarkerWindows
