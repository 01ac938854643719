#include "map/render/map_bgfx_2d_gpu.h"

#include "gl_square_view.h"
#include "map_bgfx_2d_scene_fixture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zarvo::test {
namespace {

constexpr int kTargetSide = 72;
constexpr double kScale = 256.0 * 65536.0;
constexpr double kCentre = 0.5;
// Half a pixel in world units: puts anchors on pixel centres.
constexpr double kHalfPixel = 0.5 / kScale;

// A horizontal pipe across the whole view through the centre of row 36.
MapBgfx2dScene pipeAcrossTheView()
{
    const double y = kCentre + kHalfPixel;
    return sceneOf({MapBgfx2dPolyline{1, InfrastructureEntity::Pipe, {{kCentre - 40 / kScale, y}, {kCentre + 40 / kScale, y}}}});
}

MapBgfx2dColorFn constantColor(quint32 abgr)
{
    return [abgr](MapBgfx2dPrimitive, quint32, InfrastructureEntity) { return abgr; };
}

MapBgfx2dGpu::Style plainStyle(double linkWidth)
{
    MapBgfx2dGpu::Style style;
    style.linkWidth = linkWidth;
    style.nodeRadius = 1;
    style.iconSize = 32;
    return style;
}

// OpenGL on Mesa into a 72 x 72 back buffer cleared to black.
class GlNetworkGpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(initGlSquareView(kTargetSide));
    }

    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
    }

    void start(const MapBgfx2dScene& scene, const MapBgfx2dColorFn& colour,
               const QImage& atlas = QImage(4, 4, QImage::Format_ARGB32_Premultiplied),
               const MapBgfx2dIconSpriteFn& sprites = {})
    {
        ASSERT_TRUE(gpu.initialize(atlas));
        ASSERT_TRUE(gpu.synchronize(scene, sprites));
        ASSERT_TRUE(gpu.updateColors(colour, {}));
    }

    QImage drawFrame(const MapBgfx2dGpu::Style& style)
    {
        beginBlackSquareView(kTargetSide);
        gpu.draw(MapBgfx2d::Camera{kCentre, kCentre, kScale, kTargetSide, kTargetSide}, style);
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    MapBgfx2dGpu gpu;
};

TEST_F(GlNetworkGpu, LinkColourIsReadAsAbgr)
{
    ASSERT_NO_FATAL_FAILURE(start(pipeAcrossTheView(), constantColor(0xFF332211)));
    const QImage image = drawFrame(plainStyle(5));
    EXPECT_EQ(image.pixelColor(36, 36), QColor(17, 34, 51));
    EXPECT_EQ(image.pixelColor(36, 38), QColor(17, 34, 51));
    EXPECT_EQ(image.pixelColor(36, 40), QColor(0, 0, 0));
}

TEST_F(GlNetworkGpu, ErrorHighlightShowsInsideTheWiderSelection)
{
    const MapBgfx2dScene scene = pipeAcrossTheView();
    ASSERT_NO_FATAL_FAILURE(start(scene, constantColor(0)));
    const QSet<quint64> keys{mapBgfx2dEntityKey(InfrastructureEntity::Pipe, 1)};
    const MapBgfx2dColorFn orange = constantColor(0xFFFFBE00);
    const MapBgfx2dColorFn red = constantColor(0xFF0000FF);

    ASSERT_TRUE(gpu.setHighlights(MapBgfx2dScene(), orange, false, scene.filtered(keys), red));
    QImage image = drawFrame(plainStyle(1));
    for (int row = 35; row <= 37; ++row)
        EXPECT_EQ(image.pixelColor(20, row), QColor(255, 0, 0)) << row;
    EXPECT_EQ(image.pixelColor(20, 34), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 38), QColor(0, 0, 0));

    ASSERT_TRUE(gpu.setHighlights(scene.filtered(keys), orange, true, scene.filtered(keys), red));
    image = drawFrame(plainStyle(1));
    for (int row = 35; row <= 37; ++row)
        EXPECT_EQ(image.pixelColor(20, row), QColor(255, 0, 0)) << row;
    for (int row : {33, 34, 38, 39})
        EXPECT_EQ(image.pixelColor(20, row), QColor(0, 190, 255)) << row;
    EXPECT_EQ(image.pixelColor(20, 32), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 40), QColor(0, 0, 0));
}

