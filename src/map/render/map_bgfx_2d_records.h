#pragma once

// Small records that the 2D scene, mesh, GPU renderer and picking exchange
// with the render surface.

#include "map/render/map_bgfx_2d.h"
#include "model/entity_metadata.h"

#include <QList>
#include <QtGlobal>

// One network node, declutter offset applied.
struct MapBgfx2dPoint {
    double x = 0.0;
    double y = 0.0;
    quint32 index = 0;
    InfrastructureEntity kind = InfrastructureEntity::None;
};

// One run of consecutive valid vertices of a link, at least two points,
// x kept continuous across the antimeridian.
struct MapBgfx2dPolyline {
    quint32 index = 0;
    InfrastructureEntity kind = InfrastructureEntity::None;
    QList<MapBgfx2d::WorldPoint> points;
};

// A demand point's attachment line: a the demand point, b where it connects.
struct MapBgfx2dSegment {
    double ax = 0.0;
    double ay = 0.0;
    double bx = 0.0;
    double by = 0.0;
    // The demand point's render index.
    quint32 index = 0;
};

// What the colour callback is asked about; the values are fixed.
enum class MapBgfx2dPrimitive : int {
    LinkLine = 0,
    AttachmentLine = 1,
    NodeMarker = 2,
    NodeIcon = 3,
    LinkIcon = 4,
    HeatmapDisc = 5,
};

// The icon of one entity kind in the icon atlas.
struct MapBgfx2dIconSprite {
    bool valid = false;
    float uMin = 0.0f;
    float vMin = 0.0f;
    float uMax = 0.0f;
    float vMax = 0.0f;
    // Fractions of the icon size; the larger one is 0.5.
    float halfWidth = 0.0f;
    float halfHeight = 0.0f;
};

// The flow arrows of one link, uploaded as is (12 bytes).
struct MapBgfx2dFlowAttribute {
    // Packed ABGR, red in the low byte.
    quint32 color = 0;
    // +1 along the link's vertex order, -1 against it, 0 no arrows.
    float direction = 0.0f;
    float reserved = 0.0f;
};
static_assert(sizeof(MapBgfx2dFlowAttribute) == 12);

// The key of the surface's tables: kind in the high word, render index low.
inline quint64 mapBgfx2dEntityKey(InfrastructureEntity kind, quint32 index)
{
    return (quint64(quint32(kind)) << 32) | index;
}
