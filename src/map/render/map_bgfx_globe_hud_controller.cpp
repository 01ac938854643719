/*
 * Translates HUD commands into changes of the globe view and fills the HUD state back from the
 * model. handleCommand routes slider and compass input; resets and the turn to north run as
 * animations that write to the model step by step. Camera gestures are bracketed by the model's
 * begin and end interaction calls, so a drag first stops the animation running on the same
 * control. A change of view mode goes through stopEverything. fillHudState reads the model and the
 * unit profile, using the inverse of the conversion applied to slider input.
 */
#include "map/render/map_bgfx_globe_hud_controller.h"

#include "config/unit_profile_manager.h"
#include "map/map_model.h"
#include "map/render/map_hud_length_units.h"
#include "map/render/map_scale_distance.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMinDistanceM = 360.42;
constexpr double kMaxDistanceM = 11810260.0;
// ln 360.42 and ln(11810260 / 360.42): the distance slider is logarithmic
// over the whole globe zoom range.
constexpr double kLogMinDistance = 5.887270018090125;
constexpr double kLogDistanceSpan = 10.39720918508241;
// Reset targets by slider index: ground offset in metres, pitch in degrees, focus distance in
// metres, vertical exaggeration.
constexpr double kDefaults[4] = {0.0, 90.0, kMaxDistanceM, 1.0};
constexpr int kCommandSlider = 13;
constexpr int kCommandReset = 14;
constexpr int kCommandCompass = 15;
constexpr int kCommandCompassWheel = 16;

// Pitch and distance move the camera, so their drags and resets count as rotate interactions;
// offset and exaggeration do not.
bool isCameraSlider(int slider)
{
    return slider == 1 || slider == 2;
}

// Rounds to the step of each slider: 0.1 m over 0..50 m, whole degrees over 0..90, 1000
// logarithmic steps of distance, and tenths over 0.5..5.0. Halfway gives 25 m, 45°, about 65.2 km
// (the geometric mean of the distance limits) and 2.8.
double valueFromFraction(int slider, double fraction)
{
    const double f = std::clamp(fraction, 0.0, 1.0);
    switch (slider) {
    case 0:
        return qRound(f * 500.0) / 10.0;
    case 1:
        return qRound(f * 90.0);
    case 2:
        return std::exp(std::clamp(qRound(f * 1000.0), 0, 1000) / 1000.0 * kLogDistanceSpan + kLogMinDistance);
    default:
        return qRound(f * 45.0 + 5.0) / 10.0;
    }
}

// Inverse of valueFromFraction with the same rounding, so a value set from a slider puts the
// handle back on the same step. An exaggeration of 1.0 gives (10 - 5) / 45, about 0.11. Values
// outside the range land on the nearest end.
double fractionFromValue(int slider, double value)
{
    double fraction = 0.0;
    switch (slider) {
    case 0:
        fraction = qRound(10.0 * value) / 500.0;
        break;
    case 1:
        fraction = qRound(value) / 90.0;
        break;
    case 2: {
        // Clamping before the logarithm keeps zero and negative distances out of it.
        const double log = std::log(std::clamp(value, kMinDistanceM, kMaxDistanceM));
        fraction = qRound(std::clamp((log - kLogMinDistance) / kLogDistanceSpan, 0.0, 1.0) * 1000.0) / 1000.0;
        break;
    }
    default:
        fraction = (qRound(10.0 * value) - 5) / 45.0;
    }
    return std::clamp(fraction, 0.0, 1.0);
}

double sliderValue(const MapModel& model, int slider)
{
    switch (slider) {
    case 0:
        return model.view3dNetworkGroundOffsetM();
    case 1:
        return model.viewGlobePitchDeg();
    case 2:
        return model.viewGlobeDistanceM();
    default:
        return model.view3dVerticalExaggeration();
    }
}

void setSliderValue(MapModel* model, int slider, double value)
{
    switch (slider) {
    case 0:
        model->setView3dNetworkGroundOffsetM(value);
        break;
    case 1:
        model->setViewGlobePitchDeg(value);
        break;
    case 2:
        model->setViewGlobeDistanceM(value);
        break;
    default:
        model->setView3dVerticalExaggeration(value);
    }
}

QVariantAnimation* makeAnimation(QObject* parent, int durationMs)
{
    auto* animation = new QVariantAnimation(parent);
    animation->setDuration(durationMs);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    return animation;
}

void stopIfRunning(QVariantAnimation* animation)
{
    if (animation->state() != QAbstractAnimation::Stopped)
        animation->stop();
}

