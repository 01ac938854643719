/*
 * Shows and edits the simple controls that act on this pump, in a table whose cells are live
 * widgets. Callbacks remember a control's UUID, never its row, look the stored control up again
 * and write back a changed copy through updatePumpSimpleControl(). refreshPumpControls() then
 * brings the table in line with the model: it updates widgets in place while controlRowShapes_
 * still describes the rows, and rebuilds them all otherwise. That list must therefore match the
 * cells at all times. addGroupControls() has to run first, as it creates the table, the add button
 * and the note on rule-based controls.
 */
#include "ui/entity_inspector_pump.h"

#include "config/numeric_text.h"
#include "config/unit_aware_view.h"
#include "config/unit_display_text.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/inspector_item_roles.h"
#include "ui/numeric_spin_box.h"
#include "ui/uuid_choice_list_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using ControlType = HydraulicControlSimpleType;

// Serves both as the top of the elapsed-time editor's range and as the limit checked before a
// write, so the two cannot drift apart.
constexpr double kMaximumElapsedSeconds = 2147482800.0;
constexpr qint64 kSecondsPerDay = 86400;

QString entityName(const QString& id, const QUuid& uuid)
{
    return id.isEmpty() ? uuid.toString(QUuid::WithoutBraces) : id;
}

// Separates the controls that watch a node from those that watch a clock. The answer decides
// whether a row has a node list and whether the stored trigger node is kept or cleared.
bool nodeTriggered(ControlType type)
{
    return type == ControlType::BelowLevelOrPressure || type == ControlType::AboveLevelOrPressure;
}

template <typename Records> bool containsUuid(const Records& records, const QUuid& uuid)
{
    return std::any_of(records.begin(), records.end(),
        [&uuid](const auto& record) { return record.uuid == uuid; });
}

// Disabled junctions count too. A control whose junction gets disabled thus keeps its pressure
// threshold and does not turn into a level control.
bool isJunction(const NetworkHydraulic& network, const QUuid& uuid)
{
    return containsUuid(network.junctions, uuid);
}

// Tanks and reservoirs are grouped because their controls compare a water level, whereas a
// junction's control compares a pressure head.
bool isLevelNode(const NetworkHydraulic& network, const QUuid& uuid)
{
    return containsUuid(network.tanks, uuid) || containsUuid(network.reservoirs, uuid);
}

void addControlTypeItems(QComboBox* combo)
{
    const char* const texts[] {
        "Below level / pressure", "Above level / pressure", "Elapsed time", "Time of day"};
    // The list position becomes the item's data and is later cast to ControlType, so the texts
    // must follow the order of the enum's values.
    for (int type = 0; type < 4; ++type)
        combo->addItem(QString::fromLatin1(texts[type]), type);
}

void selectData(QComboBox* combo, int value)
{
    // A value without an item gives -1 from findData() and selects the first item.
    combo->setCurrentIndex(std::max(0, combo->findData(value)));
}

QTime timeOfDay(const HydraulicControlSimple& control)
{
    // The remainder folds a stored time into one day before the cast to int: 86400 shows as
    // 00:00:00 and 90000, with 3600 left over, as 01:00:00.
    return QTime(0, 0).addSecs(static_cast<int>(control.triggerTimeOfDayS % kSecondsPerDay));
}

// The word must bring its own leading space, since it is joined directly to the unit's suffix.
QString unitSuffixWith(const QString& unit, const char* word)
{
    return zarvo::units::NumericText::suffix(unit) + QString::fromLatin1(word);
}

QString elapsedSuffix(const QString& unit)
{
    if (unit.isEmpty())
        return QStringLiteral(" elapsed");
    // The non-breaking space keeps the number and its unit symbol together; without a unit just
    // the word follows the number.
    return QStringLiteral("\u00a0") + zarvo::units::UnitDisplayText::symbol(unit)
        + QStringLiteral(" elapsed");
}

} // namespace

