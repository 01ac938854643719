#include "gl_surface.h"

#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace zarvo::test {
namespace {

const QColor kClear(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

class GlScenes : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(surface.started()); }

    GlSurface surface;
};

TEST_F(GlScenes, TriangleCoversTheLowerLeftHalfOverTheClearColour)
{
    drawTriangleScene(surface.programs);

    const QImage image = zgfx::readBackBuffer();
    ASSERT_EQ(image.size(), QSize(kSceneWidth, kSceneHeight));
    EXPECT_EQ(image.pixelColor(2, kSceneHeight - 3), kRed);
    EXPECT_EQ(image.pixelColor(20, 30), kRed);
    EXPECT_EQ(image.pixelColor(kSceneWidth - 3, 2), kClear);
    EXPECT_EQ(image.pixelColor(50, 20), kClear);
}

TEST_F(GlScenes, IndexedQuadShowsEachTexelInItsQuadrant)
{
    drawTexturedQuadScene(surface.programs);

    const QImage image = zgfx::readBackBuffer();
    EXPECT_EQ(image.pixelColor(10, 10), kRed);
    EXPECT_EQ(image.pixelColor(50, 10), kGreen);
    EXPECT_EQ(image.pixelColor(10, 40), kBlue);
    EXPECT_EQ(image.pixelColor(50, 40), kWhite);
}

TEST_F(GlScenes, DynamicBufferSubRangeUpdateChangesOnlyThatRange)
{
    drawDynamicUpdateScene(surface.programs);

    const QImage image = zgfx::readBackBuffer();
    EXPECT_EQ(image.pixelColor(10, 24), kGreen);
    EXPECT_EQ(image.pixelColor(31, 24), kGreen);
    EXPECT_EQ(image.pixelColor(32, 24), kYellow);
    EXPECT_EQ(image.pixelColor(60, 24), kYellow);
}

TEST_F(GlScenes, RenderToTextureRunsBeforeTheViewThatShowsIt)
{
    const QImage texture = drawRenderToTextureScene(surface.programs);

    const QImage image = zgfx::readBackBuffer();
    EXPECT_EQ(image.pixelColor(32, 5), kRed);
    EXPECT_EQ(image.pixelColor(32, 42), kGreen);
    ASSERT_EQ(texture.size(), QSize(16, 16));
    // The texture's first rows hold the bottom of what the view drew.
    ASSERT_TRUE(zgfx::getCaps()->originBottomLeft);
    EXPECT_EQ(texture.pixelColor(8, 2), kGreen);
    EXPECT_EQ(texture.pixelColor(8, 13), kRed);
}

int partlyCoveredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int red = image.pixelColor(x, y).red();
            count += red > 0 && red < 255 ? 1 : 0;
        }
    }
    return count;
}

TEST(GlMultisampling, SmoothsTheTrianglesEdgeOnlyWhenOn)
{
    {
        GlSurface surface(zgfx::RESET_MSAA_X4);
        ASSERT_TRUE(surface.started());
        drawTriangleScene(surface.programs, zgfx::STATE_MSAA);
        // The diagonal crosses about one pixel per row.
        EXPECT_GE(partlyCoveredPixels(zgfx::readBackBuffer()), kSceneHeight / 2);
    }
    GlSurface surface(zgfx::RESET_NONE);
    ASSERT_TRUE(surface.started());
    drawTriangleScene(surface.programs, zgfx::STATE_MSAA);
    EXPECT_EQ(partlyCoveredPixels(zgfx::readBackBuffer()), 0);
}

// A frame that restores what view 0 kept in a rectangle of the back buffer
// and draws nothing.
QImage restoreKept(const QRect& rect)
{
    zgfx::setViewRect(0, uint16_t(rect.x()), uint16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()));
    zgfx::setViewClear(0, zgfx::CLEAR_KEPT, kSceneClear, 1.0f, 0);
    zgfx::touch(0);
    zgfx::frame();
    return zgfx::readBackBuffer();
}

// A multisampled triangle is kept in a band of rows, then another frame
// draws over it; the kept triangle comes back, samples and all, where a view
// within the band restores it, and the rest of the window shows the frame
// before. Beyond the band, or after a reset, nothing is kept: the colour is
// cleared.
TEST(GlKeptBackBuffer, RestoresTheKeptSamplesWithinTheKeptBandOnly)
{
    GlSurface surface(zgfx::RESET_MSAA_X4);
    ASSERT_TRUE(surface.started());
    const QRect band(0, 10, kSceneWidth, 20);
    zgfx::setViewKeep(0, uint16_t(band.x()), uint16_t(band.y()), uint16_t(band.width()), uint16_t(band.height()));
    drawTriangleScene(surface.programs, zgfx::STATE_MSAA);
    zgfx::setViewKeep(0, 0, 0, 0, 0);
    const QImage triangle = zgfx::readBackBuffer();
    ASSERT_GE(partlyCoveredPixels(triangle.copy(band)), band.height() / 2) << "the edge is antialiased";
    drawTexturedQuadScene(surface.programs);
    const QImage quad = zgfx::readBackBuffer();
    ASSERT_NE(quad.copy(band), triangle.copy(band));

    const QRect part(8, 14, 40, 10);
    const QImage restored = restoreKept(part);
    EXPECT_EQ(restored.copy(part), triangle.copy(part));
    EXPECT_EQ(restored.copy(0, 0, kSceneWidth, part.top()), quad.copy(0, 0, kSceneWidth, part.top()));
    EXPECT_EQ(restored.copy(0, part.bottom() + 1, kSceneWidth, kSceneHeight - part.bottom() - 1),
              quad.copy(0, part.bottom() + 1, kSceneWidth, kSceneHeight - part.bottom() - 1));

    EXPECT_EQ(restoreKept(band).copy(band), triangle.copy(band)) << "the whole band";
    const QImage beyond = restoreKept(QRect(0, 5, kSceneWidth, 20));
    EXPECT_EQ(beyond.pixelColor(2, 6), kClear) << "a view reaching beyond the band is cleared";

    zgfx::reset(kSceneWidth, kSceneHeight, zgfx::RESET_MSAA_X4);
    const QImage cleared = restoreKept(band);
    EXPECT_EQ(cleared.pixelColor(20, 20), kClear) << "nothing is kept after a reset: the colour is cleared";
}

// The window as the X server shows it.
QImage shown(QWindow& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// A frame whose view covers a region near the top shows that region in the
// window, and the window keeps showing the frame before around it.
TEST(GlPresent, AFrameOfARegionShowsItWhereItIs)
{
    GlSurface surface(zgfx::RESET_MSAA_X4);
    ASSERT_TRUE(surface.started());
    drawTriangleScene(surface.programs);
    const QImage before = shown(surface.window());
    ASSERT_EQ(before.size(), QSize(kSceneWidth, kSceneHeight));
    ASSERT_EQ(before.pixelColor(20, 30), kRed);

    const QRect region(40, 4, 16, 8);
    zgfx::setViewRect(0, uint16_t(region.x()), uint16_t(region.y()), uint16_t(region.width()),
                      uint16_t(region.height()));
    zgfx::setViewClear(0, zgfx::CLEAR_COLOR, 0x00ff00ff, 1.0f, 0);
    zgfx::touch(0);
    zgfx::frame();
    QImage expected = before;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            expected.setPixelColor(x, y, kGreen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(surface.window()) == expected; }, 5000));
}

} // namespace
} // namespace zarvo::test
