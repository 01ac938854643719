/*
 * Draws the globe in two layers, the surface with its imagery and heat map first and the network
 * after it, and passes changes of terrain, heat map and underground mode on to those layers. Most
 * setters do no drawing: they store or forward the value and set redrawRequested, which the next
 * tick of the frame loop acts on. An arriving terrain tile goes to the surface, then to the camera
 * height, and in X-Ray mode into a list of areas to test again. That test is delayed and shares a
 * pending flag, the list and a generation counter between the functions that arm, schedule and run
 * it.
 */
#include "map/render/map_bgfx_surface.h"

#include "map/map_model.h"
#include "map/map_terrain_repository.h"
#include "map/render/map_bgfx_globe_heatmap_markers.h"

#include <QPalette>

#include <algorithm>
#include <cmath>
#include <utility>

// The globe pass, its heat map, the terrain repository, the underground
// display with its delayed X-Ray refresh, and the globe's switches and
// queries.

namespace {

constexpr int kMaxGlobeImageryUploads = 12;
constexpr int kXRayRefreshDelayMs = 500;

} // namespace

void MapBgfxSurface::renderGlobe(const QSizeF& logical)
{
    // Rounded to whole logical pixels and kept at 1 or more, so a collapsed widget of height 0.4
    // gives 1 instead of a zero that would spoil an aspect ratio.
    const QSize viewport(std::max(1, int(std::lround(logical.width()))),
                         std::max(1, int(std::lround(logical.height()))));
    globeCamera.setViewportSize(viewport);
    terrainNavigation.setViewportSize(viewport);
    globeCamera.syncFromMapModel(*model);
    globeCamera.updateRenderOrigin();

    MapBgfxGlobeSurface::FrameInputs inputs;
    inputs.viewportSize = viewport;
    inputs.backgroundColor = palette().brush(QPalette::Current, QPalette::Window).color();
    inputs.backgroundOpacity = backgroundOpacity / 100.0;
    inputs.maxImageryUploads = kMaxGlobeImageryUploads;
    // Percent becomes a fraction, 60 giving 0.6; with no heat map chosen the opacity is 0 whatever
    // the slider value.
    inputs.heatmapOpacity =
        symbology.heatmapVisual != VisualHeatmap::None ? symbology.heatmapOpacityPercent / 100.0 : 0.0;
    const MapBgfxGlobeSurface::FrameResult result = globeSurface->render(0, globeCamera, &imageryGpu, inputs);
    imageryGpu.endFrame();
    // Read by sceneFrameNeeded: while it is true the globe is drawn again on the next tick without
    // any camera change.
    globeWorkPending = result.pending;
    imageryTileCount = result.tilesDrawn;

    if (!globeNetworkReady)
        return;
    // Read after the surface has rendered, so the network gets the revision as that pass left it.
    // The framebuffer size is in physical pixels, while viewport is in logical ones.
    globeNetwork.terrainRevision = globeSurface->geometryRevision;
    globeNetwork.framebufferSize = physicalSize();
    frameStats2d.drawCalls += quint32(globeNetwork.render(0, globeCamera, viewport, gpu2d.iconAtlas).drawCalls);
}

void MapBgfxSurface::syncGlobeHeatmap()
{
    // Stays empty when any condition below fails, and the empty list is still handed over, so that
    // leaving the globe or switching the heat map off also reaches the surface.
    QList<MapGlobeHeatmapMarker> markers;
    if (globeSurfaceReady && model->viewMode() == MapViewMode::Globe && symbology.heatmapVisual != VisualHeatmap::None
        && retainedScene.hasSnapshot)
        markers = MapBgfxGlobeHeatmapMarkers::markers(retainedScene, symbology, hiddenEntities);
    // Taken from the globe distance and viewport height at the time of this call; renderGlobe does
    // not work it out again.
    const double radius = MapBgfxGlobeHeatmapMarkers::radiusM(symbology, markers.size(), model->viewGlobeDistanceM(),
                                                               globeViewportSize().height());
    globeSurface->setHeatmapOverlay(markers, radius, MapBgfxGlobeHeatmapMarkers::solidFraction(symbology));
    redrawRequested = true;
}

void MapBgfxSurface::setTerrainRepository(MapTerrainRepository* repository)
{
    redrawRequested = true;
    if (repository == terrainRepository)
        return;
    // Without this, tiles of the former repository would still arrive here and be looked up by key
    // in the new one. A null repository is accepted and leaves nothing connected.
    if (terrainRepository)
        disconnect(terrainRepository, nullptr, this, nullptr);
    terrainRepository = repository;
    globeSurface->setTerrainRepository(repository);
    terrainNavigation.setTerrainRepository(repository);
    if (repository) {
        connect(repository, &MapTerrainRepository::signalTerrainTileAvailable, this,
                &MapBgfxSurface::onTerrainTileAvailable);
        connect(repository, &MapTerrainRepository::signalTerrainTileRetryReady, this,
                &MapBgfxSurface::scheduleRetryPass);
    }
    syncGlobeCameraHeight(true);
}

// A shown globe asks for what its window lacks without drawing a frame;
// false when it is not shown.
bool MapBgfxSurface::requestMissingGlobeData()
{
    // lastViewMode is set by drawFrame, so it names the view last drawn, which can lag behind the
    // model just after a switch.
    if (lastViewMode != MapViewMode::Globe || !globeSurfaceReady || !backendRunning || !isVisible())
        return false;
    globeSurface->requestMissing();
    return true;
}

