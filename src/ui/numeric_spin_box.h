/*
 * Typed text goes from the line edit to onTextEdited, which opens an edit in the binding and
 * stores the converted model value there; Return, Enter, focus loss or a step then ends in
 * commitEdit, which runs the setter. The way back is refresh, which reads the getter, converts the
 * number and configures the widget, but leaves the text alone while an edit is open. Widget and
 * binding share one state machine, so both sides check the edit state before they act. A box has
 * to be refreshed before it is edited, because typed text is converted under the unit last shown.
 * The later boxes add converters, limits and decimals for physical quantities, energy prices,
 * coordinates and emitter coefficients, and each inherits its binding ahead of the widget so that
 * it is built first and destroyed last.
 */
#pragma once

// Spin boxes bound to one model property through getter and setter function
// objects. The box never holds the truth: it shows the model, and writes back
// only on an explicit commit that the model still agrees with. Header-only.

#include "config/coordinate_wgs84.h"
#include "config/numeric_text.h"
#include "config/unit_conversion.h"
#include "config/unit_display_text.h"
#include "config/unit_presentation_context.h"
#include "ui/refused_input_mark.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QString>
#include <QValidator>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

// One model property as an editor sees it, plus the edit in progress.
class NumericPropertyBinding {
public:
    // beginEdit leads from Idle to Editing, userEdited moves between Editing and Pending,
    // runSetter passes through Committing and back to Pending, and clear returns to Idle.
    enum class EditState : int {
        // No edit is open: refresh may replace the text, and pendingModelValue is empty.
        Idle = 0,
        // Typing started; the typed value still equals the value shown then.
        Editing = 1,
        // The typed text differs; pendingModelValue empty means invalid.
        Pending = 2,
        // The setter runs; every other operation refuses to act.
        Committing = 3,
    };

    using Getter = std::function<std::optional<double>()>;
    using Setter = std::function<bool(double)>;
    using Converter = std::function<std::optional<double>(double, const std::string&)>;
    using Validator = std::function<bool(double)>;

    // With no getter or converter, readModel and displayValue return nothing, so beginEdit refuses
    // and refresh disables the box.
    NumericPropertyBinding() = default;
    NumericPropertyBinding(Getter get, Setter set, Converter toDisplayUnit,
        Converter fromDisplayUnit, Validator validate = {})
        : getter(std::move(get))
        , setter(std::move(set))
        , toDisplay(std::move(toDisplayUnit))
        , fromDisplay(std::move(fromDisplayUnit))
        , validator(std::move(validate))
    {
    }

    // An empty result means that the model has no value at present; refresh then disables the box.
    Getter getter;
    // Takes a value in model units and returns false to refuse it, which keeps the edit open.
    Setter setter;
    // Both converters take the value and the text of the display unit, and return nothing when
    // they cannot convert.
    Converter toDisplay;
    Converter fromDisplay;
    // Judges the value after conversion to model units; without a validator every finite result
    // passes.
    Validator validator;
    EditState state = EditState::Idle;
    // The model value when the edit began. A commit compares it with the model again to detect a
    // change made elsewhere.
    double snapshotModelValue = 0.0;
    double snapshotShownValue = 0.0;
    // Fixed when the edit begins, so later keystrokes convert under the unit the user sees even if
    // a refresh has already brought another one.
    std::string editUnit;
    std::optional<double> pendingModelValue;

    std::optional<double> readModel() const
    {
        if (!getter)
            return std::nullopt;
        return getter();
    }

    std::optional<double> displayValue(double modelValue, const std::string& unit) const
    {
        if (!toDisplay)
            return std::nullopt;
        return toDisplay(modelValue, unit);
    }

    bool beginEdit(const std::string& unit, double shownValue)
    {
        // A second start is refused so that the snapshots of a running edit stay those of its
        // first keystroke.
        if (state != EditState::Idle || !std::isfinite(shownValue))
            return false;
        const std::optional<double> model = readModel();
        // A unit that cannot show the model value could not give the typed number a meaning
        // either.
        if (!model || !std::isfinite(*model) || !displayValue(*model, unit))
            return false;
        snapshotModelValue = *model;
        snapshotShownValue = shownValue;
        editUnit = unit;
        state = EditState::Editing;
        return true;
    }

    void userEdited(double displayValue)
    {
        if (state != EditState::Editing && state != EditState::Pending)
            return;
        // The old result is dropped first, so each early return below that stays in Pending leaves
        // the edit marked invalid.
        pendingModelValue.reset();
        state = EditState::Pending;
        if (!std::isfinite(displayValue))
            return;
        // Typing the shown number again is no change. With a model value of 16.8249 shown as
        // 16.82, typing 16.83 and then 16.82 returns to Editing, and the commit leaves 16.8249 in
        // the model instead of the rounded number.
        if (displayValue == snapshotShownValue) {
            state = EditState::Editing;
            return;
        }
        const std::optional<double> converted
            = fromDisplay ? fromDisplay(displayValue, editUnit) : std::nullopt;
        if (!converted || !std::isfinite(*converted) || (validator && !validator(*converted)))
            return;
        pendingModelValue = converted;
    }

    // For text that is not an acceptable number. commitEdit then reports PendingInvalid without
    // reading the model or calling the setter.
    void markPendingInvalid()
    {
        pendingModelValue.reset();
        state = EditState::Pending;
    }

    // The snapshots keep their values.
    void clear()
    {
        pendingModelValue.reset();
        editUnit.clear();
        state = EditState::Idle;
    }
};

// How an editor shows its value; bounds and step in display units.
struct NumericEditorPresentation {
    // The key passed to the converters; what the user reads after the number is the suffix.
    std::string unit;
    QString suffix;
    double minimum = 0.0;
    double maximum = 100.0;
    double singleStep = 1.0;
    int decimals = 2;
    bool groupSeparatorShown = false;
    // When empty, the widget keeps the locale it has.
    std::optional<QLocale> locale;

    // Equal bounds are allowed, a zero step is not. The finite checks also keep out NaN, which
    // would make the later clamping meaningless.
    bool isValid() const
    {
        return std::isfinite(minimum) && std::isfinite(maximum) && std::isfinite(singleStep)
            && minimum <= maximum && singleStep > 0.0 && decimals >= 0 && decimals <= 323;
    }
};

