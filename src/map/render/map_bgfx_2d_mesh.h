#pragma once

// The 2D network as vertex and index streams, grouped in chunks of a
// 4096 x 4096 grid over the world so that whole chunks can be culled and
// positions, stored relative to the chunk's first point, fit 32-bit floats.
// Geometry and colours are separate streams: colours are rebuilt from
// callbacks without touching geometry.

#include "map/render/map_bgfx_2d_scene.h"

#include <QHash>
#include <QList>
#include <QVarLengthArray>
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

// Link segments of a chunk drawn from one tolerance level on.
struct MapBgfx2dLineBucket {
    int level = 0;
    qsizetype first = 0;
    qsizetype count = 0;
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
    // Two entries per line between a link's ends (the first chordCount link
    // segments), its first end then its second: the marker anchored exactly
    // there as (chunk number << 32) | marker number in that chunk, or
    // kNoMarker. Only these lines end on two markers.
    QList<quint64> lineEndMarkers;
    // A frame draws each link with inner vertices as the fewest lines
    // between its vertices that stray no farther from it than the frame's
    // tolerance: the line between its ends, its own segments, or lines
    // between some of its vertices, as halving it at its farthest vertex
    // until every part is within the tolerance gives them. Tolerances come
    // in levels (MapBgfx2dMesh::levelTolerance); per link segment,
    // lineLevels holds the level from which on it is drawn, or the last one
    // at which it is. The first chordCount link segments are the lines
    // between the ends of every link, bent or not, drawn from their level
    // on, the most bent first; up to the first bucket come links' segments
    // drawn from the exact level, the last drawn at the coarsest level
    // first; then, in buckets by the level they are drawn from, the lines in
    // between, each likewise. A level draws one run of the first two parts
    // and the front of some buckets.
    qsizetype chordCount = 0;
    QList<qint8> lineLevels;
    // By level, ascending.
    QList<MapBgfx2dLineBucket> lineBuckets;
    // Per link segment, over the part of a run on its side of it: from it to
    // the last straight line, or from the start of its part to it (the first
    // link segments of the second part count the last straight line too).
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
    // Tolerances in world units come in levels, kLevelsPerOctave to a
    // doubling; the exact level, tolerance 0, draws every vertex.
    static constexpr int kLevelsPerOctave = 2;
    static constexpr int kExactLevel = -128;
    static constexpr int kCoarsestLevel = 127;
    static double levelTolerance(int level);
    // The coarsest level whose tolerance is at most this.
    static int toleranceLevel(double tolerance);
    struct LineRun {
        qsizetype first = 0;
        qsizetype count = 0;
    };
    using LineRuns = QVarLengthArray<LineRun, 8>;
    // The link segments drawn at a tolerance level.
    static LineRuns drawnLines(const MapBgfx2dMeshChunk& chunk, int level);
    static MapBgfx2dLineExtent extentOf(const MapBgfx2dMeshChunk& chunk, LineRun run);
    // Forgets the geometry so that the next prepare rebuilds.
    void clear();

    MapBgfx2dMeshChunk& chunkFor(double x, double y);
    // The chunk of a segment's middle, b unwrapped against a.
    MapBgfx2dMeshChunk& chunkOfLine(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b);
    // Into the chunk of the segment's middle.
    void appendLine(MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b, quint32 id, bool attachment);
    // A segment's ends as offsets from its chunk's origin.
    struct LineOffsets {
        float a[2] = {0.0f, 0.0f};
        float b[2] = {0.0f, 0.0f};
    };
    // Moves the segment into the chunk's copy of the world and grows the
    // chunk's bounds.
    static LineOffsets placeLine(MapBgfx2dMeshChunk& chunk, MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b);
    static void appendLineOffsets(MapBgfx2dMeshChunk& chunk, const LineOffsets& line, quint32 id, bool attachment);
    // Returns where the marker went, as in lineEndMarkers.
    quint64 appendMarker(const MapBgfx2dPoint& point);
    void appendIcon(MapBgfx2d::WorldPoint anchor, const MapBgfx2dIconSprite& sprite, quint32 id,
                    InfrastructureEntity kind, bool onLink);
    void appendChevrons(const MapBgfx2dPolyline& polyline);
    // Puts the chevrons of every chunk in the order of their reveal scales.
    void sortChevrons();

private:
    // Every line a tolerance level draws of the links, in the order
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
