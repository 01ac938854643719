/*
 * Checks what MapBgfxHudGpu sends to the graphics library, using a recorder in place of a real
 * device. A test starts the recorder, initializes the gpu, uploads the cache's atlas and then
 * draws canvases; the last recorded frame holds the draws, texture creations and texture updates
 * to compare. The order matters, because without a program or an atlas texture a draw submits
 * nothing. The cache's dirty rectangle links the two sides: storing sprites grows it and uploading
 * clears it.
 */
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_gpu.h"
#include "map/render/map_bgfx_hud_text_cache.h"

#include "map/render/gfx/zgfx_recording.h"
#include "warning_catcher.h"

#include <QFont>
#include <gtest/gtest.h>

#include <cstring>

namespace zarvo::test {
namespace {

// Expected twice: when the atlas texture is created and again when a draw binds it.
constexpr uint32_t kAtlasSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP | zgfx::SAMPLER_POINT;

// The recording back end reporting OpenGL, so that the "glsl" shaders load.
class RecordedHudGpu : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Undoes the setup in reverse: handles go while the library still runs, and the recorder
        // goes after the library has shut down.
        gpu.release();
        zgfx::shutdown();
        zgfx::removeRecorder();
    }

    // A fatal assertion in a helper leaves just the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. Smaller buffer sizes let a test provoke an
    // overflow.
    static void start(uint32_t transientVbSize = 16 << 20, uint32_t transientIbSize = 8 << 20)
    {
        zgfx::RecorderSettings settings;
        settings.reportAs = zgfx::RendererType::OpenGL;
        settings.transientVbSize = transientVbSize;
        settings.transientIbSize = transientIbSize;
        zgfx::installRecorder(settings);
        ASSERT_TRUE(zgfx::init());
        ASSERT_EQ(zgfx::getRendererType(), zgfx::RendererType::OpenGL);
    }

    void startReady()
    {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(gpu.initialize());
        gpu.uploadAtlas(&cache);
    }

    // One frame with the canvas drawn on view 0.
    const zgfx::RecordedFrame& drawFrame(const MapBgfxHudCanvas& canvas, QPointF translation = QPointF())
    {
        zgfx::touch(0);
        gpu.draw(0, canvas, QSizeF(320, 200), translation);
        zgfx::frame();
        return zgfx::recordedFrames().back();
    }

    const zgfx::RecordedFrame& uploadFrame()
    {
        gpu.uploadAtlas(&cache);
        zgfx::frame();
        return zgfx::recordedFrames().back();
    }

    // One rectangle makes 4 vertices and 6 indices, so 50 of them make 200 and 300. whiteUv is
    // left at its default, which is enough for tests that look at geometry and draw counts but not
    // at colours.
    static MapBgfxHudCanvas canvasOfRects(int count)
    {
        MapBgfxHudCanvas canvas;
        for (int i = 0; i < count; ++i)
            canvas.fillRect({double(i), 2.0 * i, 5, 7}, 0xFFFFFFFF);
        return canvas;
    }

    MapBgfxHudTextCache cache{64};
    MapBgfxHudGpu gpu;
};