// NothingToCommit and Committed end the edit. PendingInvalid, ModelUnavailable, ModelChanged and
// SetterRefused leave it Pending with its text, so the user can correct it, retry or cancel.
// CommitInProgress reports a nested call that did nothing.
enum class NumericCommitResult : int {
    NothingToCommit = 0,
    Committed = 1,
    PendingInvalid = 2,
    ModelUnavailable = 3,
    ModelChanged = 4,
    SetterRefused = 5,
    CommitInProgress = 6,
};

// The editing layer over a Qt spin box. It adds no conversion of its own: numbers in the widget
// are in display units, numbers in the binding in model units.
template <typename SpinBox>
class NumericSpinBox : public SpinBox {
public:
    using EditState = NumericPropertyBinding::EditState;
    using CommitResult = NumericCommitResult;

    // Shows nothing yet: the owner refreshes before showing the box.
    NumericSpinBox(NumericPropertyBinding& binding, QWidget* parent)
        : SpinBox(parent), binding_(binding)
    {
        // Keeps Qt from emitting valueChanged for half-typed numbers.
        this->setKeyboardTracking(false);
        // textEdited fires for user input only, unlike textChanged, so text that the code sets
        // does not open an edit.
        QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { onTextEdited(text); });
        QObject::connect(this, &QAbstractSpinBox::editingFinished, this,
            [this] { onEditingFinished(); });
    }

    ~NumericSpinBox() override = default;

    const NumericPropertyBinding& editBinding() const { return binding_; }
    const NumericEditorPresentation& presentation() const { return presentation_; }
    const std::optional<QString>& pendingText() const { return pendingText_; }
    const std::string& shownUnit() const { return shownUnit_; }
    double shownValue() const { return shownValue_; }
    CommitResult lastCommitResult() const { return lastCommitResult_; }

    // The one operation that (re)displays the model. A running edit keeps
    // its text; the presentation applies from the next refresh after it.
    bool refresh(const NumericEditorPresentation& p)
    {
        // A bad presentation is turned away before it is stored, so presentation_ stays usable for
        // the refreshes that end an edit.
        if (!p.isValid())
            return false;
        presentation_ = p;
        // The stored presentation is not lost: finishCommit and cancelEdit refresh with it once
        // the edit is over.
        if (binding_.state != EditState::Idle)
            return true;
        refusedMark_.clear(this);
        std::optional<double> display;
        const std::optional<double> model = binding_.readModel();
        if (model && std::isfinite(*model))
            display = binding_.displayValue(*model, p.unit);
        const bool available = display && std::isfinite(*display);
        // The setters below would emit valueChanged and textChanged, and listeners would take a
        // mere redisplay for a new value.
        const QSignalBlocker boxBlocker(this);
        const QSignalBlocker editBlocker(this->lineEdit());
        this->setEnabled(available);
        // The old text and shownUnit_ stay as they were, still matching each other, in a disabled
        // box.
        if (!available)
            return false;
        if (p.locale)
            this->setLocale(*p.locale);
        // Decimals come before range and value because QDoubleSpinBox rounds both to its current
        // decimals: under 2 decimals a bound of 0.0004 would become 0. The range comes before the
        // value because setValue clamps: under Qt's initial maximum of 99.99, a value of 250 would
        // be cut to 99.99.
        this->setDecimals(p.decimals);
        this->setRange(p.minimum, p.maximum);
        this->setSingleStep(p.singleStep);
        this->setValue(*display);
        this->setGroupSeparatorShown(p.groupSeparatorShown);
        this->setSuffix(p.suffix);
        // Read back after rounding and clamping, so it equals what the unchanged text parses to.
        // userEdited relies on that exact match.
        shownValue_ = this->value();
        shownUnit_ = p.unit;
        return true;
    }

    // Without a changed value this ends the edit, redisplays the model unless the box is
    // read-only, and reports NothingToCommit, so it may be called on every focus loss.
    CommitResult commitEdit()
    {
        // A setter that moves the focus or runs an event loop can come back here; the nested call
        // must not start a second write.
        if (binding_.state == EditState::Committing) {
            lastCommitResult_ = CommitResult::CommitInProgress;
            return lastCommitResult_;
        }
        if (binding_.state == EditState::Pending && !binding_.pendingModelValue) {
            lastCommitResult_ = CommitResult::PendingInvalid;
            markRefused();
            return lastCommitResult_;
        }
        finishCommit(commitOutcome());
        return lastCommitResult_;
    }

    // Discards the typed text and shows the model again. During a commit the state and pending
    // value stay untouched, because runSetter still relies on them when the setter returns.
    void cancelEdit()
    {
        if (binding_.state != EditState::Committing)
            binding_.clear();
        pendingText_.reset();
        refusedMark_.clear(this);
        // A read-only box may show a value its owner computed, as refreshDerived does, and a
        // refresh would replace it with the getter's value.
        if (!this->isReadOnly())
            refresh(presentation_);
    }

    // Qt rewrites the line edit on focus and visibility changes; this puts the user's text back.
    // Equal text is left alone, since setText would move the cursor to the end.
    void restorePendingText()
    {
        if (!pendingText_ || binding_.state == EditState::Idle
            || this->lineEdit()->text() == *pendingText_)
            return;
        const QSignalBlocker boxBlocker(this);
        const QSignalBlocker editBlocker(this->lineEdit());
        this->lineEdit()->setText(*pendingText_);
    }

    // A number past the range is kept as typed, not refused keystroke by
    // keystroke: Qt would cut "91" to the "9" a latitude allows and that
    // would be written. Kept, it stays pending and commits nothing.
    QValidator::State validate(QString& text, int& position) const override
    {
        // Qt judges first, and only its Invalid verdict may be softened below.
        const QValidator::State state = SpinBox::validate(text, position);
        if (state != QValidator::Invalid)
            return state;
        const QString body = numberText(text);
        if (body == this->locale().negativeSign())
            return QValidator::Intermediate; // "-3" below a minimum of 0 is not cut to "3"
        bool ok = false;
        const double typed = this->locale().toDouble(body, &ok);
        // Only numbers outside the range become Intermediate. "9x" does not parse, and 1.234 in a
        // box with 2 decimals lies within the range, so both stay Invalid and the keystroke is
        // refused.
        return ok && std::isfinite(typed) && (typed < this->minimum() || typed > this->maximum())
            ? QValidator::Intermediate
            : state;
    }

    void stepBy(int steps) override
    {
        if (steps == 0 || this->isReadOnly() || binding_.state == EditState::Committing)
            return;
        // Invalid text gives no number to step from, and stepping would replace what the user
        // still has to correct.
        if (binding_.state == EditState::Pending && !binding_.pendingModelValue)
            return;
        // With an edit open the step starts from the typed number: with 10 shown, 12 typed and a
        // step of 1, one step up commits 13.
        if (binding_.state != EditState::Idle) {
            SpinBox::stepBy(steps);
            binding_.userEdited(this->value());
            commitEdit();
            return;
        }
        stepFromModel(steps);
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        // Qt may finish or reformat the input while it handles these events. The depth counter
        // makes onEditingFinished ignore signals raised meanwhile, so showing or hiding a box does
        // not write a half-typed number; the saved copy then brings the text back.
        case QEvent::Show:
        case QEvent::Hide: {
            const std::optional<QString> kept = pendingText_;
            ++showHideDepth_;
            const bool result = SpinBox::event(event);
            --showHideDepth_;
            restoreAfter(kept);
            return result;
        }
        // The base call dispatches to focusOutEvent, which commits; an edit still open after that
        // gets its text back.
        case QEvent::FocusOut: {
            const bool result = SpinBox::event(event);
            restorePendingText();
            return result;
        }
        default:
            return SpinBox::event(event);
        }
    }

    // Acts when the box is made the filter of its own line edit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != this->lineEdit())
            return SpinBox::eventFilter(watched, event);
        switch (event->type()) {
        // Returning true stops the event, so the line edit does not act on Escape or Return
        // itself; false lets other keys through to it.
        case QEvent::KeyPress:
            return handleEditKey(static_cast<QKeyEvent*>(event));
        case QEvent::FocusOut:
        case QEvent::Show:
        case QEvent::Hide: {
            const std::optional<QString> kept = pendingText_;
            const bool result = SpinBox::eventFilter(watched, event);
            restoreAfter(kept);
            return result;
        }
        default:
            return SpinBox::eventFilter(watched, event);
        }
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt's own Return handling would emit editingFinished and cause a second commit.
        if (!handleEditKey(event))
            SpinBox::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        // Taken before the base handler runs, because that handler may replace the text with its
        // last accepted value.
        const QString keep = pendingText_.value_or(this->lineEdit()->text());
        {
            // The base handler emits editingFinished, which would commit from text that Qt has
            // just rewritten. With signals blocked, the single commit is the one at the end.
            const QSignalBlocker boxBlocker(this);
            const QSignalBlocker editBlocker(this->lineEdit());
            SpinBox::focusOutEvent(event);
            if (binding_.state != EditState::Idle)
                this->lineEdit()->setText(keep);
        }
        commitEdit();
    }

