#pragma once

// The 2D network as vertex and index streams, grouped in chunks of a
// 4096 x 4096 grid over the world so that whole chunks can be culled and
// positions, stored relative to the chunk's first point, fit 32-bit floats.
// Geometry and colours are separate streams: colours are rebuilt from
// callbacks without touching geometry.

#include "map/render/map_bgfx_2d_scene.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

struct MapBgfx2dLineVertex {
    float position[2] = {0.0f, 0.0f};
    float otherEnd[2] = {0.0f, 0.0f};
    // Which side of the centre line the shader pushes the vertex to.
    float side = 0.0f;
    float pad = 0.0f;
};
static_assert(sizeof(MapBgfx2dLineVertex) == 24);

// A node marker corner.
struct MapBgfx2dGpuVertex {
    float position[2] = {0.0f, 0.0f};
    float corner[2] = {0.0f, 0.0f};
};
static_assert(sizeof(MapBgfx2dGpuVertex) == 16);

struct MapBgfx2dIconVertex {
    float position[2] = {0.0f, 0.0f};
    // Corner times the sprite's half extents, in icon sizes.
    float offset[2] = {0.0f, 0.0f};
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(MapBgfx2dIconVertex) == 24);

struct MapBgfx2dChevronVertex {
    float position[2] = {0.0f, 0.0f};
    // Unit vector from the link's first vertex towards its last.
    float direction[2] = {0.0f, 0.0f};
    float corner[2] = {0.0f, 0.0f};
    // The arrow shows from this zoom level on.
    float level = 0.0f;
    // World units.
    float linkLength = 0.0f;
};
static_assert(sizeof(MapBgfx2dChevronVertex) == 32);

// How far the link segments of a run reach, world units.
struct MapBgfx2dLineExtent {
    // The longest segment.
    float longest = 0.0f;
    // The widest box round the ends of two segments that follow each other.
    float widestPair = 0.0f;
};

struct MapBgfx2dMeshChunk {
    // The point the chunk was made for, in the chunk's copy of the world.
    double originX = 0.0;
    double originY = 0.0;
    // Anchors placed in the chunk, in the chunk's copy of the world.
    double minX = 0.0;
    double minY = 0.0;
    double maxX = 0.0;
    double maxY = 0.0;
    QList<MapBgfx2dLineVertex> lineVertices;
    QList<quint32> lineIndices;
    QList<MapBgfx2dLineVertex> attachmentVertices;
    QList<quint32> attachmentIndices;
    QList<MapBgfx2dGpuVertex> markerVertices;
    QList<MapBgfx2dIconVertex> iconVertices;
    QList<MapBgfx2dChevronVertex> chevronVertices;
    QList<quint32> chevronIndices;
    // Two entries per link segment, its first end then its second: the
    // marker anchored exactly there as (chunk number << 32) | marker number
    // in that chunk, or kNoMarker.
    QList<quint64> lineEndMarkers;
    // A link with inner vertices has two forms: the straight line between
    // its ends, drawn while no vertex strays from that line by more than the
    // frame's tolerance, and its segments, drawn otherwise. The first
    // chordCount link segments are the straight lines (of every link, bent
    // or not), the rest the bent links' segments; each part in the order of
    // lineDeviations, descending: per link segment, how far its link's
    // vertices stray from the straight line, world units (0 when straight).
    // The segments drawn at a tolerance are one run of them.
    qsizetype chordCount = 0;
    QList<float> lineDeviations;
    // Per link segment, over the part of a run on its side of it: from it to
    // the last straight line, or from the first bent link's segment to it.
    QList<MapBgfx2dLineExtent> lineExtents;
    // One entry per primitive, parallel to the vertex lists.
    QList<quint32> lineIds;
    QList<quint32> attachmentIds;
    QList<quint32> markerIds;
    QList<InfrastructureEntity> markerKinds;
    QList<quint32> iconIds;
    QList<InfrastructureEntity> iconKinds;
    QList<bool> iconOnLink;
    QList<quint32> chevronLinkIds;
    // Per chevron, ascending (chevrons are stored in this order): the
    // camera scale above which it can show, from its reveal level and its
    // link's length on screen. A frame draws only those below its scale.
    QList<float> chevronRevealScales;
};

// One element per vertex of the matching geometry list.
struct MapBgfx2dChunkColors {
    QList<quint32> lineColors;
    QList<quint32> attachmentColors;
    QList<quint32> markerColors;
    QList<quint32> iconColors;
    QList<MapBgfx2dFlowAttribute> chevronAttributes;
    // The heat-map discs reuse the marker geometry.
    QList<quint32> heatmapColors;
};

