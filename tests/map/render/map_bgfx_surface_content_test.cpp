/*
 * Feeds snapshots, symbology, selections, terrain and map tiles into a running surface and checks
 * which work each change causes. Changes mark dirty flags or raise counters, and the next frame
 * does the work and clears the marks, so tests compare counters before and after a frame. The
 * frame timer is stopped, which leaves the tests in control of when a frame is drawn. The imagery
 * tests add a tile repository with held tiles, and some wait on the event loop because retries and
 * refreshes run there.
 */
#include "globe_surface_fixture.h"
#include "map_bgfx_globe_network_fixture.h"
#include "map_bgfx_surface_fixture.h"
#include "memory_terrain_repository.h"

#include "map/render/map_bgfx_2d_imagery.h"

#include <QTest>

// Keeps only a reference, so the surface must outlive it. Accessors that return a reference let a
// test clear a flag or change a value without going through the setter that would mark it.
struct MapBgfxSurfaceContentTestAccess {
    explicit MapBgfxSurfaceContentTestAccess(MapBgfxSurface& s) : surface(s) {}

    bool& colorsDirty() { return surface.colorsDirty; }
    bool& highlightsDirty() { return surface.highlightsDirty; }
    bool& labelsDirty() { return surface.labelsDirty; }
    bool& redrawRequested() { return surface.redrawRequested; }
    bool highlightJunctionsVisible() const { return surface.highlightJunctionsVisible; }
    MapNetworkRenderSymbology& symbology() { return surface.symbology; }
    const MapRetainedNetworkScene& retained() const { return surface.retainedScene; }
    const MapBgfx2dGpu& gpu2d() const { return surface.gpu2d; }
    MapBgfx2dImageryGpu& imagery() { return surface.imageryGpu; }
    MapBgfxGlobeNetwork& globeNetwork() { return surface.globeNetwork; }
    const MapGlobeHeatmapScene& heatmap() const { return surface.globeSurface->heatmapScene; }
    bool imageryUploadsDeferred() const { return surface.imageryUploadsDeferred; }
    quint64 imageryBatch() const { return surface.imageryBatch; }
    bool imageryRequestsAllowed() const { return surface.imageryRequestsAllowed; }
    quint64 retryPasses() const { return surface.retryPasses; }
    bool retryPassScheduled() const { return surface.retryPassScheduled; }
    int backgroundOpacity() const { return surface.backgroundOpacity; }
    bool xRayRefreshPending() const { return surface.xRayRefreshPending; }
    quint64 xRayRefreshGeneration() const { return surface.xRayRefreshGeneration; }
    void runXRayRefresh(quint64 generation) { surface.runXRayRefresh(generation); }
    void terrainTileAvailable(const QString& key) { surface.onTerrainTileAvailable(key); }
    QSizeF logicalSize() const { return surface.logicalSize(); }

    MapBgfxSurface& surface;
};

