/*
 * Draws the globe surface through OpenGL into a 48-pixel back buffer, or into a heat-map page, and
 * checks the colours read back. The fixture opens the square view before it initializes the
 * surface, and releases the surface before it shuts zgfx down. A test queues its draws, submits
 * them with zgfx::frame() and then reads pixels, with a small tolerance where shading or blending
 * rounds.
 */
#include "map/map_globe_camera.h"
#include "map/map_model.h"
#include "map/render/map_bgfx_2d_imagery_gpu.h"
#include "map/render/map_bgfx_globe_surface.h"

#include "private_configuration.h"
#include "gl_square_view.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace zarvo::test {
namespace {

constexpr int kSurfaceTargetSide = 48;

void expectNear(const QColor& actual, int red, int green, int blue, int tolerance)
{
    EXPECT_LE(std::abs(actual.red() - red), tolerance) << actual.red();
    EXPECT_LE(std::abs(actual.green() - green), tolerance) << actual.green();
    EXPECT_LE(std::abs(actual.blue() - blue), tolerance) << actual.blue();
}

// OpenGL on Mesa into a small back buffer cleared to black.
class GlGlobeSurface : public ::testing::Test {
protected:
    GlGlobeSurface() { zarvo::test::usePrivateConfigurationFolder(); }

    void SetUp() override
    {
        ASSERT_TRUE(initGlSquareView(kSurfaceTargetSide));
        ASSERT_TRUE(surface.initialize());
    }

    void TearDown() override
    {
        surface.release();
        zgfx::shutdown();
    }

