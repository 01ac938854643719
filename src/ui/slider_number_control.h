#pragma once

#include "ui/numeric_spin_box.h"

#include <QSlider>
#include <QString>
#include <QWidget>

// A slider over a bound property: integer positions spread evenly over the
// presentation's range. It commits on every movement; while the handle is
// held, refreshes are kept for the release so the handle stays under the
// pointer.
class NumericSlider : public QSlider {
public:
    NumericSlider(NumericPropertyBinding& binding, QWidget* parent);

    // Ignored for fewer than one step or an empty or unusable range.
    void refresh(const NumericEditorPresentation& presentation, int steps);

private:
    void onMoved(int position);
    void commitPending();
    void applyPending();

    NumericPropertyBinding& binding_;
    NumericEditorPresentation active_;
    NumericEditorPresentation pending_;
    int pendingSteps_ = 1000;
    int activeSteps_ = 1000;
    double shownValue_ = 0.0;
};

// One double edited through a slider and a spin box side by side. The spin
// box stores any value of the range as typed; the slider snaps to its own
// step. Values set by the program are shown without a signal.
class SliderNumberControl : public QWidget {
    Q_OBJECT

public:
    explicit SliderNumberControl(QWidget* parent = nullptr);
    ~SliderNumberControl() override;

    // Changes with unusable arguments are ignored.
    void setRange(double minimum, double maximum);
    void setSingleStep(double step);
    void setDecimals(int decimals);
    // 0 switches snapping off.
    void setSliderStep(double step);
    void setSuffix(const QString& suffix);
    // Stored as given, even outside the range.
    void setValue(double value);
    double value() const { return value_; }

signals:
    void valueChanged(double value);

private:
    bool commitValue(double value, bool fromSlider);
    void refreshControls();
    void refreshSlider();

    double value_ = 0.0;
    double sliderStep_ = 0.0;
    NumericEditorPresentation presentation_;
    NumericPropertyBinding spinBinding_;
    NumericPropertyBinding sliderBinding_;
    NumericSlider* slider_ = nullptr;
    NumericDoubleSpinBox* spinBox_ = nullptr;
};
