#include "map_bgfx_globe_network_fixture.h"
#include "gl_square_view.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace globe_network_test;

namespace {

constexpr int kCoverSide = 256;

// Junctions 50 m apart on a 12 x 12 grid around (8, 47), each moved by up
// to the given metres east and north, joined to their east and north
// neighbours by red pipes bent 5 m north at their middle, which lie up to
// 4 m below their junctions.
NetworkRenderSnapshot coverGrid(double shiftM = 0.0)
{
    const double step = 50.0 / 111320.0;
    // Shifts that look random and are the same in every run.
    const auto shift = [&](int k) { return shiftM / 111320.0 * (((k * 7919) % 101) / 50.0 - 1.0); };
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    const auto index = [](int r, int c) { return r * 12 + c + 1; };
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) {
            const int k = index(r, c);
            s.nodes.append(node(k, InfrastructureEntity::Junction,
                                at(8.0 + (c - 6) * step + shift(k), 47.0 + (r - 6) * step + shift(3 * k + 1)),
                                400.0 + (r + c) % 5));
        }
    }
    const auto pipe = [&](int from, int to) {
        const CoordinateWGS84 a = s.nodes[from - 1].coordinate;
        const CoordinateWGS84 b = s.nodes[to - 1].coordinate;
        const CoordinateWGS84 middle =
            at((a.longitude + b.longitude) / 2, (a.latitude + b.latitude) / 2 + step / 10);
        s.links.append(link(int(s.links.size()) + 1, InfrastructureEntity::Pipe, from, to,
                            {a, middle, b}));
    };
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) {
            if (c < 11)
                pipe(index(r, c), index(r, c + 1));
            if (r < 11)
                pipe(index(r, c), index(r + 1, c));
        }
    }
    return s;
}

class GlGlobeNetworkCover : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(zarvo::test::initGlSquareView(kCoverSide));
        network.setNetworkSnapshot(snapshot);
        ASSERT_TRUE(network.initialize());
    }
    void TearDown() override
    {
        network.release();
        zgfx::shutdown();
    }

    // Red pipes and blue junctions of the given alpha, from straight above.
    QImage frame(int junctionAlpha, double distanceM, int* calls)
    {
        return frame(junctionAlpha, MapNetworkRenderSymbology(),
                     cameraAbove(QSize(kCoverSide, kCoverSide), distanceM), calls);
    }
    QImage frame(int junctionAlpha, MapNetworkRenderSymbology symbology,
                 const MapGlobeCamera& camera, int* calls)
    {
        symbology.nodeVisual = VisualNode(12);
        symbology.linkVisual = VisualLink(11);
        // Three colours across the grid when varied, so that whichever
        // sphere shows in front shows in the picture.
        static constexpr QRgb kVaried[] = {qRgb(0, 0, 255), qRgb(0, 255, 0), qRgb(255, 255, 0)};
        for (const NetworkRenderNode& n : snapshot.nodes) {
            const QRgb colour = variedJunctions ? kVaried[n.renderIndex % 3] : qRgb(0, 0, 255);
            symbology.nodeColors.insert(quint32(n.renderIndex),
                                        qRgba(qRed(colour), qGreen(colour), qBlue(colour), junctionAlpha));
        }
        for (const NetworkRenderLink& l : snapshot.links)
            symbology.linkColors.insert(quint32(l.renderIndex), 0xffff0000);
        network.setSymbology(symbology);
        zarvo::test::beginBlackSquareView(kCoverSide, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH);
        // A device pixel ratio of two draws a view half as large in points.
        const QSize viewport = network.framebufferSize.isEmpty()
            ? QSize(kCoverSide, kCoverSide)
            : network.framebufferSize / 2;
        *calls = network.render(0, camera, viewport, zgfx::TextureHandle()).drawCalls;
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    // The frame with no point primitives of the kind whose largest side
    // is given.
    QImage frameWithoutPoints(double* maxPointSide, int junctionAlpha,
                              const MapNetworkRenderSymbology& symbology, const MapGlobeCamera& camera)
    {
        const double kept = *maxPointSide;
        *maxPointSide = 0.0;
        int calls = 0;
        const QImage image = frame(junctionAlpha, symbology, camera, &calls);
        *maxPointSide = kept;
        return image;
    }

    NetworkRenderSnapshot snapshot = coverGrid();
    MapBgfxGlobeNetwork network;
    bool variedJunctions = false;
};

