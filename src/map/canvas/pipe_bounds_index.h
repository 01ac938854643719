#pragma once

#include "config/coordinate_wgs84.h"
#include "map/canvas/map_canvas_geometry.h"

#include <QList>

#include <optional>
#include <vector>

// The latitude band and longitude arc of each pipe polyline, filed under the
// cells of a latitude-longitude grid, so that a hit test looks only at the
// pipes filed near its window instead of at every pipe. The answer is a
// superset of the pipes whose points may meet the window: the caller still
// tests each one exactly.
class PipeBoundsIndex {
public:
    // Where one pipe's points lie; longitudes run along the polyline without
    // a jump at the seam, so the arc may reach beyond ±180.
    struct Arc {
        double latitudeMin = 0.0;
        double latitudeMax = 0.0;
        double longitudeMin = 0.0;
        double longitudeMax = 0.0;
    };

    static Arc arcOf(const CoordinateWGS84& start, const CoordinateWGS84& end,
                     const QList<CoordinateWGS84>& bends);

    // One entry per pipe in list order; none for a pipe the hit test skips.
    void build(const QList<std::optional<Arc>>& arcs);

    // Positions in the built list, ascending, of the pipes that may meet the
    // window; none when the window is too wide for the index to help.
    std::optional<QList<int>> near(const MapCanvasGeometry::GeoWindow& window) const;

private:
    struct Span {
        qint64 first = 0;
        qint64 last = 0;
        qint64 count() const { return last - first + 1; }
    };

    void chooseCellSize(const QList<std::optional<Arc>>& arcs);
    Span rowsAlong(double latitudeMin, double latitudeMax) const;
    Span columnsAlong(double longitudeMin, double longitudeMax) const;
    qint64 key(qint64 row, qint64 column) const;
    void collect(Span rows, Span columns, QList<int>& found) const;

    // A pipe filed under one cell.
    struct Filed {
        qint64 cell;
        int pipe;
    };

    double cellDegrees_ = 1.0;
    qint64 rows_ = 1;
    qint64 columns_ = 1;
    // Sorted by cell.
    std::vector<Filed> cells_;
    // Pipes spanning more than half the world or too many cells.
    QList<int> wide_;
};
