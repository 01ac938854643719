/*
 * Lays a row of filter controls over a table's header sections, one for each column that has a
 * filter kind, and turns edits in them into filters on the proxy model. The proxy holds the
 * filters: controls are rebuilt from it and from the source model's unfiltered values, so after a
 * model reset the bar shows the filters still in force. Range filters are kept in canonical units
 * and converted to display units only for the spin boxes. Refreshes run with the controls' signals
 * blocked, since a programmatic change would otherwise come back as a user edit. Header moves,
 * resizes and scrolling only reposition the controls.
 */
#include "ui/hydraulic_entity_filter_bar.h"

#include "config/unit_conversion.h"
#include "config/unit_presentation_context.h"
#include "config/unit_profile_manager.h"
#include "config/unit_table_presentation.h"
#include "config/unit_tables.h"
#include "ui/field_wheel_guard.h"
#include "ui/hydraulic_entity_filter_proxy_model.h"
#include "ui/hydraulic_entity_table_model.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

namespace Presentation = zarvo::units::UnitTablePresentation;
using zarvo::units::UnitPresentationContext;

constexpr int bar_height = 52;
constexpr int control_height = 28;
constexpr int section_padding = 4;
constexpr int number_decimals = 6;
constexpr int max_price_decimals = 18;
constexpr int extra_price_decimals = 3;
constexpr double tolerance = 1e-12;
// Has two uses: range boxes show it for a column without numbers, and choice lists leave it out
// because it marks a missing value.
const QString no_value = QStringLiteral("\u2014");

// The style decodes every size of the picture for each icon it hands out:
// one icon serves every reset button of every bar while the application
// lives.
QIcon* shared_reset_icon = nullptr;

const QIcon& resetIcon(const QStyle* style)
{
    if (!shared_reset_icon) {
        shared_reset_icon = new QIcon(style->standardIcon(QStyle::SP_DialogResetButton));
        // Runs while the application object is being torn down, so the icon's pixmaps do not
        // outlive it. Clearing the pointer lets a later call build a new icon instead of using the
        // deleted one.
        qAddPostRoutine([] {
            delete shared_reset_icon;
            shared_reset_icon = nullptr;
        });
    }
    return *shared_reset_icon;
}

using zarvo::units::activeUnitContext;

// Relative for magnitudes above 1, absolute below.
bool nearlyEqual(double a, double b)
{
    // With the larger magnitude at 2000 the allowed difference is 2000 * 1e-12 = 2e-9; at 0.5 it
    // is 1e-12.
    const double magnitude = std::max(std::abs(a), std::abs(b));
    return std::abs(a - b) <= (magnitude > 1.0 ? magnitude * tolerance : tolerance);
}

// Falls back to the unconverted number when no conversion is available, so a range box always has
// something to show.
double toDisplay(const Presentation::ColumnUnits& units, double value)
{
    return Presentation::toDisplayForColumn(activeUnitContext(), units, value).value_or(value);
}

// A display value back in canonical units; energy prices are per display
// energy unit and kept per kWh.
std::optional<double> toCanonical(const Presentation::ColumnUnits& units, double value)
{
    const UnitPresentationContext& context = activeUnitContext();
    if (units.kind == Presentation::energy_price_column) {
        // An empty result makes numericControlChanged drop the edit, leaving the filter as it was.
        if (!std::isfinite(value) || value < 0.0)
            return std::nullopt;
        const std::string energyUnit = Presentation::selectedUnit(context, "energy").toStdString();
        // A price is per unit of energy, so it converts the opposite way to an energy: it is
        // multiplied by the display units in one kWh. With MJ shown, 1 kWh is 3.6 MJ, and 0.05 per
        // MJ becomes 0.18 per kWh.
        const std::optional<double> unitsPerKwh = zarvo::units::convert("energy", 1.0, "kW.h", energyUnit, 1.0);
        return unitsPerKwh ? std::optional<double>(value * *unitsPerKwh) : std::nullopt;
    }
    if (units.quantity.empty())
        return value;
    const std::string unit = Presentation::selectedUnit(context, units.quantity).toStdString();
    return zarvo::units::convert(units.quantity, value, unit, zarvo::units::canonicalUnit(units.quantity),
        context.specificGravity());
}

