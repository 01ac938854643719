#include "map/render/map_bgfx_surface.h"

#include "map/map_model.h"
#include "map/map_render_diagnostics.h"

#include <QDebug>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kMapClearColor = 0x16324AFF;
constexpr uint32_t kGlobeClearColor = 0x05050DFF;
constexpr int kLargestViewSide = 65535;
// While only the download counters change, about four frames a second
// show them and their bar moving (every fifteenth tick at 60 Hz): an
// offline map retrying its tiles stays idle.
constexpr qint64 kDownloadFramePeriodNs = 240'000'000;

bool centreOrModeDiffers(const MapCameraViewState& a, const MapCameraViewState& b)
{
    return a.centerLon != b.centerLon || a.centerLat != b.centerLat || a.viewMode != b.viewMode;
}

bool globeCameraDiffers(const MapCameraViewState& a, const MapCameraViewState& b)
{
    return a.yawDeg != b.yawDeg || a.pitchDeg != b.pitchDeg || a.distanceM != b.distanceM
        || a.verticalOffsetM != b.verticalOffsetM || a.collisionLiftM != b.collisionLiftM;
}

bool anyLabelShown(const MapLabelSettings& settings)
{
    return settings.nodeIds || settings.linkIds || settings.nodeValues || settings.linkValues;
}

} // namespace

void MapBgfxSurface::startFrameLoop()
{
    if (frameLoopActive || !backendRunning || failed)
        return;
    frameLoopActive = true;
    redrawRequested = true;
    hasPreviousFrame = false;
    pacing.restart();
    frameClockStartNs = -1;
    frameTimer.setInterval(MapBgfxFramePacing::timerIntervalMs(refreshPeriodSeconds()));
    frameTimer.start();
}

void MapBgfxSurface::stopFrameLoop()
{
    frameLoopActive = false;
    frameTimer.stop();
}

double MapBgfxSurface::refreshPeriodSeconds() const
{
    const QScreen* screen = nativeWindow ? nativeWindow->screen() : nullptr;
    return screen ? MapBgfxFramePacing::periodForRefreshRate(screen->refreshRate()) : 0.0;
}

void MapBgfxSurface::renderFrame()
{
    if (nativeWindow && !nativeWindow->isExposed()) {
        frameClockStartNs = -1;
        pacing.restart();
        return;
    }
    const qint64 now = monotonicNs();
    if (frameClockStartNs < 0) {
        frameClockStartNs = now;
        renderFrameAt(0.0);
        return;
    }
    const double dt = double(now - frameClockStartNs) * 1e-9;
    frameClockStartNs = now;
    renderFrameAt(pacing.step(dt, refreshPeriodSeconds()));
}

void MapBgfxSurface::renderFrameAt(double dt)
{
    ++frameCallbacks;
    if (!backendRunning || !isVisible())
        return;
    synchronizeGeometry();
    if (frameHandler && dt > 0.0) {
        frameHandler(dt);
        if (!backendRunning)
            return;
    }
    if (terrainNavigation.following() && globeSurfaceReady)
        syncGlobeCameraHeight(false);
    cameraState = model->cameraViewState();
    const QSize physical = physicalSize();
    const QSizeF logical = logicalSize();
    const bool cameraChanged = cameraChangedSincePreviousFrame();
    const bool sizeChanged = !hasPreviousFrame || physical != previousPhysicalSize || logical != previousLogicalSize;
    const bool globeActive = globeSurfaceReady && cameraState.viewMode == MapViewMode::Globe;
    const bool sceneNeeded = sceneFrameNeeded(cameraChanged, sizeChanged, globeActive);
    if (!sceneNeeded && !downloadFrameDue())
        return;
    // Counters that change alone are drawn over the globe kept from the
    // last frame: a globe scene costs far more than a 2D one.
    const bool hudOnly = !sceneNeeded && globeSceneKept;

    redrawRequested = false;
    const MapRenderDiagnostics::Scope timing(MapRenderDiagnostics::Frames);
    prepareViews(physical, globeActive, hudOnly);
    frameStats2d = MapBgfx2dGpu::FrameStats();
    if (!hudOnly && !drawScene(logical, globeActive))
        return;
    renderHud(logical, camera2d(logical));
    if (debugTextEnabled)
        renderDebugOverlay();
    zgfx::frame(false);
    ++framesPresented;
    hudOnlyFramesPresented += hudOnly ? 1 : 0;
    globeSceneKept = globeActive;
    lastFramePresentedNs = monotonicNs();
    hudDownloadActivityChanged = false;
    MapRenderDiagnostics::logIfDue();
    finishFrame(physical, logical);
}

// False when the 2D network could not be uploaded and the surface failed.
bool MapBgfxSurface::drawScene(const QSizeF& logical, bool globeActive)
{
    if (cameraState.viewMode == MapViewMode::Map2d)
        return drawMap2d(logical);
    imageryUploadsDeferred = false;
    if (globeActive)
        renderGlobe(logical);
    return true;
}

