/*
 * Checks which textures, updates and draws the imagery GPU class issues, using a back end that
 * records calls and lets textures be read back. The fixture tests call start, upload images that
 * the atlas places into page textures, and then draw a Layout or end a frame. The record of a
 * frame is complete after zgfx::frame, so that call precedes a look at recordedFrames. The frame
 * counter of the class stamps used tiles, and endFrame goes by those stamps when it decides which
 * tiles to drop. Release comes before shutdown, and the recorder is removed last.
 */
#include "map/render/map_bgfx_2d_imagery_gpu.h"

#include "map/render/gfx/zgfx_recording.h"
#include "warning_catcher.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace zarvo::test {
namespace {

using MapBgfx2dImagery::Layout;
using MapBgfx2dImagery::Quad;
using MapBgfx2dImagery::TileId;

// Expected both when a page is created and when it is bound for a draw.
constexpr uint32_t kPageSampling = zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP;

// Mirrors the 16 bytes the class writes per vertex; verticesOf copies raw bytes into it, so the
// order and size of the fields must match.
struct Vertex {
    float x, y, u, v;
};

// A distinct colour for every pixel.
QImage gradient(int width, int height)
{
    // Red holds x and green holds y, so colours stay distinct up to 256 x 256; a larger image
    // could repeat them.
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, (x * 7 + y * 3) % 256));
    }
    return image;
}

QImage filled(int width, int height, const QColor& colour)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

Quad quadOver(const TileId& tile, double left, double top, double right, double bottom)
{
    return Quad{tile, left, top, right, bottom, 0.0, 0.0, 1.0, 1.0};
}

std::vector<Vertex> verticesOf(const zgfx::RecordedDraw& draw)
{
    std::vector<Vertex> vertices(draw.streams[0].numVertices);
    std::memcpy(vertices.data(), draw.streams[0].data.data(), vertices.size() * sizeof(Vertex));
    return vertices;
}

// The recording back end reporting OpenGL, so that the "glsl" shaders load.
class RecordedImageryGpu : public ::testing::Test {
protected:
    void TearDown() override
    {
        gpu.release();
        zgfx::shutdown();
        zgfx::removeRecorder();
    }

    // The recorder goes in before init, and the GPU class starts after it. A failed ASSERT here
    // leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void start(uint32_t transientVbSize = 0, uint16_t maxTextureSize = 8192)
    {
        zgfx::RecorderSettings settings;
        settings.reportAs = zgfx::RendererType::OpenGL;
        settings.transientVbSize = transientVbSize;
        settings.maxTextureSize = maxTextureSize;
        zgfx::installRecorder(settings);
        ASSERT_TRUE(zgfx::init());
        ASSERT_TRUE(gpu.initialize());
    }

    const zgfx::RecordedFrame& drawFrame(const Layout& layout, double width = 100, double height = 50,
                                         double mix = 0.25)
    {
        zgfx::touch(0);
        // The background (255, 0, 51) becomes 1, 0 and 51 / 255 = 0.2 in the uniform, with mix as
        // its fourth value.
        gpu.draw(0, layout, width, height, QColor(255, 0, 51), mix);
        zgfx::frame();
        return zgfx::recordedFrames().back();
    }

    QImage page(int index) const { return zgfx::readTexture(gpu.pageTextures.value(index)); }

    MapBgfx2dImageryGpu gpu;
};

