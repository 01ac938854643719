/*
 * Keeps a slider and a spin box on one stored double, each through its own binding whose setter
 * ends in commitValue. A slider movement becomes a value, is committed at once through the
 * binding, and the handle is then placed again from the stored value, or on release if it is held.
 * Changes to the range, steps, suffix or value refresh both controls from the shared presentation.
 * The binding's Committing state protects a running slider commit from being cleared when a
 * valueChanged handler calls setValue.
 */
#include "ui/slider_number_control.h"

#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

using EditState = NumericPropertyBinding::EditState;

// The span is tested too, because two finite limits such as -1e308 and 1e308 overflow when
// subtracted.
bool usableRange(const NumericEditorPresentation& p)
{
    return std::isfinite(p.minimum) && std::isfinite(p.maximum) && p.minimum < p.maximum
        && std::isfinite(p.maximum - p.minimum);
}

// Over 0 to 10 with 1000 steps, 2.5 lands on position 250, and 12 is clamped to the end, 1000.
int positionOf(double value, const NumericEditorPresentation& p, int steps)
{
    const double clamped = std::clamp(value, p.minimum, p.maximum);
    const long position
        = std::lround((clamped - p.minimum) / (p.maximum - p.minimum) * steps);
    return static_cast<int>(std::clamp(position, 0L, static_cast<long>(steps)));
}

double valueOf(int position, const NumericEditorPresentation& p, int steps)
{
    return static_cast<double>(position) / steps * (p.maximum - p.minimum) + p.minimum;
}

std::optional<double> identity(double value, const std::string&)
{
    return value;
}

} // namespace

NumericSlider::NumericSlider(NumericPropertyBinding& binding, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), binding_(binding)
{
    connect(this, &QSlider::sliderReleased, this, [this] { refresh(pending_, pendingSteps_); });
    connect(this, &QSlider::sliderMoved, this, [this](int position) { onMoved(position); });
    // Keyboard, wheel and page steps arrive here; Qt has already moved sliderPosition() but not
    // yet value(), so the former is read.
    connect(this, &QSlider::actionTriggered, this, [this](int) { onMoved(sliderPosition()); });
}

void NumericSlider::refresh(const NumericEditorPresentation& presentation, int steps)
{
    if (steps < 1 || !usableRange(presentation))
        return;
    pending_ = presentation;
    pendingSteps_ = steps;
    if (!isSliderDown())
        applyPending();
}

void NumericSlider::applyPending()
{
    active_ = pending_;
    activeSteps_ = pendingSteps_;
    std::optional<double> shown;
    const std::optional<double> model = binding_.readModel();
    if (model && std::isfinite(*model))
        shown = binding_.displayValue(*model, active_.unit);
    // Placing the handle is not an edit, so the slider's own signals stay silent.
    const QSignalBlocker blocker(this);
    if (!shown || !std::isfinite(*shown)) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    setRange(0, activeSteps_);
    setValue(positionOf(*shown, active_, activeSteps_));
    // Holds the value of the handle's position, not the model's: over 0 to 1 with 1000 steps,
    // 0.12345 sits at 123 and gives 0.123.
    shownValue_ = valueOf(value(), active_, activeSteps_);
}

void NumericSlider::onMoved(int position)
{
    // A movement that arrives while another edit is open is dropped, which also stops re-entry
    // from a commit.
    if (binding_.state != EditState::Idle || !std::isfinite(shownValue_))
        return;
    if (!binding_.beginEdit(active_.unit, shownValue_))
        return;
    binding_.userEdited(valueOf(position, active_, activeSteps_));
    commitPending();
    // Reading the model back puts the handle on the snapped value, or returns it if the commit was
    // refused.
    if (!isSliderDown()) {
        refresh(pending_, pendingSteps_);
        return;
    }
    // While held, the handle stays where the pointer put it, even if snapping stored another
    // value; the release refresh then aligns it.
    const QSignalBlocker blocker(this);
    setSliderPosition(position);
    shownValue_ = valueOf(position, active_, activeSteps_);
}

// The spin box's commit rules, except that nothing is left pending: a
// refused or stale movement is dropped.
void NumericSlider::commitPending()
{
    if (binding_.state == EditState::Pending && binding_.pendingModelValue
        && *binding_.pendingModelValue != binding_.snapshotModelValue) {
        // The model is read again, so a value that changed since the edit began is not
        // overwritten.
        const std::optional<double> model = binding_.readModel();
        if (model && *model == binding_.snapshotModelValue) {
            // Set around the setter, because SliderNumberControl leaves the binding alone in this
            // state.
            binding_.state = EditState::Committing;
            if (binding_.setter)
                binding_.setter(*binding_.pendingModelValue);
            binding_.state = EditState::Pending;
        }
    }
    binding_.clear();
}

