#pragma once

#include "config/coordinate_utm.h"
#include "config/coordinate_wgs84.h"
#include "config/geo_wgs84_ellipsoid.h"
#include "map/map_stopwatch.h"
#include "map/map_view_state.h"
#include "map/map_wayland_pointer_lock.h"

#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class GpsProvider;
class MapModel;
class MapTileRepository;
class QKeyEvent;
class QMouseEvent;
class QTimer;
class QWheelEvent;
class QWindow;

// The navigation input layer of a map page: a transparent widget over the
// page's render surface that turns keys, wheel and pointer gestures into
// changes of the page's MapModel. Hosts that receive input themselves
// forward it to the handle... entry points. Motion is animated by an own
// 16 ms timer, or once per rendered frame while the host drives frames.
class MapWidget : public QWidget {
    Q_OBJECT

public:
    // The kind of the running pointer gesture.
    enum class View3dOrbitInput : int {
        None = 0,
        MiddleMouse = 1,
        ControlKey = 2,
        Joystick = 3,
    };

    // What identifies a physical key, so that a release matches its press
    // even when a modifier changed the reported key in between.
    struct NavigationKeyIdentity {
        quint32 nativeScanCode = 0;
        quint32 nativeVirtualKey = 0;
        int key = 0;
    };

    using ScreenCoordinateResolver = std::function<bool(const QPointF&, CoordinateWGS84*)>;
    using GlobeSurfacePointResolver =
        std::function<bool(const QPointF&, GeoWgs84Ellipsoid::EcefPositionD*)>;
    using CachedTerrainElevationResolver = std::function<bool(const CoordinateWGS84&, double*)>;

    MapWidget(MapModel* model, MapTileRepository* tileRepository, GpsProvider* gpsProvider,
              QWidget* parent = nullptr);
    ~MapWidget() override;

    MapModel* model() const { return model_; }
    void fitViewToBounds(const CoordinateWGS84& southWest, const CoordinateWGS84& northEast,
                         double minHeightM, double maxHeightM);

    // Forwarded input; true when consumed (and accepted).
    bool handleKeyPressEvent(QKeyEvent* event);
    bool handleKeyReleaseEvent(QKeyEvent* event);
    void handleWheelEvent(QWheelEvent* event);
    bool handleMousePressEvent(QMouseEvent* event);
    bool handleMouseMoveEvent(QMouseEvent* event);
    bool handleMouseReleaseEvent(QMouseEvent* event);
    // A left-button drag pan from a press at that point, as a press there
    // would start it.
    void beginDragPan(QPointF point);
    void clearKeyboardPanInput();
    void stopAllPanMovement();

    void setNavigationFrameDriver(bool hostDrivesFrames);
    void advanceNavigationFrame(double dtSeconds);

    void beginJoystickPan(const QPointF& point);
    bool joystickPanActive() const;
    QPointF joystickDeflection() const;
    void setOrbitPointerLockWindow(QWindow* window);
    void setEdgePanningEnabled(bool enabled);

    void setRenderSurfaceScreenCoordinateResolver(ScreenCoordinateResolver resolver);
    void setRenderSurfaceGlobeSurfacePointResolver(GlobeSurfacePointResolver resolver);
    void setCachedTerrainElevationResolver(CachedTerrainElevationResolver resolver);

    void deleteCachedTiles(int zoom, int xMin, int xMax, int yMin, int yMax);
    CoordinateWGS84 withCachedTerrainAltitude(const CoordinateWGS84& coordinate) const;
    void emitPointerCoordinate(const CoordinateWGS84& coordinate);

    // The clock of throws and of the own animation timer.
    void setMonotonicClock(MapMonotonicClock clock);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void signalZoomLevelChanged(double zoom);
    void signalCoordsChangedWgs84(CoordinateWGS84 coordinate);
    void signalCoordsChangedUTM(CoordinateUTM coordinate);
    void signalCoordsUnavailable();
    void joystickChanged(QPointF deflection, bool active);
    void keyboardPanChanged(QPointF direction);

public slots:
    void zoomIn();
    void zoomOut();
    void changeMapProvider(MapProvider provider);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // How far the joystick handle travels from its centre, in pixels.
    static constexpr double kJoystickRadiusPx = 120.0;

    enum PanKey { PanLeft = 0, PanRight = 1, PanUp = 2, PanDown = 3 };
    enum ZoomKey { ZoomInKey = 0, ZoomOutKey = 1 };

    struct HeldKey {
        bool held = false;
        NavigationKeyIdentity identity;
    };

    // Construction and model read-out (map_widget.cpp, map_widget_readout.cpp).
    void connectModel();
    void announceInitialView();
    void handleModelViewModeChanged(MapViewMode mode);
    void handleModelCenterChanged(const CoordinateWGS84& center);
    void handleModelCenterChangedUtm(const CoordinateUTM& center);
    void readOutAt(QPoint point);
    bool onGlobe() const;
    QPointF widgetCentre() const;

