#include "map/render/map_bgfx_globe_network_chunks.h"

#include <gtest/gtest.h>

#include <set>

using Chunks = MapBgfxGlobeNetworkChunks;
using Drawn = Chunks::JunctionDrawn;

namespace {

const QSize kChunkView(1000, 1000);

// A network in the plane z = 0 (up is +z), built segment by segment.
struct ChunkTestNetwork {
    QList<MapNetworkLinkVertex> links;
    QList<MapGlobeJunctionInstance> junctions;
    QList<Drawn> drawn;

    void junction(QVector3D centre, Drawn how = Drawn::Opaque)
    {
        junctions.append({quint32(junctions.size() + 1), centre, 1.0f});
        drawn.append(how);
    }
    void segment(QVector3D a, QVector3D b, float halfWidthAdjustmentPx = 0.0f)
    {
        for (int corner = 0; corner < 6; ++corner) {
            MapNetworkLinkVertex v;
            v.position = a;
            v.segmentEnd = b;
            v.halfWidthAdjustmentPx = halfWidthAdjustmentPx;
            links.append(v);
        }
    }
    // A 3 x 3 grid of junctions 50 m apart from the corner, joined along
    // rows and columns.
    void grid(QVector3D corner)
    {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const QVector3D p = corner + QVector3D(50.0f * c, 50.0f * r, 0.0f);
                junction(p);
                if (c < 2)
                    segment(p, p + QVector3D(50, 0, 0));
                if (r < 2)
                    segment(p, p + QVector3D(0, 50, 0));
            }
        }
    }
    Chunks chunks() const
    {
        Chunks out;
        out.build(links, junctions, drawn, QVector3D(0, 0, 1));
        return out;
    }
};

// Straight down on a point from a height, 45 degree field of view; the
// junction spheres `radiusPx` pixels wide at that height, as the renderer
// sizes them.
Chunks::View chunkViewAbove(QVector3D target, double heightM, double radiusPx)
{
    Chunks::View view;
    view.viewport = kChunkView;
    view.viewProjection.perspective(45.0f, 1.0f, 1.0f, 1e7f);
    view.viewProjection.lookAt(target + QVector3D(0, 0, float(heightM)), target, QVector3D(0, 1, 0));
    view.junctionRadiusM = radiusPx * heightM * 0.41421356237309503 * 2.0 / kChunkView.height();
    view.linkHalfWidthPx = 1.5;
    return view;
}

// Two 3 x 3 grids 10 km apart.
ChunkTestNetwork twoGrids()
{
    ChunkTestNetwork n;
    n.grid({0, 0, 0});
    n.grid({10000, 0, 0});
    return n;
}

quint32 rangeTotal(const QList<Chunks::Range>& ranges)
{
    quint32 sum = 0;
    for (const Chunks::Range& r : ranges)
        sum += r.count;
    return sum;
}

// The segments (positions in the link stream) a frame draws.
std::set<quint32> chunkSegmentsDrawn(const Chunks& chunks, const Chunks::View& view)
{
    std::set<quint32> out;
    for (const Chunks::Range& range : chunks.draws(view).links) {
        for (quint32 i = range.first; i < range.first + range.count; ++i)
            out.insert(chunks.linkIndices()[i] / 6);
    }
    return out;
}

} // namespace

TEST(GlobeNetworkChunks, AFrameDrawsOnlyTheChunksInView)
{
    ChunkTestNetwork n = twoGrids();
    n.junction({10050, 200, 0}, Drawn::No);
    const Chunks chunks = n.chunks();
    ASSERT_GT(chunks.chunkCount(), 1);
    EXPECT_EQ(chunks.junctionOrder().size(), 18);

    const quint32 segmentsPerGrid = 12;
    for (const float x : {50.0f, 10050.0f}) {
        const Chunks::Draws draws = chunks.draws(chunkViewAbove({x, 50, 0}, 500.0, 0.0));
        EXPECT_EQ(rangeTotal(draws.links), 6 * segmentsPerGrid) << x;
        EXPECT_EQ(rangeTotal(draws.junctions), 6 * 9u) << x;
        const std::set<quint32> segments = chunkSegmentsDrawn(chunks, chunkViewAbove({x, 50, 0}, 500.0, 0.0));
        EXPECT_EQ(*segments.begin(), x < 1000 ? 0u : segmentsPerGrid) << x;
    }
    // From afar both grids, the whole chunks joined into one draw.
    const Chunks::Draws all = chunks.draws(chunkViewAbove({5000, 50, 0}, 50000.0, 0.0));
    EXPECT_EQ(all.links, QList<Chunks::Range>({{0, quint32(n.links.size())}}));
    EXPECT_EQ(all.junctions, QList<Chunks::Range>({{0, 6 * 18u}}));
    // Looking away from both.
    EXPECT_TRUE(chunks.draws(chunkViewAbove({5000, 50000, 0}, 500.0, 0.0)).links.isEmpty());
}