TEST_F(RecordedImageryGpu, UploadPlacesTheTileInsideBordersCopiedFromItsEdges)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const TileId tile{3, 2, 5};
    const QImage image = gradient(256, 256);
    ASSERT_TRUE(gpu.uploadTexture(tile, image));
    EXPECT_TRUE(gpu.hasTexture(tile));
    EXPECT_FALSE(gpu.hasTexture({3, 5, 2}));
    EXPECT_EQ(gpu.uploadCount, 1u);
    // The three fields occupy separate bit ranges, 29 bits each for the second and third, so
    // swapped coordinates give different keys.
    EXPECT_EQ(MapBgfx2dImageryGpu::keyFor(tile), (3ull << 58) | (2ull << 29) | 5ull);
    zgfx::frame();

    const zgfx::RecordedFrame& frame = zgfx::recordedFrames().back();
    ASSERT_EQ(frame.textureCreations.size(), 1u);
    const zgfx::RecordedTextureCreation& created = frame.textureCreations[0];
    EXPECT_EQ(created.handle, gpu.pageTextures.value(0).idx);
    EXPECT_EQ(created.width, 3870);
    EXPECT_EQ(created.height, 3870);
    EXPECT_EQ(created.mips, 1);
    EXPECT_EQ(created.format, zgfx::TextureFormat::RGBA8);
    EXPECT_EQ(created.flags, kPageSampling);
    EXPECT_FALSE(created.hasData);
    // One tile takes five updates. The second is the top border, 256 + 2 = 258 texels wide, so it
    // covers both corners.
    ASSERT_EQ(frame.textureUpdates.size(), 5u);
    const zgfx::RecordedTextureUpdate& top = frame.textureUpdates[1];
    EXPECT_EQ(std::make_tuple(top.x, top.y, top.width, top.height), std::make_tuple(0, 0, 258, 1));

    const QImage texture = page(0);
    ASSERT_FALSE(texture.isNull());
    const auto at = [&](int x, int y) { return texture.pixelColor(x, y); };
    const auto source = [&](int x, int y) { return image.pixelColor(std::clamp(x, 0, 255), std::clamp(y, 0, 255)); };
    // Texel (x, y) of the cell shows image pixel (x - 1, y - 1), clamped
    // into the image on the border.
    for (int i = 0; i < 258; ++i) {
        EXPECT_EQ(at(i, 0), source(i - 1, -1)) << i;
        EXPECT_EQ(at(i, 257), source(i - 1, 256)) << i;
        EXPECT_EQ(at(0, i), source(-1, i - 1)) << i;
        EXPECT_EQ(at(257, i), source(256, i - 1)) << i;
        // 37 is odd, so (i * 37) % 256 reaches all 256 rows as i goes through the columns.
        EXPECT_EQ(at(1 + i % 256, 1 + (i * 37) % 256), source(i % 256, (i * 37) % 256)) << i;
    }
    EXPECT_EQ(at(258, 1), QColor(0, 0, 0, 0)) << "the next cell is untouched";

    zgfx::TextureHandle handle;
    float rect[4] = {};
    // A frame number other than the one at upload shows that atlasRect stamps the tile as used.
    gpu.frame = 7;
    ASSERT_TRUE(gpu.atlasRect(tile, &handle, rect));
    EXPECT_EQ(handle, gpu.pageTextures.value(0));
    // The rectangle leaves out the border: image texels run from 1 to 1 + 256 = 257 on a page 3870
    // wide.
    EXPECT_FLOAT_EQ(rect[0], 1.0f / 3870);
    EXPECT_FLOAT_EQ(rect[1], 1.0f / 3870);
    EXPECT_FLOAT_EQ(rect[2], 257.0f / 3870);
    EXPECT_FLOAT_EQ(rect[3], 257.0f / 3870);
    EXPECT_EQ(gpu.atlas.tilesUsedIn(7), 1);

    float untouched[4] = {9, 9, 9, 9};
    EXPECT_FALSE(gpu.atlasRect({3, 5, 2}, &handle, untouched));
    EXPECT_EQ(untouched[0], 9.0f);
}

TEST_F(RecordedImageryGpu, AnyDecodedFormatUploadsTheSameCell)
{
    ASSERT_NO_FATAL_FAILURE(start(0, 2048));
    const QImage reference = gradient(3, 2);

    // Rows padded to 20 bytes with bytes that must never be read.
    std::vector<uchar> paddedBytes(20 * 2, 0xAB);
    // Copies 3 pixels * 4 bytes = 12 bytes per row and leaves the last 8 at 0xAB.
    for (int y = 0; y < 2; ++y)
        std::memcpy(paddedBytes.data() + 20 * y, reference.constScanLine(y), 12);
    // This QImage wraps paddedBytes without copying, so the vector must outlive it.
    const QImage padded(paddedBytes.data(), 3, 2, 20, QImage::Format_RGBA8888);
    ASSERT_EQ(padded.bytesPerLine(), 20);

    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorCount(6);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            indexed.setColor(y * 3 + x, reference.pixel(x, y));
            indexed.setPixel(x, y, uint(y * 3 + x));
        }
    }
    const QImage images[] = {reference, padded, indexed, reference.convertToFormat(QImage::Format_ARGB32)};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(gpu.uploadTexture({4, i, 0}, images[i])) << i;

    const QImage texture = page(0);
    ASSERT_FALSE(texture.isNull());
    // Cells of 5 x 4 texels side by side.
    const QImage expected = texture.copy(0, 0, 5, 4);
    EXPECT_EQ(expected.pixelColor(1, 1), reference.pixelColor(0, 0));
    EXPECT_EQ(expected.pixelColor(3, 2), reference.pixelColor(2, 1));
    EXPECT_EQ(expected.pixelColor(4, 3), reference.pixelColor(2, 1));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(texture.copy(5 * i, 0, 5, 4), expected) << i;
}

