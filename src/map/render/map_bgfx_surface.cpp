/*
 * Sets up the map widget and hands on to its parts what changes around it. The constructor ties
 * the globe parts together, copies the model's present settings into them and embeds the native
 * window, but starts no back end: the first showEvent asks for that, and hideEvent shuts it down
 * again. In between, model signals and Qt events raise redrawRequested, pass settings on or resync
 * the globe camera height, while drawing is left to renderFrame, driven by frameTimer. Several of
 * the globe reactions wait for globeSurfaceReady, which a back-end start raises.
 */
#include "map/render/map_bgfx_surface.h"

#include "config/gui_shortcut_registry.h"
#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "map/map_model.h"
#include "resources/zarvo_resources.h"

#include <QEvent>
#include <QImage>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

MapBgfxSurface::MapBgfxSurface(MapModel* mapModel, QWidget* parent)
    : QWidget(parent),
      model(mapModel),
      terrainNavigation(mapModel)
{
    setObjectName(QStringLiteral("zarvo-bgfx-monitor-surface"));
    cameraState = model->cameraViewState();
    globeSurface = std::make_unique<MapBgfxGlobeSurface>(model);
    // Navigation keeps a pointer into globeSurface, so that object must not be replaced while
    // navigation can still use it. The member order helps at the end: globeSurface is declared
    // before terrainNavigation and is therefore destroyed after it.
    terrainNavigation.setSurfacePreparation(&globeSurface->preparation);
    // Both resolvers reach terrainNavigation through this. globeNetwork is declared after
    // terrainNavigation, so it is destroyed first and its resolvers cannot outlive what they call.
    globeNetwork.setTerrainElevationResolver(
        [this](const CoordinateWGS84& coordinate, double* elevationM, double* resolutionM) {
            return terrainNavigation.terrainElevationAtCoordinate(coordinate, elevationM, resolutionM);
        });
    globeNetwork.setSurfaceHeightResolver([this](const CoordinateWGS84& coordinate, double* heightM) {
        return terrainNavigation.drawnSurfaceHeightAtCoordinate(coordinate, heightM);
    });
    // The change signals report later changes only, so the current values have to be copied by
    // hand once.
    globeNetwork.setGroundOffsetM(model->view3dNetworkGroundOffsetM());
    globeNetwork.setVerticalExaggeration(model->view3dVerticalExaggeration());
    globeNetwork.setUndergroundMode(undergroundMode);
    connectModel();

    new zarvo::units::UnitAwareView(this, zarvo::units::UnitProfileManager::instance().context,
                                    [this] { requestRedraw(); });
    hud.setFont(font());
    refillNavigationKeys();
    connect(guiShortcutRegistry(), &GuiShortcutRegistry::shortcutChanged, this,
            [this](GuiShortcutId) { refillNavigationKeys(); });
    zarvoRegisterResources();
    hud.setImages(QImage(QStringLiteral(":/icon/crosshair.png")), QImage(QStringLiteral(":/icon/fullscreen.png")),
                  QImage(QStringLiteral(":/icon/fullscreen_undo.png")), QImage(QStringLiteral(":/icon/zoom_in.png")),
                  QImage(QStringLiteral(":/icon/zoom_out.png")));
    installScaleBarProvider();
    hudClock.start();
    // An unset or non-numeric variable reads as 0, which leaves the debug text off.
    debugTextEnabled = qEnvironmentVariableIntValue("ZARVO_BGFX_DEBUG") != 0;

    frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer, &QTimer::timeout, this, &MapBgfxSurface::renderFrame);
    setFocusPolicy(Qt::StrongFocus);

    // The cast picks the constructor that takes a screen; a bare nullptr would fit the one taking
    // a parent window just as well. The window has no parent until createWindowContainer takes it
    // over, and from then on the container owns it.
    nativeWindow = new QWindow(static_cast<QScreen*>(nullptr));
    nativeWindow->installEventFilter(this);
    nativeWindow->setSurfaceType(QSurface::OpenGLSurface);
    QWidget* container = QWidget::createWindowContainer(nativeWindow, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(container);
}

