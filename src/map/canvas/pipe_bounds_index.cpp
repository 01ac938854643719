#include "map/canvas/pipe_bounds_index.h"

#include "config/geo_web_mercator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSmallestCellDegrees = 1e-6;
constexpr double kLargestCellDegrees = 45.0;
// A pipe over more cells is kept aside and offered to every query; a query
// over more cells is answered by looking at every pipe.
constexpr qint64 kMostCellsPerPipe = 64;
constexpr qint64 kMostCellsPerQuery = 1024;
// Widens every span by a sliver of a cell, so that rounding at a cell edge
// cannot separate a pipe from a window that touches it.
constexpr double kEdgeCells = 1e-6;

bool finiteArc(const PipeBoundsIndex::Arc& arc)
{
    return std::isfinite(arc.latitudeMin) && std::isfinite(arc.latitudeMax)
        && std::isfinite(arc.longitudeMin) && std::isfinite(arc.longitudeMax);
}

} // namespace

PipeBoundsIndex::Arc PipeBoundsIndex::arcOf(const CoordinateWGS84& start,
                                            const CoordinateWGS84& end,
                                            const QList<CoordinateWGS84>& bends)
{
    Arc arc{start.latitude, start.latitude, start.longitude, start.longitude};
    const auto add = [&arc, &start](const CoordinateWGS84& point) {
        const double longitude =
            start.longitude + GeoWebMercator::normalizeLongitude(point.longitude - start.longitude);
        arc.latitudeMin = std::min(arc.latitudeMin, point.latitude);
        arc.latitudeMax = std::max(arc.latitudeMax, point.latitude);
        arc.longitudeMin = std::min(arc.longitudeMin, longitude);
        arc.longitudeMax = std::max(arc.longitudeMax, longitude);
    };
    for (const CoordinateWGS84& bend : bends)
        add(bend);
    add(end);
    return arc;
}

void PipeBoundsIndex::build(const QList<std::optional<Arc>>& arcs)
{
    cells_.clear();
    // Most pipes lie in one or two cells.
    cells_.reserve(std::size_t(arcs.size()) * 2);
    wide_.clear();
    chooseCellSize(arcs);
    for (int i = 0; i < arcs.size(); ++i) {
        if (!arcs.at(i))
            continue;
        const Arc& arc = *arcs.at(i);
        if (!finiteArc(arc) || arc.longitudeMax - arc.longitudeMin > 180.0) {
            wide_.append(i);
            continue;
        }
        const Span rows = rowsAlong(arc.latitudeMin, arc.latitudeMax);
        const Span columns = columnsAlong(arc.longitudeMin, arc.longitudeMax);
        if (rows.count() * columns.count() > kMostCellsPerPipe) {
            wide_.append(i);
            continue;
        }
        for (qint64 row = rows.first; row <= rows.last; ++row) {
            for (qint64 column = columns.first; column <= columns.last; ++column)
                cells_.push_back({key(row, column), i});
        }
    }
    // Pipes were filed in list order, so each cell keeps them ascending.
    std::stable_sort(cells_.begin(), cells_.end(),
                     [](const Filed& a, const Filed& b) { return a.cell < b.cell; });
}

std::optional<QList<int>> PipeBoundsIndex::near(const MapCanvasGeometry::GeoWindow& window) const
{
    if (window.halfSpan >= 180.0)
        return std::nullopt;
    const Span rows = rowsAlong(window.latitudeMin, window.latitudeMax);
    const Span columns = columnsAlong(window.longitudeCentre - window.halfSpan,
                                      window.longitudeCentre + window.halfSpan);
    // A pipe across the meridian opposite the window centre falls apart
    // into both ends of the window's longitudes, and the exact test keeps it.
    const double opposite = window.longitudeCentre + 180.0;
    const Span oppositeColumns = columnsAlong(opposite, opposite);
    if (rows.count() * (columns.count() + oppositeColumns.count()) > kMostCellsPerQuery)
        return std::nullopt;
    QList<int> found = wide_;
    collect(rows, columns, found);
    collect(rows, oppositeColumns, found);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// About the mean extent of a pipe, so that a pipe covers few cells and a
// cell holds few pipes.
void PipeBoundsIndex::chooseCellSize(const QList<std::optional<Arc>>& arcs)
{
    double sum = 0.0;
    int count = 0;
    for (const std::optional<Arc>& arc : arcs) {
        if (!arc || !finiteArc(*arc))
            continue;
        sum += std::max(arc->latitudeMax - arc->latitudeMin, arc->longitudeMax - arc->longitudeMin);
        ++count;
    }
    const double mean = count > 0 ? sum / count : kLargestCellDegrees;
    const double wanted = std::clamp(mean, kSmallestCellDegrees, kLargestCellDegrees);
    // Whole cells around the world, so that a column is the same under any
    // turn of the longitude.
    columns_ = qint64(std::ceil(360.0 / wanted));
    cellDegrees_ = 360.0 / double(columns_);
    rows_ = qint64(std::ceil(180.0 / cellDegrees_));
}

PipeBoundsIndex::Span PipeBoundsIndex::rowsAlong(double latitudeMin, double latitudeMax) const
{
    const auto row = [this](double latitude) {
        return std::clamp(qint64(std::floor((latitude + 90.0) / cellDegrees_)), qint64(0),
                          rows_ - 1);
    };
    return {row(latitudeMin - kEdgeCells * cellDegrees_),
            row(latitudeMax + kEdgeCells * cellDegrees_)};
}

// Columns counted along the unwrapped longitude; key() turns them around
// the world.
PipeBoundsIndex::Span PipeBoundsIndex::columnsAlong(double longitudeMin,
                                                    double longitudeMax) const
{
    const double first = std::floor((longitudeMin - kEdgeCells * cellDegrees_) / cellDegrees_);
    const double last = std::floor((longitudeMax + kEdgeCells * cellDegrees_) / cellDegrees_);
    // No more than once around the world.
    return {qint64(first), qint64(std::min(last, first + double(columns_) - 1.0))};
}

qint64 PipeBoundsIndex::key(qint64 row, qint64 column) const
{
    const qint64 wrapped = ((column % columns_) + columns_) % columns_;
    return row * columns_ + wrapped;
}

void PipeBoundsIndex::collect(Span rows, Span columns, QList<int>& found) const
{
    for (qint64 row = rows.first; row <= rows.last; ++row) {
        for (qint64 column = columns.first; column <= columns.last; ++column) {
            const qint64 cell = key(row, column);
            auto filed = std::lower_bound(cells_.cbegin(), cells_.cend(), cell,
                                          [](const Filed& f, qint64 c) { return f.cell < c; });
            for (; filed != cells_.cend() && filed->cell == cell; ++filed)
                found.append(filed->pipe);
        }
    }
}