private:
    // The text between prefix and suffix.
    QString numberText(QString text) const
    {
        // An empty prefix or suffix matches any text and removes nothing.
        if (text.startsWith(this->prefix()))
            text.remove(0, this->prefix().size());
        if (text.endsWith(this->suffix()))
            text.chop(this->suffix().size());
        return text.trimmed();
    }

    // Escape cancels, Return and Enter commit; true when the key was one of them.
    bool handleEditKey(QKeyEvent* event)
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            cancelEdit();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitEdit();
            break;
        default:
            return false;
        }
        // An accepted key does not travel on to a parent dialog, where Return would press the
        // default button and Escape would close the dialog.
        event->accept();
        return true;
    }

    // Pending and Idle outcomes of a commit that is not refused up front.
    CommitResult commitOutcome()
    {
        // Editing means that the text was brought back to the number shown, so the edit just ends.
        if (binding_.state != EditState::Pending) {
            binding_.clear();
            return CommitResult::NothingToCommit;
        }
        const std::optional<double> model = binding_.readModel();
        // This return and the next leave the edit Pending, so the typed text outlives a model that
        // is briefly missing.
        if (!model)
            return CommitResult::ModelUnavailable;
        // Exact comparison is intended: any other value means a change since the edit began. A
        // model that has become NaN equals nothing and counts as changed too.
        if (!(*model == binding_.snapshotModelValue))
            return CommitResult::ModelChanged;
        // Different text can still convert to exactly the value the model holds, and then the
        // setter is not called.
        if (*binding_.pendingModelValue == binding_.snapshotModelValue) {
            binding_.clear();
            return CommitResult::NothingToCommit;
        }
        return runSetter(*binding_.pendingModelValue);
    }

    // Runs the setter in the Committing state. A refusal keeps the pending value and the
    // snapshots, so the same edit can be committed again.
    CommitResult runSetter(double value)
    {
        // Back to Pending however the setter ends, a throw included.
        struct BackToPending {
            NumericPropertyBinding& binding;
            ~BackToPending() { binding.state = EditState::Pending; }
        };
        bool accepted = false;
        {
            binding_.state = EditState::Committing;
            // The guard must end with this inner block. If it lived until the function returned,
            // it would turn the Idle set by clear below back into Pending, and the box would stop
            // following the model.
            const BackToPending guard {binding_};
            // A missing setter counts as a refusal.
            accepted = binding_.setter && binding_.setter(value);
        }
        if (!accepted)
            return CommitResult::SetterRefused;
        binding_.clear();
        return CommitResult::Committed;
    }

    // Outcomes that leave the edit Pending keep their text. After the others the model is read
    // again, so the box shows what the setter really stored, even if it adjusted the value.
    void finishCommit(CommitResult outcome)
    {
        lastCommitResult_ = outcome;
        if (binding_.state != EditState::Idle)
            return;
        pendingText_.reset();
        if (!this->isReadOnly())
            refresh(presentation_);
    }

    // An edit that a show or hide (or the line edit's focus-out) interrupted
    // gets its typed text back.
    void restoreAfter(const std::optional<QString>& kept)
    {
        if (kept) {
            // The edit may have been committed or cancelled while the event ran; its old text must
            // not return.
            if (binding_.state == EditState::Idle)
                return;
            pendingText_ = kept;
        }
        restorePendingText();
    }

    void onTextEdited(const QString& text)
    {
        // The first keystroke opens the edit. If beginEdit refuses, for instance because the model
        // has no value, the text is not tracked and nothing will be written.
        if (binding_.state == EditState::Idle && !binding_.beginEdit(shownUnit_, shownValue_))
            return;
        if (binding_.state == EditState::Committing)
            return;
        // The whole line, prefix and suffix included, so that it can be put back unchanged.
        pendingText_ = text;
        // validate takes its text by reference and may change it, so it works on a copy.
        QString copy = text;
        int position = static_cast<int>(copy.size());
        // Unfinished input such as a lone minus sign and numbers past the range are only
        // Intermediate, so they are marked invalid instead of being parsed.
        if (this->validate(copy, position) == QValidator::Acceptable)
            binding_.userEdited(this->valueFromText(text));
        else
            binding_.markPendingInvalid();
        if (binding_.state == EditState::Editing || binding_.pendingModelValue)
            refusedMark_.clear(this); // corrected
    }

    // A refused value stays in the box, marked, with the range it must
    // keep to.
    void markRefused()
    {
        // textFromValue gives the bare number, so the suffix is added to both bounds: a latitude
        // box reads "Allowed range: -90 ° to 90 °".
        const QString range = QCoreApplication::translate("NumericSpinBox", "Allowed range: %1 to %2")
                                  .arg(this->textFromValue(this->minimum()) + this->suffix(),
                                      this->textFromValue(this->maximum()) + this->suffix());
        refusedMark_.show(this, range);
    }

    void onEditingFinished()
    {
        // Signals raised during a show or hide, or by a box that is not visible, do not come from
        // a user who has finished typing.
        if (showHideDepth_ == 0 && this->isVisible())
            commitEdit();
    }

    // Stepping an idle box starts from the model, not from the text shown:
    // one step is written at once, clamped into the range.
    void stepFromModel(int steps)
    {
        const std::optional<double> model = binding_.readModel();
        if (!model || !std::isfinite(*model))
            return;
        const std::optional<double> display = binding_.displayValue(*model, shownUnit_);
        // A model value outside the range is not stepped. With a range of 0 to 100 and a model
        // value of 250, one step down would otherwise be clamped and write 100.
        if (!display || !std::isfinite(*display) || *display < presentation_.minimum
            || *display > presentation_.maximum)
            return;
        // The unrounded display value serves as the shown value here, so the comparison in
        // userEdited is made against the real start of the step.
        if (!binding_.beginEdit(shownUnit_, *display))
            return;
        const double target = shownRounding(*display + steps * presentation_.singleStep);
        // The edit opened above has to be closed again, or refresh would go on treating the box as
        // being edited.
        if (!std::isfinite(target)) {
            binding_.clear();
            return;
        }
        // Clamping follows rounding, so rounding cannot carry the value past a bound. At the
        // maximum of 100 a step up gives 101, clamped to 100; userEdited sees no change and
        // nothing is written.
        binding_.userEdited(std::clamp(target, presentation_.minimum, presentation_.maximum));
        commitEdit();
    }

    // The value the box shows for x, as its decimals round it: a step
    // writes 16.82 - 3 x 0.1 as 16.52, not as 16.519999999999996.
    double shownRounding(double x) const
    {
        if (!std::isfinite(x))
            return x;
        return QString::number(x, 'f', presentation_.decimals).toDouble();
    }

    // Not owned; it must outlive the box.
    NumericPropertyBinding& binding_;
    // The user's text from the first keystroke until the edit ends; it stays empty when an idle
    // box is stepped.
    std::optional<QString> pendingText_;
    // Above zero while a show or hide event is being handled; a counter, because such events can
    // nest.
    int showHideDepth_ = 0;
    // The last valid presentation received, which can be ahead of what the box displays while an
    // edit is open.
    NumericEditorPresentation presentation_;
    // The unit of the number on screen. New edits begin under this one, not under
    // presentation_.unit.
    std::string shownUnit_;
    double shownValue_ = 0.0;
    CommitResult lastCommitResult_ = CommitResult::NothingToCommit;
    RefusedInputMark refusedMark_;
};