MapBgfxSurface::~MapBgfxSurface()
{
    // GPU resources have to go while the device still exists, so this cannot be left to the member
    // destructors, which run after this body. Ownership is given up even with no back end running;
    // otherwise another surface could follow a dangling owner pointer in initializeBackend.
    stopFrameLoop();
    if (backendRunning) {
        releaseGpuResources();
        zgfx::shutdown();
        backendRunning = false;
    }
    releaseDeviceOwnership();
}

void MapBgfxSurface::connectModel()
{
    connect(model, &MapModel::view3dNetworkGroundOffsetChanged, this, &MapBgfxSurface::onGroundOffsetChanged);
    connect(model, &MapModel::viewModeChanged, this, &MapBgfxSurface::onViewModeChanged);
    connect(model, &MapModel::centerChangedWGS84, this, &MapBgfxSurface::onCenterChanged);
    connect(model, &MapModel::viewGlobeCameraChanged, this, &MapBgfxSurface::onGlobeCameraChanged);
    connect(model, &MapModel::view3dNavigationStateChanged, this, &MapBgfxSurface::onNavigationStateChanged);
    connect(model, &MapModel::view3dVerticalExaggerationChanged, this,
            &MapBgfxSurface::onVerticalExaggerationChanged);
    connect(model, &MapModel::providerChanged, this, &MapBgfxSurface::onProviderChanged);
}

void MapBgfxSurface::refillNavigationKeys()
{
    const GuiShortcutRegistry* registry = guiShortcutRegistry();
    // All six keys are read again whichever shortcut changed, and their order must match the
    // fields of NavigationKeys.
    hud.navigationKeys = MapBgfxHud::NavigationKeys{
        registry->shortcut(GuiShortcutId::MapPanUp),    registry->shortcut(GuiShortcutId::MapPanDown),
        registry->shortcut(GuiShortcutId::MapPanLeft),  registry->shortcut(GuiShortcutId::MapPanRight),
        registry->shortcut(GuiShortcutId::MapZoomIn),   registry->shortcut(GuiShortcutId::MapZoomOut),
    };
    redrawRequested = true;
}

void MapBgfxSurface::onGroundOffsetChanged(double offsetM)
{
    globeNetwork.setGroundOffsetM(offsetM);
    redrawRequested = true;
}

void MapBgfxSurface::onViewModeChanged(MapViewMode mode)
{
    // Before the globe surface is ready there is nothing to adapt; startRenderer does its own
    // height and heat-map sync once it is.
    if (!globeSurfaceReady)
        return;
    terrainNavigation.stopFollowing();
    syncGlobeHeatmap();
    if (mode == MapViewMode::Globe) {
        globeSurface->invalidateTerrainView();
        syncGlobeCameraHeight(true);
        if (undergroundMode == MapUndergroundMode::XRay && !xRayTerrainAreas.isEmpty())
            armXRayRefresh();
    } else {
        // The collision lift belongs to the globe camera, so it goes back to zero outside the
        // globe view. Raising the generation sets a refresh armed earlier apart from any armed
        // later; the collected areas stay, and the branch above arms a refresh for them on the way
        // back.
        model->setViewGlobeCameraCollisionLiftM(0.0);
        ++xRayRefreshGeneration;
        xRayRefreshPending = false;
    }
}

void MapBgfxSurface::onCenterChanged()
{
    if (terrainRequestPending && terrainRepository) {
        if (!globeSurfaceReady)
            return;
        syncGlobeCameraHeight(true);
        if (model->viewMode() == MapViewMode::Globe)
            globeSurface->requestTerrainForCurrentView(globeViewportSize());
        return;
    }
    syncGlobeCameraHeight(true);
}