TEST_F(GlNetworkGpu, HeatmapDiscFadesFromCentreToRim)
{
    const MapBgfx2dScene scene =
        sceneOf({}, {MapBgfx2dPoint{kCentre + kHalfPixel, kCentre + kHalfPixel, 1, InfrastructureEntity::Junction}});
    ASSERT_NO_FATAL_FAILURE(start(scene, [](MapBgfx2dPrimitive primitive, quint32, InfrastructureEntity) {
        return primitive == MapBgfx2dPrimitive::HeatmapDisc ? 0xFFFFFFFFu : 0u;
    }));
    MapBgfx2dGpu::Style style = plainStyle(1);
    style.heatmapRadius = 32;
    style.heatmapIntensity = 1;
    style.heatmapCore = 0;
    const QImage image = drawFrame(style);
    EXPECT_EQ(image.pixelColor(36, 36), QColor(255, 255, 255));
    EXPECT_LE(std::abs(image.pixelColor(36 + 14, 36).red() - 128), 2);
    EXPECT_LE(std::abs(image.pixelColor(36, 36 - 14).green() - 128), 2);
    EXPECT_EQ(image.pixelColor(36 + 32, 36), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(36, 36 + 32), QColor(0, 0, 0));
}

TEST_F(GlNetworkGpu, IconTakesTheEntityColourOnlyOnColouredTexels)
{
    QImage atlas(16, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x)
            atlas.setPixelColor(x, y, x < 8 ? QColor(128, 128, 128) : QColor(255, 0, 0));
    }
    const MapBgfx2dScene scene =
        sceneOf({}, {MapBgfx2dPoint{kCentre, kCentre, 1, InfrastructureEntity::Tank}});
    const MapBgfx2dIconSpriteFn sprites = [](InfrastructureEntity) {
        return MapBgfx2dIconSprite{true, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.25f};
    };
    ASSERT_NO_FATAL_FAILURE(start(scene, [](MapBgfx2dPrimitive primitive, quint32, InfrastructureEntity) {
        return primitive == MapBgfx2dPrimitive::NodeIcon ? 0xFFFF0000u : 0u;
    }, atlas, sprites));
    // The icon spans 32 x 16 px round the centre: grey on the left, red on the right.
    const QImage image = drawFrame(plainStyle(1));
    EXPECT_EQ(image.pixelColor(26, 36), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(46, 36), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(26, 46), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(56, 36), QColor(0, 0, 0));
}

constexpr int kStampSide = 96;

// The square OpenGL target the stamp pictures are drawn into.
bool initStampTarget(bool multisample)
{
    zgfx::Init init;
    init.type = zgfx::RendererType::OpenGL;
    init.resolution.width = kStampSide;
    init.resolution.height = kStampSide;
    init.resolution.reset = multisample ? zgfx::RESET_MSAA_X4 : zgfx::RESET_NONE;
    return zgfx::init(init);
}

// The GPU on that target, with the scene and its colours uploaded.
void startStampGpu(MapBgfx2dGpu& gpu, bool multisample, const MapBgfx2dScene& scene,
                   const MapBgfx2dColorFn& colours)
{
    ASSERT_TRUE(initStampTarget(multisample));
    ASSERT_TRUE(gpu.initialize(QImage(4, 4, QImage::Format_ARGB32_Premultiplied)));
    ASSERT_TRUE(gpu.synchronize(scene, {}));
    ASSERT_TRUE(gpu.updateColors(colours, {}));
}

MapBgfx2d::WorldPoint worldAt(double x, double y)
{
    return {kCentre + (x - 0.5 * kStampSide) / kScale, kCentre + (y - 0.5 * kStampSide) / kScale};
}

// Short links in every direction and of lengths up to 4 px, off the pixel
// grid, some overlapping their neighbours; one of no length.
MapBgfx2dScene shortLinks()
{
    QList<MapBgfx2dPolyline> polylines;
    quint32 id = 1;
    for (int row = 0; row < 11; ++row) {
        for (int column = 0; column < 11; ++column) {
            const double angle = 0.37 * id;
            const double length = 0.35 * (id % 12);
            const double x = 20.3 + 5.5 * column;
            const double y = 20.7 + 5.6 * row;
            polylines.append(MapBgfx2dPolyline{id++, InfrastructureEntity::Pipe,
                                               {worldAt(x, y), worldAt(x + length * std::cos(angle),
                                                                       y + length * std::sin(angle))}});
        }
    }
    return sceneOf(polylines);
}