void MapBgfxSurface::onTerrainTileAvailable(const QString& key)
{
    globeSurface->notifyTerrainTileAvailable(key);
    syncGlobeCameraHeight(false);
    if (undergroundMode == MapUndergroundMode::XRay) {
        const MapTerrainTile* tile = terrainRepository ? terrainRepository->tile(key) : nullptr;
        // A tile the repository cannot return by its key has no known bounds, so the area becomes
        // everywhere rather than being left out.
        xRayTerrainAreas.append(tile ? mapTerrainTileBounds(tile->address) : MapGlobeNetworkScene::kEverywhere);
        armXRayRefresh();
    }
    // A tile arriving in the 2D view costs no frame; the X-Ray areas gathered meanwhile stay in
    // the list.
    if (model->viewMode() == MapViewMode::Globe)
        redrawRequested = true;
}

void MapBgfxSurface::setUndergroundMode(MapUndergroundMode mode)
{
    redrawRequested = true;
    if (mode == undergroundMode)
        return;
    undergroundMode = mode;
    globeNetwork.setUndergroundMode(mode);
    if (mode == MapUndergroundMode::XRay) {
        armXRayRefresh();
        return;
    }
    // Timers already running cannot be withdrawn; raising the generation makes them return without
    // effect when they fire.
    ++xRayRefreshGeneration;
    xRayRefreshPending = false;
    // Switching X-Ray on again tests the whole network.
    xRayTerrainAreas.clear();
}

void MapBgfxSurface::armXRayRefresh()
{
    xRayRefreshPending = true;
    scheduleXRayRefresh();
}

// Each trigger re-arms the timer, so the refresh runs once, after the last.
void MapBgfxSurface::scheduleXRayRefresh()
{
    if (!xRayRefreshPending || !globeNetworkReady || undergroundMode != MapUndergroundMode::XRay
        || model->viewMode() != MapViewMode::Globe)
        return;
    // With triggers at 0, 200 and 400 ms, the timers firing at 500 and 700 ms carry an old
    // generation and return, and the one at 900 ms does the work.
    const quint64 generation = ++xRayRefreshGeneration;
    QTimer::singleShot(kXRayRefreshDelayMs, this, [this, generation] { runXRayRefresh(generation); });
}

void MapBgfxSurface::runXRayRefresh(quint64 generation)
{
    // Everything is tested again because mode and view may have changed during the delay. The
    // pending flag is left as it is, so a refresh missed because the globe was hidden can still be
    // scheduled later.
    if (generation != xRayRefreshGeneration || !xRayRefreshPending || !globeNetworkReady
        || undergroundMode != MapUndergroundMode::XRay || model->viewMode() != MapViewMode::Globe)
        return;
    // Waits another full delay while meshes are being built, keeping both the flag and the areas,
    // so that the test does not run on terrain about to change.
    if (globeSurface->hasPendingTerrainMeshes()) {
        scheduleXRayRefresh();
        return;
    }
    xRayRefreshPending = false;
    // The exchange empties the list as it hands it over, so later tiles start a new one and no
    // area is tested twice for the same arrival.
    if (globeNetwork.refreshUndergroundXRay(std::exchange(xRayTerrainAreas, {})))
        redrawRequested = true;
}

void MapBgfxSurface::setTerrainWireframeVisible(bool visible)
{
    redrawRequested = true;
    globeSurface->setWireframeVisible(visible);
}

bool MapBgfxSurface::terrainWireframeVisible() const
{
    return globeSurface->preparation.wireframeVisible();
}

void MapBgfxSurface::setMapTilesVisible(bool visible)
{
    redrawRequested = true;
    globeSurface->setMapVisible(visible);
}

bool MapBgfxSurface::mapTilesVisible() const
{
    return globeSurface->mapVisible;
}

void MapBgfxSurface::setGlobe3dIconsEnabled(bool enabled)
{
    redrawRequested = true;
    globeNetwork.setUse3dIconModels(enabled);
}

bool MapBgfxSurface::terrainCoordinateAtScreen(const QPointF& logicalPoint, CoordinateWGS84* out, bool)
{
    // A pick can come between a resize and the next frame, before renderGlobe has passed on the
    // new size.
    terrainNavigation.setViewportSize(globeViewportSize());
    return terrainNavigation.terrainCoordinateAtScreen(logicalPoint, out);
}

bool MapBgfxSurface::cachedTerrainElevationAtCoordinate(const CoordinateWGS84& coordinate, double* out) const
{
    return terrainNavigation.cachedTerrainElevationAtCoordinate(coordinate, out);
}

bool MapBgfxSurface::globeSurfaceRayHitAtScreen(const QPointF& logicalPoint, MapGlobeSurfaceHit* out) const
{
    // Being const, this cannot update the viewport size first as its neighbours do; the ray uses
    // the size set last.
    return terrainNavigation.surfaceRayHitAtScreen(logicalPoint, out);
}

bool MapBgfxSurface::globeSurfacePointAtScreen(const QPointF& logicalPoint, GeoWgs84Ellipsoid::EcefPositionD* out)
{
    if (!globeSurfaceReady)
        return false;
    terrainNavigation.setViewportSize(globeViewportSize());
    MapGlobeSurfaceHit hit{};
    if (!terrainNavigation.surfaceRayHitAtScreen(logicalPoint, &hit))
        return false;
    // A null out is allowed and makes this a plain hit test; on a miss out is left untouched.
    if (out)
        *out = hit.ecefPoint;
    return true;
}