// For each pixel, the largest difference of the two images' colour
// channels there.
QList<int> channelDifferences(const QImage& a, const QImage& b)
{
    QList<int> differences;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            differences.append(std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                         std::abs(qBlue(p) - qBlue(q))}));
        }
    }
    return differences;
}

int largestChannelDifference(const QImage& a, const QImage& b)
{
    const QList<int> differences = channelDifferences(a, b);
    return differences.isEmpty() ? 0 : *std::max_element(differences.begin(), differences.end());
}

// Pixels whose colours differ by more than a level in some channel.
int differingPixels(const QImage& a, const QImage& b)
{
    const QList<int> differences = channelDifferences(a, b);
    return int(std::count_if(differences.begin(), differences.end(), [](int d) { return d > 1; }));
}

// Looks at (8, 47) from the given pitch and distance, heading 20 degrees.
MapGlobeCamera cameraTowards(QSize side, double pitchDeg, double distanceM)
{
    return cameraLookingAt(side, kCentre, 20.0, pitchDeg, distanceM);
}

template <typename Pick>
int pixelsWhere(const QImage& image, Pick pick)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += pick(image.pixel(x, y));
    }
    return count;
}

} // namespace

// Pipes that the opaque junction spheres cover are not drawn, and the
// picture stays that of every pipe drawn: nearly opaque junctions, which
// cover nothing, differ from it by their one level of alpha alone.
TEST_F(GlGlobeNetworkCover, LeavingOutCoveredPipesChangesNoPixel)
{
    for (const double distanceM : {5000.0, 4000.0, 500.0}) {
        int coveredCalls = 0;
        int allCalls = 0;
        const QImage covered = frame(255, distanceM, &coveredCalls);
        const QImage all = frame(254, distanceM, &allCalls);
        ASSERT_FALSE(covered.isNull());
        EXPECT_LE(largestChannelDifference(covered, all), 2) << distanceM;
        int red = 0;
        int blue = 0;
        for (int y = 0; y < all.height(); ++y) {
            for (int x = 0; x < all.width(); ++x) {
                red += qRed(all.pixel(x, y)) > 128;
                blue += qBlue(all.pixel(x, y)) > 128;
            }
        }
        EXPECT_GT(blue, 100) << distanceM;
        if (distanceM == 5000.0) {
            // From afar the spheres hide every pipe, which is left out.
            EXPECT_EQ(red, 0);
            EXPECT_EQ(coveredCalls, allCalls - 1);
        } else if (distanceM == 500.0) {
            EXPECT_GT(red, 100);
            EXPECT_EQ(coveredCalls, allCalls);
        }
    }
}