// Pairs of links that follow each other and cross or overlap, in one chunk
// (the view's lower right quarter) and well inside the view, so that each
// pair is drawn as one point; an odd count leaves the last link alone.
MapBgfx2dScene crossingLinks()
{
    QList<MapBgfx2dPolyline> polylines;
    quint32 id = 1;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const double x = 51.3 + 7.1 * column;
            const double y = 51.6 + 7.2 * row;
            const double reach = 1.0 + 0.4 * (id % 5);
            const QList<MapBgfx2d::WorldPoint> crossing{worldAt(x - reach, y + reach), worldAt(x + reach, y - reach)};
            const QList<MapBgfx2d::WorldPoint> overlapping{worldAt(x + 0.6, y + 0.2), worldAt(x + reach, y + 1.1)};
            polylines.append(MapBgfx2dPolyline{id++, InfrastructureEntity::Pipe,
                                               {worldAt(x - reach, y - reach), worldAt(x + reach, y + reach)}});
            polylines.append(MapBgfx2dPolyline{id++, InfrastructureEntity::Pipe, row % 2 ? overlapping : crossing});
        }
    }
    polylines.append(MapBgfx2dPolyline{id, InfrastructureEntity::Pipe, {worldAt(52.2, 77.8), worldAt(55.3, 78.4)}});
    return sceneOf(polylines);
}

// A colour of its own for every link; every tenth one hidden and, when
// asked, every seventh one half transparent.
MapBgfx2dColorFn linkColours(bool translucent)
{
    return [translucent](MapBgfx2dPrimitive, quint32 id, InfrastructureEntity) -> quint32 {
        if (id % 10 == 0)
            return 0x000000FFu;
        const quint32 alpha = translucent && id % 7 == 0 ? 0x80u : 0xFFu;
        return (alpha << 24) | ((id * 97u) % 256u) << 16 | ((id * 57u) % 256u) << 8 | (255u - id);
    };
}

struct StampCase {
    MapBgfx2dScene (*scene)();
    bool multisample;
    double linkWidth;
    bool translucent;
    // Framebuffer pixels per view pixel.
    double pixelRatio = 1.0;
};

// Drawn as stamps, short links give the picture of their triangles.
class LinkStamps : public ::testing::TestWithParam<StampCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            startStampGpu(gpu, GetParam().multisample, GetParam().scene(), linkColours(GetParam().translucent)));
        ASSERT_TRUE(zgfx::isValid(gpu.lineStampProgram));
        ASSERT_TRUE(zgfx::isValid(gpu.linePairProgram));
    }

    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
    }

    QImage drawFrame(double maxStampSide, double maxPairSide = 0.0)
    {
        gpu.maxStampSide = maxStampSide;
        gpu.maxPairSide = maxPairSide;
        const double ratio = GetParam().pixelRatio;
        gpu.pixelRatioX = gpu.pixelRatioY = ratio;
        MapBgfx2dGpu::Style style;
        style.linkWidth = GetParam().linkWidth;
        zgfx::setViewRect(0, 0, 0, kStampSide, kStampSide);
        zgfx::setViewClear(0, zgfx::CLEAR_COLOR, 0x16324aff);
        zgfx::touch(0);
        gpu.draw(MapBgfx2d::Camera{kCentre, kCentre, kScale / ratio, kStampSide / ratio, kStampSide / ratio}, style);
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    MapBgfx2dGpu gpu;
};

struct PictureComparison {
    int drawn = 0;     // pixels not of the background (the corner's colour)
    int differing = 0; // pixels with a channel off by more than the tolerance
};

// Every channel of every pixel within `limit` of the triangles' picture.
PictureComparison comparePictures(const QImage& triangles, const QImage& stamps, int tolerance, int limit)
{
    PictureComparison comparison;
    EXPECT_EQ(triangles.size(), stamps.size());
    if (triangles.size() != stamps.size())
        return comparison;
    for (int y = 0; y < kStampSide; ++y) {
        for (int x = 0; x < kStampSide; ++x) {
            const QColor a = triangles.pixelColor(x, y);
            const QColor b = stamps.pixelColor(x, y);
            comparison.drawn += a != triangles.pixelColor(0, 0);
            const int difference = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                             std::abs(a.blue() - b.blue())});
            comparison.differing += difference > tolerance;
            EXPECT_LE(difference, limit) << x << ", " << y;
        }
    }
    return comparison;
}

// A sample lying on an edge may fall either way: the triangles' corners are
// snapped to the rasteriser's grid, the stamp's edges are not.
void expectSamePicture(const QImage& triangles, const QImage& stamps, bool multisample)
{
    const PictureComparison comparison = comparePictures(triangles, stamps, 0, multisample ? 64 : 255);
    EXPECT_GT(comparison.drawn, 150);
    EXPECT_LE(comparison.differing, comparison.drawn / 100) << "of " << comparison.drawn;
}

