#pragma once

#include "config/coordinate_wgs84.h"
#include "map/canvas/map_canvas_geometry.h"

#include <QHash>

#include <cstdint>
#include <optional>
#include <vector>

// List positions of markers by cells of a fixed longitude and latitude size,
// so that a rectangle reads the markers of the cells it meets instead of
// every marker. A marker without a finite position is in no cell.
class MarkerCellIndex {
public:
    void clear() { cells.clear(); }
    void insert(const CoordinateWGS84& coordinate, std::int32_t position);
    void remove(const CoordinateWGS84& coordinate, std::int32_t position);
    // Ascending positions of the markers in the cells the window meets: every
    // marker inside the window, and those near its edges. None when the window
    // meets more cells than hold markers: reading every marker is then as
    // cheap, and reads the list in order.
    std::optional<std::vector<std::int32_t>>
    positionsNear(const MapCanvasGeometry::GeoWindow& window) const;

private:
    struct Range {
        std::int64_t first = 0;
        std::int64_t last = 0;   // inclusive
    };
    static bool cellOf(const CoordinateWGS84& coordinate, std::uint64_t& key);
    static Range rowsOf(const MapCanvasGeometry::GeoWindow& window);
    static Range columnsOf(const MapCanvasGeometry::GeoWindow& window);

    QHash<std::uint64_t, std::vector<std::int32_t>> cells;
};