TEST_F(RecordedHudGpu, DrawSubmitsTheCanvasInOneDrawWithItsAtlasAndViewport)
{
    ASSERT_NO_FATAL_FAILURE(startReady());
    MapBgfxHudCanvas canvas;
    canvas.whiteUv = cache.whiteUv;
    canvas.fillRect({1, 2, 30, 40}, 0x80FF0000);
    canvas.fillTriangle({0, 0}, {9, 0}, {0, 9}, 0xFF00FF00);

    // The second pass shows that the translation is added to the vertices themselves: corner (1,
    // 2) goes out as (11, -3), while the viewport uniform stays the same.
    for (const QPointF translation : {QPointF(), QPointF(10, -5)}) {
        const zgfx::RecordedFrame& frame = drawFrame(canvas, translation);
        ASSERT_EQ(frame.draws.size(), 1u);
        const zgfx::RecordedDraw& draw = frame.draws[0];
        EXPECT_EQ(draw.program, gpu.program.idx);
        EXPECT_EQ(draw.depth, 0u);
        // Canvas colours are already multiplied by their alpha, so the source factor is one; using
        // source alpha here would darken translucent shapes twice.
        EXPECT_EQ(draw.state, zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_MSAA
                                  | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA));
        ASSERT_NE(draw.uniform("u_hud_viewport"), nullptr);
        EXPECT_EQ(draw.uniform("u_hud_viewport")->values, std::vector<float>({320, 200, 0, 0}));
        ASSERT_EQ(draw.textures.size(), 1u);
        EXPECT_EQ(draw.textures[0].stage, 0);
        EXPECT_EQ(draw.textures[0].sampler, "s_hud_atlas");
        EXPECT_EQ(draw.textures[0].texture, gpu.atlasTexture.idx);
        EXPECT_EQ(draw.textures[0].flags, kAtlasSampling);

        EXPECT_TRUE(draw.indices.index32);
        EXPECT_EQ(draw.indices.data, std::vector<uint32_t>(canvas.indices.begin(), canvas.indices.end()));
        const zgfx::RecordedStream& stream = draw.streams[0];
        // Four floats for position and texture coordinates plus one packed 32-bit colour make 20
        // bytes. The shader's vertex layout and MapBgfxHudVertex have to agree on this.
        ASSERT_EQ(stream.stride, 20);
        ASSERT_EQ(stream.numVertices, uint32_t(canvas.vertices.size()));
        for (qsizetype i = 0; i < canvas.vertices.size(); ++i) {
            MapBgfxHudVertex sent;
            // The stream is raw bytes, so a vertex is copied out instead of being read through a
            // cast pointer.
            std::memcpy(&sent, stream.data.data() + i * 20, 20);
            const MapBgfxHudVertex& built = canvas.vertices[i];
            EXPECT_EQ(sent.x, built.x + float(translation.x()));
            EXPECT_EQ(sent.y, built.y + float(translation.y()));
            EXPECT_EQ(sent.u, built.u);
            EXPECT_EQ(sent.v, built.v);
            EXPECT_EQ(sent.abgr, built.abgr);
        }
    }
}

TEST_F(RecordedHudGpu, SkipsSilentlyWithoutSetupOrContent)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Catches warnings from all three cases below: no program, no atlas texture, and an empty
    // canvas. These are ordinary states during startup, so they must not fill the log.
    WarningCatcher warnings;
    const MapBgfxHudCanvas rects = canvasOfRects(3);
    EXPECT_TRUE(drawFrame(rects).draws.empty());

    ASSERT_TRUE(gpu.initialize());
    EXPECT_TRUE(drawFrame(rects).draws.empty()) << "no atlas texture yet";
    gpu.uploadAtlas(&cache);
    EXPECT_TRUE(drawFrame(MapBgfxHudCanvas()).draws.empty());
    EXPECT_TRUE(warnings.lines.isEmpty()) << warnings.lines.join('\n').toStdString();
}

TEST_F(RecordedHudGpu, ACanvasBeyondTheVertexCapGoesOutInSeveralDraws)
{
    ASSERT_NO_FATAL_FAILURE(startReady());
    // kMaxVertices / 4 rectangles fill the first draw exactly; the extra one must start a second
    // draw.
    constexpr int rects = int(MapBgfxHudGpu::kMaxVertices / 4) + 1;
    const MapBgfxHudCanvas canvas = canvasOfRects(rects);
    const zgfx::RecordedFrame& frame = drawFrame(canvas, QPointF(3, 0));
    ASSERT_EQ(frame.draws.size(), 2u);
    EXPECT_EQ(frame.draws[0].streams[0].numVertices, uint32_t(MapBgfxHudGpu::kMaxVertices));
    EXPECT_EQ(frame.draws[0].indices.data.size(), size_t(rects - 1) * 6);

    // The last rectangle: its own four vertices, its indices counted from them.
    const zgfx::RecordedDraw& last = frame.draws[1];
    ASSERT_EQ(last.streams[0].numVertices, 4u);
    EXPECT_EQ(last.indices.data, std::vector<uint32_t>({0, 1, 2, 0, 2, 3}));
    MapBgfxHudVertex sent;
    std::memcpy(&sent, last.streams[0].data.data(), 20);
    // The translation of 3 has to reach the later batches too, not just the first.
    EXPECT_EQ(sent.x, canvas.vertices[(rects - 1) * 4].x + 3.0f);
    EXPECT_EQ(sent.y, canvas.vertices[(rects - 1) * 4].y);
}