bool MapBgfxSurface::cameraChangedSincePreviousFrame() const
{
    if (!hasPreviousFrame || centreOrModeDiffers(cameraState, previousCameraState))
        return true;
    if (cameraState.viewMode == MapViewMode::Map2d)
        return cameraState.view2dContinuousZoom != previousCameraState.view2dContinuousZoom;
    return globeCameraDiffers(cameraState, previousCameraState);
}

// The map itself is drawn again while something loads or animates
// without a camera change; an idle map costs a tick and these comparisons.
bool MapBgfxSurface::sceneFrameNeeded(bool cameraChanged, bool sizeChanged, bool globeActive) const
{
    const bool hudAnimating = hud.tooltipPending || (hud.globe.active && hud.globe.meshBuilding) || hud.meshPanelVisible;
    return !firstFramePresented || debugTextEnabled || hudAnimating || imageryUploadsDeferred
        || (globeActive && globeWorkPending) || redrawRequested || cameraChanged || sizeChanged
        || (anyLabelShown(labelSettings) && labelsDirty);
}

// Downloads running, or counters that changed, at most every download
// frame period.
bool MapBgfxSurface::downloadFrameDue() const
{
    const bool downloading =
        hud.tilesActive > 0 || hud.tilesQueued > 0 || hud.terrainActive > 0 || hud.terrainQueued > 0;
    return (downloading || hudDownloadActivityChanged)
        && (lastFramePresentedNs < 0 || monotonicNs() - lastFramePresentedNs >= kDownloadFramePeriodNs);
}

// The map in the scene view, the HUD over it in its own view, so that a
// globe scene can be kept and the HUD drawn again over it alone.
void MapBgfxSurface::prepareViews(const QSize& physical, bool globeActive, bool hudOnly)
{
    // The HUD neither tests nor writes depth.
    const uint16_t clear = hudOnly ? zgfx::CLEAR_KEPT : zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH;
    for (const zgfx::ViewId view : {kSceneView, kHudView}) {
        zgfx::setViewRect(view, 0, 0, uint16_t(std::min(physical.width(), kLargestViewSide)),
                          uint16_t(std::min(physical.height(), kLargestViewSide)));
        zgfx::setViewClear(view, view == kSceneView ? clear : zgfx::CLEAR_NONE,
                           globeActive ? kGlobeClearColor : kMapClearColor, 1.0f, 0);
        zgfx::setViewMode(view, zgfx::ViewMode::Sequential);
        zgfx::setViewTransform(view, nullptr, nullptr);
    }
    zgfx::setViewKeep(kSceneView, globeActive && !hudOnly);
    zgfx::touch(kSceneView);
    if (cameraState.viewMode != lastViewMode) {
        lastViewMode = cameraState.viewMode;
        imageryRequestSignature = 0;
        globeSurface->requestAgain();
    }
}

MapBgfx2d::Camera MapBgfxSurface::camera2d(const QSizeF& logical) const
{
    return MapBgfx2d::cameraAt(cameraState.centerLon, cameraState.centerLat, cameraState.view2dContinuousZoom,
                               logical.width(), logical.height());
}

// Imagery, network, editor overlay and labels; false when the network
// could not be uploaded and the surface failed.
bool MapBgfxSurface::drawMap2d(const QSizeF& logical)
{
    renderImagery(logical);
    if (!gpu2d.synchronize(scene2d, iconSpriteFunction())) {
        fail(QStringLiteral("bgfx network vertex-buffer upload failed"));
        return false;
    }
    const MapBgfx2d::Camera camera = camera2d(logical);
    if ((gpu2d.colorsPending || colorsDirty) && gpu2d.updateColors(networkColorFunction(), networkFlowFunction()))
        colorsDirty = false;
    synchronizeHighlights();
    MapBgfx2dSymbology::Sizes sizes =
        MapBgfx2dSymbology::sizes(symbology, cameraState.centerLat, cameraState.view2dContinuousZoom);
    if (!symbology.flowDirectionsVisible)
        sizes.flowArrowSize = 0.0;
    MapBgfx2d::Camera drawCamera = camera;
    if (!networkScreenTranslation.isNull() && camera.scale > 0.0) {
        drawCamera.centerX -= networkScreenTranslation.x() / camera.scale;
        drawCamera.centerY -= networkScreenTranslation.y() / camera.scale;
    }
    const QSize physical = physicalSize();
    gpu2d.pixelRatioX = std::min(physical.width(), kLargestViewSide) / camera.viewportWidth;
    gpu2d.pixelRatioY = std::min(physical.height(), kLargestViewSide) / camera.viewportHeight;
    frameStats2d = gpu2d.draw(drawCamera, sizes);
    renderOverlay(logical, camera);
    renderLabels(logical, drawCamera, sizes);
    return true;
}

void MapBgfxSurface::finishFrame(const QSize& physical, const QSizeF& logical)
{
    hasPreviousFrame = true;
    previousCameraState = cameraState;
    previousLogicalSize = logical;
    previousPhysicalSize = physical;
    if (firstFramePresented)
        return;
    firstFramePresented = true;
    qInfo() << "bgfx map: first frame presented";
    emit signalRendererReady();
}