// Creates an empty table with the row for adding controls below it. Rows come with the first
// refreshPumpControls(), and the button is connected in bindPump().
void EntityInspectorPump::addGroupControls()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Controls"));
    auto* column = new QVBoxLayout(group);
    // The column numbers 0 to 6 are used as plain indexes in addControlRow(), updateControlRow(),
    // updateControlNodeCell() and refreshPumpControlUnits(). Moving a column means changing all of
    // them.
    controlsTable_ = new QTableWidget(0, 7, group);
    controlsTable_->setHorizontalHeaderLabels({QStringLiteral("Enabled"), QStringLiteral("Trigger"),
        QStringLiteral("Trigger Node"), QStringLiteral("Threshold / Time"), QStringLiteral("Action"),
        QStringLiteral("Speed"), QString()});
    controlsTable_->verticalHeader()->hide();
    QHeaderView* header = controlsTable_->horizontalHeader();
    // This call sets the mode of all sections, so it must come before the one that makes the node
    // column stretch.
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    // Section 2 has no width here because it stretches over the space the others leave.
    const std::pair<int, int> widths[] {{0, 55}, {1, 90}, {3, 80}, {4, 65}, {5, 60}, {6, 60}};
    for (const auto& [section, width] : widths)
        controlsTable_->setColumnWidth(section, width);
    // The cells hold widgets and no table items, so the table's own selection and editing are
    // turned off and input goes to the widgets.
    controlsTable_->setSelectionMode(QAbstractItemView::NoSelection);
    controlsTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    controlsTable_->setMinimumHeight(170);
    column->addWidget(controlsTable_);

    auto* addRow = new QHBoxLayout;
    controlTypeCombo_ = new QComboBox(group);
    addControlTypeItems(controlTypeCombo_);
    constrainComboWidth(controlTypeCombo_, 14);
    addControlButton_ = new QPushButton(QStringLiteral("Add Control"), group);
    addRow->addWidget(controlTypeCombo_, 1);
    addRow->addWidget(addControlButton_, 0);
    column->addLayout(addRow);

    ruleNoteLabel_ = new QLabel(group);
    ruleNoteLabel_->setWordWrap(true);
    ruleNoteLabel_->hide();
    column->addWidget(ruleNoteLabel_);
    new zarvo::units::UnitAwareView(controlsTable_, zarvo::units::activeUnitContext(), [this] { refreshPumpControlUnits(); });
    layoutConfiguration()->addWidget(group);
}

// Only changes the model and leaves the table alone; the new row appears when the table is next
// refreshed from the stored controls.
void EntityInspectorPump::addPumpControl()
{
    if (!data_)
        return;
    const auto type = static_cast<ControlType>(controlTypeCombo_->currentData().toInt());
    // Clock controls start with a null node. A node control gets the default node, which is null
    // as well when the network has no enabled node.
    data_->addPumpSimpleControl(uuid_, type, nodeTriggered(type) ? firstPumpControlTriggerNodeUuid() : QUuid());
}

QUuid EntityInspectorPump::firstPumpControlTriggerNodeUuid() const
{
    if (!data_)
        return QUuid();
    const NetworkHydraulic& network = data_->networkHydraulic();
    // Both returns yield a QUuid, as the deduced return type requires; the null one reports that
    // no record is enabled.
    const auto firstEnabled = [](const auto& records) {
        for (const auto& record : records)
            if (record.metadata.enabled)
                return record.uuid;
        return QUuid();
    };
    // The order in the braces is the order of preference. Without an enabled tank but with
    // reservoir R and junction J enabled, the list is null, R, J and the loop returns R.
    for (const QUuid& uuid : {firstEnabled(network.tanks), firstEnabled(network.reservoirs),
             firstEnabled(network.junctions)})
        if (!uuid.isNull())
            return uuid;
    return QUuid();
}

