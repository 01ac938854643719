#pragma once

#include "map/render/map_bgfx_2d.h"
#include "map/render/map_bgfx_2d_scene.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

// Where the primitives of a 2D scene lie, in a hashed grid of square cells
// 2^-k of the world wide (one world wide in x, so the antimeridian wraps),
// so that a pick looks at the few primitives around the pointer instead of
// the whole network. Built once per prepared scene.
class MapBgfx2dPickIndex {
public:
    // Scene-order numbers of the primitives near a point: points and
    // polylines by position in their list, segments as (polyline << 32 |
    // segment), each list ascending without repeats.
    struct Nearby {
        QList<quint32> points;
        QList<quint32> linkMiddles;
        QList<quint64> segments;
    };

    MapBgfx2dPickIndex() = default;
    explicit MapBgfx2dPickIndex(const MapBgfx2dScene& scene);

    const MapBgfx2dScene& scene() const { return scene_; }
    // Whether the index was built from this very content: same preparation
    // and the same shared lists (a list changed in place has detached).
    bool covers(const MapBgfx2dScene& scene) const;
    // Everything within `radius` world units of the point, maybe more;
    // nothing when the square around it spans too many cells to be worth
    // it, and the caller then looks at the whole scene.
    std::optional<Nearby> near(const MapBgfx2d::WorldPoint& point, double radius) const;

private:
    // Values by cell key, sorted by key, with the range of every cell.
    struct Grid {
        std::vector<std::pair<quint64, quint64>> entries;
        QHash<quint64, std::pair<quint32, quint32>> cells;

        void finish();
        template <typename Value>
        void collect(quint64 key, QList<Value>& out) const;
    };

    quint64 cellKey(qint64 column, qint64 row) const;
    void insertPoint(Grid& grid, const MapBgfx2d::WorldPoint& p, quint64 value) const;
    void insertSegment(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b, quint64 value);

    MapBgfx2dScene scene_;
    // Cells are 2^-level wide; 2^level columns make one world.
    int level_ = 0;
    double cellsPerWorld_ = 1.0;
    Grid points_;
    Grid linkMiddles_;
    Grid segments_;
    QList<quint64> longSegments_;
};
