/*
 * Draws one red tile through the imagery GPU class with real OpenGL and reads the pixels back, so
 * the shaders are checked by their result. The fixture opens the view before initialize and
 * releases the GPU objects before shutdown; drawRedTile uploads, clears, draws and ends the frame
 * before it reads.
 */
#include "map/render/map_bgfx_2d_imagery_gpu.h"

#include "gl_square_view.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>

namespace zarvo::test {
namespace {

constexpr int kTileSide = 16;

// OpenGL on Mesa, rendering into the back buffer of a 16 x 16 view cleared
// to black.
class GlImageryGpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(initGlSquareView(kTileSide));
        ASSERT_TRUE(gpu.initialize());
    }

    // gtest runs this even after a fatal failure in SetUp, so release may follow a failed
    // initialize.
    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
    }

    // A red tile stretched over the whole view.
    QImage drawRedTile(const QColor& background, double mix)
    {
        const MapBgfx2dImagery::TileId tile{4, 3, 2};
        QImage red(256, 256, QImage::Format_RGBA8888);
        red.fill(QColor(255, 0, 0));
        EXPECT_TRUE(gpu.uploadTexture(tile, red));
        MapBgfx2dImagery::Layout layout;
        layout.quads = {MapBgfx2dImagery::Quad{tile, 0, 0, kTileSide, kTileSide, 0, 0, 1, 1}};
        beginBlackSquareView(kTileSide);
        gpu.draw(0, layout, kTileSide, kTileSide, background, mix);
        zgfx::frame();
        return zgfx::readBackBuffer();
    }

    MapBgfx2dImageryGpu gpu;
};

TEST_F(GlImageryGpu, TileCoversTheViewInItsOwnColour)
{
    // Mix 0 must leave no trace of the blue background.
    const QImage image = drawRedTile(QColor(0, 0, 255), 0.0);
    ASSERT_EQ(image.size(), QSize(kTileSide, kTileSide));
    for (const QPoint& point : {QPoint(0, 0), QPoint(15, 0), QPoint(7, 8), QPoint(0, 15), QPoint(15, 15)})
        EXPECT_EQ(image.pixelColor(point), QColor(255, 0, 0)) << point.x() << "," << point.y();
}

TEST_F(GlImageryGpu, HalfMixBlendsTowardsTheBackgroundAndStaysOpaque)
{
    const QImage image = drawRedTile(QColor(0, 0, 255), 0.5);
    ASSERT_FALSE(image.isNull());
    const QColor colour = image.pixelColor(8, 8);
    // Half of 255 is 127.5 for red and blue alike; the tolerance of 2 leaves room for rounding.
    EXPECT_LE(std::abs(colour.red() - 128), 2) << colour.red();
    EXPECT_EQ(colour.green(), 0);
    EXPECT_LE(std::abs(colour.blue() - 128), 2) << colour.blue();
    EXPECT_EQ(colour.alpha(), 255);
}

} // namespace
} // namespace zarvo::test
