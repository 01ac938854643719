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
#include "map/render/map_bgfx_2d_pick_index.h"
#include "map/render/map_bgfx_2d_scene.h"
#include "map/render/map_bgfx_entity_hit.h"
#include "map/render/map_bgfx_frame_pacing.h"
#include "map/render/map_bgfx_globe_network.h"
#include "map/render/map_bgfx_globe_surface.h"
#include "map/render/map_bgfx_hud.h"
#include "map/render/map_bgfx_hud_canvas.h"
#include "map/render/map_bgfx_hud_gpu.h"
#include "map/render/map_bgfx_hud_text_cache.h"
#include "map/render/map_bgfx_labels.h"
#include "map/render/map_native_window_exposure.h"
#include "map/render/map_underground_mode.h"
#include "model/network_render_snapshot.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QSizeF>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class MapModel;
class MapTerrainRepository;
class MapTileRepository;
struct NetworkSymbologySettings;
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
    // The globe renderer started with the back end and is drawing.
    bool globeRendererRunning() const { return globeSurfaceReady; }

    // Labels, editor overlay and HUD content.
    using OverlayBuilder =
        std::function<QPointF(MapBgfxHudCanvas*, MapBgfxHudTextCache*, const MapBgfx2d::Camera&, const QSizeF&)>;
    using LabelRectFn = std::function<MapBgfxHudRect(InfrastructureEntity)>;
    void setLabelSettings(const MapLabelSettings& settings);
    void setLabelValueFormats(const MapBgfxLabelValueFormat& node, const MapBgfxLabelValueFormat& link);
    // Empty functions restore the default obstacle rectangles.
    void setLabelSymbolRects(LabelRectFn symbol, LabelRectFn icon);
    void setOverlayBuilder(OverlayBuilder builder);
    void setNetworkScreenTranslation(const QPointF& translation);
    void setHudActionHandler(std::function<void(const MapBgfxHud::Command&)> handler);
    void setHudLegend(const MapBgfxHud::Legend& legend);
    bool closeHudPopup();
    void setHudViewSwitchVisible(bool visible);
    void setHudGpsPosition(bool visible, double longitude, double latitude);
    void setHudDownloadActivity(int tileActive, int tileQueued, int terrainActive, int terrainQueued);
    void setHudFullscreen(bool fullscreen);
    void setHudJoystick(const QPointF& knobOffset, bool active);
    void setHudKeyboardPan(const QPointF& direction);

    // HUD input the map pages offer before navigation sees it.
    struct HudMouseResult {
        bool consumed = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool overHud = false;
    };
    HudMouseResult handleHudMouseEvent(QMouseEvent* event);
    // True when an open popup was closed.
    bool handleHudKeyPress(QKeyEvent* event);
    // The entity under a point in logical pixels, in either view.
    MapBgfxEntityHit hitTest(const QPointF& logicalPoint) const;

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

    // Network content. Only a new geometry revision or the declutter switch
    // rebuild 2D geometry; the rest rebuilds colour streams.
    void setNetworkSnapshot(const NetworkRenderSnapshot& snapshot);
    void setSymbology(const MapNetworkRenderSymbology& newSymbology);
    void setVisualControlSettings(const NetworkSymbologySettings& settings);
    void setHiddenEntityUuids(const QSet<QUuid>& uuids);
    void setNodeDeclutteringEnabled(bool enabled);
    MapNetworkRenderSymbology globeSymbology() const;

    // Highlights; kind None or a null UUID clears the selection.
    void setSelectedEntity(InfrastructureEntity kind, const QUuid& uuid);
    void setSimulationErrorEntities(const QHash<QUuid, InfrastructureEntity>& errors, const QSet<QUuid>& stale);

    // Imagery and globe. The repositories are not owned.
    void setTileRepository(MapTileRepository* repository);
    void setTerrainRepository(MapTerrainRepository* repository);
    void setBackgroundOpacity(int percent);
    void setUndergroundMode(MapUndergroundMode mode);
    void setTerrainWireframeVisible(bool visible);
    bool terrainWireframeVisible() const;
    void setMapTilesVisible(bool visible);
    bool mapTilesVisible() const;
    void setGlobe3dIconsEnabled(bool enabled);
    bool terrainCoordinateAtScreen(const QPointF& logicalPoint, CoordinateWGS84* out, bool);
    bool cachedTerrainElevationAtCoordinate(const CoordinateWGS84& coordinate, double* out) const;
    bool globeSurfaceRayHitAtScreen(const QPointF& logicalPoint, MapGlobeSurfaceHit* out) const;
    bool globeSurfacePointAtScreen(const QPointF& logicalPoint, GeoWgs84Ellipsoid::EcefPositionD* out);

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

    // The map, and the HUD over it: after the heat-map bakes in views 1 to 4.
    static constexpr zgfx::ViewId kSceneView = 0;
    static constexpr zgfx::ViewId kHudView = 5;
    friend struct MapBgfxSurfaceContentTestAccess;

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
    bool sceneFrameNeeded(bool cameraChanged, bool sizeChanged, bool globeActive) const;
    bool downloadFrameDue() const;
    bool drawFrame(const QSize& physical, const QSizeF& logical, bool globeActive);
    void keepPanelRowBand(const QSize& physical, const QSizeF& logical);
    bool drawHudOverKeptScene(const QSize& physical, const QSizeF& logical);
    static QRect physicalRegion(const MapBgfxHudRect& rect, const QSize& physical, const QSizeF& logical);
    void prepareViews(const QRect& region, uint16_t clear, uint32_t clearColor);
    bool drawMap2d(const QSizeF& logical);
    MapBgfx2d::Camera camera2d(const QSizeF& logical) const;
    void finishFrame(const QSize& physical, const QSizeF& logical);
    void renderDebugOverlay();

    // Content passes of the frame.
    void renderImagery(const QSizeF& logical);
    void requestMissingImagery();
    void renderOverlay(const QSizeF& logical, const MapBgfx2d::Camera& camera);
    void renderLabels(const QSizeF& logical, const MapBgfx2d::Camera& camera,
                      const MapBgfx2dSymbology::Sizes& sizes);
    // False when the HUD cannot be drawn.
    bool buildHud(const QSizeF& logical);
    void renderGlobe(const QSizeF& logical);
    void synchronizeHighlights();
    void syncGlobeHeatmap();
    void armXRayRefresh();
    void scheduleXRayRefresh();
    void runXRayRefresh(quint64 generation);
    void onTerrainTileAvailable(const QString& key);
    void onTileRetryReady();
    void scheduleRetryPass();
    void answerRetries();
    bool requestMissingGlobeData();
    void onTilesDeleted();
    void logPreparedScene() const;
    void installScaleBarProvider();
    MapBgfx2dIconSpriteFn iconSpriteFunction() const;
    MapBgfx2dColorFn networkColorFunction() const;
    MapBgfx2dFlowFn networkFlowFunction() const;

    // Input routing on the native window.
    bool routeNativeInput(QEvent* event);
    bool routeKeyPress(QKeyEvent* event);

    // Labels and HUD.
    bool labelsPlaced() const;
    bool labelLayoutReusable(const QSizeF& logical, const MapBgfx2d::Camera& camera,
                             const MapBgfx2dSymbology::Sizes& sizes, double dpr) const;
    double labelPanMargin(const QSizeF& logical, const MapBgfx2d::Camera& camera, double dpr) const;
    void buildLabels(const QSizeF& logical, const MapBgfx2d::Camera& camera, const MapBgfx2dSymbology::Sizes& sizes,
                     double dpr);
    MapBgfxLabels::Inputs labelInputs(const QSizeF& viewport, const MapBgfx2d::Camera& camera,
                                      const MapBgfx2dSymbology::Sizes& sizes, const QSet<quint64>* hiddenKeys);
    void drawCanvas(MapBgfxHudGpu& gpu, MapBgfxHudTextCache* cache, const MapBgfxHudCanvas& canvas,
                    const QSizeF& logical, const QPointF& offset, const MapBgfxHudGpu::Reserve& reserve = {},
                    zgfx::ViewId view = kSceneView);
    void prepareTextCache(MapBgfxHudTextCache* cache) const;
    MapBgfxHud::Globe hudGlobeState() const;
    // Entity keys of the hidden entities the scene holds.
    QSet<quint64> hiddenEntityKeys() const;
    void postHudCommands(const QList<MapBgfxHud::Command>& commands);
    void dispatchHudCommands();
    bool forwardCrosshairWheel(QWheelEvent* event);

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
    // Built at the first hit test of each prepared scene.
    mutable MapBgfx2dPickIndex pickIndex2d;
    MapBgfx2dGpu gpu2d;
    MapBgfx2dGpu::FrameStats frameStats2d;
    MapNetworkRenderSymbology symbology;
    QHash<quint64, QUuid> entityUuidsByKey;
    QHash<QUuid, quint64> entityKeysByUuid;
    QSet<QUuid> hiddenEntities;
    bool colorsDirty = true;
    bool highlightsDirty = true;
    InfrastructureEntity selectedKind = InfrastructureEntity::None;
    QUuid selectedUuid;
    QHash<QUuid, InfrastructureEntity> errorEntities;
    QSet<QUuid> staleEntities;
    quint64 highlightSceneRevision = 0;
    bool highlightJunctionsVisible = true;
    MapBgfx2dImageryGpu imageryGpu;
    MapTileRepository* tileRepository = nullptr;
    MapGlobeCamera globeCamera;
    std::unique_ptr<MapBgfxGlobeSurface> globeSurface;
    MapTerrainRepository* terrainRepository = nullptr;
    MapGlobeTerrainNavigation terrainNavigation;
    MapBgfxGlobeNetwork globeNetwork;
    bool globeNetworkReady = false;
    bool xRayRefreshPending = false;
    // Longitude and latitude rectangles where terrain arrived since the last
    // x-ray refresh.
    QList<QRectF> xRayTerrainAreas;
    quint64 xRayRefreshGeneration = 0;
    bool terrainRequestPending = false;
    bool globeSurfaceReady = false;
    bool globeEnabled = true;
    bool globeWorkPending = false;
    MapViewMode lastViewMode = MapViewMode::Map2d;
    quint64 imageryRequestSignature = 0;
    quint64 imageryBatch = 0;
    bool imageryRequestsAllowed = true;
    // Retries of map tiles wait for the pass that answers the retries of one
    // turn of the event loop, which is scheduled; passes run so far.
    bool tileRetryPending = false;
    bool retryPassScheduled = false;
    quint64 retryPasses = 0;
    // The tiles the 2D view lacked when it last asked for them.
    struct ImageryRequest {
        QString endpoint;
        QString key;
        int x = 0;
        int y = 0;
        int priority = 0;
    };
    std::vector<ImageryRequest> imageryMissing;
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
    MapNativeWindowExposure exposure;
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
    quint64 labelLayoutsBuilt = 0;
    // Frames that drew only the HUD, over the scene kept from before.
    quint64 hudOnlyFramesPresented = 0;
    // The band of the last drawn scene that is kept (physical pixels from the
    // top left), empty while none is; and where the row of download panels
    // was last seen (logical pixels).
    QRect keptBand;
    MapBgfxHudRect panelRowSeen;
    quint64 frameCallbacks = 0;
    const char* stageText = "not started";
    QWindow* nativeWindow = nullptr;

    // What the last label layout was placed for and built from.
    struct LabelLayout {
        bool valid = false;
        double centerX = 0.0;
        double centerY = 0.0;
        double scale = 0.0;
        QSizeF size;
        double devicePixelRatio = 0.0;
        double margin = 0.0;
    };
    struct LabelBuildKey {
        double scale = 0.0;
        QSizeF size;
        double nodeRadius = 0.0;
        double iconSize = 0.0;
        double devicePixelRatio = 0.0;
        quint64 sceneRevision = 0;
        quint64 cacheResets = 0;
        friend bool operator==(const LabelBuildKey&, const LabelBuildKey&) = default;
    };
    OverlayBuilder overlayBuilder;
    MapBgfxLabelValueFormat nodeValueFormat;
    MapBgfxLabelValueFormat linkValueFormat;
    LabelRectFn labelSymbolRect;
    LabelRectFn labelIconRect;
    LabelLayout labelLayout;
    LabelBuildKey labelBuildKey;
    // The retained lists seen as a snapshot, as the label placer reads them.
    NetworkRenderSnapshot labelSnapshot;
    std::function<void(const MapBgfxHud::Command&)> hudActionHandler;
    std::array<int, 4> hudDownloadActivity{};
    // The counters changed since the last frame showed them.
    bool hudDownloadActivityChanged = false;
    // When the last frame was presented, on the frame clock; negative before one.
    qint64 lastFramePresentedNs = -1;
    bool hudHovered = false;
    friend struct MapBgfxSurfaceHudTestAccess;
};
