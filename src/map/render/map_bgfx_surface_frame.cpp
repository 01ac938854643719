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
// While only the download counters change, three frames a second show them
// and their bar moving (every twentieth tick at 60 Hz), about as often as
// the pages ask for the counts: an offline map retrying its tiles stays
// idle, whatever the size of its window.
constexpr qint64 kDownloadFramePeriodNs = 320'000'000;

bool centreOrModeDiffers(const MapCameraViewState& a, const MapCameraViewState& b)
{
    return a.centerLon != b.centerLon || a.centerLat != b.centerLat || a.viewMode != b.viewMode;
}

bool globeCameraDiffers(const MapCameraViewState& a, const MapCameraViewState& b)
{
    return a.yawDeg != b.yawDeg || a.pitchDeg != b.pitchDeg || a.distanceM != b.distanceM
        || a.verticalOffsetM != b.verticalOffsetM || a.collisionLiftM != b.collisionLiftM;
}

uint16_t viewSide(int pixels)
{
    return uint16_t(std::clamp(pixels, 0, kLargestViewSide));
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
        exposure.whileUnexposed(nativeWindow);
        return;
    }
    exposure.exposed();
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

    redrawRequested = false;
    const MapRenderDiagnostics::Scope timing(MapRenderDiagnostics::Frames);
    frameStats2d = MapBgfx2dGpu::FrameStats();
    // Counters that change alone are drawn over the scene kept from the last
    // frame, so that such a frame costs the panels, not the window.
    const bool hudOnly = !sceneNeeded && drawHudOverKeptScene(physical, logical);
    if (!hudOnly && !drawFrame(physical, logical, globeActive))
        return;
    if (debugTextEnabled)
        renderDebugOverlay();
    zgfx::frame(false);
    ++framesPresented;
    hudOnlyFramesPresented += hudOnly ? 1 : 0;
    lastFramePresentedNs = monotonicNs();
    hudDownloadActivityChanged = false;
    MapRenderDiagnostics::logIfDue();
    finishFrame(physical, logical);
}

// The map, then the HUD over it; the band of the map under the download
// panels is kept for frames that draw the HUD alone. False when the 2D
// network could not be uploaded and the surface failed.
bool MapBgfxSurface::drawFrame(const QSize& physical, const QSizeF& logical, bool globeActive)
{
    prepareViews(QRect(QPoint(0, 0), physical), zgfx::CLEAR_COLOR | zgfx::CLEAR_DEPTH,
                 globeActive ? kGlobeClearColor : kMapClearColor);
    if (cameraState.viewMode != lastViewMode) {
        lastViewMode = cameraState.viewMode;
        imageryRequestSignature = 0;
        globeSurface->requestAgain();
    }
    if (cameraState.viewMode == MapViewMode::Map2d) {
        if (!drawMap2d(logical))
            return false;
    } else if (globeActive) {
        renderGlobe(logical);
    }
    if (buildHud(logical))
        drawCanvas(hudGpu, &hudTextCache, hudCanvas, logical, {0.0, 0.0}, {}, kHudView);
    keepPanelRowBand(physical, logical);
    return true;
}

// The full-width band of the scene under the row of download panels, where
// the row was last seen; nothing before it has been.
void MapBgfxSurface::keepPanelRowBand(const QSize& physical, const QSizeF& logical)
{
    if (!hud.topCentreRect.isEmpty())
        panelRowSeen = hud.topCentreRect;
    keptBand = QRect();
    if (panelRowSeen.isEmpty())
        return;
    const QRect row = physicalRegion(panelRowSeen, physical, logical);
    keptBand = QRect(0, row.y(), physical.width(), row.height());
    zgfx::setViewKeep(kSceneView, viewSide(keptBand.x()), viewSide(keptBand.y()), viewSide(keptBand.width()),
                      viewSide(keptBand.height()));
}

// Only the row of download panels changes: that region of the kept scene is
// put back and the HUD drawn again there; the rest still shows the last
// frame. The HUD neither tests nor writes depth. False, drawing nothing,
// when the row leaves the kept band.
bool MapBgfxSurface::drawHudOverKeptScene(const QSize& physical, const QSizeF& logical)
{
    const MapBgfxHudRect before = hud.topCentreRect;
    const bool built = buildHud(logical);
    const QRect region = physicalRegion(before.united(hud.topCentreRect), physical, logical);
    if (!keptBand.contains(region))
        return false;
    prepareViews(region, zgfx::CLEAR_KEPT, kGlobeClearColor);
    if (built) {
        const double sx = physical.width() / logical.width();
        const double sy = physical.height() / logical.height();
        drawCanvas(hudGpu, &hudTextCache, hudCanvas, QSizeF(region.width() / sx, region.height() / sy),
                   {-region.x() / sx, -region.y() / sy}, {}, kHudView);
    }
    return true;
}

// Whole physical pixels around a rectangle of logical ones, antialiased
// edges included, within the frame; the whole frame for an empty one.
QRect MapBgfxSurface::physicalRegion(const MapBgfxHudRect& rect, const QSize& physical, const QSizeF& logical)
{
    const QRect frame(QPoint(0, 0), physical);
    if (rect.isEmpty())
        return frame;
    constexpr double kMargin = 2.0;
    const double sx = physical.width() / logical.width();
    const double sy = physical.height() / logical.height();
    const int left = int(std::floor((rect.x - kMargin) * sx));
    const int top = int(std::floor((rect.y - kMargin) * sy));
    const int right = int(std::ceil((rect.x + rect.width + kMargin) * sx));
    const int bottom = int(std::ceil((rect.y + rect.height + kMargin) * sy));
    const QRect region = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(frame);
    return region.isEmpty() ? frame : region;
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
// What only one view draws counts only while that view is shown: the globe
// neither uploads 2D imagery nor places labels.
bool MapBgfxSurface::sceneFrameNeeded(bool cameraChanged, bool sizeChanged, bool globeActive) const
{
    const bool hudAnimating = hud.tooltipPending || (hud.globe.active && hud.globe.meshBuilding) || hud.meshPanelVisible;
    const bool map2dPending =
        cameraState.viewMode == MapViewMode::Map2d && (imageryUploadsDeferred || (labelsDirty && labelsPlaced()));
    return !firstFramePresented || debugTextEnabled || hudAnimating || map2dPending
        || (globeActive && globeWorkPending) || redrawRequested || cameraChanged || sizeChanged;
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
// band of the scene can be kept and the HUD drawn again over it alone. The
// scene keeps nothing unless the frame says so.
void MapBgfxSurface::prepareViews(const QRect& region, uint16_t clear, uint32_t clearColor)
{
    for (const zgfx::ViewId view : {kSceneView, kHudView}) {
        zgfx::setViewRect(view, viewSide(region.x()), viewSide(region.y()), viewSide(region.width()),
                          viewSide(region.height()));
        zgfx::setViewClear(view, view == kSceneView ? clear : zgfx::CLEAR_NONE, clearColor, 1.0f, 0);
        zgfx::setViewMode(view, zgfx::ViewMode::Sequential);
        zgfx::setViewTransform(view, nullptr, nullptr);
    }
    zgfx::setViewKeep(kSceneView, 0, 0, 0, 0);
    zgfx::touch(kSceneView);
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