// Returns a copy, so changing the result does not touch the model. The link is compared as well,
// which keeps a control that now belongs to another link out of this pump's editors.
std::optional<HydraulicControlSimple> EntityInspectorPump::pumpControl(const QUuid& controlUuid) const
{
    if (!data_)
        return std::nullopt;
    for (const HydraulicControlSimple& control : data_->networkHydraulic().controlsSimple)
        if (control.uuid == controlUuid && control.linkUuid == uuid_)
            return control;
    return std::nullopt;
}

// Reads the stored control, lets the caller change the copy and writes the whole record back, so
// fields the caller leaves alone keep their stored values. The result is false, and the change is
// not run, when the control is gone. The change runs before this returns, so a callback may
// capture local variables by reference.
bool EntityInspectorPump::updatePumpSimpleControl(const QUuid& controlUuid,
    const std::function<void(HydraulicControlSimple&)>& change)
{
    std::optional<HydraulicControlSimple> control = pumpControl(controlUuid);
    if (!control)
        return false;
    change(*control);
    return data_->setPumpSimpleControl(uuid_, *control);
}

void EntityInspectorPump::refreshPumpControls()
{
    if (!data_ || !controlsTable_)
        return;
    QList<HydraulicControlSimple> controls;
    QList<ControlRowShape> shapes;
    for (const HydraulicControlSimple& control : data_->networkHydraulic().controlsSimple) {
        if (control.linkUuid == uuid_) {
            controls.append(control);
            shapes.append(controlRowShape(control));
        }
    }
    // The comparison covers order as well as content. A new threshold leaves the shapes equal and
    // updates in place; a new trigger type, a new node or a removed control rebuilds all rows. The
    // row count is compared too, so that rows are never updated that do not exist.
    if (shapes == controlRowShapes_ && controlsTable_->rowCount() == controls.size()) {
        for (int row = 0; row < controls.size(); ++row)
            updateControlRow(row, controls[row]);
    } else {
        controlRowShapes_ = std::move(shapes);
        // The rows must exist before addControlRow() puts widgets into them.
        controlsTable_->setRowCount(static_cast<int>(controls.size()));
        for (int row = 0; row < controls.size(); ++row)
            addControlRow(row, controls[row]);
        controlsTable_->resizeRowsToContents();
    }
    refreshRuleNote();
}

// Holds the values that the callbacks and editors of a row are built around: the control's UUID,
// the type that picks the widgets, and the node and its kind that the threshold editor captures. A
// change in any of them calls for new widgets. A value that a later cell builder captures belongs
// here too.
EntityInspectorPump::ControlRowShape EntityInspectorPump::controlRowShape(
    const HydraulicControlSimple& control) const
{
    return {control.uuid, control.type, control.triggerNodeUuid,
            isJunction(data_->networkHydraulic(), control.triggerNodeUuid)};
}

// The row's widgets show the stored control; signals stay blocked, so
// showing writes nothing, and editors being typed in keep their text.
void EntityInspectorPump::updateControlRow(int row, const HydraulicControlSimple& control)
{
    // The casts below double as type checks: a cell holding another kind of widget gives null and
    // is skipped. Column 3, for example, holds a time edit or a numeric editor depending on the
    // trigger type.
    const auto cell = [this, row](int column) { return controlsTable_->cellWidget(row, column); };
    if (auto* enabled = qobject_cast<QCheckBox*>(cell(0))) {
        const QSignalBlocker blocker(enabled);
        enabled->setChecked(control.enabled);
    }
    if (auto* trigger = qobject_cast<QComboBox*>(cell(1))) {
        const QSignalBlocker blocker(trigger);
        selectData(trigger, static_cast<int>(control.type));
    }
    updateControlNodeCell(row, control);
    // A time edit with the focus is left alone, so a refresh cannot overwrite a time while it is
    // being typed.
    if (auto* time = qobject_cast<QTimeEdit*>(cell(3)); time && !time->hasFocus()) {
        const QSignalBlocker blocker(time);
        time->setTime(timeOfDay(control));
    }
    if (auto* action = qobject_cast<QComboBox*>(cell(4))) {
        const QSignalBlocker blocker(action);
        selectData(action, static_cast<int>(control.action));
    }
    // Numeric editors fetch their value through their own reader, so a refresh of the units also
    // brings in the stored threshold and speed.
    for (int column : {3, 5})
        if (auto* editor = dynamic_cast<UnitNumericSpinBox*>(cell(column)))
            editor->refreshUnits(zarvo::units::activeUnitContext());
}