TEST_F(RecordedHudGpu, TransientOverflowWarnsOnceAcrossFrames)
{
    // Room for 100 vertices of 20 bytes. The index buffer keeps its default size, so the vertices
    // are what runs out.
    ASSERT_NO_FATAL_FAILURE(start(100 * 20));
    ASSERT_TRUE(gpu.initialize());
    gpu.uploadAtlas(&cache);
    WarningCatcher warnings;
    // 200 vertices against room for 100: the whole draw is dropped, not cut short.
    const MapBgfxHudCanvas canvas = canvasOfRects(50);
    EXPECT_TRUE(drawFrame(canvas).draws.empty());
    EXPECT_TRUE(drawFrame(canvas).draws.empty());
    // Two frames overflowed, yet one line is logged; otherwise a crowded map would repeat it on
    // every frame.
    EXPECT_EQ(warnings.lines,
              QStringList{"bgfx HUD/overlay draw list exceeds the transient buffers: 200 vertices 300 indices"});
    EXPECT_TRUE(gpu.overflowWarned);
    // The flag silences the warning but does not stop drawing: 20 rectangles need 80 vertices, or
    // 1600 of the 2000 bytes.
    EXPECT_EQ(drawFrame(canvasOfRects(20)).draws.size(), 1u);
}

TEST_F(RecordedHudGpu, AtlasTextureIsMadeLazilyAndUpdatedByDirtyRectangle)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(gpu.initialize());
    // initialize() leaves the texture to uploadAtlas(), which learns the side length from the
    // cache.
    EXPECT_FALSE(zgfx::isValid(gpu.atlasTexture));
    cache.store(QImage(3, 2, QImage::Format_RGBA8888_Premultiplied), QSizeF(3, 2));

    const zgfx::RecordedFrame& first = uploadFrame();
    ASSERT_EQ(first.textureCreations.size(), 1u);
    EXPECT_EQ(first.textureCreations[0].width, 64);
    EXPECT_EQ(first.textureCreations[0].height, 64);
    EXPECT_EQ(first.textureCreations[0].mips, 1);
    EXPECT_EQ(first.textureCreations[0].flags, kAtlasSampling);
    // A new cache starts out dirty all over, so the first upload covers 64 x 64 and not just the 3
    // x 2 image stored above.
    ASSERT_EQ(first.textureUpdates.size(), 1u);
    EXPECT_EQ(QRect(first.textureUpdates[0].x, first.textureUpdates[0].y, first.textureUpdates[0].width,
                    first.textureUpdates[0].height),
              QRect(0, 0, 64, 64));
    EXPECT_EQ(gpu.atlasSize, QSize(64, 64));
    EXPECT_TRUE(cache.dirtyRect.isNull());

    QFont font;
    font.setPixelSize(10);
    const MapBgfxHudSprite sprite = cache.text("7", font);
    // Copied before uploadFrame(), which clears the cache's rectangle.
    const QRect written = cache.dirtyRect;
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.topLeft(), QPoint(int(std::lround(sprite.uMin * 64)), int(std::lround(sprite.vMin * 64))));
    const zgfx::RecordedFrame& second = uploadFrame();
    EXPECT_TRUE(second.textureCreations.empty());
    ASSERT_EQ(second.textureUpdates.size(), 1u);
    const zgfx::RecordedTextureUpdate& update = second.textureUpdates[0];
    EXPECT_EQ(QRect(update.x, update.y, update.width, update.height), written);
    // The expected bytes are gathered row by row, width * 4 each, because the update carries just
    // the dirty region, tightly packed, and not whole atlas rows.
    const QImage region = cache.atlas.copy(written);
    std::vector<uint8_t> expected;
    for (int row = 0; row < region.height(); ++row)
        expected.insert(expected.end(), region.constScanLine(row), region.constScanLine(row) + region.width() * 4);
    EXPECT_EQ(update.pixels, expected);

    // Nothing was stored since the last upload, so there is nothing to send.
    EXPECT_TRUE(uploadFrame().textureUpdates.empty());

    // A reset invalidates all atlas pixels, so the next upload is the full 64 x 64 again, although
    // no sprite was added.
    cache.reset();
    const zgfx::RecordedFrame& afterReset = uploadFrame();
    ASSERT_EQ(afterReset.textureUpdates.size(), 1u);
    EXPECT_EQ(afterReset.textureUpdates[0].width, 64);
    EXPECT_EQ(afterReset.textureUpdates[0].height, 64);

    // A cache that has stored nothing yet still gives solid shapes their
    // white texel once it is drawn.
    MapBgfxHudTextCache larger(128);
    ASSERT_TRUE(larger.atlas.isNull());
    // The side differs from gpu.atlasSize, 128 against 64, so the old texture cannot be reused and
    // a new one is created.
    gpu.uploadAtlas(&larger);
    zgfx::frame();
    const zgfx::RecordedFrame& recreated = zgfx::recordedFrames().back();
    ASSERT_EQ(recreated.textureCreations.size(), 1u);
    EXPECT_EQ(recreated.textureCreations[0].width, 128);
    EXPECT_EQ(gpu.atlasSize, QSize(128, 128));
    // Texel (2, 2) lies in the white block that whiteUv points into.
    EXPECT_EQ(zgfx::readTexture(gpu.atlasTexture).pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(RecordedHudGpu, ReleaseIsRepeatableAndInitializeStartsAgain)
{
    ASSERT_NO_FATAL_FAILURE(startReady());
    ASSERT_TRUE(gpu.ready());
    ASSERT_TRUE(zgfx::isValid(gpu.atlasTexture));
    gpu.release();
    // The second call finds invalid handles and must do nothing with them.
    gpu.release();
    EXPECT_FALSE(gpu.ready());
    EXPECT_FALSE(zgfx::isValid(gpu.program));
    EXPECT_FALSE(zgfx::isValid(gpu.viewportUniform));
    EXPECT_FALSE(zgfx::isValid(gpu.atlasSampler));
    EXPECT_FALSE(zgfx::isValid(gpu.atlasTexture));
    EXPECT_EQ(gpu.atlasSize, QSize(0, 0));
    EXPECT_TRUE(drawFrame(canvasOfRects(1)).draws.empty());

    ASSERT_TRUE(gpu.initialize());
    // The earlier upload left the cache with no dirty rectangle, and the texture is gone. The draw
    // below succeeds only if uploadAtlas() creates a texture whenever there is none, even with
    // nothing dirty.
    gpu.uploadAtlas(&cache);
    EXPECT_EQ(drawFrame(canvasOfRects(1)).draws.size(), 1u);
}

TEST_F(RecordedHudGpu, InitializeReportsWhatIsMissingUnderARendererWithoutShaders)
{
    zgfx::Init init;
    init.type = zgfx::RendererType::Noop;
    ASSERT_TRUE(zgfx::init(init));
    WarningCatcher warnings;
    EXPECT_FALSE(gpu.initialize());
    EXPECT_FALSE(gpu.ready());
    // The uniforms are created even though the program is not, so ready() has to depend on the
    // program too, and the message says which part failed.
    EXPECT_EQ(warnings.lines, QStringList({"bgfx shader resource missing vs_hud for renderer Noop",
                                           "bgfx HUD: program false uniforms true true"}));
}

} // namespace
} // namespace zarvo::test