// Junctions drawn as one point each show as their quads do, over pipes and
// each other: from above and at a slant, wholly in view and across its
// edges, opaque and translucent, sized in pixels and in metres, and far
// enough that each sphere hides most of its neighbours, in colours that
// show which one is in front; on an even grid and on one whose junctions
// lie unevenly, where neighbours meet at every angle.
TEST_F(GlGlobeNetworkCover, JunctionPointsShowAsTheirQuads)
{
    struct Case {
        const char* name;
        double pitchDeg;
        double distanceM;
        int alpha;
        NetworkSymbologySizeUnit unit;
        // Some chunks cross the view's edges and draw quads.
        bool quads;
        bool varied = false;
    };
    const auto pixels = NetworkSymbologySizeUnit::Pixels;
    const auto metres = NetworkSymbologySizeUnit::Metres;
    const Case cases[] = {{"above, in view", 90.0, 1500.0, 255, pixels, false},
                          {"above, translucent", 90.0, 1500.0, 128, pixels, false},
                          {"slanted", 35.0, 1200.0, 255, pixels, true},
                          {"slanted, metres, translucent", 35.0, 1200.0, 200, metres, true},
                          {"across the edges", 90.0, 500.0, 255, pixels, true},
                          {"above, overlapping, varied", 90.0, 5000.0, 255, pixels, false, true},
                          {"slanted, overlapping, varied", 40.0, 4000.0, 255, pixels, false, true},
                          {"overlapping, metres, varied", 60.0, 1500.0, 255, metres, false, true},
                          {"partly overlapping, varied", 40.0, 2500.0, 255, pixels, false, true},
                          {"overlapping, translucent, varied", 90.0, 5000.0, 160, pixels, false, true}};
    const QSize side(kCoverSide, kCoverSide);
    for (const double shiftM : {0.0, 18.0}) {
        snapshot = coverGrid(shiftM);
        network.setNetworkSnapshot(snapshot);
        for (const Case& c : cases) {
            const MapGlobeCamera camera = cameraTowards(side, c.pitchDeg, c.distanceM);
            MapNetworkRenderSymbology symbology;
            symbology.nodeSizeUnit = c.unit;
            symbology.nodeSizeM = 40.0;
            variedJunctions = c.varied;
            int calls = 0;
            const QImage points = frame(c.alpha, symbology, camera, &calls);
            const auto draws = NetworkAccess::draws(network, camera, side).junctions;
            const auto drawnAs = [&](bool asPoints) {
                return std::any_of(draws.begin(), draws.end(),
                                   [&](const auto& r) { return r.points == asPoints; });
            };
            EXPECT_TRUE(drawnAs(true)) << c.name;
            EXPECT_EQ(drawnAs(false), c.quads) << c.name << ", shifted " << shiftM;
            const QImage quads = frameWithoutPoints(&NetworkAccess::maxJunctionPointSide(network),
                                                    c.alpha, symbology, camera);
            ASSERT_FALSE(quads.isNull());
            const auto lit = [](QRgb q) { return std::max({qRed(q), qGreen(q), qBlue(q)}) > 64; };
            EXPECT_GT(pixelsWhere(quads, lit), 500) << c.name;
            // A pixel centre on a quad's edge, where it cuts a sphere's
            // antialiased rim, falls to the rasteriser's rounding.
            EXPECT_LE(differingPixels(points, quads), 2) << c.name << ", shifted " << shiftM;
        }
    }
}

// Link segments drawn as one point each show as their ribbons do: from
// above and at a slant, in pixels and in metres, alone and under
// translucent junctions.
TEST_F(GlGlobeNetworkCover, LinkPointsShowAsTheirRibbons)
{
    struct Case {
        const char* name;
        double pitchDeg;
        double distanceM;
        int junctionAlpha;
        NetworkSymbologySizeUnit unit;
        int pixelRatio = 1;
    };
    const auto pixels = NetworkSymbologySizeUnit::Pixels;
    const auto metres = NetworkSymbologySizeUnit::Metres;
    const Case cases[] = {{"above", 90.0, 1500.0, 0, pixels},
                          {"slanted", 35.0, 1200.0, 0, pixels},
                          {"slanted, metres", 35.0, 1200.0, 0, metres},
                          {"under translucent junctions", 60.0, 1500.0, 128, pixels},
                          {"pixel ratio 2", 80.0, 1800.0, 0, pixels, 2}};
    for (const Case& c : cases) {
        const QSize side = QSize(kCoverSide, kCoverSide) / c.pixelRatio;
        network.framebufferSize = c.pixelRatio > 1 ? QSize(kCoverSide, kCoverSide) : QSize();
        const MapGlobeCamera camera = cameraTowards(side, c.pitchDeg, c.distanceM);
        MapNetworkRenderSymbology symbology;
        symbology.linkThicknessUnit = c.unit;
        symbology.linkThicknessM = 6.0;
        int calls = 0;
        const QImage points = frame(c.junctionAlpha, symbology, camera, &calls);
        const auto draws = NetworkAccess::draws(network, camera, side).links;
        EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const auto& r) { return r.points; }))
            << c.name;
        const QImage ribbons = frameWithoutPoints(&NetworkAccess::maxLinkPointSide(network),
                                                  c.junctionAlpha, symbology, camera);
        ASSERT_FALSE(ribbons.isNull());
        EXPECT_GT(pixelsWhere(ribbons, [](QRgb q) { return qRed(q) > 128; }), 100) << c.name;
        // Where a quad's edge cuts a capsule's faint rim, the rasteriser's
        // rounding of the ribbon's corners decides a few pixels.
        EXPECT_LE(differingPixels(points, ribbons), 6) << c.name;
    }
}

