/*
 * Checks that the OpenGL renderer frees what it makes and goes on drawing through resets, a lost
 * window, a missing window and shutdown. The measure is liveGlObjects(), compared before and after
 * each change, with pixels read back from the back buffer as proof that drawing still works.
 * GlSurface starts the renderer in its constructor and shuts it down in its destructor, so tests
 * that expect zero objects keep it in an inner block and count after the brace.
 */
#include "gl_surface.h"
#include "map/render/gfx/zgfx_gl_context.h"

#include <gtest/gtest.h>

#include <array>

namespace zarvo::test {
namespace {

using zgfx::detail::liveGlObjects;

TEST(GlLifecycle, ResizeKeepsTheObjectCountAndDrawsAtTheNewSize)
{
    GlSurface surface;
    ASSERT_TRUE(surface.started());
    drawTriangleScene(surface.programs);
    // Counted after a drawn frame, so objects made while drawing are already included and only the
    // resets can change the number.
    const int before = liveGlObjects();

    surface.window().resize(100, 80);
    zgfx::reset(100, 80);
    EXPECT_EQ(liveGlObjects(), before);
    // Multisampling must add objects here, and the reset without the flag must give them back: the
    // count rises, then returns to its first value.
    zgfx::reset(100, 80, zgfx::RESET_MSAA_X4);
    EXPECT_GT(liveGlObjects(), before);
    zgfx::reset(100, 80);
    EXPECT_EQ(liveGlObjects(), before);

    drawTexturedQuadScene(surface.programs);
    const QImage image = zgfx::readBackBuffer();
    ASSERT_EQ(image.size(), QSize(100, 80));
    // The scene's 64 x 48 view sits at the top-left of the larger frame.
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(10, 40), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(50, 40), QColor(255, 255, 255));
}

TEST(GlLifecycle, LostSurfaceKeepsDrawingIntoTheBackBufferAndFreesEverything)
{
    ASSERT_EQ(liveGlObjects(), 0);
    {
        GlSurface surface;
        ASSERT_TRUE(surface.started());
        // Drops the native window while the QWindow object lives on, so the pointer handed to
        // init() stays valid but has no surface behind it.
        surface.window().destroy();
        const std::array<uint32_t, 4> texels{};
        const zgfx::TextureHandle texture =
            zgfx::createTexture2D(2, 2, false, 1, zgfx::TextureFormat::RGBA8, 0, zgfx::copy(texels.data(), 16));
        EXPECT_TRUE(zgfx::isValid(texture));
        drawTriangleScene(surface.programs);
        EXPECT_EQ(zgfx::readBackBuffer().pixelColor(2, kSceneHeight - 3), QColor(255, 0, 0));

        // The same QWindow gets a native window again, with no reset() or init() in between: the
        // renderer has to carry on by itself.
        surface.window().create();
        surface.window().show();
        drawTexturedQuadScene(surface.programs);
        EXPECT_EQ(zgfx::readBackBuffer().pixelColor(50, 10), QColor(0, 255, 0));
        zgfx::destroy(texture);
    }
    EXPECT_EQ(liveGlObjects(), 0);
}

TEST(GlLifecycle, ShutdownFreesWhatTheCallerLeftAlive)
{
    ASSERT_EQ(liveGlObjects(), 0);
    {
        GlSurface surface;
        ASSERT_TRUE(surface.started());
        const std::array<float, 6> positions{};
        // The handles of both buffers and the frame buffer are dropped, which leaves shutdown() as
        // the only way to free them.
        zgfx::createVertexBuffer(zgfx::copy(positions.data(), sizeof(positions)), positionLayout());
        zgfx::createDynamicIndexBuffer(64, zgfx::BUFFER_INDEX32 | zgfx::BUFFER_ALLOW_RESIZE);
        const zgfx::TextureHandle target =
            zgfx::createTexture2D(8, 8, false, 1, zgfx::TextureFormat::RGBA8, zgfx::TEXTURE_RT);
        zgfx::createFrameBuffer(1, &target, true);
        drawTriangleScene(surface.programs);
        // Without this, a counter stuck at zero would pass the last check.
        EXPECT_GT(liveGlObjects(), 0);
    }
    EXPECT_EQ(liveGlObjects(), 0);
}

TEST(GlLifecycle, WithoutAWindowFramesGoToTheBackBufferOnly)
{
    ASSERT_TRUE(zgfx::init(openGlInit(nullptr, zgfx::RESET_NONE)));
    EXPECT_EQ(zgfx::getRendererType(), zgfx::RendererType::OpenGL);
    ScenePrograms programs;
    ASSERT_TRUE(programs.create());
    drawTexturedQuadScene(programs);
    EXPECT_EQ(zgfx::readBackBuffer().pixelColor(10, 40), QColor(0, 0, 255));
    programs.destroy();
    zgfx::shutdown();
    EXPECT_EQ(liveGlObjects(), 0);
}

TEST(GlLifecycle, TexturesReadBackWithTheirMipChainAndSubRectangleUpdates)
{
    GlSurface surface;
    ASSERT_TRUE(surface.started());
    // A 4 x 2 texture with its 2 x 1 and 1 x 1 levels, each level one colour.
    std::vector<uint32_t> chain(8, abgr(qRgb(255, 0, 0)));
    // Levels follow each other from the largest down, without gaps: 8 + 2 + 1 = 11 texels, 44
    // bytes.
    chain.insert(chain.end(), 2, abgr(qRgb(0, 255, 0)));
    chain.push_back(abgr(qRgb(0, 0, 255)));
    const zgfx::TextureHandle texture = zgfx::createTexture2D(
        4, 2, true, 1, zgfx::TextureFormat::RGBA8, 0, zgfx::copy(chain.data(), uint32_t(chain.size() * 4)));
    ASSERT_TRUE(zgfx::isValid(texture));
    const uint32_t white = abgr(qRgb(255, 255, 255));
    // Rewrites the single texel at x 3, y 1 of level 0. Its neighbour at (3, 0) must stay red.
    zgfx::updateTexture2D(texture, 0, 0, 3, 1, 1, 1, zgfx::copy(&white, 4));

    const QImage level0 = zgfx::readTexture(texture, 0);
    ASSERT_EQ(level0.size(), QSize(4, 2));
    EXPECT_EQ(level0.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(level0.pixelColor(3, 1), QColor(255, 255, 255));
    EXPECT_EQ(level0.pixelColor(3, 0), QColor(255, 0, 0));
    EXPECT_EQ(zgfx::readTexture(texture, 1).pixelColor(1, 0), QColor(0, 255, 0));
    const QImage level2 = zgfx::readTexture(texture, 2);
    ASSERT_EQ(level2.size(), QSize(1, 1));
    EXPECT_EQ(level2.pixelColor(0, 0), QColor(0, 0, 255));
    zgfx::destroy(texture);
}

} // namespace
} // namespace zarvo::test