// The node list follows renamed, added and disabled nodes; an unchanged list
// keeps its combo.
void EntityInspectorPump::updateControlNodeCell(int row, const HydraulicControlSimple& control)
{
    auto* combo = qobject_cast<QComboBox*>(controlsTable_->cellWidget(row, 2));
    auto* shown = combo ? qobject_cast<UuidChoiceListModel*>(combo->model()) : nullptr;
    if (!shown)
        return; // the row's label: no node to show
    int selected = 0;
    QList<UuidChoiceListModel::Choice> choices = controlNodeChoices(control, selected);
    // The whole list is compared, including names and the entry for a missing node, so a renamed
    // tank is enough to replace the combo.
    if (shown->choices() != choices) {
        // The new cell already selects the stored node and has its connection, so nothing is left
        // to do. The table owns its cell widgets and discards the old one.
        controlsTable_->setCellWidget(row, 2, controlNodeCell(control));
        return;
    }
    // The selection is set with signals blocked; otherwise showing the stored node would write it
    // back to the model.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(selected);
}

// Needs data_ and the note's label; its caller has checked the model, and addGroupControls()
// creates the label along with the table.
void EntityInspectorPump::refreshRuleNote()
{
    const auto actsOnPump = [this](const QList<HydraulicControlRuleAction>& actions) {
        return std::any_of(actions.begin(), actions.end(),
            [this](const HydraulicControlRuleAction& action) { return action.linkUuid == uuid_; });
    };
    const QList<HydraulicControlRule>& rules = data_->networkHydraulic().controlRules;
    // Counts rules and not actions: a rule that names the pump in both its then and its else part
    // counts once.
    const auto count = std::count_if(rules.begin(), rules.end(), [&](const HydraulicControlRule& rule) {
        return actsOnPump(rule.thenActions) || actsOnPump(rule.elseActions);
    });
    ruleNoteLabel_->setVisible(count > 0);
    // Noun and verb change in opposite ways: 1 gives "1 rule-based control also targets this
    // pump", 3 gives "3 rule-based controls also target this pump".
    if (count > 0)
        ruleNoteLabel_->setText(QStringLiteral("%1 rule-based control%2 also target%3 this pump. "
                                               "The controls above are the pump's simple EPANET "
                                               "controls.")
                                    .arg(count)
                                    .arg(count == 1 ? QString() : QStringLiteral("s"))
                                    .arg(count == 1 ? QStringLiteral("s") : QString()));
}

void EntityInspectorPump::refreshPumpControlUnits()
{
    if (!controlsTable_)
        return;
    // Columns 3 and 5 are the ones with numeric editors. A time-of-day cell fails the cast and
    // stays as it is, having no unit to convert.
    for (int row = 0; row < controlsTable_->rowCount(); ++row)
        for (int column : {3, 5})
            if (auto* editor = dynamic_cast<UnitNumericSpinBox*>(controlsTable_->cellWidget(row, column)))
                editor->refreshUnits(zarvo::units::activeUnitContext());
}

