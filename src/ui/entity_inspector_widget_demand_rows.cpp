/*
 * Builds, updates and replaces the widget rows of the demand table and forwards their edits to the
 * model. A row stands for a position in the entity's demand list, and its handlers capture that
 * position when the row is created. Edits pass through the setCurrentDemand functions to
 * forwardDemandEdit, which picks the junction or demand point setter by kind_. The table is not
 * changed by those calls; it follows later through scheduleDemandsRefresh. demandRowsStale_ marks
 * the time in which row positions and model positions may disagree.
 */
#include "ui/entity_inspector_widget.h"

#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/numeric_spin_box.h"
#include "ui/resource_icon.h"

#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

// The enum is unscoped so that it converts to the int column the table expects. The values must
// match the order of the headers, resize modes and widths set in openDemandsEditor.
enum DemandColumn { Category = 0, BaseDemand = 1, Pattern = 2, Source = 3, Note = 4, Remove = 5 };

// The model's demand setters of one entity kind.
struct DemandSetters {
    // add needs only the entity, while the other setters also take a position in its demand list.
    // Removing position 0 therefore shifts the position of every later demand.
    bool (HydraulicData::*add)(const QUuid&, const HydraulicDemand&);
    bool (HydraulicData::*remove)(const QUuid&, int);
    bool (HydraulicData::*categoryName)(const QUuid&, int, const QString&);
    bool (HydraulicData::*baseDemand)(const QUuid&, int, double);
    bool (HydraulicData::*patternMode)(const QUuid&, int, HydraulicTimePatternMode);
    bool (HydraulicData::*patternUuid)(const QUuid&, int, const QUuid&);
    bool (HydraulicData::*sourceMethod)(const QUuid&, int, HydraulicDemandSourceMethod);
    bool (HydraulicData::*note)(const QUuid&, int, const QString&);
};

// categoryName and note have the same signature, so exchanging these initialisers would compile
// and store one text as the other.
constexpr DemandSetters kJunctionDemandSetters {&HydraulicData::addJunctionDemand,
    &HydraulicData::removeJunctionDemand, &HydraulicData::setJunctionDemandCategoryName,
    &HydraulicData::setJunctionDemandBaseDemandM3PerH, &HydraulicData::setJunctionDemandPatternMode,
    &HydraulicData::setJunctionDemandPatternUuid, &HydraulicData::setJunctionDemandSourceMethod,
    &HydraulicData::setJunctionDemandNote};
constexpr DemandSetters kDemandPointDemandSetters {&HydraulicData::addDemandPointDemand,
    &HydraulicData::removeDemandPointDemand, &HydraulicData::setDemandPointDemandCategoryName,
    &HydraulicData::setDemandPointDemandBaseDemandM3PerH,
    &HydraulicData::setDemandPointDemandPatternMode, &HydraulicData::setDemandPointDemandPatternUuid,
    &HydraulicData::setDemandPointDemandSourceMethod, &HydraulicData::setDemandPointDemandNote};

// Returns null for kinds without demands, which forwardDemandEdit turns into a plain false.
const DemandSetters* demandSetters(InfrastructureEntity kind)
{
    switch (kind) {
    case InfrastructureEntity::Junction: return &kJunctionDemandSetters;
    case InfrastructureEntity::DemandPoint: return &kDemandPointDemandSetters;
    default: return nullptr;
    }
}

struct SourceItem {
    HydraulicDemandSourceMethod method;
    const char* text;
};

constexpr SourceItem kSourceItems[] {
    {HydraulicDemandSourceMethod::ManualEstimation, "Manual Estimation"},
    {HydraulicDemandSourceMethod::MeterData, "Meter Data"},
    {HydraulicDemandSourceMethod::Scenario, "Scenario"},
};