void MapBgfxSurface::onGlobeCameraChanged()
{
    if (terrainRequestPending && terrainRepository && globeSurfaceReady
        && model->viewMode() == MapViewMode::Globe) {
        // The flag drops before the two calls, so if either moves the camera and leads back here,
        // the other branch runs and the request is not repeated. While a condition above fails,
        // for instance in the 2D view, the flag stays up for a later camera change.
        terrainRequestPending = false;
        syncGlobeCameraHeight(true);
        globeSurface->requestTerrainForCurrentView(globeViewportSize());
    } else {
        syncGlobeCameraHeight(true);
    }
}

void MapBgfxSurface::onNavigationStateChanged(MapView3dNavigationState state)
{
    if (!globeSurfaceReady || model->viewMode() != MapViewMode::Globe)
        return;
    terrainNavigation.stopFollowing();
    // No height sync happens on entering the rotating state; the change out of it brings the sync.
    if (state != MapView3dNavigationState::Rotating)
        syncGlobeCameraHeight(true);
}

void MapBgfxSurface::onVerticalExaggerationChanged()
{
    // Terrain and network both get the new scale before the camera height is worked out again. The
    // sync passes false, so it asks for no terrain by itself.
    globeSurface->invalidateTerrain();
    globeNetwork.setVerticalExaggeration(model->view3dVerticalExaggeration());
    syncGlobeCameraHeight(false);
    redrawRequested = true;
}

void MapBgfxSurface::onProviderChanged()
{
    // Without a running back end there are no textures to clear, but the request state below is
    // reset either way, so imagery can be asked for again under the new provider.
    if (backendRunning)
        imageryGpu.clearTextures();
    imageryRequestSignature = 0;
    imageryRequestsAllowed = true;
    globeSurface->requestAgain();
    redrawRequested = true;
}

void MapBgfxSurface::syncGlobeCameraHeight(bool requestTerrain)
{
    if (!globeSurfaceReady)
        return;
    // The viewport size is handed over before every sync, so the height is never worked out for a
    // size the window no longer has.
    terrainNavigation.setViewportSize(globeViewportSize());
    terrainNavigation.syncCameraHeight(requestTerrain);
}

QSize MapBgfxSurface::physicalSize() const
{
    const double ratio = nativeWindow->devicePixelRatio();
    const QRect geometry = nativeWindow->geometry();
    // Rounds to the nearest pixel: 1001 logical pixels at a ratio of 1.5 make 1501.5, hence 1502.
    // The lower bound of 1 keeps a collapsed window from asking the back end for an empty target.
    return QSize(std::max(1, int(std::lround(geometry.width() * ratio))),
                 std::max(1, int(std::lround(geometry.height() * ratio))));
}

QSizeF MapBgfxSurface::logicalSize() const
{
    const QRect geometry = nativeWindow->geometry();
    return QSizeF(std::max(1, geometry.width()), std::max(1, geometry.height()));
}

QSize MapBgfxSurface::globeViewportSize() const
{
    const QSizeF logical = logicalSize();
    return QSize(std::max(1, int(logical.width())), std::max(1, int(logical.height())));
}

void MapBgfxSurface::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Three ways to come back into view. A back end still running only needs its size checked and
    // its loop started; one that was shut down left restartPending set and is restarted; a surface
    // that never started begins from scratch. After a failure none of them starts anything.
    if (backendRunning) {
        synchronizeGeometry();
        if (!frameLoopActive && !failed)
            startFrameLoop();
    } else if (restartPending) {
        scheduleBackendRestart();
    } else if (!failed && !initializationStarted) {
        beginInitialization();
    }
}

void MapBgfxSurface::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopFrameLoop();
    hud.closePopup();
    // Hiding gives up the device, so another map surface can take it. shutdownBackend also sets
    // restartPending if a back end was running, which is what the next showEvent looks for.
    shutdownBackend();
}

void MapBgfxSurface::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    synchronizeGeometry();
}

void MapBgfxSurface::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        globeNetwork.setSymbology(globeSymbology());
        redrawRequested = true;
        break;
    case QEvent::FontChange:
        redrawRequested = true;
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}