// Single stamps, and two segments that follow each other as one stamp, where
// the later one wins on the samples they share.
TEST_P(LinkStamps, MatchTheTriangles)
{
    const QImage triangles = drawFrame(0.0);
    {
        SCOPED_TRACE("single stamps");
        expectSamePicture(triangles, drawFrame(12.0), GetParam().multisample);
    }
    SCOPED_TRACE("pairs");
    expectSamePicture(triangles, drawFrame(12.0, 32.0), GetParam().multisample);
}

INSTANTIATE_TEST_SUITE_P(
    SamplesWidthsAndAlpha, LinkStamps,
    ::testing::Values(StampCase{shortLinks, true, 2.0, false}, StampCase{shortLinks, true, 1.0, false},
                      StampCase{shortLinks, true, 3.0, true}, StampCase{shortLinks, false, 2.0, false},
                      StampCase{shortLinks, false, 1.0, true}, StampCase{shortLinks, true, 1.0, false, 2.0},
                      StampCase{crossingLinks, true, 2.0, false}, StampCase{crossingLinks, true, 2.0, true},
                      StampCase{crossingLinks, false, 1.0, false}, StampCase{crossingLinks, true, 1.0, false, 2.0}));

// A grid of junctions with the given spacing in pixels, its first junction
// the given share of a pixel off the pixel grid, each joined to its right and lower neighbour by a pipe, bent at its middle
// by up to the given pixels when asked; two junctions hidden, and one pipe
// ending beside its junction instead of on it.
MapBgfx2dScene junctionGrid(double spacing, double bendPx = 0.0, double offPx = 0.37)
{
    constexpr int kSide = 7;
    QList<MapBgfx2dPoint> points;
    QList<MapBgfx2dPolyline> polylines;
    const double first = 0.5 * (kStampSide - (kSide - 1) * spacing) + offPx;
    const auto at = [&](int row, int column) { return worldAt(first + column * spacing, first + 0.9 * row * spacing); };
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            const MapBgfx2d::WorldPoint p = at(row, column);
            points.append(MapBgfx2dPoint{p.x, p.y, quint32(row * kSide + column + 1), InfrastructureEntity::Junction});
        }
    }
    quint32 id = 1;
    const auto pipe = [&](MapBgfx2d::WorldPoint a, MapBgfx2d::WorldPoint b) {
        // Across the pipe, one way or the other, by a share of the bend.
        const double off = bendPx * ((id * 7 % 11) / 5.0 - 1.0) / kScale;
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        const MapBgfx2d::WorldPoint middle{0.5 * (a.x + b.x) - off * (b.y - a.y) / length,
                                           0.5 * (a.y + b.y) + off * (b.x - a.x) / length};
        polylines.append(MapBgfx2dPolyline{id++, InfrastructureEntity::Pipe,
                                           bendPx > 0.0 ? QList{a, middle, b} : QList{a, b}});
    };
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            if (column + 1 < kSide)
                pipe(at(row, column), at(row, column + 1));
            if (row + 1 < kSide)
                pipe(at(row, column), at(row + 1, column));
        }
    }
    MapBgfx2d::WorldPoint beside = at(3, 3);
    beside.y += 0.4 / kScale;
    polylines[20].points.last() = beside;
    return sceneOf(polylines, points);
}

// Every link and junction a colour of its own; junctions 17 and 30 hidden,
// every eleventh one from the fourth half transparent.
quint32 gridColour(MapBgfx2dPrimitive primitive, quint32 id, InfrastructureEntity)
{
    if (primitive == MapBgfx2dPrimitive::NodeMarker) {
        const quint32 alpha = id % 11 == 4 ? 0x80000000u : 0xFF000000u;
        return id == 17 || id == 30 ? 0u : alpha | (id * 37u % 256u) << 16 | 0x40u << 8 | (255u - id * 5u);
    }
    return 0xFF000000u | (id * 11u % 256u) << 8 | 0xC0u;
}

struct JunctionGridCase {
    double spacing;
    bool multisample;
    double pixelRatio = 1.0;
    // Of the grid's first junction from the pixel grid: on a sample or a
    // pixel's centre, the markers' square edges pass through samples.
    double offPx = 0.37;
};

