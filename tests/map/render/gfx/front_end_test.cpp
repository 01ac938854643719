/*
 * Exercises the zgfx calls that need no GPU: init, caps, transient space, handles, uniforms,
 * textures and dynamic buffers. Most tests start the Noop renderer, or a recorder installed in
 * place of a real one, make a few calls, and end the frame with zgfx::frame(). They then compare
 * the return values and the newest recorded frame with numbers worked out by hand. Since the
 * renderer is global state, the fixture shuts it down after each test, so that the next one can
 * call init again.
 */
#include "gfx_scenes.h"
#include "map/render/gfx/zgfx_recording.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace zarvo::test {
namespace {

zgfx::Init noopInit()
{
    zgfx::Init init;
    init.type = zgfx::RendererType::Noop;
    init.resolution.width = kSceneWidth;
    init.resolution.height = kSceneHeight;
    // 16 MiB for vertices and 8 MiB for indices; the transient space tests repeat these numbers in
    // their expectations.
    init.limits.transientVbSize = 16 << 20;
    init.limits.transientIbSize = 8 << 20;
    return init;
}

// Runs the recording back end for one test and leaves nothing installed.
class FrontEnd : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT ends a test early, so a test may simply return with the
    // renderer still up. Without it the next init would be refused, as a second init while running
    // is.
    void TearDown() override
    {
        zgfx::shutdown();
        zgfx::removeRecorder();
    }
};

TEST_F(FrontEnd, RenderersOtherThanOpenGlAndNoopFailInitCleanly)
{
    for (auto type : {zgfx::RendererType::Direct3D11, zgfx::RendererType::Direct3D12, zgfx::RendererType::Metal,
                      zgfx::RendererType::Vulkan}) {
        zgfx::Init init = noopInit();
        init.type = type;
        EXPECT_FALSE(zgfx::init(init)) << zgfx::getRendererName(type);
        EXPECT_EQ(zgfx::getCaps(), nullptr);
    }
    // Four slots for two expected names, so that an additional renderer would show in the returned
    // count and not be cut off.
    std::array<zgfx::RendererType::Enum, 4> supported{};
    ASSERT_EQ(zgfx::getSupportedRenderers(uint8_t(supported.size()), supported.data()), 2);
    EXPECT_EQ(supported[0], zgfx::RendererType::OpenGL);
    EXPECT_EQ(supported[1], zgfx::RendererType::Noop);
    EXPECT_STREQ(zgfx::getRendererName(zgfx::RendererType::OpenGL), "OpenGL");
    EXPECT_STREQ(zgfx::getRendererName(zgfx::RendererType::Direct3D11), "Direct3D 11");
    EXPECT_STREQ(zgfx::getRendererName(zgfx::RendererType::Noop), "Noop");

    // The failed attempts above must leave nothing behind that would block a valid init.
    ASSERT_TRUE(zgfx::init(noopInit()));
    EXPECT_EQ(zgfx::getRendererType(), zgfx::RendererType::Noop);
    EXPECT_FALSE(zgfx::init(noopInit())) << "a second init while running";
}

TEST_F(FrontEnd, InstalledRecorderStandsInForOpenGlWithTheCapsItIsGiven)
{
    zgfx::RecorderSettings settings;
    settings.failInit = true;
    zgfx::installRecorder(settings);
    zgfx::Init init = noopInit();
    // Count is not a renderer of its own. With a recorder installed, the type reported after init
    // comes from reportAs.
    init.type = zgfx::RendererType::Count;
    EXPECT_FALSE(zgfx::init(init));

    settings.failInit = false;
    settings.reportAs = zgfx::RendererType::OpenGL;
    settings.homogeneousDepth = false;
    settings.originBottomLeft = false;
    settings.maxTextureSize = 4096;
    // Installed again with no removal in between; init goes by the later settings.
    zgfx::installRecorder(settings);
    ASSERT_TRUE(zgfx::init(init));
    EXPECT_EQ(zgfx::getRendererType(), zgfx::RendererType::OpenGL);
    const zgfx::Caps* caps = zgfx::getCaps();
    ASSERT_NE(caps, nullptr);
    EXPECT_FALSE(caps->homogeneousDepth);
    EXPECT_FALSE(caps->originBottomLeft);
    EXPECT_EQ(caps->limits.maxTextureSize, 4096u);
    EXPECT_NE(caps->formats[zgfx::TextureFormat::RGBA8] & zgfx::CAPS_FORMAT_TEXTURE_2D, 0);
    // 4097 is one more than the maxTextureSize given to the recorder, so the front end has to
    // refuse it.
    EXPECT_FALSE(zgfx::isValid(zgfx::createTexture2D(4097, 1, false, 1, zgfx::TextureFormat::RGBA8)));
}