// One pipe of short segments on the ground through (8, 47), diagonally
// across the view of cameraTowards, turning by the given angle at every inner vertex,
// left and right in turns of twelve.
NetworkRenderSnapshot bentPipe(double segmentM, double turnDeg)
{
    constexpr int kSegments = 72;
    QList<CoordinateWGS84> points = {along(kCentre, 290.0, 0.45 * kSegments * segmentM)};
    double heading = 110.0 - 6.0 * turnDeg;
    for (int i = 0; i < kSegments; ++i) {
        points.append(along(points.last(), heading, segmentM));
        heading += (i / 12) % 2 ? -turnDeg : turnDeg;
    }
    NetworkRenderSnapshot s;
    s.geometryRevision = 3;
    s.nodes = {node(1, InfrastructureEntity::Junction, points.first()),
               node(2, InfrastructureEntity::Junction, points.last())};
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 2, points, QList<double>(points.size(), 0.0))};
    return s;
}

double lineLength(const QList<QPointF>& line)
{
    double length = 0.0;
    for (qsizetype i = 0; i + 1 < line.size(); ++i)
        length += std::hypot(line[i + 1].x() - line[i].x(), line[i + 1].y() - line[i].y());
    return length;
}

// How far a point lies from the polyline through the given points.
double distanceToLine(const QPointF& p, const QList<QPointF>& line)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QPointF d = line[i + 1] - line[i];
        const double lengthSquared = QPointF::dotProduct(d, d);
        const double t = lengthSquared > 0.0
            ? std::clamp(QPointF::dotProduct(p - line[i], d) / lengthSquared, 0.0, 1.0)
            : 0.0;
        nearest = std::min(nearest, lineLength({p, line[i] + t * d}));
    }
    return nearest;
}

// What a picture shows of a red pipe along a line on screen.
struct PipeCover {
    // Pixels of its middle, a pixel or more inside its edges, and those of
    // them that let the ground through.
    int middle = 0;
    int holes = 0;
    // For each stretch of six segments wholly in view but the two at the
    // ends, which hold the round ends too: the red near it per pixel of its
    // length.
    QList<double> widths;
};

PipeCover pipeCover(const QImage& image, const QList<QPointF>& line, double halfWidth)
{
    constexpr qsizetype kStretch = 6;
    const qsizetype stretches = (line.size() - 1) / kStretch;
    const auto stretch = [&](qsizetype k) { return line.mid(kStretch * k, kStretch + 1); };
    PipeCover cover;
    QList<double> red(stretches, 0.0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPointF centre(x + 0.5, y + 0.5);
            const double d = distanceToLine(centre, line);
            const int level = qRed(image.pixel(x, y));
            if (d <= halfWidth - 1.0) {
                ++cover.middle;
                cover.holes += level < 224;
            }
            if (d > halfWidth + 2.0 || level == 0)
                continue;
            qsizetype nearest = 0;
            for (qsizetype k = 1; k < stretches; ++k) {
                if (distanceToLine(centre, stretch(k)) < distanceToLine(centre, stretch(nearest)))
                    nearest = k;
            }
            red[nearest] += level / 255.0;
        }
    }
    const QRectF inView = QRectF(image.rect()).adjusted(8, 8, -8, -8);
    for (qsizetype k = 1; k + 1 < stretches; ++k) {
        const QList<QPointF> points = stretch(k);
        if (std::all_of(points.begin(), points.end(), [&](const QPointF& q) { return inView.contains(q); }))
            cover.widths.append(red[k] / lineLength(points));
    }
    return cover;
}