namespace zarvo::test {
namespace {

using Access = MapBgfxSurfaceTestAccess;
using Content = MapBgfxSurfaceContentTestAccess;
using NetworkAccess = MapBgfxGlobeNetworkTestAccess;
using K = InfrastructureEntity;

// Each call makes a new UUID, so two networks built this way share no entity. Tests that need the
// same entities copy the fixture's snapshot instead.
NetworkRenderNode renderNode(int index, K kind, double lon, double lat)
{
    NetworkRenderNode n;
    n.renderIndex = index;
    n.id = QStringLiteral("N%1").arg(index);
    n.uuid = QUuid::createUuid();
    n.entityType = kind;
    n.coordinate.longitude = lon;
    n.coordinate.latitude = lat;
    return n;
}

// A junction, a tank and a demand point joined by a pipe and a pump.
NetworkRenderSnapshot smallNetwork()
{
    NetworkRenderSnapshot s;
    // Both revisions start at 1. The tests raise one of them to tell the surface which part of the
    // snapshot is new.
    s.geometryRevision = 1;
    s.visualRevision = 1;
    s.nodes = {renderNode(0, K::Junction, 0.0, 0.0), renderNode(1, K::Tank, 0.001, 0.0),
               renderNode(2, K::DemandPoint, 0.0005, 0.0005)};
    // Both links run between nodes 0 and 1 with two vertices each, which gives one segment per
    // link. The demand point is on neither link and is joined only by its attachment.
    for (const auto& [index, kind] : {std::pair{0, K::Pipe}, std::pair{1, K::Pump}}) {
        NetworkRenderLink l;
        l.renderIndex = index;
        l.id = QStringLiteral("L%1").arg(index);
        l.uuid = QUuid::createUuid();
        l.entityType = kind;
        l.node1RenderIndex = 0;
        l.node2RenderIndex = 1;
        l.vertices = {s.nodes[0].coordinate, s.nodes[1].coordinate};
        s.links.append(l);
    }
    // The line runs from the demand point to the junction. It refers to the point by render index
    // 2, so removing that node means removing the attachment too.
    NetworkRenderDemandPointAttachment attachment;
    attachment.demandPointRenderIndex = 2;
    attachment.demandPointUuid = s.nodes[2].uuid;
    attachment.demandPointCoordinate = s.nodes[2].coordinate;
    attachment.attachmentCoordinate = s.nodes[0].coordinate;
    s.demandPointAttachments = {attachment};
    return s;
}

// A running surface showing the small network in 2D, every flag settled.
class MapBgfxSurfaceContent : public RecordedSurfaceTest {
protected:
    // The order matters: the model has its camera before the surface exists, and the snapshot is
    // set only once the renderer is ready. The final frame does the pending work so that each test
    // starts with clean marks.
    void SetUp() override
    {
        RecordedSurfaceTest::SetUp();
        // Longitude 0.0005 lies midway between the junction at 0 and the tank at 0.001, so the
        // network is centred in the view.
        model.setCenter(0.0005, 0.0, QSize());
        model.setView2dContinuousZoom(17.0, QSize());
        surface = &addSurface();
        ASSERT_TRUE(showUntilReady(*surface));
        access = std::make_unique<Access>(*surface);
        content = std::make_unique<Content>(*surface);
        // Without this the surface could draw by itself whenever the event loop runs, and the
        // counted frames and uploads would no longer be exact.
        access->stopTimer();
        snapshot = smallNetwork();
        surface->setNetworkSnapshot(snapshot);
        frame();
    }

    // Asks for a redraw first, because a frame with nothing to do is not presented. The time step
    // of zero keeps animation out of the result.
    void frame()
    {
        surface->requestRedraw();
        access->renderFrameAt(0.0);
    }

    void expectSettled()
    {
        EXPECT_FALSE(content->colorsDirty());
        EXPECT_FALSE(content->highlightsDirty());
        EXPECT_FALSE(content->labelsDirty());
    }