TEST_F(RecordedImageryGpu, OnePixelImageFillsItsWholeCell)
{
    ASSERT_NO_FATAL_FAILURE(start(0, 2048));
    // The cell is 1 + 2 = 3 texels each way, and all nine come from the single pixel.
    ASSERT_TRUE(gpu.uploadTexture({1, 0, 0}, filled(1, 1, QColor(10, 200, 30))));
    const QImage texture = page(0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(texture.pixelColor(x, y), QColor(10, 200, 30)) << x << "," << y;
    }
}

TEST_F(RecordedImageryGpu, RefusesEmptyAndOversizedImagesLeavingNothingBehind)
{
    ASSERT_NO_FATAL_FAILURE(start(0, 2048));
    // 5000 exceeds the 2048 page outright; 2047 alone would fit, but with its border it needs
    // 2049.
    const QImage refused[] = {QImage(), QImage(0, 0, QImage::Format_RGBA8888), filled(5000, 4, Qt::red),
                              filled(4, 2047, Qt::red)};
    for (const QImage& image : refused)
        EXPECT_FALSE(gpu.uploadTexture({2, 1, 1}, image)) << image.width() << "x" << image.height();
    EXPECT_FALSE(gpu.hasTexture({2, 1, 1}));
    EXPECT_TRUE(gpu.atlas.tileSlots.isEmpty());
    EXPECT_TRUE(gpu.pageTextures.isEmpty());
    EXPECT_EQ(gpu.uploadCount, 0u);
    // Closes the frame so that a texture created by a refused upload would appear in the record.
    zgfx::frame();
    EXPECT_TRUE(zgfx::recordedFrames().back().textureCreations.empty());
}