    // The sky alone, seen from 200 km above the equator at longitude 0.
    QImage skyFrom(const QVector3D& up, const QVector3D& right)
    {
        const GeoWgs84Ellipsoid::EcefPositionD origin = GeoWgs84Ellipsoid::geodeticToEcefD(0.0, 0.0, 200000.0);
        beginBlackSquareView(kSurfaceTargetSide);
        surface.drawSky(0, MapGlobeCameraBasis{right, up, QVector3D()}, origin, QSize(kSurfaceTargetSide, kSurfaceTargetSide));
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    // The surface takes the model's address, so the model is declared first and destroyed last.
    MapModel model;
    MapBgfxGlobeSurface surface{&model};
};

TEST_F(GlGlobeSurface, TheSkySeenStraightDownIsBlueAndStraightUpBlack)
{
    // The eye sits on +x: up x right is the viewing direction.
    const QImage down = skyFrom(QVector3D(0, 0, 1), QVector3D(0, 1, 0));
    // (0,0,1) x (0,1,0) = (-1,0,0), from the eye on +x towards the Earth's centre. Turning right
    // to (0,-1,0) gives (1,0,0), away from it.
    expectNear(down.pixelColor(kSurfaceTargetSide / 2, kSurfaceTargetSide / 2), 68, 127, 206, 2);
    const QImage up = skyFrom(QVector3D(0, 0, 1), QVector3D(0, -1, 0));
    EXPECT_EQ(up.pixelColor(kSurfaceTargetSide / 2, kSurfaceTargetSide / 2), QColor(0, 0, 0));
}

TEST_F(GlGlobeSurface, AStampBakesIntoItsCellWithTheFalloffAndUnflipped)
{
    MapBgfxGlobeSurface::HeatmapCell cell;
    ASSERT_TRUE(surface.allocateHeatmapCell(&cell));
    // Slot 0 of page 0 starts at the page's own corner, so cell texels and page texels coincide
    // below.
    ASSERT_EQ(cell.page, 0);
    ASSERT_EQ(cell.slot, 0);
    QList<MapBgfxGlobeSurface::HeatmapBakeVertex> clearing;
    QList<MapBgfxGlobeSurface::HeatmapBakeVertex> stamps;
    // Centre 128 and half side 128 cover texels 0 to 255, the whole cell; -1 in the last place
    // marks a clearing quad.
    const float clear[4] = {128, 128, 128, -1};
    const float stamp[4] = {64.5f, 32.5f, 16.0f, 0.0f}; // centred on texel (64, 32)
    MapBgfxGlobeSurface::appendHeatmapQuad(&clearing, clear, Qt::black, 0);
    MapBgfxGlobeSurface::appendHeatmapQuad(&stamps, stamp, Qt::red, 0);
    ASSERT_TRUE(surface.bakeHeatmapPage(0, clearing, stamps));
    zgfx::frame();

    const QImage page = zgfx::readTexture(surface.heatmapPages[0].texture);
    ASSERT_EQ(page.size(), QSize(2048, 2048));
    const auto alpha = [&](int x, int y) { return qAlpha(page.pixel(x, y)); };
    // A page flipped in y would hold the peak at row 2047 - 32 = 2015 and leave this texel empty.
    EXPECT_EQ(alpha(64, 32), 255);
    EXPECT_EQ(qRed(page.pixel(64, 32)), 255);
    EXPECT_EQ(qGreen(page.pixel(64, 32)), 0);
    for (const auto& [x, y] : {std::pair{71, 32}, {57, 32}, {64, 39}, {64, 25}})
        EXPECT_NEAR(alpha(x, y), 128, 2) << x << "," << y;
    // 17 texels out is past the stamp's radius of 16. (200, 200) lies in the same cell and shows
    // what the clearing quad left there.
    for (const auto& [x, y] : {std::pair{81, 32}, {47, 32}, {64, 49}, {64, 15}, {200, 200}})
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
}

TEST_F(GlGlobeSurface, TilesMixTheirImageryWithTheBackgroundAndTheHeatMapOverIt)
{
    MapBgfx2dImageryGpu imagery;
    ASSERT_TRUE(imagery.initialize());
    const QSize viewport(kSurfaceTargetSide, kSurfaceTargetSide);
    model.setViewMode(MapViewMode::Globe, viewport);
    model.setViewGlobeFocusAnchor(13.4, 52.5, 0.0, 0.0, 90.0, 20000.0, 0.0, QSize());
    MapGlobeCamera camera;
    camera.setViewportSize(viewport);
    camera.syncFromMapModel(model);
    camera.updateRenderOrigin();
    MapBgfxGlobeSurface::FrameInputs inputs;
    inputs.viewportSize = viewport;
    inputs.backgroundColor = QColor(200, 0, 0);
    inputs.backgroundOpacity = 0.25;
    // Captures inputs by reference, so the heat-map opacity set further down reaches the later
    // call. The tiles test and write depth, so it is cleared with the colour.
    const auto frame = [&] {
        beginBlackSquareView(kSurfaceTargetSide, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH);
        const MapBgfxGlobeSurface::FrameResult result = surface.render(0, camera, &imagery, inputs);
        imagery.endFrame();
        zgfx::frame();
        return result;
    };
    // This frame lays out the window, which names the tiles to upload images for.
    frame();
    QImage green(4, 4, QImage::Format_RGBA8888);
    green.fill(QColor(0, 200, 0));
    for (const MapGlobeSurfaceTile& tile : surface.preparation.windowTiles())
        ASSERT_TRUE(imagery.uploadTexture({tile.zoom, tile.wrappedX, tile.y}, green));
    frame();
    // Red is 200 * 0.25 = 50 and green 200 * 0.75 = 150.
    expectNear(zgfx::readBackBuffer().pixelColor(kSurfaceTargetSide / 2, kSurfaceTargetSide / 2), 50, 150, 0, 2);

    // A solid red stamp under the view centre, at half opacity, baked and
    // sampled in the same frame.
    surface.setHeatmapOverlay({{1, 13.4, 52.5, true, QColor(255, 0, 0)}}, 2000.0, 1.0);
    inputs.heatmapOpacity = 0.5;
    const MapBgfxGlobeSurface::FrameResult result = frame();
    EXPECT_GT(result.heatmapCellsBaked, 0);
    // Half the stamp over half the tile: red 127.5 + 25 = 152.5, green 150 / 2 = 75.
    expectNear(zgfx::readBackBuffer().pixelColor(kSurfaceTargetSide / 2, kSurfaceTargetSide / 2), 153, 75, 0, 2);
    // TearDown() releases the surface alone, so the imagery is released here, while zgfx still
    // runs.
    imagery.release();
}

} // namespace
} // namespace zarvo::test
