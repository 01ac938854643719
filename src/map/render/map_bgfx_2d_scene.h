#pragma once

// The prepared 2D scene as the label placer reads it: nodes and link lines in
// world coordinates with the identity of each primitive.

#include "map/render/map_bgfx_2d.h"
#include "model/entity_metadata.h"

#include <QList>
#include <QtGlobal>

struct MapBgfx2dPoint {
    double x = 0.0;
    double y = 0.0;
    quint32 index = 0;
    InfrastructureEntity kind = InfrastructureEntity::None;
};

struct MapBgfx2dPolyline {
    quint32 index = 0;
    InfrastructureEntity kind = InfrastructureEntity::None;
    // At least two points, x continuous across the antimeridian.
    QList<MapBgfx2d::WorldPoint> points;
};

struct MapBgfx2dScene {
    QList<MapBgfx2dPolyline> polylines;
    QList<MapBgfx2dPoint> points;
    // New for every preparation: equal ids mean equal content.
    quint64 preparationId = 0;
};
