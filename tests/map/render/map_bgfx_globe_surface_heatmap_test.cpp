/*
 * Checks how heat-map markers are baked into shared texture pages, by reading recorded frames
 * instead of pixels. Most tests set an overlay, let step() resolve it for the tiles in the window,
 * and compare the result's counts with the cells, the page occupancy and the submitted draws.
 * Cells outlive a step, so in a sequence of steps the later expectations rest on the slots and
 * revisions that the earlier ones left. One test renders whole frames, to see a baked page sampled
 * by the surface.
 */
#include "globe_surface_fixture.h"

#include "config/geo_web_mercator.h"

#include <algorithm>
#include <cstring>

namespace zarvo::test {
namespace {

using Surface = MapBgfxGlobeSurface;

// A row of zoom-10 tiles near Berlin.
QList<MapGlobeQuadtreeLeaf> tileRow(int count)
{
    QList<MapGlobeQuadtreeLeaf> leaves;
    for (int i = 0; i < count; ++i)
        leaves.append({10, 550 + i, 335});
    return leaves;
}

// One small red marker at the centre of each tile.
QList<MapGlobeHeatmapMarker> markersOn(const QList<MapGlobeQuadtreeLeaf>& leaves)
{
    QList<MapGlobeHeatmapMarker> markers;
    // A marker's id is its position in the list, since the size is read before the append. Adding
    // 0.5 to the tile coordinates gives the middle of the tile, away from its neighbours.
    for (const MapGlobeQuadtreeLeaf& leaf : leaves)
        markers.append({quint32(markers.size()), GeoWebMercator::tileXToLon(leaf.x + 0.5, leaf.zoom),
                        GeoWebMercator::tileYToLat(leaf.y + 0.5, leaf.zoom), true, QColor(Qt::red)});
    return markers;
}

quint64 keyOf(const MapGlobeQuadtreeLeaf& leaf)
{
    return MapBgfx2dImageryGpu::keyFor({leaf.zoom, leaf.x, leaf.y});
}

class GlobeHeatmap : public RecordedGlobeSurface {
protected:
    // step() resolves the heat map without the imagery pass, so tileImagery is sized here to one
    // entry per window tile; entry i belongs to leaf i.
    void show(const QList<MapGlobeQuadtreeLeaf>& leaves)
    {
        windowOf(leaves);
        surface.tileImagery.resize(leaves.size());
    }

    // One heat-map step and the frame it submitted.
    const zgfx::RecordedFrame& step(Surface::FrameResult* result, double opacity = 0.8)
    {
        *result = Surface::FrameResult();
        // The result is reset first, so its counts belong to this step alone. The bakes are only
        // queued here; frame() submits them, which makes them the recorder's last frame.
        surface.resolveHeatmap(opacity, result);
        zgfx::frame();
        return zgfx::recordedFrames().back();
    }