// Markers as stamps, or composited per pixel from layers once the view
// rests on this software rasteriser, and links left out under opaque
// markers give the picture of markers and links drawn as triangles.
class JunctionGrids : public ::testing::TestWithParam<JunctionGridCase> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(
            startStampGpu(gpu, GetParam().multisample, junctionGrid(GetParam().spacing, 0.0, GetParam().offPx), gridColour));
        ASSERT_TRUE(zgfx::isValid(gpu.markerStampProgram));
        ASSERT_TRUE(zgfx::isValid(gpu.markerLayersProgram));
        ASSERT_TRUE(zgfx::getCaps()->softwareRasterizer) << "the tests run on a software rasteriser";
    }

    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
    }

    QImage drawFrame(bool stamps, double linkTolerancePx = 0.25)
    {
        gpu.linkTolerancePx = linkTolerancePx;
        // Squares large enough for the longest segments the markers hide.
        gpu.maxStampSide = stamps ? 16.0 : 0.0;
        gpu.maxPairSide = stamps ? 16.0 : 0.0;
        gpu.maxMarkerStampSide = stamps ? 64.0 : 0.0;
        gpu.maxMarkerLayoutCost = stamps ? MapBgfx2dGpu().maxMarkerLayoutCost : 0.0;
        // Laid out whatever it gains: these few markers would be stamped.
        gpu.minMarkerLayoutGain = 0.0;
        const double ratio = GetParam().pixelRatio;
        gpu.pixelRatioX = gpu.pixelRatioY = ratio;
        MapBgfx2dGpu::Style style;
        style.linkWidth = 3;
        style.nodeRadius = 6;
        zgfx::setViewRect(0, 0, 0, kStampSide, kStampSide);
        zgfx::setViewClear(0, zgfx::CLEAR_COLOR, 0x16324aff);
        zgfx::touch(0);
        gpu.draw(MapBgfx2d::Camera{kCentre, kCentre, kScale / ratio, kStampSide / ratio, kStampSide / ratio}, style);
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    // A frame at another zoom, not read: the next one finds the view moved.
    void nudgeView()
    {
        MapBgfx2dGpu::Style style;
        style.nodeRadius = 6;
        gpu.draw(MapBgfx2d::Camera{kCentre, kCentre, 1.01 * kScale, kStampSide, kStampSide}, style);
        zgfx::frame();
    }

    MapBgfx2dGpu gpu;
};

// A moving view draws stamps; once it rests, its next frames composite the
// markers from layers.
TEST_P(JunctionGrids, MatchMarkersAndLinksAsTriangles)
{
    const QImage triangles = drawFrame(false);
    for (const bool resting : {false, true}) {
        SCOPED_TRACE(resting ? "view resting" : "view moving");
        if (!resting)
            nudgeView();
        const PictureComparison comparison = comparePictures(triangles, drawFrame(true), 2, 64);
        // Most of the square round the grid's discs, where they fill it.
        const double spacing = GetParam().spacing;
        EXPECT_GT(comparison.drawn, std::min(800.0, 0.8 * (6.0 * spacing + 12.0) * (5.4 * spacing + 12.0)));
        EXPECT_LE(comparison.differing, 2) << "of " << comparison.drawn;
    }
}

// Pipes bent by less than the tolerance drawn as the line between their ends
// give the picture of their segments: the same where markers hide them (up
// to about 7.7 px long); where they show, an edge moved by a quarter of a
// pixel at most, which turns about one of a pixel's four samples.
TEST_P(JunctionGrids, BentPipesDrawnStraightMatchTheirSegments)
{
    ASSERT_TRUE(gpu.synchronize(junctionGrid(GetParam().spacing, 0.25), {}));
    ASSERT_TRUE(gpu.updateColors(gridColour, {}));
    // The view rests: both pictures composite their markers alike.
    drawFrame(true, 0.0);
    const QImage segments = drawFrame(true, 0.0);
    const bool multisample = GetParam().multisample;
    const PictureComparison comparison = comparePictures(segments, drawFrame(true), 2, multisample ? 64 : 255);
    if (GetParam().spacing < 7.5) {
        EXPECT_EQ(comparison.differing, 0);
    }
    EXPECT_LE(comparison.differing, comparison.drawn / 10) << "of " << comparison.drawn;
}

INSTANTIATE_TEST_SUITE_P(
    SpacingsAndSamples, JunctionGrids,
    ::testing::Values(JunctionGridCase{0.9, true}, JunctionGridCase{2.1, false}, JunctionGridCase{3.3, true},
                      JunctionGridCase{3.3, false}, JunctionGridCase{5.5, true},
                      JunctionGridCase{7.9, true}, JunctionGridCase{8.7, true}, JunctionGridCase{8.7, false},
                      JunctionGridCase{13.0, true}, JunctionGridCase{3.3, true, 2.0},
                      JunctionGridCase{5.0, true, 1.0, 0.375}, JunctionGridCase{5.0, false, 1.0, 0.5}));

} // namespace
} // namespace zarvo::test