// Junctions draw as one point each where their chunk lies wholly inside
// the view and its spheres fit the largest point; else as quads.
TEST(GlobeNetworkChunks, JunctionsDrawAsPointsOnlyWhereTheyFit)
{
    const Chunks chunks = twoGrids().chunks();
    struct Case {
        const char* name;
        float centreX;
        double heightM;
        // Pixels wide at the view's height.
        double spherePx;
        double maxPointSide;
        double framebufferScale;
        QList<Chunks::Range> junctions;
    };
    const Case cases[] = {
        {"both inside", 5000, 50000, 20, 64, 1, {{0, 108, true}}},
        {"larger than a point", 5000, 50000, 20, 16, 1, {{0, 108, false}}},
        {"larger in the framebuffer", 5000, 50000, 20, 32, 2, {{0, 108, false}}},
        {"no points", 5000, 50000, 4, 0, 1, {{0, 108, false}}},
        // The second grid crosses the right edge of the view.
        {"one across the edge", -2376, 30000, 4, 64, 1, {{0, 54, true}, {54, 54, false}}},
    };
    for (const Case& c : cases) {
        Chunks::View view = chunkViewAbove({c.centreX, 50, 0}, c.heightM, c.spherePx / 2);
        view.maxPointSide = c.maxPointSide;
        view.framebufferScale = c.framebufferScale;
        EXPECT_EQ(chunks.draws(view).junctions, c.junctions) << c.name;
    }
}

// Link segments draw as one point each where their chunk lies wholly
// inside the view and the square round each one's ribbon, widths of its
// own included, fits the largest point; else as ribbons. 50 km up the
// 50 m segments span 1.4 px at most, their squares 10.5 px.
TEST(GlobeNetworkChunks, LinkSegmentsDrawAsPointsOnlyWhereTheyFit)
{
    ChunkTestNetwork n = twoGrids();
    const Chunks chunks = n.chunks();
    struct Case {
        const char* name;
        float centreX;
        double heightM;
        double maxLinkPointSide;
        double framebufferScale;
        double halfWidthM;
        QList<Chunks::Range> links;
    };
    const Case cases[] = {
        {"both inside", 5000, 50000, 16, 1, 0, {{0, 144, true}}},
        {"larger than a point", 5000, 50000, 8, 1, 0, {{0, 144, false}}},
        {"larger in the framebuffer", 5000, 50000, 16, 2, 0, {{0, 144, false}}},
        {"no points", 5000, 50000, 0, 1, 0, {{0, 144, false}}},
        {"metre width within", 5000, 50000, 16, 1, 100, {{0, 144, true}}},
        {"metre width beyond", 5000, 50000, 16, 1, 200, {{0, 144, false}}},
        // The second grid crosses the right edge of the view.
        {"one across the edge", -2376, 30000, 16, 1, 0, {{0, 72, true}, {72, 72, false}}},
    };
    for (const Case& c : cases) {
        Chunks::View view = chunkViewAbove({c.centreX, 50, 0}, c.heightM, 0.0);
        view.maxLinkPointSide = c.maxLinkPointSide;
        view.framebufferScale = c.framebufferScale;
        if (c.halfWidthM > 0.0) {
            view.linkHalfWidthPx = 0.0;
            view.linkHalfWidthM = c.halfWidthM;
        }
        EXPECT_EQ(chunks.draws(view).links, c.links) << c.name;
    }

    // A segment 4 px wider than the rest: its chunk draws ribbons.
    n.segment({10000, 0, 0}, {10050, 50, 0}, 4.0f);
    const Chunks wider = n.chunks();
    Chunks::View view = chunkViewAbove({5000, 50, 0}, 50000, 0.0);
    view.maxLinkPointSide = 16;
    bool points = false;
    for (const Chunks::Range& r : wider.draws(view).links) {
        points = points || r.points;
        for (quint32 i = r.first; i < r.first + r.count; ++i)
            EXPECT_FALSE(r.points && wider.linkIndices()[i] / 6 == 24);
    }
    EXPECT_TRUE(points);
}