TEST_F(FrontEnd, TransientSpaceFollowsTheLimitsAndComesBackEachFrame)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    EXPECT_EQ(zgfx::getCaps()->limits.transientVbSize, 16u << 20);
    EXPECT_EQ(zgfx::getCaps()->limits.transientIbSize, 8u << 20);
    const zgfx::VertexLayout layout = colorVertexLayout();
    EXPECT_EQ(layout.getStride(), 12);
    // Asking for UINT32_MAX vertices returns whatever fits: 16777216 / 12 gives 1398101 whole
    // vertices of 12 bytes (two floats and four colour bytes).
    EXPECT_EQ(zgfx::getAvailTransientVertexBuffer(UINT32_MAX, layout), (16u << 20) / 12);
    EXPECT_EQ(zgfx::getAvailTransientIndexBuffer(UINT32_MAX, true), (8u << 20) / 4);
    zgfx::TransientVertexBuffer tvb;
    zgfx::allocTransientVertexBuffer(&tvb, 1000, layout);
    EXPECT_EQ(tvb.size, 12000u);
    // 1000 vertices take 12000 bytes from the start of the space, so exactly 1000 fewer fit until
    // the frame ends.
    EXPECT_EQ(zgfx::getAvailTransientVertexBuffer(UINT32_MAX, layout), (16u << 20) / 12 - 1000);
    zgfx::frame();
    EXPECT_EQ(zgfx::getAvailTransientVertexBuffer(UINT32_MAX, layout), (16u << 20) / 12);
}

// Nothing is held before a frame asks for it; the space then follows the
// fullest frame, and a growth keeps what the frame wrote before it.
TEST_F(FrontEnd, TransientSpaceIsHeldOnlyAsFarAsFramesUseIt)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    EXPECT_EQ(zgfx::getTransientStorage().vertexBytes, 0u);
    EXPECT_EQ(zgfx::getTransientStorage().indexBytes, 0u);
    const zgfx::VertexLayout layout = colorVertexLayout();
    ScenePrograms programs;
    ASSERT_TRUE(programs.create());

    zgfx::TransientVertexBuffer first;
    zgfx::allocTransientVertexBuffer(&first, 3, layout);
    ASSERT_EQ(first.size, 36u);
    // The bytes count from 1 to 36, so one that is lost, moved or zeroed when the storage grows
    // can be told apart.
    for (uint32_t i = 0; i < first.size; ++i)
        first.data[i] = uint8_t(i + 1);
    // Submitted before the large allocation, so this draw refers to data written before the
    // storage has to grow.
    zgfx::setVertexBuffer(0, &first);
    zgfx::submit(0, programs.color);
    zgfx::TransientVertexBuffer second;
    zgfx::TransientIndexBuffer indices;
    // 100000 vertices need 1200000 bytes, far more than the 36 used so far. The new range follows
    // directly after the first three vertices, hence startVertex 3.
    ASSERT_TRUE(zgfx::allocTransientBuffers(&second, layout, 100000, &indices, 6, true));
    std::memset(second.data, 0, second.size);
    EXPECT_EQ(second.startVertex, 3u);
    EXPECT_GE(zgfx::getTransientStorage().vertexBytes, 36u + 1200000u);
    EXPECT_GE(zgfx::getTransientStorage().indexBytes, 24u);
    zgfx::frame();
    ASSERT_EQ(zgfx::recordedFrames().back().draws.size(), 1u);
    const std::vector<uint8_t>& kept = zgfx::recordedFrames().back().draws[0].streams[0].data;
    ASSERT_EQ(kept.size(), 36u);
    for (uint32_t i = 0; i < 36; ++i)
        EXPECT_EQ(kept[i], uint8_t(i + 1)) << "byte " << i;

    // The storage has grown for the big frame but stays below the 16 MiB limit. The next frame
    // uses only 36 bytes and must not shrink it.
    const uint32_t held = zgfx::getTransientStorage().vertexBytes;
    EXPECT_LT(held, 16u << 20);
    zgfx::allocTransientVertexBuffer(&first, 3, layout);
    zgfx::frame();
    EXPECT_EQ(zgfx::getTransientStorage().vertexBytes, held) << "kept for the next full frame";
    programs.destroy();
}