// Prices can be tiny: enough decimals to show the smallest positive bound.
int priceDecimals(std::initializer_list<double> values)
{
    // Zero stands for "no positive value yet"; zeros and negative values passed in are skipped and
    // do not affect the precision.
    double smallest = 0.0;
    for (const double value : values) {
        if (value > 0.0 && (smallest == 0.0 || value < smallest))
            smallest = value;
    }
    if (smallest == 0.0 || smallest >= 1.0)
        return number_decimals;
    // For 0.00002, -log10 is about 4.7, rounded up to 5, plus 3 gives 8 decimals. For 0.05 the sum
    // is 2 + 3 = 5, which the clamp raises to 6.
    const int needed = int(std::ceil(-std::log10(smallest))) + extra_price_decimals;
    return std::clamp(needed, number_decimals, max_price_decimals);
}

// Exact, case-sensitive match of an item's filter text; -1 without one.
int itemWithData(const QComboBox* combo, const QString& text)
{
    return combo->findData(text, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void setRangeValues(QDoubleSpinBox* spinBox, double minimum, double maximum, double value)
{
    // The range goes first because setValue clamps to the range in force: going from 0..10 to
    // 0..100 with value 50, the other order would leave 10. Either call can emit valueChanged, so
    // callers block the signals.
    spinBox->setRange(minimum, maximum);
    spinBox->setValue(value);
}

} // namespace

HydraulicEntityFilterBar::HydraulicEntityFilterBar(QTableView* table, HydraulicEntityTableModel* model,
    HydraulicEntityFilterProxyModel* proxy, QWidget* parent)
    : QWidget(parent)
    , table(table)
    , model(model)
    , proxy(proxy)
{
    setFixedHeight(bar_height);
    // A model reset refreshes the existing controls but creates none, so the model must already
    // have its columns when the bar is constructed.
    buildControls();
    QHeaderView* header = table->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { updateControlGeometries(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { updateControlGeometries(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { updateControlGeometries(); });
    connect(table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateControlGeometries(); });
    // Choices and ranges come from the rows, so both are collected again after a reset. Text
    // fields depend on no row and are left alone.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        refreshChoiceControls();
        for (auto it = numericControls.keyBegin(); it != numericControls.keyEnd(); ++it)
            refreshNumericControl(*it);
        updateControlGeometries();
    });
}

HydraulicEntityFilterBar::~HydraulicEntityFilterBar() = default;

void HydraulicEntityFilterBar::buildControls()
{
    const int count = model->columnCount();
    const QList<TableColumn>& columns = model->tableColumns();
    controls.clear();
    numericControls.clear();
    controls.reserve(count);
    for (int c = 0; c < count; ++c) {
        // A column beyond the described ones counts as having no filter.
        const ColumnFilterKind kind = c < columns.size() ? columns[c].filterKind : ColumnFilterKind::None;
        QWidget* control = nullptr;
        switch (kind) {
        case ColumnFilterKind::Text:
            control = createTextControl(c, currentText(c));
            break;
        case ColumnFilterKind::Choice:
            control = createChoiceControl(c, currentText(c));
            break;
        case ColumnFilterKind::Number:
        case ColumnFilterKind::Integer:
            control = createRangeControl(c, kind);
            break;
        case ColumnFilterKind::None:
            break;
        }
        // A column without a filter gets a null entry, which keeps the list index equal to the
        // column number. Code walking the list has to allow for null.
        controls.append(control);
    }
    updateControlGeometries();
}

QWidget* HydraulicEntityFilterBar::createTextControl(int column, const QString& current)
{
    auto* edit = new QLineEdit(this);
    edit->setPlaceholderText(QStringLiteral("Filter\u2026"));
    edit->setClearButtonEnabled(true);
    edit->setToolTip(QStringLiteral("Filter ") + model->tableColumns()[column].title);
    connect(edit, &QLineEdit::textChanged, this,
        [this, column](const QString& text) { proxy->setColumnFilter(column, ColumnFilterKind::Text, text); });
    // The signal is already connected, so restoring a non-empty text passes the same filter to the
    // proxy once more.
    edit->setText(current);
    return edit;
}

QWidget* HydraulicEntityFilterBar::createChoiceControl(int column, const QString& current)
{
    auto* combo = new QComboBox(this);
    // Filters change only which rows the table shows: they keep the wheel.
    keepWheelWithoutFocus(combo);
    combo->setToolTip(QStringLiteral("Filter ") + model->tableColumns()[column].title);
    // Filled before the signal is connected, so that adding items and selecting the current one
    // does not reach the proxy as a choice.
    populateChoiceControl(combo, column, current);
    // The item's stored data is the filter, not its label: "All" stores an empty string, the other
    // items their own text.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, column] {
        proxy->setColumnFilter(column, ColumnFilterKind::Choice, combo->currentData(Qt::UserRole).toString());
    });
    return combo;
}

