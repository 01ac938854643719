#pragma once

#include "map/render/map_bgfx_2d_scene.h"

#include <utility>

// A prepared 2D scene of the given records, as the preparation would hand it over.
inline MapBgfx2dScene sceneOf(QList<MapBgfx2dPolyline> polylines, QList<MapBgfx2dPoint> points = {},
                              QList<MapBgfx2dSegment> segments = {})
{
    MapBgfx2dScene scene;
    scene.polylines = std::move(polylines);
    scene.points = std::move(points);
    scene.segments = std::move(segments);
    scene.prepared = true;
    scene.preparationId = MapBgfx2dScene::nextPreparationId();
    return scene;
}
