#include "globe_surface_fixture.h"

#include "../globe/globe_surface_test_support.h"

#include <QThread>

namespace zarvo::test {
namespace {

constexpr int kFrameLimit = 2000;
// Far enough north for another set of tiles.
constexpr double kShift = 0.05;

struct FrameGeometry {
    quint64 revisionStep = 0;
    std::vector<zgfx::RecordedBufferUpdate> windowUpdates;
};

class GlobeSurfaceTerrain : public RecordedGlobeSurface {
protected:
    void SetUp() override
    {
        RecordedGlobeSurface::SetUp();
        // Level-of-detail rebuilds stay held back; new tile sets rebuild.
        surface.preparation.setMonotonicClock([] { return qint64(1000); });
        surface.setTerrainRepository(&terrain.repository());
    }

    void TearDown() override
    {
        surface.setTerrainRepository(nullptr);
        RecordedGlobeSurface::TearDown();
    }

    FrameGeometry frameGeometry()
    {
        const quint64 before = surface.geometryRevision;
        const zgfx::RecordedFrame& frame = renderFrame(inputs());
        FrameGeometry geometry;
        geometry.revisionStep = surface.geometryRevision - before;
        for (const zgfx::RecordedBufferUpdate& update : frame.bufferUpdates) {
            if (!update.index && update.handle == surface.windowVertexBuffer.idx)
                geometry.windowUpdates.push_back(update);
        }
        return geometry;
    }

    // Loads the terrain of the tiles the camera shows, found by a
    // preparation of its own so that the surface requests nothing first.
    bool loadViewTerrain()
    {
        MapGlobeSurfacePreparation probe(&model);
        probe.setTerrainRepository(&terrain.repository());
        probe.setRenderOriginEcef(camera.renderOriginEcef());
        probe.prepareVisibleWindow(viewport);
        for (const MapGlobeSurfaceTile& tile : probe.windowTiles()) {
            const int shift = tile.zoom - tile.terrainZoom;
            if (!tile.terrainKey.isEmpty()
                && !loadPlane(terrain, tile.terrainZoom, unsigned(tile.wrappedX) >> shift, unsigned(tile.y) >> shift,
                              40.0F))
                return false;
        }
        return true;
    }

    bool wholeWindow(const zgfx::RecordedBufferUpdate& update) const
    {
        return update.offset == 0
            && update.size == surface.preparation.windowVertices().size() * sizeof(MapGlobeSurfaceVertex);
    }

    bool tileRange(const zgfx::RecordedBufferUpdate& update) const
    {
        for (const MapGlobeSurfaceTile& tile : surface.preparation.windowTiles()) {
            if (update.offset == uint32_t(tile.firstVertex) * sizeof(MapGlobeSurfaceVertex)
                && update.size == uint32_t(tile.vertexCount) * sizeof(MapGlobeSurfaceVertex))
                return true;
        }
        return false;
    }

    MemoryTerrainRepository terrain;
    // Tiles outside the loaded view fail to load.
    WarningCatcher missingTerrain;
};

TEST_F(GlobeSurfaceTerrain, FinishedMeshesPatchTheirRangeUnlessTheWindowIsUploadedWhole)
{
    look(13.4, 52.5 + kShift, 90.0, 20000.0);
    ASSERT_TRUE(loadViewTerrain());
    look(13.4, 52.5, 90.0, 20000.0);
    ASSERT_TRUE(loadViewTerrain());
    frameGeometry();
    ASSERT_GT(surface.preparation.windowTiles().size(), 1);
    // Terrain in memory meshed at once; anew, it goes to the mesh thread.
    surface.preparation.invalidateTerrain();

    // Meshes finishing under a still camera update only their tiles.
    FrameGeometry patched;
    for (int i = 0; i < kFrameLimit && patched.revisionStep == 0; ++i) {
        QThread::yieldCurrentThread();
        patched = frameGeometry();
    }
    ASSERT_EQ(patched.revisionStep, 1u);
    ASSERT_FALSE(patched.windowUpdates.empty());
    for (const zgfx::RecordedBufferUpdate& update : patched.windowUpdates)
        EXPECT_TRUE(tileRange(update) && !wholeWindow(update)) << update.offset << " " << update.size;

    // Meshes landing in a frame that laid the window out anew go up with
    // the whole window.
    surface.preparation.invalidateTerrain();
    FrameGeometry rebuilt;
    for (int i = 0; i < kFrameLimit && rebuilt.revisionStep < 2; ++i) {
        look(13.4, 52.5 + (i % 2 ? 0.0 : kShift), 90.0, 20000.0);
        rebuilt = frameGeometry();
        ASSERT_GE(rebuilt.revisionStep, 1u) << "every frame lays the window out anew";
    }
    ASSERT_EQ(rebuilt.revisionStep, 2u);
    ASSERT_EQ(rebuilt.windowUpdates.size(), 1u);
    EXPECT_TRUE(wholeWindow(rebuilt.windowUpdates[0]));
}

TEST_F(RecordedGlobeSurface, AWindowLaidOutForTerrainMarksTheBuffersAndImagery)
{
    HeldTiles tiles;
    surface.setTileRepository(tiles.repository.get());
    surface.setWireframeVisible(true);
    look(13.4, 52.5, 90.0, 20000.0);
    renderFrame(inputs());
    const quint64 revision = surface.geometryRevision;
    // Without a terrain repository the window stays as it is.
    EXPECT_FALSE(surface.requestTerrainForCurrentView(viewport));
    EXPECT_FALSE(surface.windowDirty);
    EXPECT_FALSE(surface.wireframeDirty);
    EXPECT_TRUE(surface.imageryRequested);
    EXPECT_EQ(surface.geometryRevision, revision);

    MemoryTerrainRepository terrain;
    surface.setTerrainRepository(&terrain.repository());
    WarningCatcher missingTerrain;
    EXPECT_TRUE(surface.requestTerrainForCurrentView(viewport));
    EXPECT_TRUE(surface.windowDirty);
    EXPECT_TRUE(surface.wireframeDirty);
    EXPECT_FALSE(surface.imageryRequested);
    EXPECT_GT(surface.geometryRevision, revision);
    surface.setTerrainRepository(nullptr);
}

} // namespace
} // namespace zarvo::test
