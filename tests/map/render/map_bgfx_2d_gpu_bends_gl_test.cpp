#include "map/render/map_bgfx_2d_gpu.h"

#include "gl_square_view.h"
#include "map_bgfx_2d_scene_fixture.h"

#include <QImage>
#include <QPointF>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace zarvo::test::simplified_pipes {
namespace {

constexpr int kSide = 160;
// Framebuffer pixels per world unit.
constexpr double kScale = 256.0 * 65536.0;
constexpr double kCentre = 0.5;

MapBgfx2d::WorldPoint worldAt(QPointF px)
{
    return {kCentre + (px.x() - 0.5 * kSide) / kScale, kCentre + (px.y() - 0.5 * kSide) / kScale};
}

// Pipes of 12 to 60 px in every direction, in framebuffer pixels, with 2
// to 12 inner vertices that stray 0.1 to 3 px from the line between the
// ends, half on an arc and half on an S-bend: a frame draws some straight,
// some with a few of their vertices and some nearly whole.
QList<QList<QPointF>> bentPipes()
{
    quint32 seed = 2024;
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    QList<QList<QPointF>> pipes;
    for (int i = 0; i < 48; ++i) {
        const QPointF start(16 + 128 * next(), 16 + 128 * next());
        const double angle = 2 * M_PI * next();
        const double length = 12 + 48 * next();
        const double stray = 0.1 + 2.9 * next();
        const int inner = 2 + int(11 * next());
        const QPointF along(std::cos(angle), std::sin(angle));
        const QPointF across(-along.y(), along.x());
        QList<QPointF> points{start};
        for (int v = 1; v <= inner; ++v) {
            const double t = double(v) / (inner + 1);
            const double off = stray * std::sin((1 + i % 2) * M_PI * t);
            points.append(start + length * t * along + off * across);
        }
        points.append(start + length * along);
        pipes.append(points);
    }
    return pipes;
}

// The pipes, and a junction at each end.
MapBgfx2dScene sceneOfPipes(const QList<QList<QPointF>>& pipes)
{
    QList<MapBgfx2dPolyline> polylines;
    QList<MapBgfx2dPoint> junctions;
    for (const QList<QPointF>& pipe : pipes) {
        MapBgfx2dPolyline polyline{quint32(polylines.size() + 1), InfrastructureEntity::Pipe, {}};
        for (const QPointF& p : pipe)
            polyline.points.append(worldAt(p));
        for (const MapBgfx2d::WorldPoint& end : {polyline.points.first(), polyline.points.last()})
            junctions.append({end.x, end.y, quint32(junctions.size() + 1), InfrastructureEntity::Junction});
        polylines.append(polyline);
    }
    return sceneOf(polylines, junctions);
}

// Pipes white, junctions blue.
quint32 pipesAndJunctions(MapBgfx2dPrimitive primitive, quint32, InfrastructureEntity)
{
    return primitive == MapBgfx2dPrimitive::NodeMarker ? 0xFFFF0000u : 0xFFFFFFFFu;
}

// What a link segment covers: the rectangle round it, half a width to each
// side and past each end.
struct Rectangle {
    QPointF a;
    QPointF direction;
    double length = 0.0;
    double half = 0.0;

    // How far a point lies outside it; 0 inside.
    double distanceTo(QPointF p) const
    {
        const QPointF d = p - a;
        const double u = d.x() * direction.x() + d.y() * direction.y();
        const double v = -d.x() * direction.y() + d.y() * direction.x();
        const double outU = std::max({-half - u, u - length - half, 0.0});
        const double outV = std::max(std::abs(v) - half, 0.0);
        return std::hypot(outU, outV);
    }
};

using Cover = QList<Rectangle>;

Cover coverOf(const QList<QPointF>& pipe, double half)
{
    Cover cover;
    for (qsizetype i = 1; i < pipe.size(); ++i) {
        const QPointF d = pipe[i] - pipe[i - 1];
        const double length = std::hypot(d.x(), d.y());
        if (length > 0.0)
            cover.append({pipe[i - 1], d / length, length, half});
    }
    return cover;
}

double distanceToCover(const Cover& cover, QPointF p)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const Rectangle& r : cover)
        nearest = std::min(nearest, r.distanceTo(p));
    return nearest;
}

// How far a point inside the cover lies from its outside, up to the reach
// (beyond it: infinity).
double depthInCover(const Cover& cover, QPointF p, double reach)
{
    constexpr int kSteps = 16;
    constexpr int kDirections = 120;
    for (int step = 1; step <= kSteps; ++step) {
        const double r = reach * step / kSteps;
        for (int k = 0; k < kDirections; ++k) {
            const double a = 2 * M_PI * k / kDirections;
            if (distanceToCover(cover, p + r * QPointF(std::cos(a), std::sin(a))) > 0.0)
                return r;
        }
    }
    return std::numeric_limits<double>::infinity();
}