QWidget* HydraulicEntityFilterBar::createRangeControl(int column, ColumnFilterKind kind)
{
    NumericRangeControl control;
    control.container = new QWidget(this);
    auto* layout = new QVBoxLayout(control.container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const bool minimum : {true, false}) {
        // Created without a parent; adding it to the row's layout in createRangeRow gives it one.
        auto* spinBox = new QDoubleSpinBox;
        keepWheelWithoutFocus(spinBox);
        configureNumericSpinBox(spinBox, column, minimum, kind);
        (minimum ? control.minimumSpinBox : control.maximumSpinBox) = spinBox;
        layout->addWidget(createRangeRow(control.container, spinBox,
            createNumericResetButton(control.container, column, minimum)));
    }
    // The entry must be in the map before the refresh, which looks the column up there. The
    // signals are connected only afterwards, so the first range and values are not taken for
    // edits.
    numericControls.insert(column, control);
    refreshNumericControl(column);
    connect(control.minimumSpinBox, &QDoubleSpinBox::valueChanged, this,
        [this, column] { numericControlChanged(column, true); });
    connect(control.maximumSpinBox, &QDoubleSpinBox::valueChanged, this,
        [this, column] { numericControlChanged(column, false); });
    return control.container;
}

QWidget* HydraulicEntityFilterBar::createRangeRow(QWidget* parent, QDoubleSpinBox* spinBox, QToolButton* resetButton)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(spinBox, 1);
    layout->addWidget(resetButton, 0);
    return row;
}

void HydraulicEntityFilterBar::configureNumericSpinBox(QDoubleSpinBox* spinBox, int column, bool minimum,
    ColumnFilterKind kind)
{
    if (kind == ColumnFilterKind::Integer) {
        spinBox->setDecimals(0);
        spinBox->setSingleStep(1.0);
    } else {
        // A starting precision; refreshNumericControl raises it for energy prices too small for 6
        // decimals.
        spinBox->setDecimals(number_decimals);
        // The step follows the size of the value: at 350 one step is 10, at 0.35 it is 0.01.
        spinBox->setStepType(QAbstractSpinBox::AdaptiveDecimalStepType);
    }
    // The value is reported once typing is finished. Otherwise typing 125 would filter by 1, 12
    // and 125 in turn, and the refresh after each filter would rewrite the box under the user's
    // cursor.
    spinBox->setKeyboardTracking(false);
    spinBox->setAccelerated(true);
    spinBox->setToolTip((minimum ? QStringLiteral("Minimum filter for ") : QStringLiteral("Maximum filter for "))
        + formattedTitle(column));
    spinBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QToolButton* HydraulicEntityFilterBar::createNumericResetButton(QWidget* parent, int column, bool minimum)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(resetIcon(style()));
    button->setIconSize(QSize(12, 12));
    button->setFixedSize(18, 18);
    const QString title = model->tableColumns()[column].title;
    button->setToolTip(minimum ? QStringLiteral("Reset minimum to global minimum for ") + title
                               : QStringLiteral("Reset maximum to global maximum for ") + title);
    connect(button, &QToolButton::clicked, this, [this, column, minimum] { numericResetClicked(column, minimum); });
    return button;
}