    // Animation driving (map_widget.cpp).
    qint64 nowMs() const { return clock_(); }
    void ensureAnimationRunning();
    void animationTick();
    bool anythingMoves() const;
    void stopWhenIdle();
    double panSpeed() const;
    bool anyPanKeyHeld() const;
    bool anyZoomKeyHeld() const;

    // Keys and the navigation step (map_widget_keys.cpp).
    void navigationStep(double dt);
    QPointF keyContentDirection() const;
    void movePan(double dt, bool keyboard);
    void panMapByPixels(QPoint delta, bool keyboard);
    int matchPanKey(const QKeyEvent* event) const;
    int matchZoomKey(const QKeyEvent* event) const;
    void announceKeyboardPan();
    void clearPanKeys();
    void setShiftHeld(bool held);
    static NavigationKeyIdentity identityOf(const QKeyEvent* event);
    static bool sameNavigationKey(const NavigationKeyIdentity& a, const NavigationKeyIdentity& b);

    // Smooth zoom (map_widget_zoom.cpp).
    void queueZoomImpulse(double amount, QPointF anchor);
    void prepareZoomMotion();
    void activateSmoothZoom(double value);
    void releaseZoomHold();
    void synchronizeKeyboardZoomHold();
    void updateSmoothZoom(double dt);
    void cancelSmoothZoom();
    double zoomMotionOctaves() const;
    void applyZoomMotionOctaves(double value);
    double clampZoomMotion(double value) const;

    // Pointer gestures (map_widget_pointer.cpp).
    void startGesture(QPoint localPoint, QPoint screenPoint, View3dOrbitInput kind);
    void endGesture(bool restoreCursor);
    bool applyPointerMotion(QPoint screenPoint);
    void applyPointerDelta(QPoint delta);
    bool moveDrag(QMouseEvent* event, QPoint localPoint);
    bool endDrag();
    void startControlOrbit(QPoint localPoint, QPoint screenPoint);

    // Edge pan (map_widget_edge_pan.cpp).
    QPointF edgeDirection() const;
    void pollEdge();

    // collaborators
    GpsProvider* gpsProvider_ = nullptr;
    MapModel* model_ = nullptr;
    MapTileRepository* tileRepository_ = nullptr;

    // drag pan
    bool dragging_ = false;
    QPoint lastDragPosition_;
    QPointF dragRemainder_;

    // gesture
    bool gestureActive_ = false;
    View3dOrbitInput gestureKind_ = View3dOrbitInput::None;
    QPointF joystickOffset_;

    // keyboard pan indicator
    QPointF announcedKeyboardPan_;

    // gesture cursor
    QPoint lastGlobalCursorPosition_;
    QPoint gestureStartPosition_;
    QPoint cursorWarpAnchor_;
    QPointF lockedMotionRemainder_;
    MapWaylandPointerLock pointerLock_;
    bool restoreCursor_ = false;
    bool mouseGrabbed_ = false;
    bool overrideCursorSet_ = false;
    QPointer<QWindow> orbitPointerLockWindow_;

    // throw
    QPointF dragVelocity_;
    MapStopwatch dragClock_;
    bool throwing_ = false;
    int dragDistance_ = 0;

    // pan keys
    std::array<HeldKey, 4> panKeys_;
    bool fast_ = false;

    // resolvers
    ScreenCoordinateResolver screenCoordinateResolver_;
    GlobeSurfacePointResolver globeSurfacePointResolver_;
    CachedTerrainElevationResolver cachedTerrainElevationResolver_;

    // zoom keys
    std::array<HeldKey, 2> zoomKeys_;
    bool keyboardPanMotion_ = false;
    bool frameDriver_ = false;

    // smooth zoom
    double zoomMinimum_ = -1e9;
    double zoomMaximum_ = 1e9;
    double zoomTarget_ = 0.0;
    double zoomCurrent_ = 0.0;
    double zoomVelocity_ = 0.0;
    double zoomHoldAnchor_ = 0.0;
    double zoomHoldRate_ = 0.0;
    double zoomHoldLead_ = 0.0;
    int zoomHoldDirection_ = 0;
    bool smoothZoomActive_ = false;
    MapViewMode zoomMotionMode_ = MapViewMode::Map2d;
    QPointF zoomAnchor_;

    // edge pan
    bool edgePanningEnabled_ = false;

    // pan motion
    QPointF panVelocity_;
    QPointF panRemainder_;

    // timers
    QTimer* animationTimer_ = nullptr;
    MapStopwatch animationClock_;
    QTimer* edgePollTimer_ = nullptr;
    MapMonotonicClock clock_ = mapSteadyClockMs;
};