// Creates the seven widgets of one row. Initial values are set before the signals are connected,
// so building a row writes nothing to the model.
void EntityInspectorPump::addControlRow(int row, const HydraulicControlSimple& control)
{
    // The callbacks run long after this call, when the referenced control no longer exists, so
    // they keep a copy of its UUID.
    const QUuid controlUuid = control.uuid;
    auto* enabled = new QCheckBox(controlsTable_);
    enabled->setChecked(control.enabled);
    enabled->setToolTip(QStringLiteral("Enable or disable this EPANET control."));
    connect(enabled, &QCheckBox::toggled, this, [this, controlUuid](bool on) {
        updatePumpSimpleControl(controlUuid, [on](HydraulicControlSimple& c) { c.enabled = on; });
    });
    controlsTable_->setCellWidget(row, 0, enabled);

    auto* trigger = new QComboBox(controlsTable_);
    addControlTypeItems(trigger);
    constrainComboWidth(trigger, 14);
    selectData(trigger, static_cast<int>(control.type));
    connect(trigger, &QComboBox::currentIndexChanged, this, [this, trigger, controlUuid](int) {
        const auto type = static_cast<ControlType>(trigger->currentData().toInt());
        const NetworkHydraulic& network = data_->networkHydraulic();
        // The default node is looked up before the write and used only if the new type needs a
        // node and the stored one is not in the network.
        const QUuid fallback = firstPumpControlTriggerNodeUuid();
        updatePumpSimpleControl(controlUuid, [&](HydraulicControlSimple& c) {
            c.type = type;
            // A clock trigger drops the node. Going from below to above keeps the chosen tank,
            // while going from elapsed time to below finds a null node and takes the default. A
            // disabled node is kept, since the two checks look just for its presence.
            if (!nodeTriggered(type))
                c.triggerNodeUuid = QUuid();
            else if (!isJunction(network, c.triggerNodeUuid) && !isLevelNode(network, c.triggerNodeUuid))
                c.triggerNodeUuid = fallback;
        });
    });
    controlsTable_->setCellWidget(row, 1, trigger);
    controlsTable_->setCellWidget(row, 2, controlNodeCell(control));
    controlsTable_->setCellWidget(row, 3, controlThresholdCell(control));

    auto* action = new QComboBox(controlsTable_);
    action->addItem(QStringLiteral("Turn on"), 0);
    action->addItem(QStringLiteral("Turn off"), 1);
    action->addItem(QStringLiteral("Set speed"), 2);
    selectData(action, static_cast<int>(control.action));
    connect(action, &QComboBox::currentIndexChanged, this, [this, action, controlUuid](int) {
        const auto value = static_cast<HydraulicControlActionType>(action->currentData().toInt());
        updatePumpSimpleControl(controlUuid, [value](HydraulicControlSimple& c) {
            c.action = value;
            // The old setting is wiped whenever the action changes, so a speed does not linger
            // behind "Turn on" or "Turn off". A newly chosen speed action starts at 1.0, the
            // pump's nominal speed ratio.
            c.setting = {};
            if (value == HydraulicControlActionType::Setting)
                c.setting.pumpSpeed = 1.0;
        });
    });
    controlsTable_->setCellWidget(row, 4, action);

    // All rows get this editor, but it has a value only while the action sets a speed; for the
    // others the reader returns nullopt and the writer refuses.
    auto* speed = new UnitNumericSpinBox(
        [this, controlUuid]() -> std::optional<double> {
            const auto c = pumpControl(controlUuid);
            if (!c || c->action != HydraulicControlActionType::Setting)
                return std::nullopt;
            // A speed action stored without a speed is shown as 1.0, the same value a newly chosen
            // action starts with.
            return c->setting.pumpSpeed.value_or(1.0);
        },
        [this, controlUuid](double value) {
            const auto c = pumpControl(controlUuid);
            return c && c->action == HydraulicControlActionType::Setting
                && updatePumpSimpleControl(controlUuid, [value](HydraulicControlSimple& s) {
                       // The setting is emptied first, so that the pump speed is the one value it
                       // holds afterwards.
                       s.setting = {};
                       s.action = HydraulicControlActionType::Setting;
                       s.setting.pumpSpeed = value;
                   });
        },
        "pump_speed_ratio", "1", 0.0, 1000.0, 0.05, 3, controlsTable_,
        [](const QString&) { return QStringLiteral(" \u00d7"); });
    speed->refreshUnits(zarvo::units::activeUnitContext());
    controlsTable_->setCellWidget(row, 5, speed);

    auto* remove = new QPushButton(QStringLiteral("Remove"), controlsTable_);
    // Removes by UUID, so the right control goes even if rows have moved since the button was
    // made. The table itself changes with the next refresh.
    connect(remove, &QPushButton::clicked, this,
        [this, controlUuid] { data_->removePumpSimpleControl(uuid_, controlUuid); });
    controlsTable_->setCellWidget(row, 6, remove);
}