// Writes numbers without trailing zero decimals.
class NumericDoubleSpinBox : public NumericSpinBox<QDoubleSpinBox> {
public:
    using NumericSpinBox<QDoubleSpinBox>::NumericSpinBox;

    QString textFromValue(double value) const override
    {
        QString text = QDoubleSpinBox::textFromValue(value);
        const QString point = locale().decimalPoint();
        const qsizetype position = text.indexOf(point);
        // Without a decimal point the final zeros belong to the number, as in 100.
        if (position < 0)
            return text;
        // digitValue also recognises the zeros of locales with other digits. "16.500" becomes
        // "16.5", and "3.000" becomes "3.", whose point is removed below.
        while (text.size() > position + point.size() && text.back().digitValue() == 0)
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
        return text;
    }
};

// ---------------------------------------------------------------------------
// Physical quantities in the active unit profile.

class UnitNumericBindingStorage {
public:
    // specificGravity must be declared before binding, because both converters copy its pointer
    // while the binding is being built.
    UnitNumericBindingStorage(NumericPropertyBinding::Getter getter,
        NumericPropertyBinding::Setter setter, const std::string& quantity,
        const std::string& modelUnit)
        : specificGravity(std::make_shared<double>(1.0))
        , binding(std::move(getter), std::move(setter),
              converter(quantity, modelUnit, specificGravity, true),
              converter(quantity, modelUnit, specificGravity, false))
    {
    }

    // Shared with both converters, so a new value applies to the next conversion without
    // rebuilding the binding.
    std::shared_ptr<double> specificGravity;
    NumericPropertyBinding binding;

private:
    static NumericPropertyBinding::Converter converter(const std::string& quantity,
        const std::string& modelUnit, const std::shared_ptr<double>& gravity, bool toDisplay)
    {
        // The strings and the pointer are captured by value, so the converter does not depend on
        // the constructor's arguments; the gravity is read anew at every call.
        return [quantity, modelUnit, gravity, toDisplay](double value, const std::string& unit) {
            return toDisplay
                ? zarvo::units::convert(quantity, value, modelUnit, unit, *gravity)
                : zarvo::units::convert(quantity, value, unit, modelUnit, *gravity);
        };
    }
};

