#pragma once

#include <QList>
#include <QRgb>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>
#include <QtGlobal>

#include <array>
#include <cstddef>

// The records the globe network renderer uploads as they are. Their layouts
// are part of the renderer's vertex declarations, so every offset is checked
// here at compile time. The trailing render index and kind are skipped by
// the renderer and serve picking and in-place recolouring.

// One corner of a link ribbon quad, or of a flow-direction stroke.
struct MapNetworkLinkVertex {
    QVector3D position;            // segment start
    QVector3D segmentEnd;          // TexCoord0
    QVector2D corner;              // TexCoord1: x 0 start / 1 end, y the side
    QVector4D color;               // Color0, RGBA 0..1
    float halfWidthAdjustmentPx = 0.0f; // TexCoord2
    QVector3D widthDirection;      // TexCoord3, unit or zero
    quint32 renderIndex = 0;
    quint8 entityKind = 0;
    quint8 padding[3] = {0, 0, 0};
};

// One corner of a node billboard quad.
struct MapNetworkNodeVertex {
    QVector3D position;
    QVector2D corner;              // TexCoord1
    QVector4D color;               // Color0
    float radiusAdjustmentPx = 0.0f; // TexCoord2
    // TexCoord4: above 0.5 a metre radius is measured along the camera's
    // right vector, else along the ECEF x axis.
    float radiusAxisMode = 1.0f;
    quint32 renderIndex = 0;
    quint8 entityKind = 0;
    quint8 padding[3] = {0, 0, 0};
};

// One corner of a camera-facing icon quad.
struct MapNetworkIconVertex {
    QVector3D position;            // the icon's anchor
    QVector2D cornerOffset;        // TexCoord1, in icon-size units
    QVector2D texCoord;            // TexCoord5, atlas coordinate
    QVector4D color;               // Color0
    quint32 renderIndex = 0;
    quint8 entityKind = 0;
    quint8 padding[3] = {0, 0, 0};
};

struct MapGlobeJunctionInstance {
    quint32 entityIndex = 0;
    QVector3D position;
    // 1 when node sizes are pixels (the renderer scales it); else a radius
    // in metres.
    float size = 1.0f;
};

// The model frame: first axis west, second north, up the ellipsoid normal.
struct MapGlobeTankInstance {
    quint32 entityIndex = 0;
    QVector3D position;
    QVector3D firstAxis;
    QVector3D secondAxis;
    QVector3D upAxis;
    float radius = 0.0f;
    float baseHeight = 0.0f;
    float shellHeight = 0.0f;
    float roofHeight = 0.0f;
    float selected = 0.0f;
};

struct MapGlobeReservoirInstance {
    quint32 entityIndex = 0;
    QVector3D position;
    QVector3D firstAxis;
    QVector3D secondAxis;
    QVector3D upAxis;
    float radius = 0.0f;
    float height = 0.0f;
    float selected = 0.0f;
};

static_assert(sizeof(MapNetworkLinkVertex) == 72);
static_assert(offsetof(MapNetworkLinkVertex, segmentEnd) == 12);
static_assert(offsetof(MapNetworkLinkVertex, corner) == 24);
static_assert(offsetof(MapNetworkLinkVertex, color) == 32);
static_assert(offsetof(MapNetworkLinkVertex, halfWidthAdjustmentPx) == 48);
static_assert(offsetof(MapNetworkLinkVertex, widthDirection) == 52);
static_assert(offsetof(MapNetworkLinkVertex, renderIndex) == 64);
static_assert(offsetof(MapNetworkLinkVertex, entityKind) == 68);

static_assert(sizeof(MapNetworkNodeVertex) == 52);
static_assert(offsetof(MapNetworkNodeVertex, corner) == 12);
static_assert(offsetof(MapNetworkNodeVertex, color) == 20);
static_assert(offsetof(MapNetworkNodeVertex, radiusAdjustmentPx) == 36);
static_assert(offsetof(MapNetworkNodeVertex, radiusAxisMode) == 40);
static_assert(offsetof(MapNetworkNodeVertex, renderIndex) == 44);
static_assert(offsetof(MapNetworkNodeVertex, entityKind) == 48);

static_assert(sizeof(MapNetworkIconVertex) == 52);
static_assert(offsetof(MapNetworkIconVertex, cornerOffset) == 12);
static_assert(offsetof(MapNetworkIconVertex, texCoord) == 20);
static_assert(offsetof(MapNetworkIconVertex, color) == 28);
static_assert(offsetof(MapNetworkIconVertex, renderIndex) == 44);
static_assert(offsetof(MapNetworkIconVertex, entityKind) == 48);

static_assert(sizeof(MapGlobeJunctionInstance) == 20);
static_assert(offsetof(MapGlobeJunctionInstance, position) == 4);
static_assert(offsetof(MapGlobeJunctionInstance, size) == 16);

static_assert(sizeof(MapGlobeTankInstance) == 72);
static_assert(offsetof(MapGlobeTankInstance, firstAxis) == 16);
static_assert(offsetof(MapGlobeTankInstance, upAxis) == 40);
static_assert(offsetof(MapGlobeTankInstance, radius) == 52);
static_assert(offsetof(MapGlobeTankInstance, selected) == 68);

static_assert(sizeof(MapGlobeReservoirInstance) == 64);
static_assert(offsetof(MapGlobeReservoirInstance, radius) == 52);
static_assert(offsetof(MapGlobeReservoirInstance, selected) == 60);

// Quad corners in the order the shaders expect: links and strokes run from
// x 0 to 1 across sides -1 and +1; billboards and icons span -1..+1.
inline constexpr std::array<std::array<float, 2>, 6> kMapLinkQuadCorners = {
    {{0.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
inline constexpr std::array<std::array<float, 2>, 6> kMapCentredQuadCorners = {
    {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}};

// An ARGB value as the RGBA floats of a vertex colour.
inline QVector4D mapVertexColor(QRgb argb)
{
    return QVector4D(qRed(argb) / 255.0f, qGreen(argb) / 255.0f, qBlue(argb) / 255.0f,
                     qAlpha(argb) / 255.0f);
}

// Appends the six corners of one link quad, each a copy of the prototype
// with its corner set.
inline void appendMapLinkQuad(QList<MapNetworkLinkVertex>& out,
                              const MapNetworkLinkVertex& prototype)
{
    for (const auto& corner : kMapLinkQuadCorners) {
        MapNetworkLinkVertex vertex = prototype;
        vertex.corner = QVector2D(corner[0], corner[1]);
        out.append(vertex);
    }
}
