/*
 * Runs the shared scenes on the Noop renderer and checks the calls they make, not pixels. The
 * fixture starts the renderer and creates the programs; a scene then issues its frames, and the
 * test reads them from zgfx::recordedFrames(). Scenes free their resources before they return, so
 * the checks rest on recorded copies and handle numbers, not on live objects.
 */
#include "gfx_scenes.h"
#include "map/render/gfx/zgfx_recording.h"

#include <gtest/gtest.h>

namespace zarvo::test {
namespace {

using zgfx::RecordedBuffer;

class RecordedScenes : public ::testing::Test {
protected:
    void SetUp() override
    {
        zgfx::Init init;
        init.type = zgfx::RendererType::Noop;
        init.resolution.width = kSceneWidth;
        init.resolution.height = kSceneHeight;
        ASSERT_TRUE(zgfx::init(init));
        ASSERT_TRUE(programs.create());
    }

    void TearDown() override
    {
        // Programs are freed first, while the renderer that owns them still runs.
        programs.destroy();
        zgfx::shutdown();
    }

    // Call it after a scene has ended at least one frame, since back() needs a list that isn't
    // empty. The result refers into the recorder's list, so use it before recording more.
    static const zgfx::RecordedFrame& lastFrame() { return zgfx::recordedFrames().back(); }

    // The set-up of view 0 that the triangle and render-to-texture scenes share. Neither transform
    // may be set, as the scenes place their vertices directly in normalised device coordinates.
    static void expectView0(const zgfx::RecordedView& view)
    {
        EXPECT_EQ(view.id, 0);
        EXPECT_EQ(view.width, kSceneWidth);
        EXPECT_EQ(view.height, kSceneHeight);
        EXPECT_EQ(view.clearFlags, zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH);
        EXPECT_EQ(view.clearRgba, kSceneClear);
        EXPECT_EQ(view.mode, zgfx::ViewMode::Sequential);
        EXPECT_FALSE(view.hasView);
        EXPECT_FALSE(view.hasProj);
        EXPECT_TRUE(view.touched);
    }

