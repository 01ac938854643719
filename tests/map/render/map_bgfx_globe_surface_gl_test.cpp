#include "map/map_globe_camera.h"
#include "map/map_model.h"
#include "map/render/map_bgfx_globe_surface.h"

#include "../map_test_configuration.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace zarvo::test {
namespace {

constexpr int kSide = 48;

void expectNear(const QColor& actual, int red, int green, int blue, int tolerance)
{
    EXPECT_LE(std::abs(actual.red() - red), tolerance) << actual.red();
    EXPECT_LE(std::abs(actual.green() - green), tolerance) << actual.green();
    EXPECT_LE(std::abs(actual.blue() - blue), tolerance) << actual.blue();
}

// OpenGL on Mesa into a small back buffer cleared to black.
class GlGlobeSurface : public ::testing::Test {
protected:
    GlGlobeSurface() { usePrivateMapConfiguration(); }

    void SetUp() override
    {
        zgfx::Init init;
        init.type = zgfx::RendererType::OpenGL;
        init.resolution.width = kSide;
        init.resolution.height = kSide;
        ASSERT_TRUE(zgfx::init(init));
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
        zgfx::setViewRect(0, 0, 0, kSide, kSide);
        zgfx::setViewClear(0, zgfx::CLEAR_COLOR, 0x000000ff);
        zgfx::touch(0);
        surface.drawSky(0, MapGlobeCameraBasis{right, up, QVector3D()}, origin, QSize(kSide, kSide));
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    MapModel model;
    MapBgfxGlobeSurface surface{&model};
};

TEST_F(GlGlobeSurface, TheSkySeenStraightDownIsBlueAndStraightUpBlack)
{
    // The eye sits on +x: up x right is the viewing direction.
    const QImage down = skyFrom(QVector3D(0, 0, 1), QVector3D(0, 1, 0));
    expectNear(down.pixelColor(kSide / 2, kSide / 2), 68, 127, 206, 2);
    const QImage up = skyFrom(QVector3D(0, 0, 1), QVector3D(0, -1, 0));
    EXPECT_EQ(up.pixelColor(kSide / 2, kSide / 2), QColor(0, 0, 0));
}

TEST_F(GlGlobeSurface, AStampBakesIntoItsCellWithTheFalloffAndUnflipped)
{
    MapBgfxGlobeSurface::HeatmapCell cell;
    ASSERT_TRUE(surface.allocateHeatmapCell(&cell));
    ASSERT_EQ(cell.page, 0);
    ASSERT_EQ(cell.slot, 0);
    QList<MapBgfxGlobeSurface::HeatmapBakeVertex> clearing;
    QList<MapBgfxGlobeSurface::HeatmapBakeVertex> stamps;
    const float clear[4] = {128, 128, 128, -1};
    const float stamp[4] = {64.5f, 32.5f, 16.0f, 0.0f}; // centred on texel (64, 32)
    MapBgfxGlobeSurface::appendHeatmapQuad(&clearing, clear, Qt::black, 0);
    MapBgfxGlobeSurface::appendHeatmapQuad(&stamps, stamp, Qt::red, 0);
    ASSERT_TRUE(surface.bakeHeatmapPage(0, clearing, stamps));
    zgfx::frame();

    const QImage page = zgfx::readTexture(surface.heatmapPages[0].texture);
    ASSERT_EQ(page.size(), QSize(2048, 2048));
    const auto alpha = [&](int x, int y) { return qAlpha(page.pixel(x, y)); };
    EXPECT_EQ(alpha(64, 32), 255);
    EXPECT_EQ(qRed(page.pixel(64, 32)), 255);
    EXPECT_EQ(qGreen(page.pixel(64, 32)), 0);
    for (const auto& [x, y] : {std::pair{71, 32}, {57, 32}, {64, 39}, {64, 25}})
        EXPECT_NEAR(alpha(x, y), 128, 2) << x << "," << y;
    for (const auto& [x, y] : {std::pair{81, 32}, {47, 32}, {64, 49}, {64, 15}, {200, 200}})
        EXPECT_EQ(alpha(x, y), 0) << x << "," << y;
}

} // namespace
} // namespace zarvo::test