    // The tile must already have an entry, as the lookup is dereferenced directly. A tile that
    // lost its slot keeps its entry, with page and slot at -1.
    const Surface::HeatmapCell& cellOf(const MapGlobeQuadtreeLeaf& leaf) const
    {
        return *surface.heatmapCells.find(keyOf(leaf));
    }
};

TEST_F(GlobeHeatmap, SlotsFillInOrderAndMapTheTileOntoTheCellsTexelCentres)
{
    const QList<MapGlobeQuadtreeLeaf> leaves = tileRow(10);
    show(leaves);
    surface.setHeatmapOverlay(markersOn(leaves), 100.0, 0.2);
    Surface::FrameResult result;
    const zgfx::RecordedFrame& frame = step(&result);
    EXPECT_EQ(result.heatmapCellsBaked, 10);
    EXPECT_EQ(result.heatmapTilesBound, 10);
    EXPECT_FALSE(result.pending);

    const Surface::HeatmapCell& ninth = cellOf(leaves[9]);
    EXPECT_EQ(ninth.page, 0);
    // A page is 2048 texels wide and a cell 256, so a row holds 8 cells. Slot 9 is column 9 % 8 =
    // 1, row 9 / 8 = 1, with its origin at (256, 256).
    EXPECT_EQ(ninth.slot, 9);
    EXPECT_EQ(surface.pageOccupancy[0][9], keyOf(leaves[9]));
    const Surface::TileImagery& tile = surface.tileImagery[9];
    EXPECT_EQ(tile.heatmapPage, 0);
    // The tile runs from the centre of texel 256 to the centre of texel 511: 256.5 + 255 = 511.5.
    // Linear filtering at the tile's edge then takes nothing from the next cell.
    EXPECT_FLOAT_EQ(tile.heatmapUvOffset[0], 256.5f / 2048);
    EXPECT_FLOAT_EQ(tile.heatmapUvOffset[1], 256.5f / 2048);
    EXPECT_FLOAT_EQ(tile.heatmapUvScale[0], 255.0f / 2048);
    EXPECT_FLOAT_EQ(tile.heatmapUvScale[1], 255.0f / 2048);

    // Clearing quads with blending off, then the stamps premultiplied over
    // them, into page 0's frame buffer through view 1.
    ASSERT_EQ(frame.draws.size(), 2u);
    const zgfx::RecordedDraw& clearing = frame.draws[0];
    const zgfx::RecordedDraw& stamps = frame.draws[1];
    EXPECT_EQ(clearing.view, 1);
    EXPECT_EQ(clearing.program, surface.heatmapBakeProgram.idx);
    // Without blending the quad replaces what an earlier tile left in the slot.
    EXPECT_EQ(clearing.state, zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A);
    // Ten cells of two triangles, 10 * 6 = 60 vertices. The stamps below come to the same number
    // because each small marker touches its own tile alone.
    EXPECT_EQ(clearing.streams[0].numVertices, 60u);
    EXPECT_EQ(stamps.state, zgfx::STATE_WRITE_RGB | zgfx::STATE_WRITE_A
                                | zgfx::STATE_BLEND_FUNC(zgfx::STATE_BLEND_ONE, zgfx::STATE_BLEND_INV_SRC_ALPHA));
    EXPECT_EQ(stamps.streams[0].numVertices, 60u);
    // The ninth clearing quad sits at cell origin (256, 256).
    Surface::HeatmapBakeVertex vertex;
    // The stream is raw bytes, so the vertex is copied out. Skipping 9 * 6 = 54 vertices leads to
    // the first vertex of the quad for slot 9.
    std::memcpy(&vertex, clearing.streams[0].data.data() + 9 * 6 * sizeof(vertex), sizeof(vertex));
    EXPECT_EQ(vertex.cellOrigin[0], 256.0f);
    EXPECT_EQ(vertex.cellOrigin[1], 256.0f);
    EXPECT_EQ(vertex.stamp[3], -1.0f);
    // OpenGL's render targets start at the bottom: the bake flips y.
    EXPECT_EQ(clearing.uniform("u_heat_bake")->values, (std::vector<float>{2048, -1, 0, 0}));
    const auto view = std::find_if(frame.views.begin(), frame.views.end(), [](const auto& v) { return v.id == 1; });
    ASSERT_NE(view, frame.views.end());
    EXPECT_EQ(view->frameBuffer, surface.heatmapPages[0].frameBuffer.idx);
    EXPECT_EQ(view->width, 2048);
    // Clearing the view would wipe the other cells of the page, which are kept from earlier
    // frames.
    EXPECT_EQ(view->clearFlags, zgfx::CLEAR_NONE);
    // The stamps must land after the clearing quads, so the draws have to keep the order of
    // submission.
    EXPECT_EQ(view->mode, zgfx::ViewMode::Sequential);
}

TEST_F(GlobeHeatmap, AChangeBakesTwentyFourTilesAFrameAndASteadyFrameNone)
{
    const QList<MapGlobeQuadtreeLeaf> leaves = tileRow(30);
    show(leaves);
    surface.setHeatmapOverlay(markersOn(leaves), 100.0, 0.0);
    Surface::FrameResult result;
    step(&result);
    EXPECT_EQ(result.heatmapCellsBaked, 24);
    // The six tiles still waiting have never been baked, so there is nothing to bind for them yet.
    EXPECT_EQ(result.heatmapTilesBound, 24);
    EXPECT_TRUE(result.pending);
    step(&result);
    EXPECT_EQ(result.heatmapCellsBaked, 6);
    EXPECT_EQ(result.heatmapTilesBound, 30);
    EXPECT_FALSE(result.pending);

    const zgfx::RecordedFrame& steady = step(&result);
    EXPECT_EQ(result.heatmapCellsBaked, 0);
    EXPECT_EQ(result.heatmapTilesBound, 30);
    EXPECT_TRUE(steady.draws.empty());

    // Opacity 0 binds nothing but keeps the cells baked.
    step(&result, 0.0);
    EXPECT_EQ(result.heatmapTilesBound, 0);
    EXPECT_EQ(surface.tileImagery[0].heatmapPage, -1);
    step(&result);
    EXPECT_EQ(result.heatmapCellsBaked, 0);
    EXPECT_EQ(result.heatmapTilesBound, 30);

    // A new revision bakes everything again; tiles waiting keep their cells.
    QList<MapGlobeHeatmapMarker> recoloured = markersOn(leaves);
    // The markers stay where they were, so a change of colour alone is enough to make the baked
    // cells stale.
    for (MapGlobeHeatmapMarker& marker : recoloured)
        marker.color = Qt::blue;
    surface.setHeatmapOverlay(recoloured, 100.0, 0.0);
    step(&result);
    EXPECT_EQ(result.heatmapCellsBaked, 24);
    // All 30 are bound although 24 were baked: the other six go on showing their old colour until
    // their turn comes.
    EXPECT_EQ(result.heatmapTilesBound, 30);
    EXPECT_TRUE(result.pending);
}

TEST_F(GlobeHeatmap, ATileWhoseStampsVanishFreesItsSlotForTheNext)
{
    const QList<MapGlobeQuadtreeLeaf> leaves = tileRow(3);
    show(leaves);
    surface.setHeatmapOverlay(markersOn(leaves.mid(0, 2)), 100.0, 0.0);
    Surface::FrameResult result;
    step(&result);
    EXPECT_EQ(cellOf(leaves[0]).slot, 0);
    EXPECT_EQ(cellOf(leaves[1]).slot, 1);

    // The overlay moves from tiles 0 and 1 to tiles 1 and 2. Tile 0 gives up slot 0 before tile 2
    // looks for one, so tile 2 gets slot 0 and slot 2 stays free.
    surface.setHeatmapOverlay(markersOn(leaves.mid(1, 2)), 100.0, 0.0);
    step(&result);
    EXPECT_EQ(cellOf(leaves[0]).page, -1);
    EXPECT_EQ(cellOf(leaves[0]).slot, -1);
    EXPECT_EQ(cellOf(leaves[2]).slot, 0);
    EXPECT_EQ(surface.pageOccupancy[0][0], keyOf(leaves[2]));
    EXPECT_EQ(surface.pageOccupancy[0][2], Surface::kFreeHeatmapSlot);
    // Tile 1 keeps slot 1 but is baked again with tile 2, since the overlay has a new revision.
    EXPECT_EQ(result.heatmapCellsBaked, 2);
    EXPECT_EQ(surface.tileImagery[0].heatmapPage, -1);
}

TEST_F(GlobeHeatmap, TheZoomZeroTileAndItsFirstChildGetTheirOwnSlots)
{
    // The child is the north-west quarter of the zoom-0 tile, so one marker at its centre stamps
    // both.
    const QList<MapGlobeQuadtreeLeaf> leaves{{0, 0, 0}, {1, 0, 0}};
    show(leaves);
    surface.setHeatmapOverlay(markersOn({leaves[1]}), 100000.0, 0.0);
    Surface::FrameResult result;
    step(&result);
    ASSERT_EQ(result.heatmapCellsBaked, 2);
    EXPECT_EQ(cellOf(leaves[0]).slot, 0);
    EXPECT_EQ(cellOf(leaves[1]).slot, 1);
    // Zero is a real key here, so it cannot also mean an empty slot. If it did, slot 0 would look
    // free and the child would be baked over its parent.
    EXPECT_EQ(surface.pageOccupancy[0][0], 0u); // the zoom-0 tile's key
    EXPECT_NE(surface.tileImagery[0].heatmapUvOffset[0], surface.tileImagery[1].heatmapUvOffset[0]);
}

TEST_F(GlobeHeatmap, FullPagesRecycleTheLeastRecentlyUsedCell)
{
    // Fill all 256 slots, one tile per frame so that their ages differ.
    QList<MapGlobeQuadtreeLeaf> all;
    // Rows of 64 tiles keep the coordinates distinct: tile 255 is (2063, 1303) and tile 256 starts
    // a new row at (2000, 1304).
    for (int i = 0; i < 257; ++i)
        all.append({12, 2000 + i % 64, 1300 + i / 64});
    surface.setHeatmapOverlay(markersOn(all), 10.0, 0.0);
    Surface::FrameResult result;
    for (int i = 0; i < 256; ++i) {
        show({all[i]});
        step(&result);
        ASSERT_EQ(result.heatmapCellsBaked, 1) << i;
    }
    // Four pages of 8 * 8 = 64 slots hold 256 cells, so tile 255 takes the last one: 3 * 64 + 63 =
    // 255.
    EXPECT_EQ(cellOf(all[255]).page, 3);
    EXPECT_EQ(cellOf(all[255]).slot, 63);

    show({all[256]});
    step(&result);
    EXPECT_EQ(cellOf(all[256]).page, 0);
    EXPECT_EQ(cellOf(all[256]).slot, 0);
    // Tile 0 was shown longest ago and loses its cell. With its revision back at 0 it counts as
    // not baked and would be baked anew when shown again.
    EXPECT_EQ(cellOf(all[0]).page, -1);
    EXPECT_EQ(cellOf(all[0]).bakedRevision, 0u);
    EXPECT_EQ(surface.pageOccupancy[0][0], keyOf(all[256]));
}

class GlobeHeatmapShortOfTransientSpace : public GlobeHeatmap {
protected:
    void SetUp() override
    {
        // The setting has to be in place before the base SetUp() runs.
        settings.transientVbSize = 4096;
        GlobeHeatmap::SetUp();
    }
};

TEST_F(GlobeHeatmapShortOfTransientSpace, ThePagesBakesWaitForALaterFrame)
{
    const QList<MapGlobeQuadtreeLeaf> leaves = tileRow(10);
    show(leaves);
    surface.setHeatmapOverlay(markersOn(leaves), 100.0, 0.0);
    Surface::FrameResult result;
    const zgfx::RecordedFrame& frame = step(&result);
    // The page's bakes are dropped together: no clearing quad goes out without its stamps. The
    // cells stay at revision 0 and pending stays set, so a later frame tries again.
    EXPECT_TRUE(frame.draws.empty());
    EXPECT_EQ(result.heatmapCellsBaked, 0);
    EXPECT_TRUE(result.pending);
    for (const MapGlobeQuadtreeLeaf& leaf : leaves)
        EXPECT_EQ(cellOf(leaf).bakedRevision, 0u);
}

TEST_F(GlobeHeatmap, BakeViewsRunBeforeTheMainViewThatSamplesThem)
{
    look(13.4, 52.5, 90.0, 20000.0);
    Surface::FrameInputs in = inputs();
    in.heatmapOpacity = 1.5;
    // Rendered once without markers, to lay out the window whose tiles then get them.
    renderFrame(in);
    QList<MapGlobeQuadtreeLeaf> window;
    for (const MapGlobeSurfaceTile& tile : surface.preparation.windowTiles())
        window.append({tile.zoom, tile.wrappedX, tile.y});
    surface.setHeatmapOverlay(markersOn(window), 50.0, 0.0);

    Surface::FrameResult result;
    const zgfx::RecordedFrame& frame = renderFrame(in, &result);
    EXPECT_EQ(result.heatmapTilesBound, std::min<int>(int(window.size()), 24));
    std::vector<zgfx::ViewId> order;
    for (const zgfx::RecordedView& view : frame.views)
        order.push_back(view.id);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), 1);
    // The main view has the lower id, yet it must run last, or the tiles would sample a page
    // before this frame's bakes are in it.
    EXPECT_EQ(order.back(), 0);
    const auto heated = std::find_if(frame.draws.begin(), frame.draws.end(), [&](const zgfx::RecordedDraw& draw) {
        return draw.program == surface.heatmapSurfaceProgram.idx;
    });
    ASSERT_NE(heated, frame.draws.end());
    EXPECT_EQ(heated->view, 0);
    ASSERT_EQ(heated->textures.size(), 2u);
    EXPECT_EQ(heated->textures[1].stage, 1);
    EXPECT_EQ(heated->textures[1].sampler, "s_globe_heatmap");
    EXPECT_EQ(heated->textures[1].texture, surface.heatmapPages[0].texture.idx);
    // The opacity of 1.5 set above reaches the shader limited to 1.
    EXPECT_EQ(heated->uniform("u_globe_heatmap_style")->values, (std::vector<float>{1, 0, 0, 0}));
}

class GlobeHeatmapTopLeft : public GlobeHeatmap {
protected:
    void SetUp() override
    {
        settings.originBottomLeft = false;
        GlobeHeatmap::SetUp();
    }
};

TEST_F(GlobeHeatmapTopLeft, TheBakeIsNotFlipped)
{
    const QList<MapGlobeQuadtreeLeaf> leaves = tileRow(1);
    show(leaves);
    surface.setHeatmapOverlay(markersOn(leaves), 100.0, 0.0);
    Surface::FrameResult result;
    const zgfx::RecordedFrame& frame = step(&result);
    ASSERT_FALSE(frame.draws.empty());
    // Here textures start at the top, so the sign of y is 1 where the bottom-left case has -1.
    EXPECT_EQ(frame.draws[0].uniform("u_heat_bake")->values, (std::vector<float>{2048, 1, 0, 0}));
}

} // namespace
} // namespace zarvo::test