// Interaction begins when an animation leaves the stopped state, ends when it
// returns to it.
void trackInteraction(MapModel* model, QAbstractAnimation::State now, QAbstractAnimation::State before)
{
    // Pausing or resuming would match neither branch, which keeps begin and end calls paired.
    if (before == QAbstractAnimation::Stopped && now != QAbstractAnimation::Stopped)
        model->beginView3dRotateInteraction();
    else if (before != QAbstractAnimation::Stopped && now == QAbstractAnimation::Stopped)
        model->endView3dRotateInteraction();
}

} // namespace

MapBgfxGlobeHudController::MapBgfxGlobeHudController(MapModel* model, QObject* parent)
    : QObject(parent), model(model)
{
    for (auto& animation : resetAnimations)
        animation = makeAnimation(this, 240);
    northAnimation = makeAnimation(this, 280);
    // The animation runs over a progress of 0..1; northDelta scales it to the actual turn, so one
    // animation serves any starting yaw.
    northAnimation->setStartValue(0.0);
    northAnimation->setEndValue(1.0);
    // Wheel input has no release event, so a pause of 350 ms stands for the end of the rotation.
    wheelTimer.setSingleShot(true);
    wheelTimer.setInterval(350);
    connect(&wheelTimer, &QTimer::timeout, this, [this] { finishWheelRotation(); });
    connectAnimations();
    connect(model, &MapModel::viewModeChanged, this, [this] { stopEverything(); });
}

// Closes a wheel rotation whose timer can no longer fire. The model must still exist here if one
// is open.
MapBgfxGlobeHudController::~MapBgfxGlobeHudController()
{
    finishWheelRotation();
}

void MapBgfxGlobeHudController::connectAnimations()
{
    for (int slider = 0; slider < 4; ++slider) {
        QVariantAnimation* animation = resetAnimations[slider];
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, slider](const QVariant& value) { setSliderValue(model, slider, value.toDouble()); });
        if (isCameraSlider(slider))
            connect(animation, &QAbstractAnimation::stateChanged, this,
                    [this](QAbstractAnimation::State now, QAbstractAnimation::State before) {
                        trackInteraction(model, now, before);
                    });
    }
    connect(northAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!globeShown())
            return;
        // Applies just the progress since the previous callback: with a northDelta of -40, going
        // from 0.25 to 0.30 turns by -2.
        model->orbitViewGlobe((value.toDouble() - northProgress) * northDelta, 0.0);
        northProgress = value.toDouble();
    });
    connect(northAnimation, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State now, QAbstractAnimation::State before) {
                if (globeShown())
                    trackInteraction(model, now, before);
            });
    // Exactly north despite the rounding of the eased steps.
    connect(northAnimation, &QAbstractAnimation::finished, this, [this] {
        // Qt emits finished at the natural end and not when a running animation is stopped, so an
        // interrupted turn keeps the yaw it had reached.
        if (globeShown())
            model->setViewGlobeYawDeg(0.0);
    });
}

bool MapBgfxGlobeHudController::globeShown() const
{
    return model->viewMode() == MapViewMode::Globe;
}

void MapBgfxGlobeHudController::handleCommand(const MapBgfxHud::Command& command)
{
    if (!globeShown())
        return;
    // The index selects entries in resetAnimations and kDefaults, so it has to be checked before
    // the slider handlers run. Compass commands do not use it.
    const bool sliderIndex = command.index >= 0 && command.index <= 3;
    switch (command.kind) {
    case kCommandSlider:
        if (sliderIndex)
            handleSlider(command);
        break;
    case kCommandReset:
        if (sliderIndex)
            resetSlider(command.index);
        break;
    case kCommandCompass:
        // Phase 1 is the press, 2 a move by amount pixels, 3 the release, where a nonzero value
        // marks a click.
        if (command.phase == 1)
            compassPressed();
        else if (command.phase == 2)
            compassDragged(command.amount);
        else if (command.phase == 3)
            compassReleased(command.value != 0);
        break;
    case kCommandCompassWheel:
        compassWheel(command.amount);
        break;
    default:
        break;
    }
}

void MapBgfxGlobeHudController::handleSlider(const MapBgfxHud::Command& command)
{
    const int slider = command.index;
    if (command.phase == 1) {
        // Without this stop, the next animation step would overwrite the dragged value. For a
        // camera slider it also ends the reset's interaction before the drag begins its own.
        stopIfRunning(resetAnimations[slider]);
        activeSlider = slider;
        if (isCameraSlider(slider))
            model->beginView3dRotateInteraction();
    }
    // The amount is applied in every phase, so a press already moves the value and the release
    // sets the final one.
    setSliderFraction(slider, command.amount);
    // The release has to match the slider pressed last; after stopEverything has cleared
    // activeSlider, a late release does not end the interaction twice.
    if (command.phase == 3 && slider == activeSlider) {
        activeSlider = -1;
        if (isCameraSlider(slider))
            model->endView3dRotateInteraction();
    }
}