TEST_F(RecordedImageryGpu, DrawMakesOneCallPerRunOfQuadsOnOnePage)
{
    ASSERT_NO_FATAL_FAILURE(start(0, 2048));
    // Two sizes, so two pages.
    const TileId a{5, 1, 1}, b{5, 2, 1}, c{5, 3, 1}, missing{5, 4, 1};
    ASSERT_TRUE(gpu.uploadTexture(a, filled(4, 4, Qt::red)));
    ASSERT_TRUE(gpu.uploadTexture(b, filled(8, 8, Qt::green)));
    ASSERT_TRUE(gpu.uploadTexture(c, filled(4, 4, Qt::blue)));
    Layout layout;
    // Pages in quad order are 0, none, 0, 1, 0. The missing tile is skipped without ending the
    // run, so the draws hold 2, 1 and 1 quads, which is 12, 6 and 6 vertices. Merging the last
    // quad into the first draw would change the painting order.
    layout.quads = {quadOver(a, 0, 0, 50, 25), quadOver(missing, 0, 0, 100, 50), quadOver(c, 50, 0, 100, 25),
                    quadOver(b, 0, 25, 50, 50), quadOver(a, 50, 25, 100, 50)};
    layout.quads[0].uMax = 0.5;
    gpu.frame = 3;

    const zgfx::RecordedFrame& frame = drawFrame(layout);
    ASSERT_EQ(frame.draws.size(), 3u);
    EXPECT_EQ(gpu.drawCallCount, 3);
    // Tile a is drawn twice but counts once: a, b and c make 3.
    EXPECT_EQ(gpu.atlas.tilesUsedIn(3), 3) << "drawn tiles are stamped";
    const int pages[] = {0, 1, 0};
    const uint32_t counts[] = {12, 6, 6};
    for (int i = 0; i < 3; ++i) {
        const zgfx::RecordedDraw& draw = frame.draws[i];
        EXPECT_EQ(draw.program, gpu.program.idx);
        EXPECT_EQ(draw.state, zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A);
        EXPECT_EQ(draw.streams[0].numVertices, counts[i]);
        ASSERT_EQ(draw.textures.size(), 1u);
        EXPECT_EQ(draw.textures[0].sampler, "s_tile");
        EXPECT_EQ(draw.textures[0].texture, gpu.pageTextures.value(pages[i]).idx);
        EXPECT_EQ(draw.textures[0].flags, kPageSampling);
        ASSERT_NE(draw.uniform("u_imagery_background"), nullptr);
        EXPECT_EQ(draw.uniform("u_imagery_background")->values, std::vector<float>({1.0f, 0.0f, 0.2f, 0.25f}));
    }
    EXPECT_EQ(frame.draws[1].streams[0].startVertex, frame.draws[0].streams[0].startVertex + 12);

    // Page 0 holds 6 x 6 cells of 4-pixel tiles on a 2048 device: 36 wide.
    // Quad a: x 0..50 of 100 -> clip -1..0, y 0..25 of 50 -> clip 1..0,
    // left half of its image.
    const std::vector<Vertex> first = verticesOf(frame.draws[0]);
    const float u0 = 1.0f / gpu.atlas.pages[0].width;
    // uMax 0.5 of a 4-pixel tile ends at 1 + 0.5 * 4 = 3; the full height ends at 1 + 4 = 5.
    const float u1 = 3.0f / gpu.atlas.pages[0].width;
    const float v0 = 1.0f / gpu.atlas.pages[0].height;
    const float v1 = 5.0f / gpu.atlas.pages[0].height;
    // Two triangles per quad: upper left, upper right, lower right, then upper left, lower right,
    // lower left. Clip y points up while layout y points down, hence 1 for the top.
    const Vertex expected[] = {{-1, 1, u0, v0}, {0, 1, u1, v0}, {0, 0, u1, v1},
                               {-1, 1, u0, v0}, {0, 0, u1, v1}, {-1, 0, u0, v1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(first[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(first[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(first[i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(first[i].v, expected[i].v) << i;
    }
}

TEST_F(RecordedImageryGpu, BackgroundMixIsClampedAndDegenerateInputsDrawNothing)
{
    ASSERT_NO_FATAL_FAILURE(start(0, 2048));
    const TileId tile{2, 0, 0};
    ASSERT_TRUE(gpu.uploadTexture(tile, filled(2, 2, Qt::red)));
    Layout layout;
    layout.quads = {quadOver(tile, 0, 0, 10, 10)};
    for (const auto& [mix, clamped] : {std::pair(-0.5, 0.0f), std::pair(7.0, 1.0f)}) {
        const zgfx::RecordedFrame& frame = drawFrame(layout, 100, 50, mix);
        ASSERT_EQ(frame.draws.size(), 1u);
        EXPECT_EQ(frame.draws[0].uniform("u_imagery_background")->values[3], clamped) << mix;
    }
    for (const auto& [width, height] : {std::pair(0.0, 50.0), std::pair(100.0, -1.0)}) {
        EXPECT_TRUE(drawFrame(layout, width, height).draws.empty());
        // The frames above did draw, so 0 shows that the counter is reset even when draw gives up
        // early.
        EXPECT_EQ(gpu.drawCallCount, 0);
    }
    EXPECT_TRUE(drawFrame(Layout()).draws.empty());
    // The layout still names the tile, but after release draw must do nothing.
    gpu.release();
    EXPECT_TRUE(drawFrame(layout).draws.empty());
}

TEST_F(RecordedImageryGpu, ShortTransientSpaceDrawsTheFirstQuadsThatFit)
{
    // Room for three quads of six 16-byte vertices.
    ASSERT_NO_FATAL_FAILURE(start(3 * 6 * 16, 2048));
    Layout layout;
    for (int i = 0; i < 5; ++i) {
        const TileId tile{3, i, 0};
        ASSERT_TRUE(gpu.uploadTexture(tile, filled(2, 2, Qt::red)));
        layout.quads.push_back(quadOver(tile, 10.0 * i, 0, 10.0 * i + 10, 10));
    }
    const zgfx::RecordedFrame& frame = drawFrame(layout);
    // All five tiles are on one page, so there is one run. It needs 5 * 96 = 480 bytes but 288 are
    // available, so it is cut to three whole quads.
    ASSERT_EQ(frame.draws.size(), 1u);
    const std::vector<Vertex> vertices = verticesOf(frame.draws[0]);
    ASSERT_EQ(vertices.size(), 18u);
    // Left edges of quads 0, 1, 2: x 0, 10, 20 of 100.
    for (int quad = 0; quad < 3; ++quad)
        EXPECT_FLOAT_EQ(vertices[6 * quad].x, -1.0f + 0.2f * quad) << quad;
}

TEST_F(RecordedImageryGpu, EndFrameTrimsToTheBudgetOrTheFramesTilesPlusSpareAndRetiresPages)
{
    ASSERT_NO_FATAL_FAILURE(start(0, 2048));
    // The smallest key, on a page of its own: the first to go.
    const TileId loner{0, 0, 0};
    ASSERT_TRUE(gpu.uploadTexture(loner, filled(2, 2, Qt::blue)));
    std::vector<TileId> tiles;
    for (int i = 0; i < 500; ++i) {
        tiles.push_back({10, i, 3});
        ASSERT_TRUE(gpu.uploadTexture(tiles.back(), filled(1, 1, Qt::red)));
    }
    // Kept here because pageTextures forgets the handle once the page is retired.
    const zgfx::TextureHandle lonerPage = gpu.pageTextures.value(0);
    gpu.endFrame();
    EXPECT_EQ(gpu.frame, 2u);
    EXPECT_EQ(gpu.atlas.tileSlots.size(), 501) << "all used in that frame";

    const auto useFirst = [&](int count) {
        Layout layout;
        for (int i = 0; i < count; ++i)
            layout.quads.push_back(quadOver(tiles[i], 0, 0, 1, 1));
        // Stamps the tiles with the current frame, as a draw would; it must come before endFrame,
        // which moves the frame number on.
        gpu.markUsed(layout);
    };
    useFirst(300);
    gpu.endFrame();
    // The limit is the larger of the budget 384 and the tiles of this frame plus 128: 300 + 128 =
    // 428. Of the 201 unused tiles with equal stamps 73 go, smallest key first, which is why loner
    // is among them.
    EXPECT_EQ(gpu.atlas.tileSlots.size(), 428);
    EXPECT_FALSE(gpu.hasTexture(loner));
    EXPECT_FALSE(zgfx::isValid(gpu.pageTextures.value(0)));
    zgfx::frame();
    EXPECT_TRUE(zgfx::readTexture(lonerPage).isNull());
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(gpu.hasTexture(tiles[i])) << i;

    useFirst(100);
    gpu.endFrame();
    // 100 + 128 = 228 is below the budget, so 384 applies.
    EXPECT_EQ(gpu.atlas.tileSlots.size(), 384);
    EXPECT_EQ(gpu.frame, 4u);
}

TEST_F(RecordedImageryGpu, ClearAndReleaseDropEverythingAndLeaveItReusable)
{
    ASSERT_NO_FATAL_FAILURE(start(0, 2048));
    const TileId tile{2, 1, 1};
    ASSERT_TRUE(gpu.uploadTexture(tile, filled(2, 2, Qt::red)));
    const zgfx::TextureHandle page = gpu.pageTextures.value(0);
    gpu.clearTextures();
    EXPECT_FALSE(gpu.hasTexture(tile));
    EXPECT_TRUE(gpu.pageTextures.isEmpty());
    zgfx::frame();
    EXPECT_TRUE(zgfx::readTexture(page).isNull());

    ASSERT_TRUE(gpu.uploadTexture(tile, filled(2, 2, Qt::red)));
    gpu.endFrame();
    gpu.release();
    EXPECT_FALSE(zgfx::isValid(gpu.program));
    EXPECT_FALSE(zgfx::isValid(gpu.tileSampler));
    EXPECT_FALSE(zgfx::isValid(gpu.backgroundUniform));
    EXPECT_TRUE(gpu.pageTextures.isEmpty());

    ASSERT_TRUE(gpu.initialize());
    // One endFrame and two uploads so far: release clears neither counter.
    EXPECT_EQ(gpu.frame, 2u);
    EXPECT_EQ(gpu.uploadCount, 2u);
    EXPECT_TRUE(gpu.uploadTexture(tile, filled(2, 2, Qt::red)));
}

TEST(RecordedImageryGpuStart, FailsWithoutShadersForTheRenderer)
{
    // Default settings, without the OpenGL report that start asks for, so there are no shaders to
    // load.
    zgfx::installRecorder();
    ASSERT_TRUE(zgfx::init());
    MapBgfx2dImageryGpu gpu;
    {
        // The catcher covers initialize alone; a warning is part of the expected result.
        WarningCatcher warnings;
        EXPECT_FALSE(gpu.initialize());
        EXPECT_FALSE(warnings.lines.isEmpty());
    }
    EXPECT_FALSE(zgfx::isValid(gpu.program));
    gpu.release();
    zgfx::shutdown();
    zgfx::removeRecorder();
}

} // namespace
} // namespace zarvo::test