// Converts value, range, step and decimals from the model's unit into the
// unit that the active profile gives the quantity.
class UnitNumericSpinBox : private UnitNumericBindingStorage, public NumericDoubleSpinBox {
public:
    using SuffixHook = std::function<QString(const QString&)>;

    // Range, step and decimals are given in the model's unit. The storage base is built first and
    // copies quantity and modelUnit before the members below move them away.
    UnitNumericSpinBox(NumericPropertyBinding::Getter getter, NumericPropertyBinding::Setter setter,
        std::string quantity, std::string modelUnit, double minimum, double maximum,
        double singleStep, int decimals, QWidget* parent, SuffixHook suffixHook = {})
        : UnitNumericBindingStorage(std::move(getter), std::move(setter), quantity, modelUnit)
        , NumericDoubleSpinBox(UnitNumericBindingStorage::binding, parent)
        , quantity_(std::move(quantity))
        , modelUnit_(std::move(modelUnit))
        , minimum_(minimum)
        , maximum_(maximum)
        , singleStep_(singleStep)
        , decimals_(decimals)
        , suffixHook_(std::move(suffixHook))
    {
    }

    bool refreshUnits(const zarvo::units::UnitPresentationContext& context)
    {
        const QString quantityKey = QString::fromStdString(quantity_);
        const std::string displayUnit = context.unit(quantityKey).toStdString();
        // Text typed under the old gravity would mean another model value under the new one, so
        // the edit is cancelled. That comes before the assignment, while the converters still
        // match the text.
        if (context.specificGravity() != *specificGravity) {
            if (editBinding().state != EditState::Idle)
                cancelEdit();
            *specificGravity = context.specificGravity();
        }
        const auto toDisplayUnit = [&](double value) {
            return zarvo::units::convert(quantity_, value, modelUnit_, displayUnit, *specificGravity);
        };
        const std::optional<double> minimum = toDisplayUnit(minimum_);
        const std::optional<double> maximum = toDisplayUnit(maximum_);
        const std::optional<double> step = toDisplayUnit(singleStep_);
        // One model unit expressed in the display unit; displayDecimals uses it to carry the
        // model's decimals over.
        const std::optional<double> scale = toDisplayUnit(1.0);
        if (!minimum || !maximum || !step || !scale || !std::isfinite(*scale) || *scale <= 0.0) {
            setEnabled(false);
            return false;
        }
        const zarvo::units::NumericFormatPolicy policy = context.policy(quantityKey);
        NumericEditorPresentation p;
        p.unit = displayUnit;
        const QString unitText = QString::fromStdString(displayUnit);
        p.suffix = suffixHook_ ? suffixHook_(unitText) : zarvo::units::NumericText::suffix(unitText);
        p.minimum = *minimum;
        p.maximum = *maximum;
        p.singleStep = *step;
        p.decimals = displayDecimals(*step, *scale, policy);
        p.groupSeparatorShown = policy.groupSeparators;
        p.locale = context.locale();
        return refresh(p);
    }

    // A read-only box showing a value its owner computed, in model units.
    void refreshDerived(const zarvo::units::UnitPresentationContext& context,
        const std::optional<double>& modelValue)
    {
        // An open edit would make refresh keep the typed text instead of giving way to the
        // computed value.
        if (binding.state != EditState::Committing)
            binding.clear();
        // A refresh that fails, also because the getter has no value, leaves the box disabled and
        // the computed value undisplayed.
        if (!refreshUnits(context))
            return;
        const QSignalBlocker blocker(this);
        std::optional<double> display;
        if (modelValue && std::isfinite(*modelValue))
            display = binding.displayValue(*modelValue, shownUnit());
        if (display && std::isfinite(*display)) {
            // Qt shows the special text in place of the minimum, so it must be empty for a real
            // value that equals the minimum to appear as a number.
            setSpecialValueText(QString());
            setValue(*display);
        } else {
            setSpecialValueText(QStringLiteral("[Not available]"));
            // The special text only appears while the value is the minimum.
            setValue(minimum());
        }
    }

private:
    // Enough decimals for the display step, and for the model's decimals
    // carried into the display unit.
    int displayDecimals(double step, double scale,
        const zarvo::units::NumericFormatPolicy& policy) const
    {
        // The decimals needed to reach the first significant digit of x: 0.05 gives 2, and 1 or
        // more gives 0.
        const auto digits = [](double x) { return std::max(0.0, std::ceil(-std::log10(x))); };
        // Take a step of 0.1 with 1 decimal in m3/h, shown in L/s at a scale of 0.2778. The step
        // becomes 0.02778 and needs 2 decimals; the scale needs 1, plus the model's 1, which also
        // makes 2.
        const double wanted = std::max(digits(step), digits(scale) + decimals_);
        // The limit is tested before the cast, because converting an infinite or very large double
        // to int is undefined; a step of 0 gives infinity here.
        int d = wanted >= 323.0 ? 323 : static_cast<int>(wanted);
        // Fixed notation can raise the number of decimals but not lower it, so steps stay visible.
        if (policy.notation == zarvo::units::NumericFormatPolicy::fixed_notation)
            d = std::max(d, policy.precision);
        return d;
    }

    std::string quantity_;
    std::string modelUnit_;
    // Bounds, step and decimals stay in the model's unit. Each refresh converts from these
    // originals, so repeated unit changes do not pile up rounding errors.
    double minimum_;
    double maximum_;
    double singleStep_;
    int decimals_;
    // Optional; turns the unit text into the suffix in place of the standard one.
    SuffixHook suffixHook_;
};

// ---------------------------------------------------------------------------
// Energy prices: the model holds a price per kWh.

class UnitEnergyPriceBindingStorage {
public:
    UnitEnergyPriceBindingStorage(NumericPropertyBinding::Getter getter,
        NumericPropertyBinding::Setter setter)
        : binding(std::move(getter), std::move(setter), converter(true), converter(false))
    {
    }