// setter points to a field of DemandSetters, and that field in turn points to a HydraulicData
// function. For a junction, &DemandSetters::note first selects setJunctionDemandNote, which is
// then called with the uuid, the index and the text. A missing model or an unsupported kind yields
// false without a call.
template <typename Setter, typename... Args>
bool forwardDemandEdit(HydraulicData* data, InfrastructureEntity kind, Setter DemandSetters::*setter,
    const QUuid& uuid, const Args&... args)
{
    const DemandSetters* setters = demandSetters(kind);
    return data && setters && (data->*(setters->*setter))(uuid, args...);
}

// Yields null for an empty cell or a widget of another type, so a caller has to test the result
// before using it.
template <typename Widget> Widget* cell(QTableWidget* table, int row, DemandColumn column)
{
    return dynamic_cast<Widget*>(table->cellWidget(row, column));
}

void setTextIfChanged(QLineEdit* edit, const QString& text)
{
    // An unchanged text keeps the cursor of a line edit being typed in.
    if (!edit || edit->text() == text)
        return;
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

} // namespace

// The row must already exist in the table. Its index is captured by value in the handlers and
// never renumbered, which is why a changed number of demands leads to a rebuild instead of an
// insertion.
void EntityInspectorWidget::addDemandRow(int row, const HydraulicDemand& demand)
{
    QTableWidget* table = demandTable_;
    if (!table)
        return;
    auto* category = new QLineEdit(table);
    connect(category, &QLineEdit::textEdited, this,
        [this, row](const QString& text) { setCurrentDemandCategoryName(row, text); });

    // While the rows may be stale, this row's index may name another demand.
    auto* baseDemand = new UnitNumericSpinBox(
        [this, row]() -> std::optional<double> {
            // The list is read afresh on each call. If the first of three demands is removed, row
            // 2 falls outside the remaining two, while row 0 would name the former second demand;
            // the stale flag covers that second case.
            const std::optional<QList<HydraulicDemand>> demands = currentDemands();
            if (demandRowsStale_ || !demands || row < 0 || row >= demands->size())
                return std::nullopt;
            return (*demands)[row].baseDemandM3PerH;
        },
        [this, row](double value) {
            return !demandRowsStale_ && setCurrentDemandBaseDemandM3PerH(row, value);
        },
        kind_ == InfrastructureEntity::DemandPoint ? "customer_demand_flow_rate"
                                                   : "base_demand_flow_rate",
        "m3/h", -1000000000.0, 1000000000.0, 0.1, 6, table);
    baseDemand->setAlignment(Qt::AlignRight);

    auto* pattern = new QComboBox(table);
    connect(pattern, &QComboBox::currentIndexChanged, this, [this, row, pattern](int) {
        // The item keeps the mode under UserRole and the pattern's uuid under the next role. Both
        // are read before either is written, so nothing the first write sets off can alter the
        // second value.
        const auto mode = static_cast<HydraulicTimePatternMode>(pattern->currentData(Qt::UserRole).toInt());
        const QUuid uuid = pattern->currentData(Qt::UserRole + 1).toUuid();
        setCurrentDemandPatternMode(row, mode);
        setCurrentDemandPatternUuid(row, uuid);
    });

    auto* source = new QComboBox(table);
    // Filled before the connection below, because the first item added to an empty combo moves its
    // index from -1 to 0 and would be written to the model as an edit.
    for (const SourceItem& item : kSourceItems)
        source->addItem(QString::fromLatin1(item.text), static_cast<int>(item.method));
    connect(source, &QComboBox::currentIndexChanged, this, [this, row, source](int) {
        setCurrentDemandSourceMethod(
            row, static_cast<HydraulicDemandSourceMethod>(source->currentData().toInt()));
    });

    auto* note = new QLineEdit(table);
    connect(note, &QLineEdit::textEdited, this,
        [this, row](const QString& text) { setCurrentDemandNote(row, text); });

    auto* remove = new QPushButton(resourceIcon(QStringLiteral(":/icon/remove.png")), QString(), table);
    remove->setToolTip(QStringLiteral("Delete this demand category"));
    remove->setMaximumWidth(35);
    // Only the model is changed here. The rows follow in a deferred refresh, so the button is not
    // replaced from within its own click handler.
    connect(remove, &QPushButton::clicked, this, [this, row] { removeCurrentDemand(row); });

    // The table takes ownership of the cell widgets, so no pointer to them is kept.
    table->setCellWidget(row, Category, category);
    table->setCellWidget(row, BaseDemand, baseDemand);
    table->setCellWidget(row, Pattern, pattern);
    table->setCellWidget(row, Source, source);
    table->setCellWidget(row, Note, note);
    table->setCellWidget(row, Remove, remove);
    updateDemandRow(row, demand);
}