// Builds the list of enabled nodes and reports through selected which entry stands for the
// control's node. The index is always valid for the returned list, because a node not found among
// the enabled ones gets an entry of its own.
QList<UuidChoiceListModel::Choice> EntityInspectorPump::controlNodeChoices(
    const HydraulicControlSimple& control, int& selected) const
{
    const NetworkHydraulic& network = data_->networkHydraulic();
    const QUuid node = control.triggerNodeUuid;
    QList<UuidChoiceListModel::Choice> choices {{QStringLiteral("Select node"), QUuid()}};
    // -1 means not found yet; it also makes the first match win.
    selected = -1;
    const auto addNodes = [&](const auto& records, const char* format) {
        for (const auto& record : records) {
            if (!record.metadata.enabled)
                continue;
            // The index is taken before the append, when the size equals the position the record
            // is about to get. With tanks T1 and T2, the size is 2 when T2's turn comes, after
            // "Select node" and T1, so T2 has index 2.
            if (selected < 0 && record.uuid == node)
                selected = static_cast<int>(choices.size());
            choices.append({QString::fromLatin1(format).arg(entityName(record.id, record.uuid)),
                            record.uuid});
        }
    };
    addNodes(network.tanks, "Tank: %1");
    addNodes(network.reservoirs, "Reservoir: %1");
    addNodes(network.junctions, "Junction: %1");
    if (node.isNull()) {
        selected = 0;
    } else if (selected < 0) {
        // Keeps a reference to a disabled or deleted node visible under its UUID. Selecting
        // "Select node" instead would hide that the control still names a node.
        selected = static_cast<int>(choices.size());
        choices.append({QStringLiteral("[Missing or disabled] %1").arg(node.toString(QUuid::WithoutBraces)),
                        node});
    }
    return choices;
}

QWidget* EntityInspectorPump::controlNodeCell(const HydraulicControlSimple& control)
{
    // A clock control gets a dash in place of a list. updateControlNodeCell() recognises this
    // label by its not being a combo and leaves it alone.
    if (!nodeTriggered(control.type))
        return new QLabel(QStringLiteral("\u2014"), controlsTable_);
    int selected = 0;
    QList<UuidChoiceListModel::Choice> choices = controlNodeChoices(control, selected);
    auto* combo = new QComboBox(controlsTable_);
    // The combo is the model's parent, so the list is deleted together with the combo.
    combo->setModel(new UuidChoiceListModel(std::move(choices), combo));
    // The list may hold every node of a large network: its width is not
    // measured item by item.
    constrainComboWidth(combo, 24);
    // Selected before the connection is made, so the initial choice is not written back.
    combo->setCurrentIndex(selected);
    const QUuid controlUuid = control.uuid;
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, controlUuid](int) {
        const QUuid chosen = combo->currentData(kUuidRole).toUuid();
        updatePumpSimpleControl(controlUuid, [chosen](HydraulicControlSimple& c) { c.triggerNodeUuid = chosen; });
    });
    return combo;
}

