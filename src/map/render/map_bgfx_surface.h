#pragma once

// The map widget drawn through the render layer: hosts the native window it
// renders into, picks and starts the back end when first shown, owns every
// GPU renderer of the map, keeps the device with at most one surface of the
// process, paces frames to the screen and routes the native window's input
// to the page's navigation handlers. Setters never draw: they raise flags
// that the next paced frame acts on. GUI thread only.

#include "map/globe/map_globe_terrain_navigation.h"
#include "map/globe/map_network_render_symbology.h"
#include "map/globe/map_retained_network_scene.h"
#include "map/map_globe_camera.h"
#include "map/map_label_settings.h"
#include "map/map_view_state.h"
#include "map/render/map_bgfx_2d_gpu.h"
#include "map/render/map_bgfx_2d_imagery_gpu.h"
#include "map/render/map_bgfx_2d_scene.h"
#include "map/render/map_bgfx_frame_pacing.h"
#include "map/render/map_bgfx_globe_network.h"
#include "map/render/map_bgfx_globe_surface.h"
#include "map/render/map_bgfx_hud.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_gpu.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "map/render/map_bgfx_labels.h"
#include "map/render/map_underground_mode.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class MapModel;
class MapTerrainRepository;
class MapTileRepository;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QWindow;

class MapBgfxSurface : public QWidget {
    Q_OBJECT

public:
    explicit MapBgfxSurface(MapModel* model, QWidget* parent = nullptr);
    ~MapBgfxSurface() override;

    QWindow* nativeInputWindow() const { return nativeWindow; }
    void suspendForNativeWindowChange();
    void resumeAfterNativeWindowChange();
    void requestRedraw() { redrawRequested = true; }

    // On by default; read at every start, so clearing it before the first
    // start keeps the globe renderers off and the surface draws 2D only.
    void setGlobeEnabled(bool enabled) { globeEnabled = enabled; }
    bool isGlobeEnabled() const { return globeEnabled; }

    QString graphicsApiName() const;
    QString startupDiagnostics() const;

    // Navigation input that the HUD did not take; true means consumed.
    void setNavigationHandlers(std::function<bool(QKeyEvent*)> keyPress, std::function<bool(QKeyEvent*)> keyRelease,
                               std::function<void()> focusLost);
    void setNavigationMouseHandlers(std::function<bool(QMouseEvent*)> press,
                                    std::function<bool(QMouseEvent*)> release,
                                    std::function<bool(QMouseEvent*)> move);
    void setNavigationWheelHandler(std::function<void(QWheelEvent*)> wheel);
    // Called with the paced step of every frame whose step is positive.
    void setNavigationFrameHandler(std::function<void(double)> frame);
    void setKeyboardFocusWidget(QWidget* widget);
    void focusNavigationInput(Qt::FocusReason reason);
    void setMapCursor(Qt::CursorShape shape);