SliderNumberControl::SliderNumberControl(QWidget* parent)
    : QWidget(parent)
    , spinBinding_([this] { return std::optional<double>(value_); },
          [this](double x) { return commitValue(x, false); }, identity, identity)
    , sliderBinding_([this] { return std::optional<double>(value_); },
          [this](double x) { return commitValue(x, true); }, identity, identity)
{
    presentation_.maximum = 1.0;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    slider_ = new NumericSlider(sliderBinding_, this);
    spinBox_ = new NumericDoubleSpinBox(spinBinding_, this);
    spinBox_->setMinimumWidth(96);
    layout->addWidget(slider_, 1);
    layout->addWidget(spinBox_, 0);
    refreshControls();
}

// Both children refer to the bindings, which die before QWidget deletes them.
SliderNumberControl::~SliderNumberControl()
{
    delete slider_;
    delete spinBox_;
}

void SliderNumberControl::setRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    // A maximum below the minimum is raised to it, so 5 and 2 give the empty range 5 to 5, which
    // disables the slider. The stored value is not clamped.
    maximum = std::max(maximum, minimum);
    if (!std::isfinite(maximum - minimum))
        return;
    presentation_.minimum = minimum;
    presentation_.maximum = maximum;
    refreshControls();
}

void SliderNumberControl::setSingleStep(double step)
{
    if (!std::isfinite(step) || step <= 0.0)
        return;
    presentation_.singleStep = step;
    refreshControls();
}

void SliderNumberControl::setDecimals(int decimals)
{
    presentation_.decimals = std::clamp(decimals, 0, 323);
    refreshControls();
}

void SliderNumberControl::setSliderStep(double step)
{
    if (!std::isfinite(step) || step < 0.0)
        return;
    sliderStep_ = step;
    refreshControls();
}

void SliderNumberControl::setSuffix(const QString& suffix)
{
    presentation_.suffix = suffix;
    spinBox_->refresh(presentation_);
    refreshSlider();
}

void SliderNumberControl::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    value_ = value;
    spinBox_->cancelEdit();
    // A valueChanged handler may call this in the middle of a slider commit; commitPending then
    // clears the binding itself.
    if (sliderBinding_.state != EditState::Committing)
        sliderBinding_.clear();
    refreshControls();
}

// Setter of both bindings; false means refused, with the stored value untouched.
bool SliderNumberControl::commitValue(double value, bool fromSlider)
{
    const double minimum = presentation_.minimum;
    const double maximum = presentation_.maximum;
    if (!std::isfinite(value) || value < minimum || value > maximum)
        return false;
    if (fromSlider && sliderStep_ > 0.0) {
        const double k = (value - minimum) / sliderStep_;
        if (!std::isfinite(k))
            return false;
        // The grid starts at the minimum. Over 0 to 10 with step 4, 5 becomes 4, while 10 rounds
        // up to 12 and is clamped back to 10.
        value = std::clamp(minimum + sliderStep_ * std::round(k), minimum, maximum);
    }
    // An unchanged value counts as accepted but emits nothing.
    if (value == value_)
        return true;
    value_ = value;
    if (fromSlider) {
        // The slider places its own handle once its commit is done.
        spinBox_->cancelEdit();
    } else {
        if (sliderBinding_.state != EditState::Committing)
            sliderBinding_.clear();
        refreshControls();
    }
    emit valueChanged(value_);
    return true;
}

void SliderNumberControl::refreshControls()
{
    spinBox_->refresh(presentation_);
    refreshSlider();
}

void SliderNumberControl::refreshSlider()
{
    const double span = presentation_.maximum - presentation_.minimum;
    // NumericSlider::refresh ignores an empty range, so the slider is disabled here instead.
    if (span == 0.0) {
        const QSignalBlocker blocker(slider_);
        slider_->setRange(0, 0);
        slider_->setEnabled(false);
        return;
    }
    slider_->refresh(presentation_, 1000);
    // Converts the snapping step to positions: 0.25 over a span of 10 gives 25. With snapping off
    // the result is raised to 1.
    const int single
        = static_cast<int>(std::clamp(std::ceil(sliderStep_ / span * 1000.0), 1.0, 1000.0));
    slider_->setSingleStep(single);
    slider_->setPageStep(std::max(single, 10));
}
