#include "gl_surface.h"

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
QImage restoreKept(uint16_t x, uint16_t width)
{
    zgfx::setViewRect(0, x, 0, width, kSceneHeight);
    zgfx::setViewClear(0, zgfx::CLEAR_KEPT, kSceneClear, 1.0f, 0);
    zgfx::touch(0);
    zgfx::frame();
    return zgfx::readBackBuffer();
}

QImage columns(const QImage& image, int x, int width)
{
    return image.copy(x, 0, width, image.height());
}

// A multisampled triangle is kept, then another frame draws over it; the
// kept triangle comes back, samples and all, where a view restores it, and
// the rest of the window shows the frame before. A reset forgets it.
TEST(GlKeptBackBuffer, RestoresTheKeptSamplesInTheViewsRectangleOnly)
{
    GlSurface surface(zgfx::RESET_MSAA_X4);
    ASSERT_TRUE(surface.started());
    zgfx::setViewKeep(0, true);
    drawTriangleScene(surface.programs, zgfx::STATE_MSAA);
    zgfx::setViewKeep(0, false);
    const QImage triangle = zgfx::readBackBuffer();
    ASSERT_GE(partlyCoveredPixels(triangle), kSceneHeight / 2) << "the edge is antialiased";
    drawTexturedQuadScene(surface.programs);
    const QImage quad = zgfx::readBackBuffer();
    ASSERT_NE(quad, triangle);

    EXPECT_EQ(restoreKept(0, kSceneWidth), triangle);
    drawTexturedQuadScene(surface.programs);
    const QImage half = restoreKept(0, kSceneWidth / 2);
    EXPECT_EQ(columns(half, 0, kSceneWidth / 2), columns(triangle, 0, kSceneWidth / 2));
    EXPECT_EQ(columns(half, kSceneWidth / 2, kSceneWidth / 2), columns(quad, kSceneWidth / 2, kSceneWidth / 2));

    zgfx::reset(kSceneWidth, kSceneHeight, zgfx::RESET_MSAA_X4);
    const QImage cleared = restoreKept(0, kSceneWidth);
    EXPECT_EQ(cleared.pixelColor(20, 30), kClear) << "nothing is kept after a reset: the colour is cleared";
    EXPECT_EQ(cleared.pixelColor(kSceneWidth - 3, 2), kClear);
}

} // namespace
} // namespace zarvo::test
