#pragma once

#include "map/globe/map_globe_network_vertices.h"

#include <QImage>
#include <QList>
#include <QVector2D>
#include <QVector3D>
#include <QtGlobal>

#include <cstddef>

// The lit, textured vertices of the 3D tank and reservoir models: every
// instance of one kind goes into one flat triangle list, drawn with one
// buffer and one call. The trailing render index serves picking and is not
// declared to the GPU.
struct MapGlobeTankModelVertex {
    QVector3D position;  // relative to the render origin
    QVector3D normal;    // unit
    QVector2D texCoord;  // TexCoord5; v = 0 is the texture's top row
    float selected = 0.0f; // TexCoord2, 1 or 0
    quint32 renderIndex = 0;
};

struct MapGlobeReservoirModelVertex {
    QVector3D position;
    QVector3D normal;
    QVector2D texCoord;
    float selected = 0.0f;
    quint32 renderIndex = 0;
};

static_assert(sizeof(MapGlobeTankModelVertex) == 40);
static_assert(offsetof(MapGlobeTankModelVertex, normal) == 12);
static_assert(offsetof(MapGlobeTankModelVertex, texCoord) == 24);
static_assert(offsetof(MapGlobeTankModelVertex, selected) == 32);
static_assert(offsetof(MapGlobeTankModelVertex, renderIndex) == 36);
static_assert(sizeof(MapGlobeReservoirModelVertex) == 40);
static_assert(offsetof(MapGlobeReservoirModelVertex, normal) == 12);
static_assert(offsetof(MapGlobeReservoirModelVertex, texCoord) == 24);
static_assert(offsetof(MapGlobeReservoirModelVertex, selected) == 32);
static_assert(offsetof(MapGlobeReservoirModelVertex, renderIndex) == 36);

inline constexpr int kMapGlobeTankModelVertexCount = 17142;
inline constexpr int kMapGlobeReservoirModelVertexCount = 3174;

// All instances in order, each a complete model placed on its frame.
QList<MapGlobeTankModelVertex> mapGlobeBuildTankModelVertices(
    const QList<MapGlobeTankInstance>& instances);
QList<MapGlobeReservoirModelVertex> mapGlobeBuildReservoirModelVertices(
    const QList<MapGlobeReservoirInstance>& instances);

// The albedo atlases as premultiplied RGBA 8888; null when the resource
// cannot be read.
QImage mapGlobeTankAlbedoImage();
QImage mapGlobeReservoirAlbedoImage();
