/*
 * Builds the widget, relays model changes as read-out signals and drives the navigation animation.
 * A step comes either from the widget's own timer through animationTick or from the host through
 * advanceNavigationFrame, and both end in navigationStep with a clamped time. The timer starts on
 * demand through ensureAnimationRunning, and stopWhenIdle halts it once no key, zoom, joystick or
 * remaining pan speed needs it. Losing focus or being hidden ends the running gesture.
 */
#include "map/map_widget.h"

#include "config/geo_metric_projection.h"
#include "map/gps_provider.h"
#include "map/map_model.h"

#include <QDebug>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAnimationIntervalMs = 16;
constexpr int kEdgePollIntervalMs = 50;
// Caps a step after a stall: a gap of 200 ms moves the map as 50 ms would.
constexpr double kMaxStepSeconds = 0.05;
constexpr double kMovingSpeed = 0.5; // pixels per second

} // namespace

MapWidget::MapWidget(MapModel* model, MapTileRepository* tileRepository, GpsProvider* gpsProvider,
                     QWidget* parent)
    : QWidget(parent), gpsProvider_(gpsProvider), model_(model), tileRepository_(tileRepository)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_MouseTracking);
    setMinimumHeight(500);
    setMinimumWidth(550);
    setContentsMargins(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    connectModel();
    if (gpsProvider_) {
        connect(gpsProvider_, &GpsProvider::statusMessage, this,
                [](const QString& message) { qDebug().noquote() << "GPS:" << message; });
    }
    // Put off to the event loop, because nobody can be connected to the signals while the
    // constructor runs.
    QTimer::singleShot(0, this, [this] { announceInitialView(); });

    animationTimer_ = new QTimer(this);
    animationTimer_->setInterval(kAnimationIntervalMs);
    animationTimer_->setTimerType(Qt::PreciseTimer);
    connect(animationTimer_, &QTimer::timeout, this, [this] { animationTick(); });
    edgePollTimer_ = new QTimer(this);
    edgePollTimer_->setInterval(kEdgePollIntervalMs);
    connect(edgePollTimer_, &QTimer::timeout, this, [this] { pollEdge(); });
}

MapWidget::~MapWidget()
{
    endGesture(false);
}

void MapWidget::connectModel()
{
    if (!model_)
        return;
    // The 2D zoom and the globe camera both feed signalZoomLevelChanged, so each is passed on only
    // while its own view shows.
    connect(model_, &MapModel::view2dContinuousZoomChanged, this, [this](double zoom) {
        if (!onGlobe())
            emit signalZoomLevelChanged(zoom);
    });
    connect(model_, &MapModel::viewGlobeCameraChanged, this, [this] {
        if (onGlobe())
            emit signalZoomLevelChanged(model_->viewGlobeZoomLevel(size()));
    });
    connect(model_, &MapModel::centerChangedWGS84, this,
            [this](CoordinateWGS84 center) { handleModelCenterChanged(center); });
    connect(model_, &MapModel::centerChangedUTM, this,
            [this](CoordinateUTM center) { handleModelCenterChangedUtm(center); });
    connect(model_, &MapModel::viewModeChanged, this, [this](MapViewMode mode) {
        // The motion under way belongs to the former mode. A zoom key still held needs the timer
        // again to go on in the new one.
        cancelSmoothZoom();
        if (anyZoomKeyHeld())
            ensureAnimationRunning();
        handleModelViewModeChanged(mode);
    });
}

void MapWidget::announceInitialView()
{
    if (!model_)
        return;
    emit signalZoomLevelChanged(onGlobe() ? model_->viewGlobeZoomLevel(size())
                                          : model_->view2dContinuousZoom());
    const CoordinateWGS84 center{model_->centerLon(), model_->centerLat(), std::nullopt};
    emit signalCoordsChangedWgs84(center);
    emit signalCoordsChangedUTM(GeoMetricProjection::wgs84ToUtm(center));
}

