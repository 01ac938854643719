#include "map/map_widget.h"

#include "config/gui_configuration.h"
#include "map/map_model.h"
#include "map/map_view_limits.h"

#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The smooth zoom animates one number, the zoom motion value: in 2D the
// model's zoom, on the globe -log2(orbit distance), so that larger always
// means closer and one unit is a factor of two in distance.

namespace {

constexpr double kHoldRate = 1.5;     // units per second
constexpr double kFastHoldRate = 3.0; // units per second
constexpr double kTapLead = 0.35;     // units a short key tap always zooms
constexpr double kSpringOmega = 20.0; // per second, critically damped
constexpr double kMaxSpringStep = 0.1;
constexpr double kSettledDistance = 1e-5;
constexpr double kSettledVelocity = 0.001;
constexpr double kMovedElsewhere = 1e-7;
// A wheel notch on the globe changes the distance by 17/20.
const double kGlobeNotch = std::log2(20.0 / 17.0);

double globeMotionValue(double distanceM)
{
    return -std::log2(std::max(distanceM, MapViewLimits::kGlobeMinDistanceM));
}

} // namespace

void MapWidget::zoomIn()
{
    queueZoomImpulse(1.0, widgetCentre());
}

void MapWidget::zoomOut()
{
    queueZoomImpulse(-1.0, widgetCentre());
}

void MapWidget::wheelEvent(QWheelEvent* event)
{
    handleWheelEvent(event);
}

void MapWidget::handleWheelEvent(QWheelEvent* event)
{
    if (!event)
        return;
    const double notches = event->angleDelta().y() != 0 ? event->angleDelta().y() / 120.0
                                                        : event->pixelDelta().y() / 240.0;
    if (std::isfinite(notches) && std::abs(notches) > 1e-9) {
        const double amount = notches * guiConfiguration().mapNavigation.scrollZoomSensitivity;
        if (onGlobe())
            queueZoomImpulse(amount * kGlobeNotch, widgetCentre());
        else if (joystickPanActive())
            queueZoomImpulse(amount, widgetCentre());
        else
            queueZoomImpulse(amount, event->position());
    }
    event->accept();
}

double MapWidget::clampZoomMotion(double value) const
{
    return std::clamp(value, zoomMinimum_, zoomMaximum_);
}

double MapWidget::zoomMotionOctaves() const
{
    if (!model_)
        return std::nan("");
    if (zoomMotionMode_ == MapViewMode::Globe)
        return globeMotionValue(model_->viewGlobeDistanceM());
    return model_->view2dContinuousZoom();
}

void MapWidget::applyZoomMotionOctaves(double value)
{
    if (!model_)
        return;
    if (zoomMotionMode_ == MapViewMode::Globe) {
        model_->setViewGlobeDistanceM(std::clamp(std::exp2(-value),
                                                 MapViewLimits::kGlobeMinDistanceM,
                                                 MapViewLimits::kGlobeMaxDistanceM));
        return;
    }
    const double zoom = model_->view2dContinuousZoom();
    if (value != zoom)
        model_->zoomByAt(value - zoom, zoomAnchor_, size());
}

void MapWidget::cancelSmoothZoom()
{
    smoothZoomActive_ = false;
    zoomHoldDirection_ = 0;
    zoomVelocity_ = 0.0;
}

void MapWidget::prepareZoomMotion()
{
    if (!model_)
        return;
    const MapViewMode mode = model_->viewMode();
    if (smoothZoomActive_ && zoomMotionMode_ != mode)
        cancelSmoothZoom();
    zoomMotionMode_ = mode;
    if (mode == MapViewMode::Globe) {
        zoomMinimum_ = globeMotionValue(MapViewLimits::kGlobeMaxDistanceM);
        zoomMaximum_ = globeMotionValue(MapViewLimits::kGlobeMinDistanceM);
    } else {
        zoomMinimum_ = MapViewLimits::kMinZoom;
        zoomMaximum_ = model_->view2dMaxZoom();
    }
    zoomTarget_ = clampZoomMotion(zoomTarget_);
}

// A target left over from an earlier motion (or another view mode) must not
// pull the view once a key hold starts, so activation starts from the view.
void MapWidget::activateSmoothZoom(double value)
{
    smoothZoomActive_ = true;
    zoomCurrent_ = value;
    zoomVelocity_ = 0.0;
    zoomTarget_ = clampZoomMotion(value);
    zoomHoldAnchor_ = zoomTarget_;
}