    NumericPropertyBinding binding;

private:
    // A price per unit scales with the inverse of the unit's size; negative
    // prices do not convert.
    static NumericPropertyBinding::Converter converter(bool toDisplay)
    {
        return [toDisplay](double price, const std::string& unit) -> std::optional<double> {
            if (!std::isfinite(price) || price < 0.0)
                return std::nullopt;
            // To show a price, the factor is the number of kWh in one display unit; to store it,
            // the reverse. For MWh, 0.12 per kWh times 1000 shows 120, and 120 times 0.001 gives
            // 0.12 again.
            const std::optional<double> factor = toDisplay
                ? zarvo::units::convert("energy", 1.0, unit, "kW.h", 1.0)
                : zarvo::units::convert("energy", 1.0, "kW.h", unit, 1.0);
            if (!factor || !std::isfinite(price * *factor))
                return std::nullopt;
            return price * *factor;
        };
    }
};

class UnitEnergyPriceSpinBox : private UnitEnergyPriceBindingStorage, public NumericDoubleSpinBox {
public:
    UnitEnergyPriceSpinBox(NumericPropertyBinding::Getter getter,
        NumericPropertyBinding::Setter setter, QWidget* parent)
        : UnitEnergyPriceBindingStorage(std::move(getter), std::move(setter))
        , NumericDoubleSpinBox(UnitEnergyPriceBindingStorage::binding, parent)
    {
        // Qt shows this text at the minimum, which refreshUnits sets to 0, so a price of zero
        // reads as not priced.
        setSpecialValueText(QStringLiteral("Not priced"));
    }

    // Model range 0 to 1000 per kWh with a step of 0.01 per kWh, shown per
    // display energy unit after the currency.
    bool refreshUnits(const zarvo::units::UnitPresentationContext& context, const QString& currency)
    {
        const QString energyUnit = context.unit(QStringLiteral("energy"));
        const std::optional<double> kwhPerUnit
            = zarvo::units::convert("energy", 1.0, energyUnit.toStdString(), "kW.h", 1.0);
        // A failed conversion gives 0 here and is caught by the check below. For MWh the maximum
        // becomes 1000000 and the step 10.
        const double maximum = kwhPerUnit ? 1000.0 * *kwhPerUnit : 0.0;
        const double step = kwhPerUnit ? 0.01 * *kwhPerUnit : 0.0;
        if (!std::isfinite(maximum) || !std::isfinite(step) || maximum <= 0.0 || step <= 0.0) {
            setEnabled(false);
            return false;
        }
        const QString label = currency + u'/' + energyUnit;
        NumericEditorPresentation p;
        p.unit = energyUnit.toStdString();
        p.suffix = zarvo::units::NumericText::suffix(label);
        p.minimum = 0.0;
        p.maximum = maximum;
        p.singleStep = step;
        const zarvo::units::NumericFormatPolicy policy = context.policy(QStringLiteral("energy"));
        // Needs p.unit to be set already, because the current price is converted into that unit.
        p.decimals = priceDecimals(step, p.unit, policy);
        p.groupSeparatorShown = policy.groupSeparators;
        p.locale = context.locale();
        return refresh(p);
    }

private:
    // Small prices keep two significant digits.
    int priceDecimals(double step, const std::string& unit,
        const zarvo::units::NumericFormatPolicy& policy) const
    {
        // A step of 10 gives 4 decimals. For MJ, at 0.2778 kWh each, the step is 0.002778 and
        // gives 3 + 3 = 6.
        int d = step >= 1.0 ? 4 : std::max(4, static_cast<int>(std::ceil(-std::log10(step))) + 3);
        const std::optional<double> price = binding.readModel();
        if (price && std::isfinite(*price)) {
            const std::optional<double> shown = binding.displayValue(*price, unit);
            // A price of 0.0000042 needs 6 decimals to reach its first digit, and 2 more make 8;
            // with fewer it could round to 0 and read as not priced.
            if (shown && *shown > 0.0 && *shown < 1.0)
                d = std::max(d, static_cast<int>(std::ceil(-std::log10(*shown))) + 2);
        }
        if (policy.notation == zarvo::units::NumericFormatPolicy::fixed_notation)
            d = std::max(d, policy.precision);
        return std::min(d, 18);
    }
};

// ---------------------------------------------------------------------------
// Latitude and longitude of an entity, in degrees.

class CoordinatePropertyBinding : public NumericPropertyBinding {
public:
    enum class Component : int { Latitude = 0, Longitude = 1 };
    using CoordinateGetter = std::function<std::optional<CoordinateWGS84>()>;
    using CoordinateSetter = std::function<bool(const CoordinateWGS84&)>;

    // The number edited is one half of a coordinate, so the getter picks the component out and the
    // setter puts it back into a whole coordinate.
    CoordinatePropertyBinding(CoordinateGetter getCoordinate, CoordinateSetter setCoordinate,
        Component component)
        : NumericPropertyBinding(
              [getCoordinate, component]() -> std::optional<double> {
                  const std::optional<CoordinateWGS84> c = getCoordinate();
                  if (!c)
                      return std::nullopt;
                  return component == Component::Latitude ? c->latitude : c->longitude;
              },
              [getCoordinate, setCoordinate, component](double value) {
                  // Read again at the moment of writing, so the other component keeps its current
                  // value and a latitude commit does not undo an earlier longitude commit.
                  std::optional<CoordinateWGS84> c = getCoordinate();
                  if (!c)
                      return false;
                  (component == Component::Latitude ? c->latitude : c->longitude) = value;
                  return setCoordinate(*c);
              },
              degrees, degrees,
              [component](double value) {
                  // Both limits are themselves allowed: exactly 90 and -90 are valid latitudes.
                  const double limit = component == Component::Latitude ? 90.0 : 180.0;
                  return std::isfinite(value) && value >= -limit && value <= limit;
              })
    {
    }

private:
    // Serves as converter in both directions. Any unit text but "deg" fails, so no edit can begin
    // before refreshCoordinate has shown the value once.
    static std::optional<double> degrees(double value, const std::string& unit)
    {
        if (unit != "deg")
            return std::nullopt;
        return value;
    }
};