    // True when the HUD used the wheel; the event is left untouched otherwise.
    bool handleHudWheelEvent(QWheelEvent* event);

signals:
    void signalRendererReady();
    void signalRendererFailed(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend struct MapBgfxSurfaceTestAccess;

    // Back-end lifecycle.
    void beginInitialization();
    bool initializeBackend();
    bool startRenderer(zgfx::Init init, zgfx::RendererType::Enum candidate);
    // The part that failed, or null.
    const char* initializeGpuParts();
    void releaseDeviceOwnership();
    void initializeGlobeRenderers();
    void scheduleBackendRestart();
    void shutdownBackend();
    void releaseGpuResources();
    void fail(const QString& text);
    void synchronizeGeometry();
    QSize physicalSize() const;
    QSizeF logicalSize() const;
    QSize globeViewportSize() const;
    void syncGlobeCameraHeight(bool requestTerrain);

    // Reactions to the model.
    void connectModel();
    void onGroundOffsetChanged(double offsetM);
    void onViewModeChanged(MapViewMode mode);
    void onCenterChanged();
    void onGlobeCameraChanged();
    void onNavigationStateChanged(MapView3dNavigationState state);
    void onVerticalExaggerationChanged();
    void onProviderChanged();
    void refillNavigationKeys();

    // Frame loop.
    void startFrameLoop();
    void stopFrameLoop();
    double refreshPeriodSeconds() const;
    void renderFrame();
    void renderFrameAt(double dt);
    bool cameraChangedSincePreviousFrame() const;
    bool frameNeeded(bool cameraChanged, bool sizeChanged, bool globeActive) const;
    void prepareView(const QSize& physical, bool globeActive);
    bool drawMap2d(const QSizeF& logical);
    MapBgfx2d::Camera camera2d(const QSizeF& logical) const;
    void finishFrame(const QSize& physical, const QSizeF& logical);
    void renderDebugOverlay();

    // Content passes of the frame.
    void renderImagery(const QSizeF& logical);
    void renderOverlay(const QSizeF& logical, const MapBgfx2d::Camera& camera);
    void renderLabels(const QSizeF& logical, const MapBgfx2d::Camera& camera,
                      const MapBgfx2dSymbology::Sizes& sizes);
    void renderHud(const QSizeF& logical, const MapBgfx2d::Camera& camera);
    void renderGlobe(const QSizeF& logical);
    void synchronizeHighlights();
    void syncGlobeHeatmap();
    void scheduleXRayRefresh();
    void installScaleBarProvider();
    MapNetworkRenderSymbology globeSymbology() const;
    MapBgfx2dIconSpriteFn iconSpriteFunction() const;
    MapBgfx2dColorFn networkColorFunction() const;
    MapBgfx2dFlowFn networkFlowFunction() const;

    // Input routing on the native window.
    bool routeNativeInput(QEvent* event);
    bool routeKeyPress(QKeyEvent* event);

    std::function<bool(QKeyEvent*)> keyPressHandler;
    std::function<bool(QKeyEvent*)> keyReleaseHandler;
    std::function<void()> focusLostHandler;
    std::function<void(QWheelEvent*)> wheelHandler;
    std::function<void(double)> frameHandler;
    std::function<bool(QMouseEvent*)> mousePressHandler;
    std::function<bool(QMouseEvent*)> mouseReleaseHandler;
    std::function<bool(QMouseEvent*)> mouseMoveHandler;
    MapModel* model = nullptr;
    MapRetainedNetworkScene retainedScene;
    MapBgfx2dScene scene2d;
    MapBgfx2dGpu gpu2d;
    MapBgfx2dGpu::FrameStats frameStats2d;
    MapNetworkRenderSymbology symbology;
    bool colorsDirty = true;
    bool highlightsDirty = true;
    MapBgfx2dImageryGpu imageryGpu;
    MapTileRepository* tileRepository = nullptr;
    MapGlobeCamera globeCamera;
    std::unique_ptr<MapBgfxGlobeSurface> globeSurface;
    MapTerrainRepository* terrainRepository = nullptr;
    MapGlobeTerrainNavigation terrainNavigation;
    MapBgfxGlobeNetwork globeNetwork;
    bool globeNetworkReady = false;
    bool xRayRefreshPending = false;
    quint64 xRayRefreshGeneration = 0;
    bool terrainRequestPending = false;
    bool globeSurfaceReady = false;
    bool globeEnabled = true;
    bool globeWorkPending = false;
    MapViewMode lastViewMode = MapViewMode::Map2d;
    quint64 imageryRequestSignature = 0;
    quint64 imageryBatch = 0;
    bool imageryRequestsAllowed = true;
    int imageryZoom = 0;
    int imageryTileCount = 0;
    int backgroundOpacity = 0;
    MapCameraViewState cameraState;
    MapBgfxHud hud;
    MapBgfxHudTextCache hudTextCache{1024};
    MapBgfxHudCanvas hudCanvas;
    MapBgfxHudGpu hudGpu;
    QElapsedTimer hudClock;
    MapBgfxHudTextCache overlayTextCache{2048};
    MapBgfxHudCanvas overlayCanvas;
    MapBgfxHudGpu overlayGpu;
    MapLabelSettings labelSettings;
    MapBgfxLabels labels;
    std::unique_ptr<MapBgfxHudTextCache> labelTextCache;
    MapBgfxHudCanvas labelCanvas;
    MapBgfxHudGpu labelGpu;
    bool labelsDirty = true;
    bool redrawRequested = true;
    bool hasPreviousFrame = false;
    MapCameraViewState previousCameraState;
    QSize previousPhysicalSize{-1, -1};
    QSizeF previousLogicalSize{-1.0, -1.0};
    bool imageryUploadsDeferred = false;
    QPointer<QWidget> keyboardFocusWidget;
    QPointF networkScreenTranslation;
    bool debugTextEnabled = false;
    QTimer frameTimer;
    // Steady nanoseconds of the frame clock; a seam for tests.
    std::function<qint64()> monotonicNs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    // Time of the last tick; negative while the clock is invalid.
    qint64 frameClockStartNs = -1;
    MapBgfxFramePacing pacing;
    bool frameLoopActive = false;
    QSize lastResetSize{-1, -1};
    MapUndergroundMode undergroundMode = MapUndergroundMode::XRay;
    bool backendRunning = false;
    bool initializationStarted = false;
    bool failed = false;
    bool firstFramePresented = false;
    bool restartPending = false;
    bool waitingForDevice = false;
    quint64 framesPresented = 0;
    quint64 frameCallbacks = 0;
    const char* stageText = "not started";
    QWindow* nativeWindow = nullptr;
};