void MapWidget::queueZoomImpulse(double amount, QPointF anchor)
{
    if (amount == 0.0 || !std::isfinite(amount) || !model_)
        return;
    prepareZoomMotion();
    zoomAnchor_ = anchor;
    const double value = zoomMotionOctaves();
    if (std::isfinite(value)) {
        double start = zoomTarget_;
        if (!smoothZoomActive_) {
            activateSmoothZoom(value);
            start = clampZoomMotion(value);
        }
        // Notches in the same direction accumulate; a reversal starts from
        // where the view is.
        const double base = (start - value) * amount > 0.0 ? start : value;
        zoomTarget_ = clampZoomMotion(base + amount);
    }
    ensureAnimationRunning();
}

// Ends the running hold; a short tap still zooms by the lead.
void MapWidget::releaseZoomHold()
{
    if (zoomHoldDirection_ == 0)
        return;
    if ((zoomTarget_ - zoomHoldAnchor_) * zoomHoldDirection_ < zoomHoldLead_)
        zoomTarget_ = clampZoomMotion(zoomHoldAnchor_ + zoomHoldDirection_ * zoomHoldLead_);
    zoomHoldDirection_ = 0;
}

void MapWidget::synchronizeKeyboardZoomHold()
{
    if (!model_)
        return;
    prepareZoomMotion();
    const double rate = fast_ ? kFastHoldRate : kHoldRate;
    const bool in = zoomKeys_[ZoomInKey].held;
    const bool out = zoomKeys_[ZoomOutKey].held;
    const int direction = in == out ? 0 : (in ? 1 : -1);
    if (direction != 0)
        zoomAnchor_ = widgetCentre();
    const double value = zoomMotionOctaves();
    if (!std::isfinite(value)) {
        if (smoothZoomActive_)
            ensureAnimationRunning();
        return;
    }
    if (zoomHoldDirection_ != direction) {
        if (!smoothZoomActive_)
            activateSmoothZoom(value);
        releaseZoomHold();
        if (direction != 0) {
            if ((zoomTarget_ - value) * direction <= 0.0)
                zoomTarget_ = clampZoomMotion(value);
            zoomHoldAnchor_ = zoomTarget_;
            zoomHoldLead_ = kTapLead;
            zoomHoldDirection_ = direction;
        }
    }
    zoomHoldRate_ = rate;
    ensureAnimationRunning();
}

void MapWidget::updateSmoothZoom(double dt)
{
    if (!smoothZoomActive_ || !model_)
        return;
    if (model_->viewMode() != zoomMotionMode_) {
        cancelSmoothZoom();
        if (anyZoomKeyHeld())
            synchronizeKeyboardZoomHold();
        return;
    }
    const double value = zoomMotionOctaves();
    if (!std::isfinite(value) || !std::isfinite(dt) || dt <= 0.0)
        return;
    if (std::abs(value - zoomCurrent_) > kMovedElsewhere) {
        // Another operation moved the view: follow it from there.
        zoomVelocity_ = 0.0;
        zoomCurrent_ = value;
        zoomTarget_ = clampZoomMotion(value);
        zoomHoldAnchor_ = zoomTarget_;
        if (zoomHoldDirection_ == 0)
            smoothZoomActive_ = false;
        return;
    }

    // Closed-form step of a critically damped follower of a target that
    // moves at the hold rate; g is the follower's steady lag.
    const double omega = kSpringOmega;
    const double h = std::min(dt, kMaxSpringStep);
    double s = zoomHoldDirection_ * zoomHoldRate_;
    if ((s > 0.0 && zoomTarget_ >= zoomMaximum_) || (s < 0.0 && zoomTarget_ <= zoomMinimum_))
        s = 0.0;
    const double g = 2.0 * s / omega;
    const double e0 = value - zoomTarget_ + g;
    const double w0 = zoomVelocity_ - s;
    const double c = e0 * omega + w0;
    const double k = std::exp(-omega * h);
    const double movedTarget = zoomTarget_ + h * s;
    double x = (h * c + e0) * k + movedTarget - g;
    zoomVelocity_ = (w0 - c * omega * h) * k + s;
    zoomTarget_ = clampZoomMotion(movedTarget);

    bool finished = false;
    if (x >= zoomMaximum_ || x <= zoomMinimum_) {
        x = clampZoomMotion(x);
        zoomVelocity_ = 0.0;
        finished = zoomHoldDirection_ == 0 && std::abs(x - zoomTarget_) <= kSettledDistance;
    } else {
        finished = zoomHoldDirection_ == 0 && std::abs(x - zoomTarget_) <= kSettledDistance &&
                   std::abs(zoomVelocity_) <= kSettledVelocity;
    }
    if (finished) {
        zoomVelocity_ = 0.0;
        smoothZoomActive_ = false;
        x = zoomTarget_;
    }
    zoomCurrent_ = x;
    if (x != value)
        applyZoomMotionOctaves(x);
}