// Takes over an edit of one end. The edited end wins and pushes the other along if they would
// cross, so the stored minimum never ends up above the maximum.
void HydraulicEntityFilterBar::numericControlChanged(int column, bool minimum)
{
    const auto found = numericControls.find(column);
    if (found == numericControls.end())
        return;
    NumericRangeControl& control = *found;
    const QDoubleSpinBox* spinBox = minimum ? control.minimumSpinBox : control.maximumSpinBox;
    const double shown = spinBox->value();
    // The spin box rounds to its decimals: its range ends stand for the
    // column's exact extremes, so that no row at an extreme drops out.
    std::optional<double> value;
    // Exact comparison works here because the box returns its own rounded range end. If the
    // highest value is 12.3456789, the box ends at 12.345679 and the filter still gets 12.3456789.
    if (shown == spinBox->maximum())
        value = control.globalMaximum;
    else if (shown == spinBox->minimum())
        value = control.globalMinimum;
    else
        value = toCanonical(model->tableColumns().value(column).units, shown);
    // The number could not be converted: the stored range and the proxy's filter stay unchanged.
    if (!value)
        return;
    if (minimum) {
        control.minimum = *value;
        // With a range of 10 to 20, setting the minimum to 25 moves the maximum to 25 as well.
        control.maximum = std::max(*value, control.maximum);
    } else {
        control.maximum = *value;
        control.minimum = std::min(*value, control.minimum);
    }
    applyRange(column, control);
}

// Restores one end from the stored canonical extreme, without a round trip through the rounded
// display value. The other end keeps its filter.
void HydraulicEntityFilterBar::numericResetClicked(int column, bool minimum)
{
    const auto found = numericControls.find(column);
    if (found == numericControls.end())
        return;
    if (minimum)
        found->minimum = found->globalMinimum;
    else
        found->maximum = found->globalMaximum;
    applyRange(column, *found);
}

void HydraulicEntityFilterBar::applyRange(int column, const NumericRangeControl& control)
{
    // A range covering the whole column is removed rather than stored. Kept as a filter, it would
    // hold on to today's extremes and cut off rows once later values went beyond them.
    if (nearlyEqual(control.minimum, control.globalMinimum) && nearlyEqual(control.maximum, control.globalMaximum))
        proxy->clearNumericColumnFilter(column);
    else
        proxy->setNumericColumnFilter(column, control.minimum, control.maximum);
    // Must come after the proxy call: the refresh reads the filter back from the proxy and
    // overwrites the map entry that the control argument refers to.
    refreshNumericControl(column);
}