void MapWidget::fitViewToBounds(const CoordinateWGS84& southWest, const CoordinateWGS84& northEast,
                                double minHeightM, double maxHeightM)
{
    // A zoom still running would move the view away from the fitted bounds.
    cancelSmoothZoom();
    if (model_)
        model_->fitViewToBounds(southWest, northEast, size(), minHeightM, maxHeightM);
}

void MapWidget::changeMapProvider(MapProvider provider)
{
    if (model_)
        model_->setProvider(provider);
}

void MapWidget::setMonotonicClock(MapMonotonicClock clock)
{
    // nowMs calls the clock unchecked, so an empty one is replaced by the steady clock.
    clock_ = clock ? std::move(clock) : MapMonotonicClock(mapSteadyClockMs);
}

bool MapWidget::onGlobe() const
{
    return model_ && model_->viewMode() == MapViewMode::Globe;
}

QPointF MapWidget::widgetCentre() const
{
    return QPointF(width() / 2.0, height() / 2.0);
}

void MapWidget::setNavigationFrameDriver(bool hostDrivesFrames)
{
    if (frameDriver_ == hostDrivesFrames)
        return;
    frameDriver_ = hostDrivesFrames;
    // While the host drives frames the timer must rest, or time would be counted twice. On handing
    // back it starts only if something still moves.
    if (frameDriver_)
        animationTimer_->stop();
    else if (anythingMoves())
        ensureAnimationRunning();
}

void MapWidget::advanceNavigationFrame(double dtSeconds)
{
    if (!frameDriver_)
        return;
    const double dt = std::clamp(dtSeconds, 0.0, kMaxStepSeconds);
    if (dt > 0.0)
        navigationStep(dt);
}

void MapWidget::ensureAnimationRunning()
{
    if (frameDriver_ || animationTimer_->isActive())
        return;
    // Started afresh so that the idle time before does not count into the first step.
    animationClock_.start(nowMs());
    animationTimer_->start();
}

void MapWidget::animationTick()
{
    const double dt = std::clamp(animationClock_.restart(nowMs()) / 1000.0, 0.0, kMaxStepSeconds);
    if (dt > 0.0)
        navigationStep(dt);
}

double MapWidget::panSpeed() const
{
    return std::hypot(panVelocity_.x(), panVelocity_.y());
}

bool MapWidget::anyPanKeyHeld() const
{
    return std::any_of(panKeys_.begin(), panKeys_.end(), [](const HeldKey& k) { return k.held; });
}

bool MapWidget::anyZoomKeyHeld() const
{
    return std::any_of(zoomKeys_.begin(), zoomKeys_.end(), [](const HeldKey& k) { return k.held; });
}

bool MapWidget::anythingMoves() const
{
    return smoothZoomActive_ || anyPanKeyHeld() || anyZoomKeyHeld() || panSpeed() >= kMovingSpeed;
}

void MapWidget::stopWhenIdle()
{
    if (anythingMoves() || joystickPanActive())
        return;
    // Speeds below 0.5 pixels per second, such as 0.3 on both axes (about 0.42), count as rest and
    // are cleared together with the remainder.
    panVelocity_ = QPointF();
    panRemainder_ = QPointF();
    animationTimer_->stop();
}

void MapWidget::keyPressEvent(QKeyEvent* event)
{
    if (!handleKeyPressEvent(event))
        QWidget::keyPressEvent(event);
}

void MapWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (!handleKeyReleaseEvent(event))
        QWidget::keyReleaseEvent(event);
}

void MapWidget::focusOutEvent(QFocusEvent* event)
{
    // Releases of held keys go elsewhere once focus is lost, so without this the map would keep
    // panning.
    clearKeyboardPanInput();
    endGesture(true);
    QWidget::focusOutEvent(event);
}

void MapWidget::hideEvent(QHideEvent* event)
{
    endGesture(false);
    stopAllPanMovement();
    // Otherwise the edge would still be polled while the widget is hidden.
    edgePollTimer_->stop();
    QWidget::hideEvent(event);
}