// A pipe of many short bent segments, a few pixels each, shows as one
// continuous pipe of even width, drawn as points as its ribbons draw it:
// no pixel of its middle lets the ground through, and each stretch of it
// holds as much red as its length and width make.
TEST_F(GlGlobeNetworkCover, ABentPipeOfShortSegmentsIsContinuousAndEven)
{
    struct Case {
        const char* name;
        double pitchDeg;
        double distanceM;
        double segmentM;
        double turnDeg;
        double thicknessPx;
    };
    const Case cases[] = {{"above, 3 px segments", 90.0, 2000.0, 20.0, 3.0, 4.0},
                          {"above, 1.5 px segments, thin", 90.0, 2000.0, 10.0, 2.0, 3.0},
                          {"slanted", 40.0, 1400.0, 14.0, 3.0, 4.0},
                          {"low", 20.0, 900.0, 8.0, 4.0, 5.0}};
    const QSize side(kCoverSide, kCoverSide);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        snapshot = bentPipe(c.segmentM, c.turnDeg);
        network.setNetworkSnapshot(snapshot);
        const MapGlobeCamera camera = cameraTowards(side, c.pitchDeg, c.distanceM);
        MapNetworkRenderSymbology symbology;
        symbology.linkThicknessPx = c.thicknessPx;
        int calls = 0;
        const QImage points = frame(0, symbology, camera, &calls);
        const auto draws = NetworkAccess::draws(network, camera, side).links;
        EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [](const auto& r) { return r.points; }));
        const QImage ribbons =
            frameWithoutPoints(&NetworkAccess::maxLinkPointSide(network), 0, symbology, camera);
        ASSERT_FALSE(ribbons.isNull());
        EXPECT_LE(differingPixels(points, ribbons), 6);

        const MapGlobeNetworkScene& scene = NetworkAccess::scene(network);
        QList<QPointF> line;
        for (qsizetype v = 0; v < scene.linkVertices().size(); v += 6)
            line.append(screenPoint(camera, scene, scene.linkVertices()[v].position, side));
        line.append(screenPoint(camera, scene, scene.linkVertices().last().segmentEnd, side));
        for (const QImage* image : {&points, &ribbons}) {
            const PipeCover cover = pipeCover(*image, line, c.thicknessPx / 2.0);
            EXPECT_GT(cover.middle, 100);
            EXPECT_EQ(cover.holes, 0);
            EXPECT_GE(cover.widths.size(), 6);
            for (const double width : cover.widths)
                EXPECT_NEAR(width, c.thicknessPx, 0.12 * c.thicknessPx) << (image == &points ? "points" : "ribbons");
        }
    }
}

// A long pipe running on from in front of the eye to behind it shows
// along its whole way up the view from the bottom edge, as a line of its
// width: the part behind the eye is left out before the ribbon is laid.
TEST_F(GlGlobeNetworkCover, APipeRunningBehindTheEyeShowsUpToTheBottomEdge)
{
    snapshot = longPipeNorth();
    network.setNetworkSnapshot(snapshot);
    int calls = 0;
    const QImage image = frame(0, MapNetworkRenderSymbology(),
                               cameraLowOverPipe(QSize(kCoverSide, kCoverSide)), &calls);
    for (int y = 8; y < kCoverSide; y += 8) {
        int red = 0;
        int first = kCoverSide;
        for (int x = 0; x < kCoverSide; ++x) {
            if (qRed(image.pixel(x, y)) > 128) {
                ++red;
                first = std::min(first, x);
            }
        }
        EXPECT_GE(red, 2) << y;
        EXPECT_LE(red, 5) << y;
        EXPECT_NEAR(first, kCoverSide / 2 - 2, 2) << y;
    }
}