void HydraulicEntityFilterBar::populateChoiceControl(QComboBox* combo, int column, const QString& current)
{
    combo->clear();
    combo->addItem(QStringLiteral("All"), QString());
    QStringList texts = columnChoices(column);
    std::sort(texts.begin(), texts.end(),
        [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    for (const QString& text : texts)
        combo->addItem(text, text);
    // A current text that is no longer among the items gives -1, which becomes 0, the "All" item.
    combo->setCurrentIndex(std::max(itemWithData(combo, current), 0));
}

QStringList HydraulicEntityFilterBar::columnChoices(int column) const
{
    // A result column's choices are folded once per time step.
    if (const ResultColumnFold* fold = model->resultFold(column))
        return fold->choices;
    // Reads the source model's displayed text, so the list offers what the cells show and does not
    // shrink when filters hide rows.
    QStringList texts;
    QSet<QString> seen;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
        if (!text.isEmpty() && text != no_value && !seen.contains(text)) {
            seen.insert(text);
            texts.append(text);
        }
    }
    return texts;
}

SymbologyValueRange HydraulicEntityFilterBar::columnRange(int column) const
{
    if (const ResultColumnFold* fold = model->resultFold(column))
        return fold->range;
    SymbologyValueRange range;
    for (const TableRow& row : model->tableRows()) {
        // A row may have fewer cells than the table has columns; it then adds nothing to the
        // range.
        if (column >= row.cells.size())
            continue;
        bool ok = false;
        const QVariant& value = row.cells[column].value;
        const double number = value.toDouble(&ok);
        // Empty cells and text that is no number are skipped. If nothing is included, the caller
        // sees it by the range's found flag.
        if (value.isValid() && ok)
            range.include(number);
    }
    return range;
}

void HydraulicEntityFilterBar::refreshChoiceControls()
{
    const int count = std::min(int(controls.size()), model->columnCount());
    for (int c = 0; c < count; ++c)
        refreshChoiceControl(c);
}

void HydraulicEntityFilterBar::refreshChoiceControl(int column)
{
    // The cast gives null for text fields, range controls and columns without a control, so the
    // method can be called for a column of another kind and does nothing.
    auto* combo = qobject_cast<QComboBox*>(controls.value(column));
    if (!combo || column >= model->columnCount())
        return;
    const QString current = currentText(column);
    {
        // Without the blocker, clearing and refilling the list would send passing selections to
        // the proxy and overwrite the user's filter.
        const QSignalBlocker blocker(combo);
        populateChoiceControl(combo, column, current);
    }
    // The filtered text has gone from the column and the combo box fell back to "All". The proxy's
    // filter has to go too, or it would keep hiding rows while the box says "All".
    if (!current.isEmpty() && itemWithData(combo, current) < 0)
        proxy->setColumnFilter(column, ColumnFilterKind::Choice, QString());
}

void HydraulicEntityFilterBar::refreshResultControls()
{
    for (int c = 0; c < controls.size(); ++c) {
        // Only columns with folded results are refreshed. Both calls can be made because each
        // ignores a column whose control is not of its kind.
        if (model->resultFold(c)) {
            refreshChoiceControl(c);
            refreshNumericControl(c);
        }
    }
}

// Sets both boxes of a column from its present value range and the proxy's filter. Does nothing
// for a column without a range control.
void HydraulicEntityFilterBar::refreshNumericControl(int column)
{
    const auto found = numericControls.find(column);
    if (found == numericControls.end())
        return;
    NumericRangeControl& control = *found;
    const SymbologyValueRange range = columnRange(column);
    // Changing range or value may emit valueChanged, which would lead through
    // numericControlChanged and applyRange back into this method.
    const QSignalBlocker minimumBlocker(control.minimumSpinBox);
    const QSignalBlocker maximumBlocker(control.maximumSpinBox);
    if (!range.found) {
        control.globalMinimum = control.globalMaximum = control.minimum = control.maximum = 0.0;
        for (QDoubleSpinBox* spinBox : {control.minimumSpinBox, control.maximumSpinBox}) {
            // A spin box shows its special text while its value equals its minimum; with range and
            // value all 0, that displays the dash.
            spinBox->setSpecialValueText(no_value);
            setRangeValues(spinBox, 0.0, 0.0, 0.0);
        }
        control.container->setEnabled(false);
        // The disabled controls could no longer lift a leftover filter, so it is removed here.
        proxy->clearNumericColumnFilter(column);
        return;
    }
    const auto filter = proxy->numericFilters().constFind(column);
    const bool filtered = filter != proxy->numericFilters().constEnd();
    // A filter of 10 to 50 on values from 20 to 40 is shown as 20 to 40; on values from 60 to 90
    // both ends become 60. Only the controls are clamped, the proxy's filter is not changed here.
    double minimum = std::clamp(filtered ? filter->first : range.minimum, range.minimum, range.maximum);
    const double maximum = std::clamp(filtered ? filter->second : range.maximum, range.minimum, range.maximum);
    minimum = std::min(minimum, maximum);
    const Presentation::ColumnUnits units = model->tableColumns().value(column).units;
    const double shownLowest = toDisplay(units, range.minimum);
    const double shownHighest = toDisplay(units, range.maximum);
    const double shownMinimum = toDisplay(units, minimum);
    const double shownMaximum = toDisplay(units, maximum);
    if (units.kind == Presentation::energy_price_column) {
        // Decimals must be set before the range and value, because the box rounds both to the
        // decimals it has at that moment. The two boxes share one precision, taken from the
        // smallest positive bound.
        const int decimals = priceDecimals({shownLowest, shownHighest, shownMinimum, shownMaximum});
        control.minimumSpinBox->setDecimals(decimals);
        control.maximumSpinBox->setDecimals(decimals);
    }
    // The exact canonical numbers are kept next to the rounded ones in the boxes;
    // numericControlChanged and the reset buttons go back to them.
    control.globalMinimum = range.minimum;
    control.globalMaximum = range.maximum;
    control.minimum = minimum;
    control.maximum = maximum;
    // Removes the dash left from a time without values; otherwise a box standing at its minimum
    // would show it instead of the number.
    control.minimumSpinBox->setSpecialValueText(QString());
    control.maximumSpinBox->setSpecialValueText(QString());
    setRangeValues(control.minimumSpinBox, shownLowest, shownHighest, shownMinimum);
    setRangeValues(control.maximumSpinBox, shownLowest, shownHighest, shownMaximum);
    control.container->setEnabled(true);
}

// To be called after a change of display units. The filters are stored in canonical units, so the
// same rows stay visible and only the shown numbers and tooltips change.
void HydraulicEntityFilterBar::refreshUnitControls()
{
    for (auto it = numericControls.keyBegin(); it != numericControls.keyEnd(); ++it) {
        refreshNumericControl(*it);
        refreshSpinBoxTooltips(*it);
    }
}

void HydraulicEntityFilterBar::refreshSpinBoxTooltips(int column)
{
    // The column must be a key of the map, as operator[] would insert a new entry for any other.
    const NumericRangeControl& control = numericControls[column];
    const QString title = formattedTitle(column);
    control.minimumSpinBox->setToolTip(QStringLiteral("Minimum filter for ") + title);
    control.maximumSpinBox->setToolTip(QStringLiteral("Maximum filter for ") + title);
}

void HydraulicEntityFilterBar::resetFilters()
{
    for (QWidget* control : std::as_const(controls)) {
        // Accepts the null entries of columns without a control. For a range control it blocks
        // just the container, so the spin boxes get their own blockers below.
        const QSignalBlocker blocker(control);
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            combo->setCurrentIndex(0);
    }
    for (auto it = numericControls.begin(); it != numericControls.end(); ++it) {
        NumericRangeControl& control = *it;
        const Presentation::ColumnUnits units = model->tableColumns().value(it.key()).units;
        const QSignalBlocker minimumBlocker(control.minimumSpinBox);
        const QSignalBlocker maximumBlocker(control.maximumSpinBox);
        control.minimumSpinBox->setValue(toDisplay(units, control.globalMinimum));
        control.maximumSpinBox->setValue(toDisplay(units, control.globalMaximum));
        control.minimum = control.globalMinimum;
        control.maximum = control.globalMaximum;
    }
    // With the controls silent, the proxy is told once for all columns instead of once per
    // control.
    proxy->clearFilters();
}

void HydraulicEntityFilterBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateControlGeometries();
}