    ScenePrograms programs;
};

TEST_F(RecordedScenes, TriangleRecordsTwoStreamsWithTheTransientColours)
{
    drawTriangleScene(programs);

    const zgfx::RecordedFrame& frame = lastFrame();
    ASSERT_EQ(frame.views.size(), 1u);
    expectView0(frame.views[0]);
    ASSERT_EQ(frame.draws.size(), 1u);
    const zgfx::RecordedDraw& draw = frame.draws[0];
    EXPECT_EQ(draw.program, programs.color.idx);
    EXPECT_EQ(draw.state, kOpaque);
    EXPECT_EQ(draw.streams[0].buffer, RecordedBuffer::Static);
    EXPECT_EQ(draw.streams[0].numVertices, 3u);
    // Two floats of position; the colours are on stream 1, not interleaved with them.
    EXPECT_EQ(draw.streams[0].stride, 8);
    EXPECT_EQ(draw.streams[1].buffer, RecordedBuffer::Transient);
    EXPECT_EQ(draw.streams[1].numVertices, 3u);
    // Three vertices of four bytes each, opaque red. Transient contents are recorded with the
    // draw, so they can be compared byte for byte.
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    EXPECT_EQ(draw.streams[1].data, red);
    EXPECT_EQ(draw.indices.buffer, RecordedBuffer::None);
    // Stops the test here if the tint is missing, because the next line dereferences the pointer.
    ASSERT_NE(draw.uniform("u_tint"), nullptr);
    EXPECT_EQ(draw.uniform("u_tint")->values, std::vector<float>({1, 1, 1, 1}));
}

TEST_F(RecordedScenes, TexturedQuadRecordsTheTextureItsIndicesAndItsStage)
{
    drawTexturedQuadScene(programs);

    const zgfx::RecordedFrame& frame = lastFrame();
    // The texture is made in the same frame that draws with it, so its creation and its use are
    // found in one record.
    ASSERT_EQ(frame.textureCreations.size(), 1u);
    const zgfx::RecordedTextureCreation& created = frame.textureCreations[0];
    EXPECT_EQ(created.width, 2);
    EXPECT_EQ(created.height, 2);
    EXPECT_EQ(created.mips, 1);
    EXPECT_EQ(created.flags, zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP | zgfx::SAMPLER_POINT);
    EXPECT_TRUE(created.hasData);
    ASSERT_EQ(frame.draws.size(), 1u);
    const zgfx::RecordedDraw& draw = frame.draws[0];
    EXPECT_EQ(draw.program, programs.textured.idx);
    EXPECT_EQ(draw.streams[0].buffer, RecordedBuffer::Static);
    EXPECT_EQ(draw.streams[0].numVertices, 4u);
    EXPECT_EQ(draw.streams[0].stride, 16);
    EXPECT_EQ(draw.streams[1].buffer, RecordedBuffer::None);
    EXPECT_EQ(draw.indices.buffer, RecordedBuffer::Static);
    EXPECT_TRUE(draw.indices.index32);
    EXPECT_EQ(draw.indices.numIndices, 6u);
    ASSERT_EQ(draw.textures.size(), 1u);
    EXPECT_EQ(draw.textures[0].stage, 0);
    EXPECT_EQ(draw.textures[0].sampler, "s_texture");
    // Ties the draw to the texture created above by handle, which stays comparable after the scene
    // has freed it.
    EXPECT_EQ(draw.textures[0].texture, created.handle);
    EXPECT_EQ(draw.textures[0].flags, zgfx::SAMPLER_FROM_TEXTURE);
}

TEST_F(RecordedScenes, DynamicBufferUploadsOnlyTheChangedRange)
{
    drawDynamicUpdateScene(programs);

    const std::vector<zgfx::RecordedFrame>& frames = zgfx::recordedFrames();
    // Must be exact: the set-up ends no frame, so the scene's two frames are the only ones, and
    // index 0 and 1 below are its first and second.
    ASSERT_EQ(frames.size(), 2u);
    const size_t stride = sizeof(ColorVertex);
    ASSERT_EQ(frames[0].bufferUpdates.size(), 1u);
    EXPECT_EQ(frames[0].bufferUpdates[0].buffer, RecordedBuffer::Dynamic);
    EXPECT_EQ(frames[0].bufferUpdates[0].offset, 0u);
    // A vertex is 12 bytes, two floats and a packed colour, so the first upload is the whole
    // buffer of 144 bytes. The second starts at byte 72 and covers the remaining 72, the right
    // half.
    EXPECT_EQ(frames[0].bufferUpdates[0].size, 12 * stride);
    ASSERT_EQ(frames[1].bufferUpdates.size(), 1u);
    EXPECT_EQ(frames[1].bufferUpdates[0].offset, 6 * stride);
    EXPECT_EQ(frames[1].bufferUpdates[0].size, 6 * stride);
    for (const zgfx::RecordedFrame& frame : frames) {
        ASSERT_EQ(frame.draws.size(), 1u);
        EXPECT_EQ(frame.draws[0].streams[0].buffer, RecordedBuffer::Dynamic);
        // Both frames draw all 12 vertices, so the second depends on the left half uploaded in the
        // first.
        EXPECT_EQ(frame.draws[0].streams[0].numVertices, 12u);
    }
}

TEST_F(RecordedScenes, RenderToTextureRecordsTheOrderedViewsAndTheirDraws)
{
    drawRenderToTextureScene(programs);

    const zgfx::RecordedFrame& frame = lastFrame();
    ASSERT_EQ(frame.textureCreations.size(), 1u);
    EXPECT_TRUE(frame.textureCreations[0].flags & zgfx::TEXTURE_RT);
    ASSERT_EQ(frame.views.size(), 2u);
    // Views are recorded in the order they run, not by id: view 1 fills the texture before view 0
    // samples it.
    EXPECT_EQ(frame.views[0].id, 1);
    EXPECT_NE(frame.views[0].frameBuffer, zgfx::kInvalidHandle);
    // Opaque green as RGBA, the texture's background under the red half.
    EXPECT_EQ(frame.views[0].clearRgba, 0x00ff00ffu);
    EXPECT_EQ(frame.views[0].width, 16);
    expectView0(frame.views[1]);
    ASSERT_EQ(frame.draws.size(), 2u);
    // Draws follow the view order too, so the first one here belongs to view 1 although view 0's
    // was submitted earlier.
    EXPECT_EQ(frame.draws[0].view, 1);
    EXPECT_EQ(frame.draws[0].program, programs.color.idx);
    EXPECT_EQ(frame.draws[0].streams[0].numVertices, 6u);
    EXPECT_NE(frame.draws[0].uniform("u_tint"), nullptr);
    EXPECT_EQ(frame.draws[1].view, 0);
    EXPECT_EQ(frame.draws[1].program, programs.textured.idx);
    ASSERT_EQ(frame.draws[1].textures.size(), 1u);
    EXPECT_EQ(frame.draws[1].textures[0].texture, frame.textureCreations[0].handle);
    // Submitted before the tint was set, the view-0 draw does not see it.
    EXPECT_EQ(frame.draws[1].uniform("u_tint"), nullptr);
    // Two triangles sharing the quad's diagonal from vertex 0 to vertex 2.
    EXPECT_EQ(frame.draws[1].indices.data, std::vector<uint32_t>({0, 1, 2, 0, 2, 3}));
}

} // namespace
} // namespace zarvo::test