    // Owned by the base fixture's list, which TearDown clears. The two access objects refer to the
    // same surface and must not be used after that.
    MapBgfxSurface* surface = nullptr;
    std::unique_ptr<Access> access;
    std::unique_ptr<Content> content;
    NetworkRenderSnapshot snapshot;
};

TEST_F(MapBgfxSurfaceContent, ARepeatedSnapshotMarksNothingButReachesTheGlobeNetwork)
{
    // Cleared by hand: no label kind is on, so drawing a frame does not place labels and leaves
    // this mark set.
    content->labelsDirty() = false;
    expectSettled();
    // Takes in the snapshot from SetUp, so that a pending one further down can only be the
    // repeated one.
    NetworkAccess::synchronize(content->globeNetwork());
    content->redrawRequested() = false;

    surface->setNetworkSnapshot(snapshot);
    expectSettled();
    EXPECT_TRUE(content->redrawRequested());
    EXPECT_TRUE(NetworkAccess::snapshotPending(content->globeNetwork()));
}

TEST_F(MapBgfxSurfaceContent, ANewVisualRevisionRefreshesIdsWithoutGeometryOrHeatmap)
{
    content->labelsDirty() = false;
    const quint64 meshUploads = content->gpu2d().meshUploads;
    NetworkRenderSnapshot renamed = snapshot;
    renamed.visualRevision = 2;
    renamed.nodes[1].id = QStringLiteral("T-renamed");
    surface->setNetworkSnapshot(renamed);
    // The retained scene takes the new id at once, before a frame is drawn. Only the labels depend
    // on it, so the highlights stay clean.
    EXPECT_EQ(content->retained().renderNodes[1].id, QStringLiteral("T-renamed"));
    EXPECT_TRUE(content->labelsDirty());
    EXPECT_FALSE(content->highlightsDirty());
    frame();
    // An unchanged upload count shows that the same geometry revision kept the meshes already on
    // the GPU.
    EXPECT_EQ(content->gpu2d().meshUploads, meshUploads);

    // Values changed behind the surface's back show whether the heat map
    // was synchronised.
    model.setViewMode(MapViewMode::Globe, QSize(160, 120));
    MapNetworkRenderSymbology heat;
    heat.heatmapVisual = VisualHeatmap::Pressure;
    heat.heatmapValues = {{0, 0.2}};
    surface->setSymbology(heat);
    // Three nodes have markers but only node 0 has a value, so one marker is active.
    ASSERT_EQ(content->heatmap().activeMarkerCount(), 1);
    const quint64 heatmapRevision = content->heatmap().revision();
    content->symbology().heatmapValues = {{0, 0.9}, {1, 0.5}};
    // The number has to rise again: a snapshot with revision 2 would count as a repeat and would
    // prove nothing about the heat map.
    renamed.visualRevision = 3;
    surface->setNetworkSnapshot(renamed);
    EXPECT_EQ(content->heatmap().revision(), heatmapRevision);
}

// A dirty label layout draws a frame only where labels are placed: in 2D
// with a label kind on, where that frame places them and clears the mark.
// The globe places none, so a mark set there waits, and the switch back to
// 2D places the labels once.
TEST_F(MapBgfxSurfaceContent, DirtyLabelsDrawOnlyWhereLabelsArePlaced)
{
    // Runs 30 frames of 1/60 s, half a second in all, and returns how many were presented. No
    // redraw is requested here, so the count shows what the surface decides to draw by itself.
    const auto ticks = [&] {
        const quint64 before = access->framesPresented();
        for (int tick = 0; tick < 30; ++tick)
            access->renderFrameAt(1.0 / 60.0);
        return access->framesPresented() - before;
    };
    content->labelsDirty() = true;
    EXPECT_EQ(ticks(), 0u) << "no label kind on";

    MapLabelSettings ids;
    ids.nodeIds = true;
    surface->setLabelSettings(ids);
    EXPECT_EQ(ticks(), 1u);
    EXPECT_FALSE(content->labelsDirty());
    // Taken after the first placement, so the final check counts only layouts built from here on.
    const quint64 built = access->labelLayoutsBuilt();

    model.setViewMode(MapViewMode::Globe, QSize(160, 120));
    EXPECT_EQ(ticks(), 1u) << "the switch";
    NetworkRenderSnapshot renamed = snapshot;
    renamed.visualRevision = 2;
    renamed.nodes[0].id = QStringLiteral("J-renamed");
    surface->setNetworkSnapshot(renamed);
    EXPECT_EQ(ticks(), 1u) << "the snapshot, drawn once";
    // The snapshot's own frame was drawn on the globe and left the mark alone. Were it cleared
    // there, the renamed id would not show after the switch back.
    EXPECT_TRUE(content->labelsDirty());
    EXPECT_EQ(ticks(), 0u) << "the globe places no labels";

    model.setViewMode(MapViewMode::Map2d, QSize(160, 120));
    EXPECT_EQ(ticks(), 1u);
    EXPECT_FALSE(content->labelsDirty());
    // One layout covers both the switch back and the rename that waited on the globe.
    EXPECT_EQ(access->labelLayoutsBuilt(), built + 1);
}

TEST_F(MapBgfxSurfaceContent, SymbologyAndHiddenChangesBetweenFramesCostOneColourUpload)
{
    const quint64 meshUploads = content->gpu2d().meshUploads;
    const quint64 colorUploads = content->gpu2d().colorUploads;
    MapNetworkRenderSymbology s;
    s.linkColors = {{0, 0xFF102030}};
    // Three setter calls come before the single frame. They only mark the colours, so the upload
    // happens once and uses the last state.
    surface->setSymbology(s);
    surface->setHiddenEntityUuids({snapshot.links[0].uuid, snapshot.nodes[2].uuid});
    surface->setSymbology(s);
    frame();
    EXPECT_EQ(content->gpu2d().colorUploads, colorUploads + 1);
    // Hiding works through colours: hidden entities become transparent while their geometry stays
    // in the mesh.
    EXPECT_EQ(content->gpu2d().meshUploads, meshUploads);
    EXPECT_FALSE(content->colorsDirty());

    // Sizes alone need no colours; the same hidden set changes nothing.
    NetworkSymbologySettings settings;
    settings.nodeSizePx = 30;
    surface->setVisualControlSettings(settings);
    // The same two UUIDs as before. A set compares equal whatever the order, so nothing is marked.
    surface->setHiddenEntityUuids({snapshot.links[0].uuid, snapshot.nodes[2].uuid});
    EXPECT_FALSE(content->colorsDirty());
    EXPECT_EQ(content->symbology().nodeSizePx, 30);
    EXPECT_EQ(content->symbology().linkColors, s.linkColors);
}

TEST_F(MapBgfxSurfaceContent, ANewGeometryRevisionIsPreparedAndLogged)
{
    // Must exist before the snapshot is set, because the message is logged during that call and
    // not in the next frame.
    MessageLog log;
    NetworkRenderSnapshot moved = snapshot;
    moved.geometryRevision = 2;
    // The demand point is the last node, so removing it leaves the render indices 0 and 1 used by
    // the links valid.
    moved.nodes.removeAt(moved.nodes.size() - 1);
    moved.demandPointAttachments.clear();
    surface->setNetworkSnapshot(moved);
    EXPECT_TRUE(content->highlightsDirty());
    EXPECT_EQ(log.matching({QStringLiteral("bgfx retained geometry prepared")}),
              QStringList{QStringLiteral(
                  "bgfx retained geometry prepared 2 links 2 link segments 2 nodes incl. demand points 2 attachments 0")});
    const quint64 meshUploads = content->gpu2d().meshUploads;
    frame();
    // The geometry is prepared when the snapshot arrives and uploaded by the next frame, both only
    // once.
    EXPECT_EQ(content->gpu2d().meshUploads, meshUploads + 1);

    // The same declutter switch prepares nothing again.
    surface->setNodeDeclutteringEnabled(true);
    frame();
    EXPECT_EQ(content->gpu2d().meshUploads, meshUploads + 1);
    // A real change of the switch rebuilds the mesh, which raises the count from one to two
    // uploads above the start.
    surface->setNodeDeclutteringEnabled(false);
    frame();
    EXPECT_EQ(content->gpu2d().meshUploads, meshUploads + 2);
}

TEST_F(MapBgfxSurfaceContent, HighlightsFollowSelectionErrorsAndJunctionVisibility)
{
    const QUuid junction = snapshot.nodes[0].uuid;
    surface->setSelectedEntity(K::Junction, junction);
    // The selected junction is also in error, which the selection layer has to show as a separate
    // state.
    surface->setSimulationErrorEntities({{junction, K::Junction}}, {});
    frame();
    EXPECT_FALSE(content->highlightsDirty());
    EXPECT_TRUE(content->gpu2d().selectionHasError);
    EXPECT_FALSE(content->gpu2d().selectionLayer.mesh.chunks.isEmpty());
    EXPECT_FALSE(content->gpu2d().errorLayer.mesh.chunks.isEmpty());

    // Cleared so that the repeated calls below show their own effect: they ask for a redraw but
    // leave the highlight geometry as it is.
    content->redrawRequested() = false;
    surface->setSelectedEntity(K::Junction, junction);
    surface->setSimulationErrorEntities({{junction, K::Junction}}, {});
    EXPECT_TRUE(content->redrawRequested());
    EXPECT_FALSE(content->highlightsDirty());

    NetworkSymbologySettings off;
    // Turning nodes off also affects highlighted junctions. The state is read after a frame, since
    // that is when the highlights are rebuilt.
    off.nodesVisible = false;
    surface->setVisualControlSettings(off);
    frame();
    EXPECT_FALSE(content->highlightJunctionsVisible());
    // Default settings have nodes visible, so this undoes the switch.
    surface->setVisualControlSettings({});
    frame();
    EXPECT_TRUE(content->highlightJunctionsVisible());

    // A wrong kind leaves both layers empty.
    surface->setSelectedEntity(K::Tank, junction);
    surface->setSimulationErrorEntities({{junction, K::Pipe}}, {junction});
    frame();
    EXPECT_FALSE(content->gpu2d().selectionHasError);
    EXPECT_TRUE(content->gpu2d().selectionLayer.mesh.chunks.isEmpty());
    EXPECT_TRUE(content->gpu2d().errorLayer.mesh.chunks.isEmpty());
}

TEST_F(MapBgfxSurfaceContent, BackgroundOpacityIsClamped)
{
    // Values are limited to the range 0 to 100: 150 is stored as 100 and -5 as 0.
    surface->setBackgroundOpacity(150);
    EXPECT_EQ(content->backgroundOpacity(), 100);
    surface->setBackgroundOpacity(-5);
    EXPECT_EQ(content->backgroundOpacity(), 0);
}

TEST_F(MapBgfxSurfaceContent, WithoutAHeatmapVisualTheGlobeGetsNoMarkers)
{
    model.setViewMode(MapViewMode::Globe, QSize(160, 120));
    MapNetworkRenderSymbology heat;
    heat.heatmapVisual = VisualHeatmap::Pressure;
    surface->setSymbology(heat);
    // A chosen visual gives every node a marker, the demand point included. With no values none of
    // them is active.
    EXPECT_EQ(content->heatmap().markerCount(), 3);
    EXPECT_EQ(content->heatmap().activeMarkerCount(), 0);
    EXPECT_GT(content->heatmap().radiusM(), 0.0);
    // Default symbology has no heat-map visual. Markers and radius both go back to zero, so
    // nothing of the earlier heat map remains.
    surface->setSymbology({});
    EXPECT_EQ(content->heatmap().markerCount(), 0);
    EXPECT_EQ(content->heatmap().radiusM(), 0.0);
}

TEST_F(MapBgfxSurfaceContent, XRayRefreshWaitsForTheGlobeAndRunsAfterTheLastTrigger)
{
    // The globe network has to be ready, or the refresh could stay pending for a reason other than
    // the 2D view.
    ASSERT_TRUE(access->globeNetworkReady());
    surface->setUndergroundMode(MapUndergroundMode::Hide);
    const quint64 generation = content->xRayRefreshGeneration();
    // In 2D the wish is only remembered. An unchanged generation shows that no run was armed.
    surface->setUndergroundMode(MapUndergroundMode::XRay);
    EXPECT_TRUE(content->xRayRefreshPending());
    EXPECT_EQ(content->xRayRefreshGeneration(), generation);

    model.setViewMode(MapViewMode::Globe, QSize(160, 120));
    // Leaving X-ray drops the pending refresh, so the next call arms a new one from a known state.
    surface->setUndergroundMode(MapUndergroundMode::Solid);
    EXPECT_FALSE(content->xRayRefreshPending());
    surface->setUndergroundMode(MapUndergroundMode::XRay);
    const quint64 first = content->xRayRefreshGeneration();
    // Moving the camera tests nothing again; arriving terrain does.
    emit model.viewGlobeCameraChanged();
    EXPECT_EQ(content->xRayRefreshGeneration(), first);
    // New terrain may change what lies under the ground, so it starts the wait again with a higher
    // generation.
    content->terrainTileAvailable(QStringLiteral("terrain/v1/test/12/2138/1420"));
    const quint64 last = content->xRayRefreshGeneration();
    ASSERT_GT(last, first);
    // Stands for the run armed by the earlier trigger. Its number is out of date, so it must do
    // nothing and leave the refresh pending.
    content->runXRayRefresh(first);
    EXPECT_TRUE(content->xRayRefreshPending());
    // The run with the last generation comes from the event loop and clears the mark.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !content->xRayRefreshPending(); }));

    // Hide cancels an armed refresh.
    surface->setUndergroundMode(MapUndergroundMode::Hide);
    surface->setUndergroundMode(MapUndergroundMode::XRay);
    const quint64 armed = content->xRayRefreshGeneration();
    surface->setUndergroundMode(MapUndergroundMode::Hide);
    EXPECT_FALSE(content->xRayRefreshPending());
    // Cancelling also raises the generation, so a run already armed with the old number finds no
    // match when it arrives.
    EXPECT_GT(content->xRayRefreshGeneration(), armed);
}

// Tiles of the current 2D view, held in the repository's memory cache.
class MapBgfxSurfaceImagery : public MapBgfxSurfaceContent {
protected:
    // Most urgent first.
    std::vector<MapBgfx2dImagery::Request> viewRequests()
    {
        // Rebuilds the layout from the model's current camera and the surface's size, so the
        // result changes whenever the camera moves. The callback reports no tile as present, which
        // turns each tile the view needs into a request.
        const QSizeF size = content->logicalSize();
        const MapCameraViewState camera = model.cameraViewState();
        return MapBgfx2dImagery::buildLayout(MapBgfx2dImagery::cameraAt(camera.centerLon, camera.centerLat,
                                                                        camera.view2dContinuousZoom, size.width(),
                                                                        size.height()),
                                             1, 19, [](const MapBgfx2dImagery::TileId&) { return false; })
            .requests;
    }