class CoordinateNumericSpinBox : private CoordinatePropertyBinding, public NumericDoubleSpinBox {
public:
    CoordinateNumericSpinBox(CoordinateGetter getCoordinate, CoordinateSetter setCoordinate,
        Component component, QWidget* parent)
        : CoordinatePropertyBinding(std::move(getCoordinate), std::move(setCoordinate), component)
        , NumericDoubleSpinBox(static_cast<NumericPropertyBinding&>(*this), parent)
        , component_(component)
    {
        // Holding a step button speeds up; at a millionth of a degree per step, constant speed
        // would hardly move the value.
        setAccelerated(true);
    }

    // Independent of the unit profile.
    bool refreshCoordinate()
    {
        // Must agree with the limits in the binding's validator, or the box would accept numbers
        // that the binding then calls invalid.
        const double limit = component_ == Component::Latitude ? 90.0 : 180.0;
        NumericEditorPresentation p;
        p.unit = "deg";
        p.suffix = QStringLiteral(" \u00b0");
        p.minimum = -limit;
        p.maximum = limit;
        p.singleStep = 0.000001;
        // As many decimals as the step has, so a single step is visible in the text.
        p.decimals = 6;
        return refresh(p);
    }

private:
    // Kept here because the binding passes the component to its function objects without storing
    // it.
    Component component_;
};

// ---------------------------------------------------------------------------
// The emitter coefficient C of Q = C * h^n: stored for Q in m3/h and h in m,
// shown in (flow unit) / (head unit)^n, which depends on the exponent itself.

namespace EmitterCoefficientUnits {

// Everything needed to convert a coefficient. encode packs it into one string because the binding
// knows a unit only as text.
struct Unit {
    std::string flowUnit;
    // A pressure unit converts with the specific gravity.
    std::string headUnit;
    // The default of 0 is refused by encode and flowAndHeadScale, so an exponent has to be set.
    double exponent = 0.0;
    double specificGravity = 1.0;

    friend bool operator==(const Unit&, const Unit&) = default;
};

// General notation, 17 significant digits, "." whatever the locale.
inline std::optional<std::string> writeNumber(double value)
{
    // 17 significant digits bring back exactly the same double, which matters because
    // fromDisplayUnit compares the decoded exponent with the model's by equality.
    char buffer[64];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value,
        std::chars_format::general, 17);
    if (written.ec != std::errc())
        return std::nullopt;
    // to_chars writes no terminating zero, so the end comes from the returned pointer.
    return std::string(buffer, written.ptr);
}

// One finite number > 0 filling the whole text; no white space around it.
inline std::optional<double> parsePositiveReal(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::istringstream stream {std::string(text)};
    // The classic locale reads "." as the decimal point even if the global locale uses a comma.
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> std::noskipws >> value;
    // Anything left after the number, as in "0.5x", makes the text invalid.
    if (stream.fail() || stream.peek() != std::char_traits<char>::eof())
        return std::nullopt;
    if (!std::isfinite(value) || value <= 0.0)
        return std::nullopt;
    return value;
}

// flowUnit|headUnit|exponent, then |specificGravity when that is not 1.
inline std::optional<std::string> encode(const Unit& unit)
{
    // A separator inside a unit code would shift the fields when the text is decoded.
    const auto usable = [](const std::string& code) {
        return !code.empty() && code.find('|') == std::string::npos;
    };
    const auto positive = [](double x) { return std::isfinite(x) && x > 0.0; };
    if (!usable(unit.flowUnit) || !usable(unit.headUnit) || !positive(unit.exponent)
        || !positive(unit.specificGravity))
        return std::nullopt;
    const std::optional<std::string> exponent = writeNumber(unit.exponent);
    if (!exponent)
        return std::nullopt;
    // Flow in m3/h, head in m and an exponent of 0.5 give "m3/h|m|0.5".
    std::string text = unit.flowUnit + '|' + unit.headUnit + '|' + *exponent;
    // Left out at 1, which decode restores as the default, so both forms mean the same unit.
    if (unit.specificGravity != 1.0) {
        const std::optional<std::string> gravity = writeNumber(unit.specificGravity);
        if (!gravity)
            return std::nullopt;
        text += '|' + *gravity;
    }
    return text;
}

// Reverses encode. Missing or empty fields, a fourth separator, or an exponent or gravity that is
// not a positive number give no unit at all, not a partly filled one.
inline std::optional<Unit> decode(const std::string& text)
{
    const std::size_t first = text.find('|');
    if (first == std::string::npos || first + 1 >= text.size())
        return std::nullopt;
    const std::size_t second = text.find('|', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    std::size_t third = std::string::npos;
    // When the text ends at the second separator, the exponent field is empty and
    // parsePositiveReal refuses it below.
    if (second + 1 < text.size()) {
        third = text.find('|', second + 1);
        if (third != std::string::npos && third + 1 < text.size()
            && text.find('|', third + 1) != std::string::npos)
            return std::nullopt;
    }
    Unit unit;
    unit.flowUnit = text.substr(0, first);
    unit.headUnit = text.substr(first + 1, second - first - 1);
    const std::string_view view(text);
    const std::optional<double> exponent = parsePositiveReal(
        third == std::string::npos ? view.substr(second + 1)
                                   : view.substr(second + 1, third - second - 1));
    if (!exponent || unit.flowUnit.empty() || unit.headUnit.empty())
        return std::nullopt;
    unit.exponent = *exponent;
    if (third != std::string::npos) {
        const std::optional<double> gravity = parsePositiveReal(view.substr(third + 1));
        if (!gravity)
            return std::nullopt;
        unit.specificGravity = *gravity;
    }
    return unit;
}

// Display coefficient per model coefficient: (flow units per m3/h) divided by
// (head units per m) to the power of the exponent.
inline std::optional<double> flowAndHeadScale(const Unit& unit)
{
    const std::optional<double> flow
        = zarvo::units::convert("volumetric_flow_rate", 1.0, "m3/h", unit.flowUnit, 1.0);
    // The gravity is passed for the head only, since a pressure unit depends on the fluid's
    // density.
    const std::optional<double> head
        = zarvo::units::convert("pressure_head", 1.0, "m", unit.headUnit, unit.specificGravity);
    const auto positive = [](const std::optional<double>& x) {
        return x && std::isfinite(*x) && *x > 0.0;
    };
    if (!positive(flow) || !positive(head) || !positive(unit.exponent))
        return std::nullopt;
    // For L/s, ft and an exponent of 0.5: 0.2778 / 3.2808^0.5 = 0.2778 / 1.8113, about 0.1534, so
    // a model coefficient of 10 is shown as about 1.53.
    const double scale = *flow / std::pow(*head, unit.exponent);
    // Extreme exponents can drive the scale to zero or infinity; conversion back to the model
    // divides by it.
    if (!positive(scale))
        return std::nullopt;
    return scale;
}

// Returns nothing if the product overflows, so infinity does not reach the box.
inline std::optional<double> toDisplay(double coefficient, const Unit& unit)
{
    const std::optional<double> scale = flowAndHeadScale(unit);
    if (!scale || !std::isfinite(coefficient) || !std::isfinite(coefficient * *scale))
        return std::nullopt;
    return coefficient * *scale;
}

} // namespace EmitterCoefficientUnits

