/*
 * Builds a mipmapped texture from an image and reads its levels back through a recording graphics
 * backend. The recorder is installed before init and removed after shutdown, and the tests end a
 * frame before they look at the texture creations recorded for it.
 */
#include "map/render/map_bgfx_mip_texture.h"
#include "map/render/gfx/zgfx_recording.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

class MipTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        zgfx::installRecorder();
        ASSERT_TRUE(zgfx::init());
    }

    void TearDown() override
    {
        zgfx::shutdown();
        zgfx::removeRecorder();
    }
};

// Channels of a level as the device holds them, bytes in RGBA order.
QColor texel(zgfx::TextureHandle texture, uint8_t mip, int x, int y)
{
    return zgfx::readTexture(texture, mip).pixelColor(x, y);
}

// 4 x 2: left half opaque red, right half half-transparent blue. Each level
// halves both sides (never below 1) from the one before.
TEST_F(MipTexture, EveryLevelLiesInItsPlaceAndAveragesTheOneBefore)
{
    // The source has straight alpha, so the values read back also show that the colours were
    // premultiplied.
    QImage image(4, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, x < 2 ? QColor(255, 0, 0) : QColor(0, 0, 255, 128));
    }
    const zgfx::TextureHandle texture = mapBgfxCreateMipmappedTexture(image, zgfx::SAMPLER_U_CLAMP);
    ASSERT_TRUE(zgfx::isValid(texture));
    zgfx::frame();
    const zgfx::RecordedFrame& frame = zgfx::recordedFrames().back();
    ASSERT_EQ(frame.textureCreations.size(), 1u);
    EXPECT_EQ(frame.textureCreations[0].width, 4);
    EXPECT_EQ(frame.textureCreations[0].height, 2);
    EXPECT_TRUE(frame.textureCreations[0].hasData);
    EXPECT_EQ(frame.textureCreations[0].flags, zgfx::SAMPLER_U_CLAMP);

    // Premultiplied: blue 255 at alpha 128 is stored as 128.
    EXPECT_EQ(texel(texture, 0, 0, 1), QColor(255, 0, 0, 255));
    EXPECT_EQ(texel(texture, 0, 3, 1), QColor(0, 0, 128, 128));
    EXPECT_EQ(zgfx::readTexture(texture, 1).size(), QSize(2, 1));
    // Each pixel of level 1 averages a 2 x 2 block of one colour, so both colours come through
    // unchanged.
    EXPECT_EQ(texel(texture, 1, 0, 0), QColor(255, 0, 0, 255));
    EXPECT_EQ(texel(texture, 1, 1, 0), QColor(0, 0, 128, 128));
    const QColor last = texel(texture, 2, 0, 0);
    EXPECT_EQ(zgfx::readTexture(texture, 2).size(), QSize(1, 1));
    // Averages the two pixels before it: red 255 / 2 = 127.5, blue 128 / 2 = 64, alpha (255 + 128)
    // / 2 = 191.5. The tolerance allows rounding either way.
    EXPECT_NEAR(last.red(), 128, 1);
    EXPECT_EQ(last.green(), 0);
    EXPECT_NEAR(last.blue(), 64, 1);
    EXPECT_NEAR(last.alpha(), 192, 1);
    zgfx::destroy(texture);
}

TEST_F(MipTexture, NullImageMakesNoTexture)
{
    EXPECT_FALSE(zgfx::isValid(mapBgfxCreateMipmappedTexture(QImage(), 0)));
    zgfx::frame();
    // The frame itself is recorded, but without a texture creation.
    EXPECT_TRUE(zgfx::recordedFrames().back().textureCreations.empty());
}

} // namespace