    MapBgfx2dImagery::TileId viewTileId(size_t i) { return viewRequests().at(i).tile; }

    // Keeps the order of the requests, so the first key belongs to the most urgent tile.
    QStringList viewTileKeys()
    {
        QStringList keys;
        for (const MapBgfx2dImagery::Request& request : viewRequests())
            keys.append(model.tileCacheKey(request.tile.x, request.tile.y, request.tile.z));
        return keys;
    }

    // Destroyed after TearDown has cleared the surfaces, so the repository outlives each surface
    // that uses it.
    HeldTiles tiles;
};

TEST_F(MapBgfxSurfaceImagery, CachedTilesUploadEightPerFrameWithoutRequests)
{
    surface->resize(512, 256);
    // The new size reaches the surface through window events. The tile list below is computed from
    // that size, so it must have arrived first.
    ASSERT_TRUE(spinUntil([&] { return content->logicalSize() == QSizeF(512, 256); }));
    model.setView2dContinuousZoom(5.0, QSize());
    const QStringList keys = viewTileKeys();
    // Twenty tiles at eight per frame need three frames, 8, 8 and 4. The fourth frame shows that
    // nothing is uploaded twice.
    ASSERT_EQ(keys.size(), 20);
    ASSERT_TRUE(tiles.hold(keys));
    // Counted after the tiles were fetched into the cache, so any later increase would be a
    // request made by the surface.
    const qsizetype calls = tiles.server->tileCalls.size();
    surface->setTileRepository(tiles.repository.get());

    QList<quint64> uploads;
    QList<bool> deferred;
    for (int i = 0; i < 4; ++i) {
        const quint64 before = content->imagery().uploadCount;
        frame();
        uploads.append(content->imagery().uploadCount - before);
        // The flag stays true while tiles are left over for another frame. It turns false with the
        // third frame, which uploads the last four.
        deferred.append(content->imageryUploadsDeferred());
    }
    EXPECT_EQ(uploads, (QList<quint64>{8, 8, 4, 0}));
    EXPECT_EQ(deferred, (QList<bool>{true, true, false, false}));
    // Gives queued requests a chance to reach the server before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(tiles.server->tileCalls.size(), calls);
}

TEST_F(MapBgfxSurfaceImagery, MissingTilesAreRequestedOncePerTileRangeAndAfterDeletion)
{
    model.setView2dContinuousZoom(6.0, QSize());
    model.setCenter(1.0, 1.0, QSize());
    const QStringList keys = viewTileKeys();
    // Only the most urgent tile is cached. The others in view are missing and have to be
    // requested.
    ASSERT_TRUE(tiles.hold({keys.first()}));
    surface->setTileRepository(tiles.repository.get());
    frame();
    const quint64 batch = content->imageryBatch();
    EXPECT_GT(batch, 0u);
    // The frame has used its permission to ask. Further frames over the same tiles stay silent
    // until something grants it again.
    EXPECT_FALSE(content->imageryRequestsAllowed());
    ASSERT_TRUE(spinUntil([&] { return tiles.server->tileCalls.size() > 1; }));

    // A move of 0.01 degrees is a small part of a tile, so the view covers the same tiles and
    // starts no new batch.
    model.setCenter(1.01, 1.0, QSize());
    frame();
    EXPECT_EQ(content->imageryBatch(), batch);

    // One tile is 5.625 degrees wide at level 6.
    model.setCenter(1.0 + 5.625, 1.0, QSize());
    frame();
    EXPECT_GT(content->imageryBatch(), batch);

    model.setCenter(1.0, 1.0, QSize());
    frame();
    // Looked up after the camera is back, because the tile is computed from the current view. It
    // is the one held since the start.
    const MapBgfx2dImagery::TileId held = viewTileId(0);
    ASSERT_TRUE(content->imagery().hasTexture(held));
    // Deletion must drop the textures at once and let the view ask again, or deleted tiles would
    // stay on screen.
    emit tiles.repository->signalTilesDeleted();
    EXPECT_FALSE(content->imagery().hasTexture(held));
    EXPECT_TRUE(content->imageryRequestsAllowed());
    frame();
    EXPECT_FALSE(content->imageryRequestsAllowed());
    // The signal alone does not empty the memory cache, so the next frame can upload the held tile
    // again.
    EXPECT_TRUE(content->imagery().hasTexture(held));
}

// Tiles that failed together come back together, one signal each: the
// retries of one turn of the event loop, of map tiles and terrain alike,
// are answered by one request pass over the view, in either view.
TEST_F(MapBgfxSurfaceImagery, RetriesThatComeTogetherCostOneRequestPass)
{
    MemoryTerrainRepository terrain;
    surface->setTileRepository(tiles.repository.get());
    surface->setTerrainRepository(&terrain.repository());
    for (const MapViewMode mode : {MapViewMode::Map2d, MapViewMode::Globe}) {
        SCOPED_TRACE(int(mode));
        model.setViewMode(mode, QSize(160, 120));
        frame();
        // Lets a pass left over from the mode change or the round before finish, so the count
        // taken next is stable.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !content->retryPassScheduled(); }));
        const quint64 passes = content->retryPasses();
        // Eighty signals in one turn of the event loop, half for map tiles and half for terrain.
        // Handling each separately would cost eighty passes.
        for (int i = 0; i < 40; ++i) {
            emit tiles.repository->signalTileRetryReady(QStringLiteral("k%1").arg(i));
            emit terrain.repository().signalTerrainTileRetryReady(QStringLiteral("t%1").arg(i));
        }
        // Permission to ask is given as soon as a signal arrives, while the pass itself waits for
        // the event loop.
        EXPECT_TRUE(content->imageryRequestsAllowed()) << "the view may ask again";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !content->retryPassScheduled(); }));
        EXPECT_EQ(content->retryPasses(), passes + 1);
    }
}