// The display unit of the binding is the encoded Unit, so an edit names the
// exponent its value was typed under.
class EmitterCoefficientBindingStorage {
public:
    // The exponent getter and the shared record must be declared before binding, because the
    // guarded setter and the converter copy them while it is built. The validator allows a
    // coefficient of 0 and rejects negative ones.
    EmitterCoefficientBindingStorage(NumericPropertyBinding::Getter getter,
        NumericPropertyBinding::Setter setter, NumericPropertyBinding::Getter exponent)
        : exponentGetter(std::move(exponent))
        , convertedExponent(std::make_shared<std::optional<double>>())
        , binding(std::move(getter), guardedSetter(std::move(setter)), toDisplayUnit,
              fromDisplayUnit(), [](double v) { return std::isfinite(v) && v >= 0.0; })
    {
    }

    NumericPropertyBinding::Getter exponentGetter;
    // The exponent used by the last conversion back to the model, empty if that conversion failed.
    // The converter writes it and the guarded setter reads it.
    std::shared_ptr<std::optional<double>> convertedExponent;
    NumericPropertyBinding binding;

private:
    // A value converted under one exponent is never written under another.
    NumericPropertyBinding::Setter guardedSetter(NumericPropertyBinding::Setter setter) const
    {
        return [exponent = exponentGetter, recorded = convertedExponent, setter](double value) {
            const std::optional<double> n = exponent ? exponent() : std::nullopt;
            // The commit check in commitOutcome compares only the coefficient and would miss a
            // changed exponent. If a value was typed under 0.5 and the model now has 0.6, the
            // write is refused and the text stays in the box.
            if (!n || !*recorded || *n != **recorded)
                return false;
            return setter(value);
        };
    }

    // Uses the exponent carried in the unit text, not the model's current one, so the result
    // matches the unit it is shown with.
    static std::optional<double> toDisplayUnit(double coefficient, const std::string& unitText)
    {
        const std::optional<EmitterCoefficientUnits::Unit> unit
            = EmitterCoefficientUnits::decode(unitText);
        if (!unit)
            return std::nullopt;
        return EmitterCoefficientUnits::toDisplay(coefficient, *unit);
    }

    NumericPropertyBinding::Converter fromDisplayUnit() const
    {
        return [exponent = exponentGetter, recorded = convertedExponent](
                   double value, const std::string& unitText) -> std::optional<double> {
            // Cleared first, so that after a failed conversion the guarded setter has no exponent
            // to match and refuses.
            recorded->reset();
            const std::optional<EmitterCoefficientUnits::Unit> unit
                = EmitterCoefficientUnits::decode(unitText);
            const std::optional<double> n = exponent ? exponent() : std::nullopt;
            // The text was typed under an exponent that is no longer the model's, so it counts as
            // invalid input.
            if (!unit || !n || unit->exponent != *n)
                return std::nullopt;
            const std::optional<double> scale = EmitterCoefficientUnits::flowAndHeadScale(*unit);
            if (!scale || !std::isfinite(value) || !std::isfinite(value / *scale))
                return std::nullopt;
            *recorded = unit->exponent;
            // The inverse of toDisplay with the same scale: 1.534 shown at a scale of 0.1534 is
            // stored as 10.
            return value / *scale;
        };
    }
};

// The owner builds the presentation (unit = the encoded Unit) and refreshes.
class EmitterCoefficientNumericSpinBox : private EmitterCoefficientBindingStorage,
                                         public NumericDoubleSpinBox {
public:
    EmitterCoefficientNumericSpinBox(NumericPropertyBinding::Getter getter,
        NumericPropertyBinding::Setter setter, NumericPropertyBinding::Getter exponent,
        QWidget* parent)
        : EmitterCoefficientBindingStorage(std::move(getter), std::move(setter), std::move(exponent))
        , NumericDoubleSpinBox(EmitterCoefficientBindingStorage::binding, parent)
    {
    }

    // The model's exponent at this moment; it can differ from the one inside shownUnit() until the
    // next refresh.
    std::optional<double> modelExponent() const
    {
        return exponentGetter ? exponentGetter() : std::nullopt;
    }

    // "flow / (head)^n" of the value last shown; "—" when that unit is unreadable.
    QString displayedUnitLabel() const
    {
        // Taken from the shown unit and not from the model, so the label fits the number on screen
        // even while an edit holds back a refresh.
        const std::optional<EmitterCoefficientUnits::Unit> unit
            = EmitterCoefficientUnits::decode(shownUnit());
        if (!unit)
            return zarvo::units::NumericText::no_value_text;
        using zarvo::units::UnitDisplayText::symbol;
        // The three arguments go in with one arg call, so a percent sign inside a unit symbol is
        // not mistaken for a placeholder.
        const QString label = QStringLiteral("%1 / (%2)^%3")
                                  .arg(symbol(QString::fromStdString(unit->flowUnit)),
                                      symbol(QString::fromStdString(unit->headUnit)),
                                      QLocale::c().toString(unit->exponent, 'g', 17));
        return symbol(label);
    }
};