TEST_F(FrontEnd, ShrunkTransientSpaceRefusesWhatDoesNotFit)
{
    zgfx::RecorderSettings settings;
    settings.transientVbSize = 1024;
    settings.transientIbSize = 64;
    zgfx::installRecorder(settings);
    ASSERT_TRUE(zgfx::init(noopInit()));
    const zgfx::VertexLayout layout = colorVertexLayout();
    // 1024 / 12 gives 85, less than the 100 asked for, so the answer is capped by the space. The
    // allocation of 100 below is refused whole, with null data and size 0, and not shortened to
    // 85.
    EXPECT_EQ(zgfx::getAvailTransientVertexBuffer(100, layout), 1024u / 12);
    zgfx::TransientVertexBuffer tvb;
    zgfx::allocTransientVertexBuffer(&tvb, 100, layout);
    EXPECT_EQ(tvb.data, nullptr);
    EXPECT_EQ(tvb.size, 0u);

    // One 16-bit index, then 32-bit indices start at the next 4-byte boundary.
    zgfx::TransientIndexBuffer small;
    zgfx::allocTransientIndexBuffer(&small, 1, false);
    EXPECT_EQ(small.startIndex, 0u);
    zgfx::TransientIndexBuffer wide;
    zgfx::allocTransientIndexBuffer(&wide, 2, true);
    EXPECT_EQ(wide.startIndex, 1u);
    // 12 bytes are gone: 2 for the small index, 2 of padding and 8 for the two wide ones. The 52
    // left hold 13 indices of 4 bytes.
    EXPECT_EQ(zgfx::getAvailTransientIndexBuffer(100, true), (64u - 12) / 4);
    zgfx::TransientIndexBuffer tib;
    // The ten vertices would fit, but 14 indices need 56 bytes, so the pair fails as one. The call
    // after it fills the 52 bytes exactly, which shows that the refused one used up no index
    // space.
    EXPECT_FALSE(zgfx::allocTransientBuffers(&tvb, layout, 10, &tib, 14, true));
    EXPECT_TRUE(zgfx::allocTransientBuffers(&tvb, layout, 10, &tib, 13, true));
}

// Keeps the count beside the pointer, so that a double release is noticed as well as a release of
// the wrong memory.
struct ReleaseLog {
    int calls = 0;
    const void* data = nullptr;
};

// Release callback for makeRef(); the user pointer carries the ReleaseLog of the test.
void logRelease(void* data, void* user)
{
    auto* log = static_cast<ReleaseLog*>(user);
    ++log->calls;
    log->data = data;
}

TEST_F(FrontEnd, ReferencedMemoryIsReleasedAfterTheFrameThatUsedIt)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    const std::array<uint32_t, 4> texels = {1, 2, 3, 4};
    ReleaseLog log;
    const zgfx::TextureHandle texture = zgfx::createTexture2D(2, 2, false, 1, zgfx::TextureFormat::RGBA8, 0);
    // The memory is passed by reference, so texels and log have to stay alive until the callback
    // has run. That happens during frame(), not during the update call.
    zgfx::updateTexture2D(texture, 0, 0, 0, 0, 2, 2, zgfx::makeRef(texels.data(), 16, logRelease, &log));
    EXPECT_EQ(log.calls, 0);
    zgfx::frame();
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.data, texels.data());
    ASSERT_EQ(zgfx::recordedFrames().back().textureUpdates.size(), 1u);
    const std::vector<uint8_t>& pixels = zgfx::recordedFrames().back().textureUpdates[0].pixels;
    ASSERT_EQ(pixels.size(), 16u);
    EXPECT_EQ(std::memcmp(pixels.data(), texels.data(), 16), 0);
}

