/*
 * Draws small canvases through the real OpenGL back end and checks the pixels read back, which
 * covers blending, y direction and atlas sampling together. A test fills the canvas, then
 * drawFrame uploads the atlas, draws, ends the frame and returns the back buffer.
 */
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_gpu.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include "gl_square_view.h"

#include <gtest/gtest.h>

namespace zarvo::test {
namespace {

constexpr int kSide = 32;

// OpenGL on Mesa, rendering into the back buffer of a 32 x 32 view cleared
// to black.
class GlHudGpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(initGlSquareView(kSide));
        ASSERT_TRUE(gpu.initialize());
        // Solid shapes sample the atlas at whiteUv, so the canvas needs the cache's value before a
        // test adds a shape.
        canvas.whiteUv = cache.whiteUv;
    }

    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
    }

    QImage drawFrame()
    {
        beginBlackSquareView(kSide);
        gpu.uploadAtlas(&cache);
        gpu.draw(0, canvas, QSizeF(kSide, kSide), QPointF());
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    MapBgfxHudTextCache cache{64};
    MapBgfxHudCanvas canvas;
    MapBgfxHudGpu gpu;
};

TEST_F(GlHudGpu, HalfTransparentFillBlendsPremultipliedOverBlack)
{
    // Alpha 0x80 scales red to 128 before blending; black adds nothing. The rectangle covers x 4
    // to 13 and y 2 to 7, so (13, 7) is its last pixel.
    canvas.fillRect({4, 2, 10, 6}, 0x80FF0000);
    const QImage image = drawFrame();
    ASSERT_EQ(image.size(), QSize(kSide, kSide));
    EXPECT_EQ(image.pixelColor(5, 3), QColor(128, 0, 0));
    EXPECT_EQ(image.pixelColor(13, 7), QColor(128, 0, 0));
    // Logical pixels from the top-left, y down.
    EXPECT_EQ(image.pixelColor(20, 3), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(5, 20), QColor(0, 0, 0));
}

TEST_F(GlHudGpu, SpriteDrawnOneToOneShowsItsTexels)
{
    const char* const rows[] = {"RRRG", "GRGG", "GGGG", "RGGR"};
    QImage source(4, 4, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            source.setPixelColor(x, y, rows[y][x] == 'R' ? QColor(255, 0, 0) : QColor(0, 255, 0));
    }
    const MapBgfxHudSprite sprite = cache.image("pattern", source, QSizeF(4, 4));
    ASSERT_TRUE(sprite.valid);
    // Whole-pixel position and equal size put one texel on one pixel, in columns 8 to 11 and rows
    // 12 to 15.
    canvas.sprite({8, 12, 4, 4}, sprite, 0xFFFFFFFF);

    const QImage image = drawFrame();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixelColor(8 + x, 12 + y), source.pixelColor(x, y)) << x << "," << y;
    }
    EXPECT_EQ(image.pixelColor(7, 12), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(12, 15), QColor(0, 0, 0));
}

} // namespace
} // namespace zarvo::test