// Where a link's icon sits: half way along its length, zero-length segments
// skipped; nothing when the link has no length.
std::optional<MapBgfx2d::WorldPoint> mapBgfx2dPolylineMiddle(const QList<MapBgfx2d::WorldPoint>& points);

using MapBgfx2dIconSpriteFn = std::function<MapBgfx2dIconSprite(InfrastructureEntity)>;
using MapBgfx2dColorFn = std::function<quint32(MapBgfx2dPrimitive, quint32, InfrastructureEntity)>;
using MapBgfx2dFlowFn = std::function<MapBgfx2dFlowAttribute(quint32)>;

class MapBgfx2dMesh {
public:
    static constexpr int kGrid = 4096;
    // Arrow spacing at level 0 in world units, about 30 m at the equator.
    static constexpr double kChevronBase = 7.450580596923828e-07;
    // On-screen spacing in pixels at which a reveal level shows fully.
    static constexpr double kChevronSpacingPx = 100.0;
    // Arrows need this many pixels of link on screen.
    static constexpr double kMinChevronLinkPx = 18.0;
    // The level of the centre arrow: always shown.
    static constexpr float kAlwaysShown = 1000000.0f;
    static constexpr quint64 kNoMarker = ~quint64(0);

    QList<MapBgfx2dMeshChunk> chunks;
    QHash<quint64, int> chunkIndex;
    quint64 sourceRevision = 0;
    quint64 preparationId = 0;
    quint64 revision = 0;
    bool chevronsEnabled = true;
    bool prepared = false;

    // False when this scene is already built. No callback: no icons.
    bool prepare(const MapBgfx2dScene& scene, const MapBgfx2dIconSpriteFn& iconSprite);
    // One entry per chunk; an empty flow callback gives zero attributes.
    QList<MapBgfx2dChunkColors> buildColors(const MapBgfx2dColorFn& colour, const MapBgfx2dFlowFn& flow) const;
    qint64 chevronCount() const;
    // How many of the chunk's chevrons can show at the camera scale.
    static qsizetype revealedChevrons(const MapBgfx2dMeshChunk& chunk, double scale);
    struct LineRun {
        qsizetype first = 0;
        qsizetype count = 0;
    };
    // The link segments drawn when a link strays this far (world units) from
    // the line between its ends at most to be drawn as that line.
    static LineRun drawnLines(const MapBgfx2dMeshChunk& chunk, double tolerance);
    static MapBgfx2dLineExtent extentOf(const MapBgfx2dMeshChunk& chunk, LineRun run);
    // Forgets the geometry so that the next prepare rebuilds.
    void clear();

    // A link segment's ends as points of the scene (kNoMarker: none there),
    // and how far its link strays from the line between its ends.
    struct LinkSegment {
        quint64 startPoint = kNoMarker;
        quint64 endPoint = kNoMarker;
        float deviation = 0.0f;
    };

    MapBgfx2dMeshChunk& chunkFor(double x, double y);
    void appendLine(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b, quint32 id, bool attachment,
                    const LinkSegment& link);
    // Returns where the marker went, as in lineEndMarkers.
    quint64 appendMarker(const MapBgfx2dPoint& point);
    void appendIcon(MapBgfx2d::WorldPoint anchor, const MapBgfx2dIconSprite& sprite, quint32 id,
                    InfrastructureEntity kind, bool onLink);
    void appendChevrons(const MapBgfx2dPolyline& polyline);
    // Puts the chevrons of every chunk in the order of their reveal scales.
    void sortChevrons();

private:
    // Every link's line between its ends, then the bent links' segments,
    // each in the order of how far the links stray, most first: the order
    // drawnLines reads in every chunk.
    void appendLinks(const MapBgfx2dScene& scene);
    // lineEndMarkers hold positions in the scene's points until the markers
    // are placed.
    void resolveLineEnds(const QList<quint64>& markerOfPoint);
    // Moves p into the chunk's world copy and grows its bounds.
    MapBgfx2dMeshChunk& place(MapBgfx2d::WorldPoint& p);
};

namespace MapBgfx2dChunking {

// Whether anything anchored in the chunk can show; the margin in pixels
// covers what is drawn around the anchors.
bool chunkVisible(const MapBgfx2dMeshChunk& chunk, const MapBgfx2d::Camera& camera, double margin);

} // namespace MapBgfx2dChunking
