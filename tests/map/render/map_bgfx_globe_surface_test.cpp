/*
 * Checks which image each globe tile shows and what a rendered frame submits, using a recorder in
 * place of a real renderer. The imagery tests set a window by hand and call resolveImagery(),
 * which fills tileImagery from resident textures, from the tile cache within an upload budget, or
 * with the missing-tile texture. The frame tests place the camera and render whole frames, then
 * compare the recorded draws, buffer updates and uniforms with the surface's own state. That state
 * carries over from one frame to the next, so the order of the calls within a test matters. The
 * remaining tests cover a start without shaders and a renderer with other depth and origin
 * conventions.
 */
#include "globe_surface_fixture.h"

#include "warning_catcher.h"

#include <QImage>
#include <QMatrix4x4>

#include <algorithm>

namespace zarvo::test {
namespace {

QImage solidImage(QColor color)
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(color);
    return image;
}

// An image's place in the atlas: r holds left, top, right and bottom, so width is r[2] - r[0] and
// height r[3] - r[1].
struct Rect {
    zgfx::TextureHandle texture;
    float r[4] = {};
};

int countDraws(const zgfx::RecordedFrame& frame, zgfx::ProgramHandle program)
{
    return int(std::count_if(frame.draws.begin(), frame.draws.end(),
                             [&](const zgfx::RecordedDraw& draw) { return draw.program == program.idx; }));
}

using GlobeSurfaceImagery = RecordedGlobeSurface;

TEST_F(GlobeSurfaceImagery, ATileShowsItsPartOfTheNearestResidentAncestor)
{
    windowOf({{5, 13, 6}});
    // Two levels up from 5/13/6 is zoom 3, x 13 >> 2 = 3, y 6 >> 2 = 1.
    ASSERT_TRUE(imagery.uploadTexture({3, 3, 1}, solidImage(Qt::red)));
    Rect ancestor;
    ASSERT_TRUE(imagery.atlasRect({3, 3, 1}, &ancestor.texture, ancestor.r));

    MapBgfxGlobeSurface::FrameResult result;
    surface.resolveImagery(&imagery, &result, 12);
    ASSERT_EQ(surface.tileImagery.size(), 1);
    // A reference into the surface's list, so the checks after the second resolve read the new
    // values through it.
    const MapBgfxGlobeSurface::TileImagery& tile = surface.tileImagery[0];
    const float width = ancestor.r[2] - ancestor.r[0];
    const float height = ancestor.r[3] - ancestor.r[1];
    EXPECT_EQ(tile.texture, ancestor.texture);
    // The ancestor spans 4 x 4 tiles of zoom 5, starting at (12, 4). The tile is column 13 - 12 =
    // 1 and row 6 - 4 = 2, hence offsets of 1/4 and 2/4 and a scale of 1/4.
    EXPECT_FLOAT_EQ(tile.uvOffset[0], ancestor.r[0] + width / 4);
    EXPECT_FLOAT_EQ(tile.uvOffset[1], ancestor.r[1] + height / 2);
    EXPECT_FLOAT_EQ(tile.uvScale[0], width / 4);
    EXPECT_FLOAT_EQ(tile.uvScale[1], height / 4);
    // The count covers uploads made by resolveImagery() itself, not the one the test made
    // directly.
    EXPECT_EQ(result.imageryUploads, 0);

    // Its own image, once resident, replaces the ancestor's part.
    ASSERT_TRUE(imagery.uploadTexture({5, 13, 6}, solidImage(Qt::blue)));
    Rect own;
    ASSERT_TRUE(imagery.atlasRect({5, 13, 6}, &own.texture, own.r));
    surface.resolveImagery(&imagery, &result, 12);
    // The tile now maps onto the whole of its own rectangle, with no fraction of a level left.
    EXPECT_FLOAT_EQ(tile.uvOffset[0], own.r[0]);
    EXPECT_FLOAT_EQ(tile.uvOffset[1], own.r[1]);
    EXPECT_FLOAT_EQ(tile.uvScale[0], own.r[2] - own.r[0]);
    EXPECT_FLOAT_EQ(tile.uvScale[1], own.r[3] - own.r[1]);
}

TEST_F(GlobeSurfaceImagery, WithNothingResidentEveryLevelDownToZoomZeroIsTriedInTheCache)
{
    windowOf({{5, 13, 6}});
    HeldTiles tiles;
    surface.setTileRepository(tiles.repository.get());
    MapBgfxGlobeSurface::FrameResult result;
    surface.resolveImagery(&imagery, &result, 12);
    const MapBgfxGlobeSurface::TileImagery& tile = surface.tileImagery[0];
    // The missing-tile texture stands alone outside the atlas, so it is mapped whole, with offset
    // 0 and scale 1.
    EXPECT_EQ(tile.texture, surface.missingTileTexture);
    EXPECT_EQ(tile.uvOffset[0], 0.0f);
    EXPECT_EQ(tile.uvOffset[1], 0.0f);
    EXPECT_EQ(tile.uvScale[0], 1.0f);
    EXPECT_EQ(tile.uvScale[1], 1.0f);
    EXPECT_EQ(result.imageryUploads, 0);
    // No level was found in the cache, so there is no upload left over for a later frame to
    // finish.
    EXPECT_FALSE(result.pending);

    // Only the coarsest cache key is held (zoom 0 and 1 share their keys):
    // the search reaches it and uploads it as the zoom-1 ancestor.
    ASSERT_TRUE(tiles.hold({model.tileCacheKey(0, 0, 1)}));
    surface.resolveImagery(&imagery, &result, 12);
    EXPECT_EQ(result.imageryUploads, 1);
    // The search climbs from zoom 5 and meets the shared key at zoom 1 first, so the image is
    // stored under 1/0/0 and not under 0/0/0.
    EXPECT_TRUE(imagery.hasTexture({1, 0, 0}));
    EXPECT_EQ(tile.texture, imagery.pageTextures.value(0));
    EXPECT_NE(tile.texture, surface.missingTileTexture);
}

TEST_F(GlobeSurfaceImagery, AZoomZeroTileTakesItsOwnImage)
{
    windowOf({{0, 0, 0}});
    HeldTiles tiles;
    surface.setTileRepository(tiles.repository.get());
    ASSERT_TRUE(tiles.hold({surface.preparation.windowTiles()[0].imageryKey}));
    MapBgfxGlobeSurface::FrameResult result;
    surface.resolveImagery(&imagery, &result, 12);
    EXPECT_EQ(result.imageryUploads, 1);
    EXPECT_TRUE(imagery.hasTexture({0, 0, 0}));
    // The key is shared with zoom 1, yet the image must be stored once, under the zoom-0 tile
    // itself.
    EXPECT_EQ(imagery.atlas.tileSlots.size(), 1);
}

TEST_F(GlobeSurfaceImagery, UploadsStopAtTheBudgetAndTheRestFollowsNextFrame)
{
    QList<MapGlobeQuadtreeLeaf> leaves;
    QStringList keys;
    // Twenty neighbouring tiles, each with its own image in the cache; none of their ancestors is
    // held, so a tile without its image has nothing coarser to show.
    for (int x = 10; x < 30; ++x) {
        leaves.append({6, x, 20});
        keys.append(model.tileCacheKey(x, 20, 6));
    }
    windowOf(leaves);
    HeldTiles tiles;
    surface.setTileRepository(tiles.repository.get());
    ASSERT_TRUE(tiles.hold(keys));

    MapBgfxGlobeSurface::FrameResult first;
    surface.resolveImagery(&imagery, &first, 12);
    // The last argument is the number of uploads allowed in one call: 12 of the 20 go up and 8
    // remain. Pending tells the caller that another frame is needed for them.
    EXPECT_EQ(first.imageryUploads, 12);
    EXPECT_TRUE(first.pending);
    // Reads the surface's list at each call, so the same lambda serves both frames.
    const auto missing = [&] {
        return std::count_if(surface.tileImagery.begin(), surface.tileImagery.end(), [&](const auto& tile) {
            return tile.texture == surface.missingTileTexture;
        });
    };
    EXPECT_EQ(missing(), 8);

    MapBgfxGlobeSurface::FrameResult second;
    surface.resolveImagery(&imagery, &second, 12);
    EXPECT_EQ(second.imageryUploads, 8);
    // The 8 uploads left are fewer than the 12 allowed, so nothing is carried over.
    EXPECT_FALSE(second.pending);
    EXPECT_EQ(missing(), 0);
}

using GlobeSurfaceFrame = RecordedGlobeSurface;

TEST_F(GlobeSurfaceFrame, ImageryIsRequestedOncePerWindowAndAfterRequestAgainOrShowing)
{
    HeldTiles tiles;
    surface.setTileRepository(tiles.repository.get());
    look(13.4, 52.5, 60.0, 20000.0);
    MapBgfxGlobeSurface::FrameResult result;
    renderFrame(inputs(), &result);
    EXPECT_TRUE(surface.imageryRequested);
    ASSERT_GT(result.tilesDrawn, 0);
    // The request reaches the server after renderFrame() has returned, so the test waits for the
    // first call.
    ASSERT_TRUE(spinUntil([&] { return !tiles.server->tileCalls.isEmpty(); }));
    bool fromWindow = false;
    for (const MapGlobeSurfaceTile& tile : surface.preparation.windowTiles()) {
        const RecordingMapServer::TileCall& call = tiles.server->tileCalls.first();
        // The first call may be for any tile of the window, so key and endpoint are compared with
        // each in turn; both must match the same tile.
        fromWindow = fromWindow
            || (call.key == tile.imageryKey && call.endpoint == model.tileEndpoint(tile.wrappedX, tile.y, tile.zoom));
    }
    EXPECT_TRUE(fromWindow);

    surface.requestAgain();
    EXPECT_FALSE(surface.imageryRequested);
    renderFrame(inputs());
    EXPECT_TRUE(surface.imageryRequested);

    // Hidden: only the wireframe is drawn, and nothing is requested.
    surface.setWireframeVisible(true);
    surface.setMapVisible(false);
    // Withdraws the mark while the map is hidden, so the frame below would set it again if hidden
    // tiles were requested.
    surface.requestAgain();
    const zgfx::RecordedFrame& hidden = renderFrame(inputs(), &result);
    ASSERT_EQ(hidden.draws.size(), 1u);
    EXPECT_EQ(hidden.draws[0].program, surface.wireframeProgram.idx);
    EXPECT_EQ(hidden.draws[0].state & zgfx::STATE_PT_MASK, zgfx::STATE_PT_LINES);
    EXPECT_EQ(result.tilesDrawn, 0);
    // The request stays owed while the map is hidden, and the first frame that shows it makes up
    // for it.
    EXPECT_FALSE(surface.imageryRequested);

    surface.setMapVisible(true);
    const zgfx::RecordedFrame& shown = renderFrame(inputs(), &result);
    EXPECT_TRUE(surface.imageryRequested);
    // The caps use the same program as the tiles but are not part of tilesDrawn, so they are added
    // here.
    EXPECT_EQ(countDraws(shown, surface.surfaceProgram), result.tilesDrawn + int(surface.preparation.capTiles().size()));
    EXPECT_EQ(countDraws(shown, surface.wireframeProgram), 1);
    EXPECT_EQ(countDraws(shown, surface.skyProgram), 1);
    // The sky goes first, so the surface covers it, and the wireframe last, so it lies over the
    // tiles.
    EXPECT_EQ(shown.draws.front().program, surface.skyProgram.idx);
    EXPECT_EQ(shown.draws.back().program, surface.wireframeProgram.idx);
}

TEST_F(GlobeSurfaceFrame, ANegativeViewportDrawsNothingAndReportsZeros)
{
    look(13.4, 52.5, 60.0, 20000.0);
    MapBgfxGlobeSurface::FrameInputs in = inputs();
    in.viewportSize = QSize(-1, 240);
    MapBgfxGlobeSurface::FrameResult result;
    // A value left from before, to show that an early return also hands back a fresh result.
    result.tilesDrawn = 7;
    const zgfx::RecordedFrame& frame = renderFrame(in, &result);
    EXPECT_TRUE(frame.draws.empty());
    EXPECT_EQ(result.tilesDrawn, 0);
    EXPECT_EQ(result.imageryUploads, 0);
    EXPECT_FALSE(result.pending);
    // The window is not even laid out for such a viewport.
    EXPECT_TRUE(surface.preparation.windowTiles().isEmpty());
}

TEST_F(GlobeSurfaceFrame, TilesCarryTheirImageryAndTheBackground)
{
    look(13.4, 52.5, 90.0, 20000.0);
    const zgfx::RecordedFrame& frame = renderFrame(inputs());
    const zgfx::RecordedDraw* tileDraw = nullptr;
    for (const zgfx::RecordedDraw& draw : frame.draws) {
        // No tile repository is set, so the window's tiles show the missing-tile texture. Matching
        // it as well as the program picks a tile's draw.
        if (draw.program == surface.surfaceProgram.idx && draw.textures.at(0).texture == surface.missingTileTexture.idx)
            tileDraw = &draw;
    }
    ASSERT_NE(tileDraw, nullptr);
    EXPECT_EQ(tileDraw->textures[0].sampler, "s_globe_tile");
    EXPECT_EQ(tileDraw->textures[0].flags, zgfx::SAMPLER_U_CLAMP | zgfx::SAMPLER_V_CLAMP);
    // No blend state: the tile is written opaque, and the background reaches the shader as a
    // uniform to be mixed there.
    EXPECT_EQ(tileDraw->state, zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A | zgfx::STATE_WRITE_Z
                                   | zgfx::STATE_DEPTH_TEST_LEQUAL | zgfx::STATE_MSAA);
    // Offset (0, 0) followed by scale (1, 1), the whole texture.
    EXPECT_EQ(tileDraw->uniform("u_globe_tile")->values, (std::vector<float>{0, 0, 1, 1}));
    const std::vector<float>& background = tileDraw->uniform("u_globe_background")->values;
    EXPECT_FLOAT_EQ(background[0], 10 / 255.0f);
    EXPECT_FLOAT_EQ(background[2], 30 / 255.0f);
    EXPECT_FLOAT_EQ(background[3], 0.25f);
    EXPECT_EQ(tileDraw->indices.buffer, zgfx::RecordedBuffer::Dynamic);
    EXPECT_TRUE(tileDraw->indices.index32);
}

TEST_F(GlobeSurfaceFrame, AWindowIsUploadedWholeOnceAndCapsOncePerOrigin)
{
    look(13.4, 52.5, 60.0, 20000.0);
    const zgfx::RecordedFrame& first = renderFrame(inputs());
    std::vector<zgfx::RecordedBufferUpdate> window;
    int capUpdates = 0;
    for (const zgfx::RecordedBufferUpdate& update : first.bufferUpdates) {
        // The index flag is tested along with the handle, so an index buffer of the same number is
        // not counted.
        if (!update.index && update.handle == surface.windowVertexBuffer.idx)
            window.push_back(update);
        capUpdates += !update.index && update.handle == surface.capVertexBuffer.idx ? 1 : 0;
    }
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(window[0].offset, 0u);
    // One update from offset 0 with the size of all vertices: the window goes up whole, not tile
    // by tile.
    EXPECT_EQ(window[0].size, surface.preparation.windowVertices().size() * sizeof(MapGlobeSurfaceVertex));
    EXPECT_EQ(capUpdates, 1);
    EXPECT_FALSE(surface.windowDirty);
    EXPECT_FALSE(surface.capsDirty);

    const quint64 revision = surface.geometryRevision;
    const zgfx::RecordedFrame& second = renderFrame(inputs());
    // The camera has not moved, so neither the window nor the caps are sent again.
    EXPECT_TRUE(second.bufferUpdates.empty());
    EXPECT_EQ(surface.geometryRevision, revision);

    // A restart builds the buffers again from what the CPU side kept.
    surface.release();
    // Releasing drops the buffers and the tiles' texture references but not the prepared geometry,
    // so the next frame after initialize() can upload it again without a new layout.
    EXPECT_FALSE(zgfx::isValid(surface.windowVertexBuffer));
    EXPECT_TRUE(surface.tileImagery.isEmpty());
    ASSERT_TRUE(surface.initialize());
    const zgfx::RecordedFrame& restarted = renderFrame(inputs());
    EXPECT_EQ(std::count_if(restarted.bufferUpdates.begin(), restarted.bufferUpdates.end(),
                            [&](const zgfx::RecordedBufferUpdate& update) {
                                return !update.index && update.handle == surface.windowVertexBuffer.idx
                                    && update.offset == 0;
                            }),
              1);
}

TEST(GlobeSurfaceWithoutShaders, InitializeFailsAndLeavesNothingBehind)
{
    zarvo::test::usePrivateConfigurationFolder();
    // The recorder goes in before init() and comes out after shutdown(), so it is there for the
    // whole life of the renderer.
    zgfx::installRecorder(); // reports no renderer: no shader profile
    ASSERT_TRUE(zgfx::init());
    MapModel model;
    MapBgfxGlobeSurface surface(&model);
    {
        // Lives in its own block, so it collects the warnings of initialize() and nothing from the
        // render below.
        WarningCatcher warnings;
        EXPECT_FALSE(surface.initialize());
        // The heat map, the sky and the surface each report their own failure: one that fails does
        // not keep the others from being tried.
        EXPECT_TRUE(warnings.lines.contains("bgfx globe heatmap unavailable"));
        EXPECT_TRUE(warnings.lines.contains("bgfx globe sky unavailable"));
        EXPECT_TRUE(warnings.lines.contains("bgfx globe surface unavailable: programs false false"));
    }
    EXPECT_FALSE(surface.ready());
    // What was created before the failure is given back, so invalid handles are left and a later
    // render has nothing to draw with.
    EXPECT_FALSE(zgfx::isValid(surface.missingTileTexture));
    EXPECT_FALSE(zgfx::isValid(surface.heatmapBakeProgram));
    EXPECT_FALSE(zgfx::isValid(surface.skyVertexBuffer));
    MapGlobeCamera camera;
    MapBgfxGlobeSurface::FrameInputs inputs;
    inputs.viewportSize = QSize(100, 100);
    zgfx::touch(0);
    // A surface that is not ready returns before it needs the imagery, which is null here.
    const MapBgfxGlobeSurface::FrameResult result = surface.render(0, camera, nullptr, inputs);
    zgfx::frame();
    EXPECT_TRUE(zgfx::recordedFrames().back().draws.empty());
    EXPECT_EQ(result.tilesDrawn, 0);
    zgfx::shutdown();
    zgfx::removeRecorder();
}

// Renderers with 0..1 clip depth and top-left texture origin.
class GlobeSurfaceOtherCaps : public RecordedGlobeSurface {
protected:
    void SetUp() override
    {
        // Both settings have to be in place before the base SetUp() runs.
        settings.homogeneousDepth = false;
        settings.originBottomLeft = false;
        RecordedGlobeSurface::SetUp();
    }
};

TEST_F(GlobeSurfaceOtherCaps, DepthIsRemappedBeforeTheMatrixReachesTheShaders)
{
    look(13.4, 52.5, 60.0, 20000.0);
    const zgfx::RecordedFrame& frame = renderFrame(inputs());
    ASSERT_FALSE(frame.draws.empty());
    const zgfx::RecordedUniform* uniform = frame.draws.back().uniform("u_globe_view_proj");
    ASSERT_NE(uniform, nullptr);
    ASSERT_EQ(uniform->values.size(), 16u);
    // The camera has not moved since the frame, so this is the matrix the surface started from,
    // with depth from -w to w.
    const QMatrix4x4 matrix = camera.viewProjectionMatrix(nullptr);
    const float* m = matrix.constData(); // column-major
    for (int column = 0; column < 4; ++column) {
        const float* c = m + 4 * column;
        const float* got = uniform->values.data() + 4 * column;
        EXPECT_FLOAT_EQ(got[0], c[0]);
        EXPECT_FLOAT_EQ(got[1], c[1]);
        // New z = (z + w) / 2, taken from the third and fourth row of each column. With w = 2, the
        // near depth z = -2 becomes 0 and the far depth z = 2 becomes 2, which is 0 and 1 after
        // the division by w.
        EXPECT_FLOAT_EQ(got[2], 0.5f * c[2] + 0.5f * c[3]) << column;
        EXPECT_FLOAT_EQ(got[3], c[3]);
    }
}

} // namespace
} // namespace zarvo::test
