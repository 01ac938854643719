#include "map_bgfx_surface_fixture.h"

namespace zarvo::test {
namespace {

// OpenGL on Mesa: the surface renders into its own native window.
TEST(MapBgfxSurfaceGl, FirstFramePresentsTheMapClearColour)
{
    zarvo::test::usePrivateConfigurationFolder();
    MapModel model;
    MapBgfxSurface surface(&model);
    surface.resize(480, 360);
    QSignalSpy ready(&surface, &MapBgfxSurface::signalRendererReady);
    surface.show();
    ASSERT_TRUE(spinUntil([&] { return ready.count() > 0; }, 20000)) << surface.startupDiagnostics().toStdString();
    EXPECT_EQ(surface.graphicsApiName(), QStringLiteral("bgfx / OpenGL"));

    const QImage image = zgfx::readBackBuffer();
    ASSERT_FALSE(image.isNull());
    // Halfway between the top and the centre: clear of the HUD crosshair and,
    // at this size, of its panels.
    const int x0 = image.width() / 2 - 2;
    const int y0 = image.height() / 4 - 2;
    for (int y = y0; y < y0 + 4; ++y) {
        for (int x = x0; x < x0 + 4; ++x)
            EXPECT_EQ(image.pixelColor(x, y), QColor(22, 50, 74)) << x << "," << y;
    }
}

} // namespace
} // namespace zarvo::test