// Chooses the editor from the trigger type and, for node controls, from the kind of node. The
// choice is fixed for the life of the widget, which is why type, node and kind are part of
// ControlRowShape.
QWidget* EntityInspectorPump::controlThresholdCell(const HydraulicControlSimple& control)
{
    const QUuid controlUuid = control.uuid;
    if (control.type == ControlType::AtTimeOfDay) {
        auto* time = new QTimeEdit(controlsTable_);
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        time->setTime(timeOfDay(control));
        // Typed times are written when the edit ends, not at every digit.
        time->setKeyboardTracking(false);
        connect(time, &QTimeEdit::timeChanged, this, [this, controlUuid](const QTime& value) {
            // Counts the seconds since midnight: 01:30:00 gives 5400. The result lies between 0
            // and 86399, so the cast to an unsigned type loses nothing.
            const quint64 seconds = static_cast<quint64>(QTime(0, 0).secsTo(value));
            updatePumpSimpleControl(controlUuid, [seconds](HydraulicControlSimple& c) { c.triggerTimeOfDayS = seconds; });
        });
        return time;
    }
    UnitNumericSpinBox* editor = nullptr;
    if (control.type == ControlType::AfterElapsedTime) {
        editor = new UnitNumericSpinBox(
            [this, controlUuid]() -> std::optional<double> {
                const auto c = pumpControl(controlUuid);
                // An editor left over from before a type change has no value to show until the row
                // is rebuilt.
                if (!c || c->type != ControlType::AfterElapsedTime)
                    return std::nullopt;
                return static_cast<double>(c->triggerElapsedTimeS);
            },
            [this, controlUuid](double value) {
                const auto c = pumpControl(controlUuid);
                // std::isfinite is needed next to the range checks, because both comparisons are
                // false for NaN and would let it through to the rounding.
                if (!c || c->type != ControlType::AfterElapsedTime || !std::isfinite(value)
                    || value < 0.0 || value > kMaximumElapsedSeconds)
                    return false;
                // The model keeps whole seconds, so a value converted from another unit is rounded
                // to the nearest one: 90.4 becomes 90 and 90.5 becomes 91.
                const auto seconds = static_cast<quint64>(std::llround(value));
                return updatePumpSimpleControl(controlUuid,
                    [seconds](HydraulicControlSimple& s) { s.triggerElapsedTimeS = seconds; });
            },
            "elapsed_time", "s", 0.0, kMaximumElapsedSeconds, 900.0, 3, controlsTable_, elapsedSuffix);
    } else {
        const QUuid node = control.triggerNodeUuid;
        const ControlType type = control.type;
        const bool junctionRow = isJunction(data_->networkHydraulic(), node);
        // The row's node must still be of the kind the row was built for.
        const auto holds = [this, controlUuid, node, type, junctionRow]() {
            // Checks that control, type and node are still those the editor was made for, and
            // hands back the current control if so.
            const auto c = pumpControl(controlUuid);
            if (!c || c->type != type || c->triggerNodeUuid != node)
                return std::optional<HydraulicControlSimple>();
            const NetworkHydraulic& network = data_->networkHydraulic();
            // A junction must meet a pressure row, and a tank or reservoir a level row. A node
            // that is in none of the lists, such as an unset one, fails both, so the editor shows
            // no value and refuses input.
            const bool sameKind = isJunction(network, node) ? junctionRow
                                                            : !junctionRow && isLevelNode(network, node);
            return sameKind ? c : std::nullopt;
        };
        // One pointer to member selects the field for reading and writing alike, so the two
        // callbacks cannot disagree on which threshold they mean.
        const auto field = junctionRow ? &HydraulicControlSimple::triggerPressureHeadM
                                       : &HydraulicControlSimple::triggerWaterLevelM;
        editor = new UnitNumericSpinBox(
            [holds, field]() -> std::optional<double> {
                const auto c = holds();
                return c ? std::optional((*c).*field) : std::nullopt;
            },
            [this, holds, field, controlUuid](double value) {
                // The check is repeated right before the write, so a number entered as a pressure
                // head cannot end up as the threshold of another node or type.
                return holds() && updatePumpSimpleControl(controlUuid,
                    [field, value](HydraulicControlSimple& s) { s.*field = value; });
            },
            junctionRow ? "pressure_head" : "water_level", "m", -10000.0, 10000.0, 0.1, 3,
            controlsTable_, [junctionRow](const QString& unit) {
                return unitSuffixWith(unit, junctionRow ? " pressure" : " level");
            });
    }
    // Fills the new editor with the stored value in the active units, whichever branch made it.
    editor->refreshUnits(zarvo::units::activeUnitContext());
    return editor;
}