TEST_F(FrontEnd, DestroyedHandlesServeTheCurrentFrameAndAreReusedOnlyAfterIt)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    ScenePrograms programs;
    ASSERT_TRUE(programs.create());
    const std::array<float, 6> positions{};
    const zgfx::VertexBufferHandle first =
        zgfx::createVertexBuffer(zgfx::copy(positions.data(), sizeof(positions)), positionLayout());
    zgfx::setVertexBuffer(0, first);
    zgfx::submit(0, programs.color);
    // Destroyed after the submit but before the frame ends: the draw must still find the buffer,
    // and its index must not go to the next buffer created in the same frame.
    zgfx::destroy(first);
    const zgfx::VertexBufferHandle second =
        zgfx::createVertexBuffer(zgfx::copy(positions.data(), sizeof(positions)), positionLayout());
    EXPECT_NE(second.idx, first.idx);
    zgfx::frame();
    ASSERT_EQ(zgfx::recordedFrames().back().draws.size(), 1u);
    EXPECT_EQ(zgfx::recordedFrames().back().draws[0].streams[0].handle, first.idx);
    EXPECT_EQ(zgfx::recordedFrames().back().draws[0].streams[0].numVertices, 3u);
    const zgfx::VertexBufferHandle third =
        zgfx::createVertexBuffer(zgfx::copy(positions.data(), sizeof(positions)), positionLayout());
    // With the frame finished the index is free again, and the next buffer created takes it.
    EXPECT_EQ(third.idx, first.idx);
    programs.destroy();
}

// A buffer read through a layout of a longer stride counts its vertices in
// that stride, from the first one asked for.
TEST_F(FrontEnd, VertexBufferReadThroughAnotherLayout)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    ScenePrograms programs;
    ASSERT_TRUE(programs.create());
    const std::array<float, 18> positions{};
    const zgfx::VertexBufferHandle buffer =
        zgfx::createVertexBuffer(zgfx::copy(positions.data(), sizeof(positions)), positionLayout());
    zgfx::VertexLayout everyThird;
    // 8 bytes of position and 16 skipped make a stride of 24. The 18 floats are 72 bytes, so the
    // buffer holds 9 vertices in its own layout but 3 in this one.
    everyThird.begin().add(zgfx::Attrib::Position, 2, zgfx::AttribType::Float).skip(16).end();
    struct Case {
        uint32_t start;
        uint32_t count;
        uint32_t bound;
    };
    // UINT32_MAX means up to the end: from vertex 1, two of the three remain. A start of 3 lies
    // right at the end and binds no vertices, yet the draw is still recorded.
    for (const Case& c : {Case{0, UINT32_MAX, 3}, Case{1, UINT32_MAX, 2}, Case{1, 1, 1}, Case{3, UINT32_MAX, 0}}) {
        zgfx::setVertexBuffer(0, buffer, c.start, c.count, everyThird);
        zgfx::submit(0, programs.color);
        zgfx::frame();
        ASSERT_EQ(zgfx::recordedFrames().back().draws.size(), 1u);
        const zgfx::RecordedStream& stream = zgfx::recordedFrames().back().draws[0].streams[0];
        EXPECT_EQ(stream.stride, 24u) << c.start;
        EXPECT_EQ(stream.startVertex, c.start) << c.start;
        EXPECT_EQ(stream.numVertices, c.bound) << c.start << " " << c.count;
    }
    zgfx::destroy(buffer);
    programs.destroy();
}

TEST_F(FrontEnd, UniformsAreSharedByNameAndLiveUntilTheLastDestroy)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    const zgfx::UniformHandle a = zgfx::createUniform("u_network_camera", zgfx::UniformType::Vec4);
    const zgfx::UniformHandle b = zgfx::createUniform("u_network_camera", zgfx::UniformType::Vec4);
    // The same name and type give the same handle, and each successful create needs its own
    // destroy. The refused Mat4 request below does not count, since two destroys are enough to
    // free the name.
    EXPECT_EQ(a, b);
    EXPECT_FALSE(zgfx::isValid(zgfx::createUniform("u_network_camera", zgfx::UniformType::Mat4)));
    const zgfx::UniformHandle matrix = zgfx::createUniform("u_net_view_proj", zgfx::UniformType::Mat4);
    std::array<float, 16> columns{};
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = float(i);
    zgfx::setUniform(matrix, columns.data());
    zgfx::destroy(a);
    const float value[4] = {1, 2, 3, 4};
    // Still valid after destroy(a), because b holds the uniform too.
    zgfx::setUniform(b, value);
    zgfx::touch(0);
    zgfx::frame();
    zgfx::destroy(b);
    zgfx::frame();
    EXPECT_FALSE(zgfx::isValid(zgfx::UniformHandle()));
    // The Mat4 type was refused while the Vec4 uniform existed, so success here shows that the
    // last destroy really released the name.
    const zgfx::UniformHandle again = zgfx::createUniform("u_network_camera", zgfx::UniformType::Mat4);
    EXPECT_TRUE(zgfx::isValid(again));
}