TEST_F(MapBgfxSurfaceImagery, RepositorySignalsReachTheSurfaceUntilDetached)
{
    surface->setTileRepository(tiles.repository.get());
    frame();
    const quint64 batch = content->imageryBatch();
    // Setting the same repository again changes nothing. Treating it as new would allow requests
    // again and repeat the ones already made.
    surface->setTileRepository(tiles.repository.get());
    EXPECT_FALSE(content->imageryRequestsAllowed());
    emit tiles.repository->signalTileRetryReady(QStringLiteral("k"));
    EXPECT_TRUE(content->imageryRequestsAllowed());
    frame();
    // The retry let the view ask again, but the tile range is the same, so the batch number stays.
    EXPECT_EQ(content->imageryBatch(), batch);

    MemoryTerrainRepository terrain;
    surface->setTerrainRepository(&terrain.repository());
    model.setViewMode(MapViewMode::Globe, QSize(160, 120));
    emit model.viewGlobeCameraChanged();
    // Waits for the refresh caused by entering the globe, so the pending mark below can only come
    // from the terrain signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !content->xRayRefreshPending(); }));
    emit terrain.repository().signalTerrainTileAvailable(QStringLiteral("k"));
    EXPECT_TRUE(content->xRayRefreshPending());
    content->redrawRequested() = false;
    emit terrain.repository().signalTerrainTileRetryReady(QStringLiteral("k"));
    // This redraw arrives through the event loop, so the test waits for it instead of reading the
    // flag directly.
    EXPECT_TRUE(QTest::qWaitFor([&] { return content->redrawRequested(); })) << "the globe not drawn yet";

    // Passing null detaches a repository. Signals it sends afterwards must no longer reach the
    // surface.
    surface->setTerrainRepository(nullptr);
    surface->setTileRepository(nullptr);
    content->redrawRequested() = false;
    emit terrain.repository().signalTerrainTileRetryReady(QStringLiteral("k"));
    emit tiles.repository->signalTileAvailable(QStringLiteral("k"));
    EXPECT_FALSE(content->redrawRequested());
}

} // namespace
} // namespace zarvo::test
