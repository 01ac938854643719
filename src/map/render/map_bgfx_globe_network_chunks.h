#pragma once

// The globe network's link segments and junctions split into chunks by
// area, so that a frame draws only the chunks in view. A segment that the
// opaque junction spheres at its ends cover entirely at a frame's scale
// cannot change a pixel: each chunk keeps its segments in their order at a
// few levels, each without those that spheres of at least some radius
// cover, and a frame draws the level its scale allows. Built when the
// geometry or the opaque junctions change; a frame costs a few operations
// per chunk.

#include "map/globe/map_globe_network_vertices.h"
#include "map/render/map_globe_junction_neighbours.h"

#include <QList>
#include <QMatrix4x4>
#include <QSize>
#include <QVector3D>

class MapBgfxGlobeNetworkChunks {
public:
    enum class JunctionDrawn : quint8 { No, Translucent, Opaque };

    // A run of link indices or of junction vertices to draw.
    struct Range {
        quint32 first = 0;
        quint32 count = 0;
        // Junctions or link segments as one point primitive each, from the
        // first of their six vertices.
        bool points = false;
        bool operator==(const Range& other) const = default;
    };

    struct View {
        // Relative to the render origin, OpenGL depth.
        QMatrix4x4 viewProjection;
        QSize viewport;
        // World radius of every junction sphere; 0 when none is drawn.
        double junctionRadiusM = 0.0;
        // The links' half width in pixels or in metres (the other is 0).
        double linkHalfWidthPx = 0.0;
        double linkHalfWidthM = 0.0;
        // Framebuffer pixels per viewport pixel.
        double framebufferScale = 1.0;
        // Largest side in framebuffer pixels of a point primitive a
        // junction may be drawn as; 0 draws every junction as a quad.
        double maxPointSide = 0.0;
        // The same for a link segment; 0 draws every segment as a ribbon.
        double maxLinkPointSide = 0.0;
    };

    // Only the chunks wholly inside the view draw points, as a point whose
    // centre leaves it may be dropped whole.
    struct Draws {
        QList<Range> links;
        // In the chunks' order.
        QList<Range> junctions;
    };

    // links: the link stream, six vertices per segment; junctions: every
    // junction instance with whether and how it is drawn; up: the local up
    // direction of the network, which the chunks' grid lies across.
    void build(const QList<MapNetworkLinkVertex>& links,
               const QList<MapGlobeJunctionInstance>& junctions,
               const QList<JunctionDrawn>& drawn, const QVector3D& up);
    // Six indices per link segment: every chunk's whole level, then the
    // chunks' other levels.
    const QList<quint32>& linkIndices() const { return m_linkIndices; }
    // The drawn junctions, chunk after chunk, as positions in the list
    // given to build.
    const QList<qsizetype>& junctionOrder() const { return m_junctionOrder; }
    // The opaque neighbours of each junction in junctionOrder.
    const QList<JunctionNeighbours>& junctionNeighbours() const { return m_junctionNeighbours; }
    int chunkCount() const { return int(m_chunks.size()); }
    Draws draws(const View& view) const;

private:
    struct Box {
        QVector3D min{1e30f, 1e30f, 1e30f};
        QVector3D max{-1e30f, -1e30f, -1e30f};
        void add(const QVector3D& p);
    };
    // The segments that reach farther than `reach` from the opaque junction
    // centres at their ends.
    struct Level {
        float reach = 0.0f;
        Range indices;
    };
    struct Chunk {
        Box linkBox;
        // Its longest segment, and the largest width of its own any of its
        // segments has, which bound a segment's size on screen.
        float longestSegmentM = 0.0f;
        float widestAdjustmentPx = 0.0f;
        Box junctionBox;
        // Ascending reach; the first holds every segment.
        QList<Level> levels;
        quint32 firstJunction = 0;
        quint32 junctionCount = 0;
    };
    struct Segment {
        quint32 index;
        float reach;
    };

    void appendLevels(Chunk* chunk, const QList<Segment>& segments);
    void appendLevel(Chunk* chunk, const QList<Segment>& segments, float reach);
    const Level& levelInView(const Chunk& chunk, const View& view, double nearW,
                             double farW) const;

    QList<Chunk> m_chunks;
    QList<quint32> m_linkIndices;
    QList<qsizetype> m_junctionOrder;
    QList<JunctionNeighbours> m_junctionNeighbours;
};