void MapBgfxGlobeHudController::setSliderFraction(int slider, double fraction)
{
    const int row = slider >= 0 && slider <= 3 ? slider : 3;
    setSliderValue(model, row, valueFromFraction(row, fraction));
}

void MapBgfxGlobeHudController::resetSlider(int slider)
{
    QVariantAnimation* animation = resetAnimations[slider];
    // Stopping first ends the interaction of an earlier reset, and the new run then starts from
    // the value reached so far.
    stopIfRunning(animation);
    animation->setStartValue(sliderValue(*model, slider));
    animation->setEndValue(kDefaults[slider]);
    animation->start();
}

void MapBgfxGlobeHudController::compassPressed()
{
    // Both calls end their own interaction before the drag opens a new one; the turn to north
    // would otherwise keep moving the yaw under the pointer.
    stopNorthAnimation();
    finishWheelRotation();
    model->beginView3dRotateInteraction();
    compassDragging = true;
    compassRemainder = 0.0;
}

void MapBgfxGlobeHudController::compassDragged(double pixels)
{
    if (!compassDragging)
        return;
    // The model takes whole pixels, so the fraction is carried: 1.6 moves 1 and keeps 0.6, then
    // 0.5 makes 1.1, moves 1 and keeps 0.1. Truncation towards zero treats both directions alike.
    const double total = pixels + compassRemainder;
    const double whole = std::trunc(total);
    compassRemainder = total - whole;
    if (whole != 0.0)
        model->orbitViewGlobeByPointerDelta(QPoint(int(whole), 0), false);
}

void MapBgfxGlobeHudController::compassReleased(bool click)
{
    if (!compassDragging)
        return;
    compassDragging = false;
    // The drag's interaction ends before a click starts the animation, which begins its own.
    model->endView3dRotateInteraction();
    if (click)
        animateNorth();
}

void MapBgfxGlobeHudController::animateNorth()
{
    stopNorthAnimation();
    // The shortest turn back to north, -180..180.
    northDelta = std::remainder(-model->viewGlobeYawDeg(), 360.0);
    // A yaw of 270 gives a turn of +90, not -270. A turn under 0.01° is set directly, without an
    // animation.
    if (std::abs(northDelta) < 0.01) {
        model->setViewGlobeYawDeg(0.0);
        return;
    }
    // Must be cleared before start: a leftover 1.0 from the previous run would make the first
    // callback turn the globe back by almost the whole northDelta.
    northProgress = 0.0;
    northAnimation->start();
}

void MapBgfxGlobeHudController::stopNorthAnimation()
{
    stopIfRunning(northAnimation);
}

void MapBgfxGlobeHudController::compassWheel(double steps)
{
    stopNorthAnimation();
    if (steps == 0.0)
        return;
    // Only the first notch begins an interaction. Three single notches, each within 350 ms of the
    // last, share one begin and one end and turn by 15 in total, since start() restarts a running
    // timer.
    if (!wheelRotating) {
        model->beginView3dRotateInteraction();
        wheelRotating = true;
    }
    model->orbitViewGlobe(steps * 5.0, 0.0);
    wheelTimer.start();
}

void MapBgfxGlobeHudController::finishWheelRotation()
{
    // The flag makes repeated calls harmless, so the timer, a compass press, stopEverything and
    // the destructor can all call this without checking.
    if (!wheelRotating)
        return;
    wheelTimer.stop();
    wheelRotating = false;
    model->endView3dRotateInteraction();
}

void MapBgfxGlobeHudController::stopEverything()
{
    stopNorthAnimation();
    finishWheelRotation();
    for (QVariantAnimation* animation : resetAnimations)
        stopIfRunning(animation);
    // Clearing the flag makes later drag and release events of this press return early, so the
    // interaction is not ended again.
    if (compassDragging) {
        compassDragging = false;
        model->endView3dRotateInteraction();
    }
    // With no slider held, activeSlider is -1, which is not a camera slider, so nothing is ended.
    if (isCameraSlider(activeSlider))
        model->endView3dRotateInteraction();
    activeSlider = -1;
}