void HydraulicEntityFilterBar::updateControlGeometries()
{
    const QHeaderView* header = table->horizontalHeader();
    // The header's offset within the table makes room for a vertical header at its left. The bar's
    // left edge has to line up with the table's for the controls to sit over their columns.
    const int x0 = header->x();
    const int h = height();
    for (int c = 0; c < controls.size(); ++c) {
        QWidget* control = controls[c];
        if (!control)
            continue;
        const int x = x0 + header->sectionViewportPosition(c);
        const int size = header->sectionSize(c);
        // Leaves 2 pixels free on each side; a section narrower than 4 pixels gives width 0, not a
        // negative one.
        const int w = std::max(size - section_padding, 0);
        // Two stacked rows need nearly the full height: 50 of the bar's 52 pixels. A single
        // control is 28 high and centred, starting at (52 - 28) / 2 = 12.
        if (numericControls.contains(c))
            control->setGeometry(x + 2, 1, w, h - 2);
        else
            control->setGeometry(x + 2, (h - control_height) / 2, w, control_height);
        // Hides controls scrolled out at either side. A section at -80 with width 100 still shows
        // 20 pixels and keeps its control; with width 80 it loses it.
        control->setVisible(x + size > 0 && x < width());
    }
}

// The text or choice filter the proxy holds for the column, empty if there is none; choice lists
// then select "All".
QString HydraulicEntityFilterBar::currentText(int column) const
{
    const auto found = proxy->textFilters().constFind(column);
    return found != proxy->textFilters().constEnd() ? found->second : QString();
}

// The title depends on the active display units, so tooltips built from it have to be renewed when
// the units change.
QString HydraulicEntityFilterBar::formattedTitle(int column) const
{
    const TableColumn tableColumn = model->tableColumns().value(column);
    return Presentation::formattedTitle(tableColumn.title, activeUnitContext(), tableColumn.units);
}