void EntityInspectorWidget::updateDemandRow(int row, const HydraulicDemand& demand)
{
    QTableWidget* table = demandTable_;
    if (!table || row < 0 || row >= table->rowCount())
        return;
    setTextIfChanged(cell<QLineEdit>(table, row, Category), demand.categoryName);
    if (auto* baseDemand = cell<UnitNumericSpinBox>(table, row, BaseDemand)) {
        const QSignalBlocker blocker(baseDemand);
        // The demand argument's base value is not used; the spin box gets its value through the
        // getter given to it in addDemandRow.
        baseDemand->refreshUnits(zarvo::units::UnitProfileManager::instance().context);
    }
    populateTimePatternCombo(cell<QComboBox>(table, row, Pattern), demand.patternMode,
        demand.patternUuid);
    if (auto* source = cell<QComboBox>(table, row, Source)) {
        const QSignalBlocker blocker(source);
        // A method absent from kSourceItems gives -1 and is shown as item 0, "Manual Estimation".
        // The blocker keeps that fallback from being written to the model.
        source->setCurrentIndex(std::max(0, source->findData(static_cast<int>(demand.sourceMethod))));
    }
    setTextIfChanged(cell<QLineEdit>(table, row, Note), demand.note);
}

void EntityInspectorWidget::rebuildDemandRows(const QList<HydraulicDemand>& demands)
{
    QTableWidget* table = demandTable_;
    if (!table)
        return;
    // No commit of an old row may reach a position of the new list.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (auto* baseDemand = cell<UnitNumericSpinBox>(table, row, BaseDemand)) {
            // Done while demandRowsStale_ still has its old value, before the flag is cleared and
            // the old spin boxes' setters would accept their positions again.
            baseDemand->cancelEdit();
            baseDemand->setEnabled(false);
        }
    }
    // Must be cleared before the new rows are added, because their base demand getters return no
    // value while it is set.
    demandRowsStale_ = false;
    table->setUpdatesEnabled(false);
    table->clearContents();
    // The rows are created first, since updateDemandRow ignores a row at or beyond rowCount.
    table->setRowCount(static_cast<int>(demands.size()));
    for (int row = 0; row < demands.size(); ++row)
        addDemandRow(row, demands[row]);
    table->setUpdatesEnabled(true);
}

bool EntityInspectorWidget::addCurrentDemand(const HydraulicDemand& demand)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::add, uuid_, demand);
}

// The index goes to the model unchecked, and the result is the model's own, or false if there is
// no model or no setter for this kind.
bool EntityInspectorWidget::removeCurrentDemand(int index)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::remove, uuid_, index);
}

bool EntityInspectorWidget::setCurrentDemandCategoryName(int index, const QString& value)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::categoryName, uuid_, index, value);
}

bool EntityInspectorWidget::setCurrentDemandBaseDemandM3PerH(int index, double value)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::baseDemand, uuid_, index, value);
}

bool EntityInspectorWidget::setCurrentDemandPatternMode(int index, HydraulicTimePatternMode value)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::patternMode, uuid_, index, value);
}

bool EntityInspectorWidget::setCurrentDemandPatternUuid(int index, const QUuid& value)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::patternUuid, uuid_, index, value);
}

bool EntityInspectorWidget::setCurrentDemandSourceMethod(int index, HydraulicDemandSourceMethod value)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::sourceMethod, uuid_, index, value);
}

bool EntityInspectorWidget::setCurrentDemandNote(int index, const QString& value)
{
    return forwardDemandEdit(data_, kind_, &DemandSetters::note, uuid_, index, value);
}