struct BendCase {
    double linkWidth;
    // Framebuffer pixels per view pixel.
    double pixelRatio;
};

// One sample per pixel, at its centre: where the two pictures differ, the
// pixel's centre lies between the edges of a pipe drawn whole and drawn
// simplified, so how far it lies from the edge of the pipe drawn whole
// tells how far the simplified edge strays: a pixel left out lies that
// little inside each pipe drawn whole that covers it, a pixel added that
// little outside one.
class SimplifiedBentPipes : public ::testing::TestWithParam<BendCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(initGlSquareView(kSide));
        ASSERT_TRUE(gpu.initialize(QImage(4, 4, QImage::Format_ARGB32_Premultiplied)));
        ASSERT_TRUE(gpu.synchronize(sceneOfPipes(pipes), {}));
        ASSERT_TRUE(gpu.updateColors(pipesAndJunctions, {}));
    }

    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
    }

    // Pixels with a pipe over them, junctions aside.
    QList<bool> drawFrame(double linkTolerancePx)
    {
        gpu.linkTolerancePx = linkTolerancePx;
        const double ratio = GetParam().pixelRatio;
        gpu.pixelRatioX = gpu.pixelRatioY = ratio;
        MapBgfx2dGpu::Style style;
        style.linkWidth = GetParam().linkWidth;
        style.nodeRadius = 6;
        beginBlackSquareView(kSide);
        gpu.draw(MapBgfx2d::Camera{kCentre, kCentre, kScale / ratio, kSide / ratio, kSide / ratio}, style);
        zgfx::frame();
        const QImage image = zgfx::readBackBuffer();
        QList<bool> piped;
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x)
                piped.append(image.pixelColor(x, y).red() > 127);
        }
        return piped;
    }

    // Link segments the frame draws at the default tolerance, and in all.
    std::pair<qsizetype, qsizetype> drawnSegments() const
    {
        const double tolerance = MapBgfx2dGpu().linkTolerancePx / kScale;
        qsizetype drawn = 0, all = 0;
        for (const MapBgfx2dMeshChunk& chunk : gpu.mesh.chunks) {
            for (const auto& run : MapBgfx2dMesh::drawnLines(chunk, MapBgfx2dMesh::toleranceLevel(tolerance)))
                drawn += run.count;
            for (const auto& run : MapBgfx2dMesh::drawnLines(chunk, MapBgfx2dMesh::kExactLevel))
                all += run.count;
        }
        return {drawn, all};
    }

    const QList<QList<QPointF>> pipes = bentPipes();
    MapBgfx2dGpu gpu;
};

TEST_P(SimplifiedBentPipes, StayWithinHalfAPixelOfAllTheirVertices)
{
    const auto [drawn, all] = drawnSegments();
    EXPECT_LT(drawn, all / 2) << "the frame draws the pipes simplified";

    const QList<bool> whole = drawFrame(0.0);
    const QList<bool> simplified = drawFrame(MapBgfx2dGpu().linkTolerancePx);
    const double half = std::max(0.5 * GetParam().linkWidth, 0.5) * GetParam().pixelRatio;
    QList<Cover> covers;
    for (const QList<QPointF>& pipe : pipes)
        covers.append(coverOf(pipe, half));
    // Half a pixel and the rasteriser's snapping to its sub-pixel grid.
    constexpr double kReach = 0.5 + 0.02;
    qsizetype differing = 0;
    double farthest = 0.0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const bool inWhole = whole[y * kSide + x];
            if (inWhole == simplified[y * kSide + x])
                continue;
            ++differing;
            const QPointF centre(x + 0.5, y + 0.5);
            double off = inWhole ? 0.0 : std::numeric_limits<double>::infinity();
            for (const Cover& cover : covers) {
                const double outside = distanceToCover(cover, centre);
                off = inWhole ? (outside > 0.0 ? off : std::max(off, depthInCover(cover, centre, kReach)))
                              : std::min(off, outside);
            }
            farthest = std::max(farthest, off);
            EXPECT_LE(off, kReach) << x << ", " << y << (inWhole ? " left out" : " added");
        }
    }
    EXPECT_GT(std::count(whole.cbegin(), whole.cend(), true), 500);
    EXPECT_GT(differing, 0) << "the simplified picture is not the whole one";
    RecordProperty("farthest_px", std::to_string(farthest));
}

INSTANTIATE_TEST_SUITE_P(WidthsAndPixelRatios, SimplifiedBentPipes,
                         ::testing::Values(BendCase{1.0, 1.0}, BendCase{3.0, 1.0}, BendCase{1.0, 2.0},
                                           BendCase{3.0, 2.0}));

} // namespace
} // namespace zarvo::test::simplified_pipes