TEST_F(FrontEnd, TextureChecksTheMipChainAndSubRectangles)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    // 4 x 2 needs 8 + 2 + 1 texels for its chain.
    const std::vector<uint32_t> shortChain(10, 0);
    // 40 bytes are ten texels, one short of the full chain, and the texture is refused rather than
    // created with a level missing.
    EXPECT_FALSE(zgfx::isValid(zgfx::createTexture2D(4, 2, true, 1, zgfx::TextureFormat::RGBA8, 0,
                                                     zgfx::copy(shortChain.data(), 40))));
    std::vector<uint32_t> chain(11, 0);
    // The last texel is the whole 1 x 1 level 2. Its bytes in memory are ff 00 00 ff on a
    // little-endian machine, which reads as opaque red in RGBA8.
    chain[10] = 0xff0000ff;
    const zgfx::TextureHandle texture =
        zgfx::createTexture2D(4, 2, true, 1, zgfx::TextureFormat::RGBA8, 0, zgfx::copy(chain.data(), 44));
    ASSERT_TRUE(zgfx::isValid(texture));
    EXPECT_EQ(zgfx::readTexture(texture, 2).pixelColor(0, 0), QColor(0xff, 0, 0, 0xff));

    // A row pitch wider than the rectangle: only the rectangle's bytes count.
    const std::array<uint32_t, 4> rows = {0xffffffff, 0, 0xff00ff00, 0};
    // Rows start 8 bytes apart but only one texel of each is used, so rows[0] and rows[2] are
    // taken and the zeros between them are skipped.
    zgfx::updateTexture2D(texture, 0, 0, 2, 0, 1, 2, zgfx::copy(rows.data(), 16), 8);
    // Two texels from x = 3 would reach x = 5 in a level 4 wide.
    zgfx::updateTexture2D(texture, 0, 0, 3, 1, 2, 1, zgfx::copy(rows.data(), 8));
    zgfx::frame();
    const zgfx::RecordedFrame& frame = zgfx::recordedFrames().back();
    ASSERT_EQ(frame.textureUpdates.size(), 1u) << "the update past the right edge is refused";
    EXPECT_EQ(frame.textureUpdates[0].pixels, std::vector<uint8_t>({255, 255, 255, 255, 0, 255, 0, 255}));
    const QImage level0 = zgfx::readTexture(texture);
    EXPECT_EQ(level0.pixelColor(2, 0), QColor(255, 255, 255));
    EXPECT_EQ(level0.pixelColor(2, 1), QColor(0, 255, 0));
    // A texel beside the updated rectangle keeps the zero it was created with.
    EXPECT_EQ(level0.pixelColor(1, 1), QColor(0, 0, 0, 0));
}

TEST_F(FrontEnd, DynamicBuffersGrowOnlyWhenAllowed)
{
    ASSERT_TRUE(zgfx::init(noopInit()));
    const zgfx::VertexLayout layout = positionLayout();
    const std::array<float, 8> data{};
    // Both buffers start with room for two vertices of 8 bytes, while the data holds four. The
    // fixed one refuses the update, so a single update is recorded, and the draw from the growing
    // one sees all four vertices.
    const zgfx::DynamicVertexBufferHandle fixed = zgfx::createDynamicVertexBuffer(2, layout);
    const zgfx::DynamicVertexBufferHandle growing =
        zgfx::createDynamicVertexBuffer(2, layout, zgfx::BUFFER_ALLOW_RESIZE);
    zgfx::update(fixed, 0, zgfx::copy(data.data(), sizeof(data)));
    zgfx::update(growing, 0, zgfx::copy(data.data(), sizeof(data)));
    zgfx::setVertexBuffer(0, growing);
    zgfx::touch(0);
    ScenePrograms programs;
    ASSERT_TRUE(programs.create());
    zgfx::submit(0, programs.color);
    zgfx::frame();
    const zgfx::RecordedFrame& frame = zgfx::recordedFrames().back();
    ASSERT_EQ(frame.bufferUpdates.size(), 1u);
    EXPECT_EQ(frame.bufferUpdates[0].handle, growing.idx);
    EXPECT_EQ(frame.draws[0].streams[0].numVertices, 4u);
    programs.destroy();
}

} // namespace
} // namespace zarvo::test