TEST(GlobeNetworkChunks, LeavesOutOnlySegmentsThatOpaqueSpheresCover)
{
    // Junctions 50 m apart, the pipe bent 5 m out at its middle; 10 km up a
    // pixel is 8.3 m, the spheres 9 px (75 m) in radius.
    struct Case {
        const char* name;
        Drawn second;
        float adjustmentPx;
        double heightM;
        double radiusPx;
        double halfWidthM;
        std::set<quint32> expected;
    };
    const Case cases[] = {
        {"both ends covered", Drawn::Opaque, 0.0f, 10000.0, 9.0, 0.0, {}},
        {"translucent end", Drawn::Translucent, 0.0f, 10000.0, 9.0, 0.0, {1}},
        {"undrawn end", Drawn::No, 0.0f, 10000.0, 9.0, 0.0, {1}},
        {"own width", Drawn::Opaque, -0.75f, 10000.0, 9.0, 0.0, {0, 1}},
        {"junctions not drawn", Drawn::Opaque, 0.0f, 10000.0, 0.0, 0.0, {0, 1}},
        {"spheres too small", Drawn::Opaque, 0.0f, 10000.0, 5.0, 0.0, {0, 1}},
        {"close", Drawn::Opaque, 0.0f, 100.0, 9.0, 0.0, {0, 1}},
        {"metre width within", Drawn::Opaque, 0.0f, 10000.0, 9.0, 20.0, {}},
        {"metre width out", Drawn::Opaque, 0.0f, 10000.0, 9.0, 30.0, {0, 1}},
    };
    for (const Case& c : cases) {
        ChunkTestNetwork n;
        n.junction({0, 0, 0});
        n.junction({50, 0, 0}, c.second);
        n.segment({0, 0, 0}, {25, 5, 0}, c.adjustmentPx);
        n.segment({25, 5, 0}, {50, 0, 0}, c.adjustmentPx);
        Chunks::View view = chunkViewAbove({25, 0, 0}, c.heightM, c.radiusPx);
        if (c.halfWidthM > 0.0) {
            view.linkHalfWidthPx = 0.0;
            view.linkHalfWidthM = c.halfWidthM;
        }
        EXPECT_EQ(chunkSegmentsDrawn(n.chunks(), view), c.expected) << c.name;
    }
}

// One junction far from a town, joined to it by a long pipe, stretches the
// extent: the town still comes in chunks of its own, so that a close view
// over one corner draws only that corner's.
TEST(GlobeNetworkChunks, ATownWithOneDistantJunctionStillComesInChunks)
{
    ChunkTestNetwork n;
    const int side = 60;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const QVector3D p(30.0f * c, 30.0f * r, 0.0f);
            n.junction(p);
            if (c + 1 < side)
                n.segment(p, p + QVector3D(30, 0, 0));
            if (r + 1 < side)
                n.segment(p, p + QVector3D(0, 30, 0));
        }
    }
    const qsizetype townSegments = n.links.size() / 6;
    // 60 km away to the north-east: the extent grows both ways.
    const QVector3D distant(42000, 42000, 0);
    n.junction(distant);
    n.segment({30.0f * (side - 1), 30.0f * (side - 1), 0}, distant);
    const Chunks chunks = n.chunks();
    EXPECT_GT(chunks.chunkCount(), 8);
    const Chunks::Draws corner = chunks.draws(chunkViewAbove({0, 0, 0}, 300.0, 0.0));
    EXPECT_LT(rangeTotal(corner.links), 6 * townSegments / 4);
    EXPECT_LT(rangeTotal(corner.junctions), 6 * side * side / 4);
    EXPECT_GT(rangeTotal(corner.junctions), 0u);
    // Every junction and segment is still in some chunk.
    EXPECT_EQ(chunks.junctionOrder().size(), side * side + 1);
    const Chunks::Draws all = chunks.draws(chunkViewAbove({21000, 21000, 0}, 200000.0, 0.0));
    EXPECT_EQ(rangeTotal(all.links), quint32(n.links.size()));
}