namespace {

void fillRows(const MapModel& model, const zarvo::units::UnitPresentationContext& units, MapBgfxHud::Globe* globe)
{
    auto& rows = globe->sliders;
    for (int slider = 0; slider < 4; ++slider)
        rows[slider].fraction = fractionFromValue(slider, sliderValue(model, slider));
    const auto length = [&units](double meters, bool distance) {
        return MapHudLengthUnits::format(meters, units, distance);
    };
    // The two end labels are set before the tooltip because its text reuses them.
    rows[0].maxLabel = length(50.0, false);
    rows[0].minLabel = length(0.0, false);
    rows[0].valueText = length(model.view3dNetworkGroundOffsetM(), false);
    rows[0].toolTip = QStringLiteral("Water network height above its real model elevation\n%1 = true elevation\n"
                                     "Up to %2 render-only lift to avoid terrain z-fighting\n"
                                     "Right-click: animate back to %1")
                          .arg(rows[0].minLabel, rows[0].maxLabel);
    const QString degrees = QStringLiteral("%1°");
    rows[1].maxLabel = degrees.arg(90);
    rows[1].minLabel = degrees.arg(0);
    rows[1].valueText = degrees.arg(qRound(model.viewGlobePitchDeg()));
    rows[1].toolTip = QStringLiteral("Camera tilt\n%1° = near horizon\n%2° = straight down\n"
                                     "Right-click: animate back to the default tilt")
                          .arg(0)
                          .arg(90);
    rows[2].maxLabel = length(kMaxDistanceM, true);
    rows[2].minLabel = length(kMinDistanceM, true);
    rows[2].valueText = length(model.viewGlobeDistanceM(), true);
    rows[2].toolTip = QStringLiteral("Distance to focus\n"
                                     "Straight-line orbit radius to the globe point under the crosshair\n"
                                     "The logarithmic slider spans the full Globe zoom range\n"
                                     "Right-click: animate back to the full-globe default distance");
    const QString times = QStringLiteral("%1×");
    rows[3].maxLabel = times.arg(5.0, 0, 'f', 0);
    rows[3].minLabel = times.arg(0.5, 0, 'f', 1);
    rows[3].valueText = times.arg(model.view3dVerticalExaggeration(), 0, 'f', 1);
    rows[3].toolTip = QStringLiteral("Vertical exaggeration\n"
                                     "Scales terrain relief and water-network elevation differences together\n"
                                     "1.0× = true vertical scale\n"
                                     "The separate network-height control remains a render-only lift\n"
                                     "Right-click: animate back to 1.0×");
}

// The ground length 104 pixels cover at the focus, 45° vertical field of view.
void fillScaleBar(const MapModel& model, const QSize& viewport, const zarvo::units::UnitPresentationContext& units,
                  MapBgfxHud::ScaleBar* bar)
{
    *bar = {};
    const double pitch = std::clamp(model.viewGlobePitchDeg(), 0.0, 90.0) * M_PI / 180.0;
    const double distance = std::max(model.viewGlobeDistanceM(), kMinDistanceM);
    // The collision lift raises the camera vertically, so it is added to the vertical leg only:
    // looking straight down from 1000 m with a 100 m lift, the focus is 1100 m away.
    const double focus = std::hypot(std::cos(pitch) * distance,
                                    std::sin(pitch) * distance + model.viewGlobeCameraCollisionLiftM());
    // At a focus of 1000 m and a 1000 px high viewport, 104 px cover about 86.2 m. If 50 m is
    // chosen as the length, the bar becomes about 60 px wide.
    const double metersPer104 = 0.41421356237309503 * 2.0 * focus / std::max(viewport.height(), 1) * 104.0;
    const MapScaleDistance choice = MapScaleDistance::forMaximumDistance(metersPer104, units);
    // Written as negated comparisons so that NaN is rejected too; the bar then keeps its reset
    // state.
    if (!(metersPer104 > 0.0) || !std::isfinite(metersPer104) || !(choice.meters > 0.0))
        return;
    bar->valid = true;
    bar->widthPx = choice.meters * 104.0 / metersPer104;
    bar->label = choice.label;
}

} // namespace

void MapBgfxGlobeHudController::fillHudState(const MapModel& model, const QSize& viewport, MapBgfxHud::Globe* globe)
{
    if (!globe)
        return;
    // The unit context is looked up on each call, so the labels follow the units current at that
    // moment.
    const auto& units = zarvo::units::UnitProfileManager::instance().context;
    globe->headingDeg = model.viewGlobeYawDeg();
    fillRows(model, units, globe);
    fillScaleBar(model, viewport, units, &globe->scaleBar);
}
