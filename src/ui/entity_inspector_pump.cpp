/*
 * Builds the pump's configuration pane and keeps its input fields in step with the stored pump.
 * The widgets hold no pump data of their own: editors and combos write through HydraulicData under
 * uuid_, and refreshPump() reads the pump back and shows it. A change signal for this pump leads
 * to a deferred refresh, while a newly loaded network refreshes at once. The groups must exist
 * before bindPump() runs, because it connects their widgets and then fills them. Combo items carry
 * an enum value as their data and a UUID under kUuidRole, and both are read back when the user
 * chooses.
 */
#include "ui/entity_inspector_pump.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/call_once_next_turn.h"
#include "ui/group_box_collapsible.h"
#include "ui/inspector_item_roles.h"
#include "ui/numeric_spin_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

using DefinitionType = HydraulicLinkPumpDefinitionType;
using EfficiencyInput = HydraulicLinkPumpEfficiencyInputType;
using PriceInput = HydraulicLinkPumpEnergyPriceInputType;


QString bare(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

QString referenceText(const QString& id, const QUuid& uuid)
{
    // An item without an id is listed under its UUID, so it never appears as a blank line.
    return id.isEmpty() ? bare(uuid) : id;
}

// Gives an item its two keys: the kind as ordinary data and the referenced UUID under kUuidRole.
// Items that refer to nothing pass a null UUID, which is then what gets written when they are
// chosen.
void addReferenceItem(QComboBox* combo, const QString& text, const QVariant& data, const QUuid& uuid)
{
    combo->addItem(text, data);
    // addItem() appends, so the new item is the last one.
    combo->setItemData(combo->count() - 1, uuid, kUuidRole);
}

// The first item of the kind that, for a referencing kind, names the UUID.
void selectReference(QComboBox* combo, int kind, int referencingKind, const QUuid& uuid)
{
    // Fixed kinds match on the data alone; the referencing kind must match the UUID too, because
    // all its items share one data value. Kind 1 in a list starting with 0 and 1 selects index 1
    // without looking at the UUID.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == kind
            && (kind != referencingKind || combo->itemData(i, kUuidRole).toUuid() == uuid)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    // With no match the first item is shown, so callers add a placeholder for a missing reference
    // beforehand.
    combo->setCurrentIndex(0);
}

// Time patterns as referencing items, and the missing reference when asked.
void addPatternItems(QComboBox* combo, const QList<HydraulicPatternTime>& patterns,
    const QVariant& data, const QUuid& reference, bool keepMissing)
{
    bool found = false;
    for (const HydraulicPatternTime& pattern : patterns) {
        addReferenceItem(combo, referenceText(pattern.id, pattern.uuid), data, pattern.uuid);
        found = found || pattern.uuid == reference;
    }
    // The placeholder keeps a dangling reference visible. Without it the selection would fall back
    // to the first item, and the pump would seem to use no pattern of its own. A null reference
    // gets no placeholder.
    if (keepMissing && !reference.isNull() && !found)
        addReferenceItem(combo, QStringLiteral("[Missing Pattern] %1").arg(bare(reference)), data,
            reference);
}

// Casts the current item's data straight to the enum, so the numbers given to addItem() must equal
// the enum values. With no current item the data is invalid and reads as 0.
template <typename Enum> Enum itemEnum(const QComboBox* combo)
{
    return static_cast<Enum>(combo->currentData().toInt());
}

} // namespace

// The order of the calls is the order of the groups on the pane. addGroupControls() also creates
// the button that bindPump() connects and the table that the first refresh fills, so bindPump()
// has to stay last.
EntityInspectorPump::EntityInspectorPump(HydraulicData* data, const HydraulicLinkPump& pump,
    QWidget* parent)
    : EntityInspectorWidget(data, parent), data_(data), uuid_(pump.uuid)
{
    addGroupOverviewImage(QStringLiteral(":/icon/pump.png"), pump.id);
    addGroupGeneral(QString());
    bindHydraulicLink(InfrastructureEntity::Pump, uuid_, QStringLiteral("Pump"));
    addGroupEndpoints();
    addGroupPumpInput();
    addGroupControls();
    addGroupEnergyCostInput();
    addGroupEnergy();
    addGroupSimulation();
    addGroupWaterQualitySimulation();
    addGroupNoEntitySpecificQualityInputs(QStringLiteral("pump"));
    addGroupAlerts();
    addGroupHistory();
    addStretches();
    bindPump();
}

// Looks the pump up anew on each call, so callers see the current record and not the one passed to
// the constructor. The result is empty without a model, with a null UUID, or when the model has no
// such pump.
std::optional<HydraulicLinkPump> EntityInspectorPump::storedPump() const
{
    return data_ && !uuid_.isNull() ? data_->pump(uuid_) : std::nullopt;
}

void EntityInspectorPump::addGroupPumpInput()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Pump Input"));
    // The layout is installed on the group, so the widgets created here without a parent become
    // its children when they are added to the grid and are deleted with it.
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    typeCombo_ = new QComboBox;
    const char* const types[] {
        "Constant power", "1-point curve", "3-point curve", "From Library", "Multi-point curve"};
    // The position in the list is the item's data, and itemEnum() casts it back to DefinitionType.
    // The texts must therefore stay in the order of the enum's values.
    for (int type = 0; type < 5; ++type)
        typeCombo_->addItem(QString::fromLatin1(types[type]), type);
    powerLabel_ = new QLabel(QStringLiteral("Power"));
    // The editor works through two callbacks: the first reads the stored value, with nullopt for
    // no value to show, and the second writes and reports whether the write was accepted.
    powerEdit_ = new UnitNumericSpinBox(
        [this]() -> std::optional<double> {
            const auto pump = storedPump();
            if (!pump || pump->definitionType != DefinitionType::ConstantPower)
                return std::nullopt;
            return pump->constantPowerKw;
        },
        [this](double value) {
            // The type is checked again at the moment of writing, so a power typed before the pump
            // changed to a curve is refused. A pump found here also proves that data_ is set.
            const auto pump = storedPump();
            return pump && pump->definitionType == DefinitionType::ConstantPower
                && data_->setPumpConstantPowerKw(uuid_, value);
        },
        "power", "kW", 0.0, 1000000.0, 1.0, 3, group);
    // Qt shows the special text in place of the number when a spin box stands at its minimum, here
    // 0.
    powerEdit_->setSpecialValueText(QStringLiteral("Not configured"));
    // The ratio has no unit to convert to a symbol, so the last argument ignores the unit and
    // returns a fixed multiplication sign as the suffix.
    initialSpeedEdit_ = new UnitNumericSpinBox(
        [this]() -> std::optional<double> {
            const auto pump = storedPump();
            return pump ? std::optional(pump->initialSpeed) : std::nullopt;
        },
        [this](double value) { return storedPump() && data_->setPumpInitialSpeed(uuid_, value); },
        "pump_speed_ratio", "1", 0.0, 10.0, 0.05, 2, group,
        [](const QString&) { return QStringLiteral(" \u00d7"); });
    initialSpeedEdit_->setSpecialValueText(QStringLiteral("0.00 \u00d7 (off)"));
    initialStatusCombo_ = new QComboBox;
    // The data values 0 and 1 are cast to HydraulicLinkPumpInitialStatus in bindPump().
    initialStatusCombo_->addItem(QStringLiteral("On"), 0);
    initialStatusCombo_->addItem(QStringLiteral("Off"), 1);
    speedPatternCombo_ = new QComboBox;
    constrainComboWidth(speedPatternCombo_, 14);

    grid->addWidget(new QLabel(QStringLiteral("Type")), 0, 0);
    grid->addWidget(typeCombo_, 0, 1);
    grid->addWidget(powerLabel_, 1, 0);
    grid->addWidget(powerEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Initial Speed")), 2, 0);
    grid->addWidget(initialSpeedEdit_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Initial Status")), 3, 0);
    grid->addWidget(initialStatusCombo_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Speed Pattern")), 4, 0);
    grid->addWidget(speedPatternCombo_, 4, 1);
    // One view, created for the speed editor, carries the callback that refreshes both editors. A
    // further unit-bearing editor in this group has to be added to that callback.
    new zarvo::units::UnitAwareView(initialSpeedEdit_, zarvo::units::activeUnitContext(), [this] {
        powerEdit_->refreshUnits(zarvo::units::activeUnitContext());
        initialSpeedEdit_->refreshUnits(zarvo::units::activeUnitContext());
    });
    layoutConfiguration()->addWidget(group);
}

void EntityInspectorPump::addGroupEnergyCostInput()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Energy Cost Input"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    efficiencyCombo_ = new QComboBox;
    constrainComboWidth(efficiencyCombo_, 14);
    // The reader returns the stored price whatever the input type is, but the writer accepts a
    // value only while the type is Constant. refreshPumpEnergyPrice() disables the field to match.
    energyPriceEdit_ = new UnitEnergyPriceSpinBox(
        [this]() -> std::optional<double> {
            const auto pump = storedPump();
            return pump ? std::optional(pump->energyPricePerKwh) : std::nullopt;
        },
        [this](double value) {
            const auto pump = storedPump();
            return pump && pump->energyPriceInputType == PriceInput::Constant
                && data_->setPumpEnergyPricePerKwh(uuid_, value);
        },
        group);
    energyPriceEdit_->setSpecialValueText(QStringLiteral("Not priced"));
    priceCombo_ = new QComboBox;
    constrainComboWidth(priceCombo_, 14);
    grid->addWidget(new QLabel(QStringLiteral("Efficiency Curve")), 0, 0);
    grid->addWidget(efficiencyCombo_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Energy Price")), 1, 0);
    grid->addWidget(energyPriceEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Price Pattern")), 2, 0);
    grid->addWidget(priceCombo_, 2, 1);
    // Calls the whole refresh and not just refreshUnits(), because the price also depends on the
    // network's own price unit and the enabled state must be worked out again.
    new zarvo::units::UnitAwareView(energyPriceEdit_, zarvo::units::activeUnitContext(), [this] { refreshPumpEnergyPrice(); });
    layoutConfiguration()->addWidget(group);
}

void EntityInspectorPump::addGroupEnergy()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Energy"));
    new QGridLayout(group);
    layoutConfiguration()->addWidget(group);
}

// Connects the widgets to the model and the model back to the widgets, then fills the pane
// directly, so it already shows the pump when the constructor returns.
void EntityInspectorPump::bindPump()
{
    connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (data_)
            data_->setPumpDefinitionType(uuid_, itemEnum<DefinitionType>(typeCombo_));
    });
    connect(initialStatusCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (data_)
            data_->setPumpInitialStatus(uuid_, itemEnum<HydraulicLinkPumpInitialStatus>(initialStatusCombo_));
    });
    // The first item carries a null UUID, so choosing the fixed speed clears the pattern reference
    // through this same call.
    connect(speedPatternCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (data_)
            data_->setPumpSpeedPatternUuid(uuid_, speedPatternCombo_->currentData(kUuidRole).toUuid());
    });
    connect(addControlButton_, &QPushButton::clicked, this, [this] { addPumpControl(); });
    // Kind and curve go to the model in one call, so no state with the new kind and the old curve
    // is written in between. The items that name no curve pass a null UUID.
    connect(efficiencyCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (data_)
            data_->setPumpEfficiencyInput(uuid_, itemEnum<EfficiencyInput>(efficiencyCombo_),
                efficiencyCombo_->currentData(kUuidRole).toUuid());
    });
    connect(priceCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (data_)
            data_->setPumpEnergyPriceInput(uuid_, itemEnum<PriceInput>(priceCombo_),
                priceCombo_->currentData(kUuidRole).toUuid());
    });
    if (data_) {
        // The signal serves all link kinds, so both the kind and the UUID are compared before a
        // refresh is scheduled.
        connect(data_, &HydraulicData::signalLinkChanged, this,
            [this](InfrastructureEntity kind, const QUuid& uuid) {
                if (kind == InfrastructureEntity::Pump && uuid == uuid_)
                    schedulePumpRefresh();
            });
        connect(data_, &HydraulicData::signalNetworkLoaded, this, &EntityInspectorPump::refreshPump);
    }
    refreshPump();
}

// A burst of changes in one turn (a whole-control write, an import) costs one
// rebuild of the combos and the controls table.
void EntityInspectorPump::schedulePumpRefresh()
{
    // The delay also keeps a combo from being cleared and refilled while its own
    // currentIndexChanged handler is still running, as that handler is what changed the model.
    callOnceNextTurn(this, &refreshPending_, [this] { refreshPump(); });
}

void EntityInspectorPump::refreshPump()
{
    // When the pump is gone the widgets keep what they last showed; the callbacks find no pump
    // either and write nothing.
    const auto pump = storedPump();
    if (!pump)
        return;
    // The blockers last until the function returns and cover all the filling below. Otherwise
    // clear() would emit an index change with no current item, and the speed pattern handler would
    // store a null UUID.
    const QSignalBlocker typeBlocker(typeCombo_);
    const QSignalBlocker statusBlocker(initialStatusCombo_);
    const QSignalBlocker patternBlocker(speedPatternCombo_);
    const QSignalBlocker efficiencyBlocker(efficiencyCombo_);
    const QSignalBlocker priceBlocker(priceCombo_);
    // findData() returns -1 for a value without an item; std::max turns that into the first item.
    typeCombo_->setCurrentIndex(std::max(0, typeCombo_->findData(static_cast<int>(pump->definitionType))));
    const bool constantPower = pump->definitionType == DefinitionType::ConstantPower;
    // Pending input is cancelled before the field is hidden, since the power no longer applies to
    // this definition type.
    if (!constantPower)
        powerEdit_->cancelEdit();
    powerLabel_->setVisible(constantPower);
    powerEdit_->setVisible(constantPower);
    powerEdit_->refreshUnits(zarvo::units::activeUnitContext());
    initialSpeedEdit_->refreshUnits(zarvo::units::activeUnitContext());
    initialStatusCombo_->setCurrentIndex(
        std::max(0, initialStatusCombo_->findData(static_cast<int>(pump->initialStatus))));
    populateSpeedPatternCombo(pump->speedPatternUuid);
    populateEfficiencyInputCombo(*pump);
    // The same rule as for the power: a price being typed is dropped once the pump no longer takes
    // a constant price.
    if (pump->energyPriceInputType != PriceInput::Constant)
        energyPriceEdit_->cancelEdit();
    refreshPumpEnergyPrice();
    populatePricePatternCombo(*pump);
    refreshPumpControls();
}

// Relies on data_ being set, which refreshPump() has established by finding the pump.
void EntityInspectorPump::populateSpeedPatternCombo(const QUuid& speedPatternUuid)
{
    speedPatternCombo_->clear();
    addReferenceItem(speedPatternCombo_, QStringLiteral("Fixed speed"), QVariant(), QUuid());
    addPatternItems(speedPatternCombo_, data_->networkHydraulic().timePatterns, QVariant(),
        speedPatternUuid, true);
    // Compares UUIDs alone, as these items share an invalid data value. With patterns A and B, a
    // null UUID stops at index 0 and B at index 2; an unknown UUID finds its placeholder at index
    // 3.
    int selected = 0;
    for (int i = 0; i < speedPatternCombo_->count(); ++i) {
        if (speedPatternCombo_->itemData(i, kUuidRole).toUuid() == speedPatternUuid) {
            selected = i;
            break;
        }
    }
    speedPatternCombo_->setCurrentIndex(selected);
}

void EntityInspectorPump::populateEfficiencyInputCombo(const HydraulicLinkPump& pump)
{
    constexpr int kCurve = static_cast<int>(EfficiencyInput::Curve);
    efficiencyCombo_->clear();
    addReferenceItem(efficiencyCombo_, QStringLiteral("Global"), 0, QUuid());
    // The percentage is part of the item's text, with one decimal: 75 gives "Constant (75.0%)". It
    // stays current because the list is rebuilt on each refresh.
    addReferenceItem(efficiencyCombo_,
        QStringLiteral("Constant (%1%)").arg(pump.constantEfficiencyPercent, 0, 'f', 1), 1, QUuid());
    bool found = false;
    for (const HydraulicCurvePumpEfficiency& curve : data_->networkHydraulic().curvesPumpEfficiency) {
        addReferenceItem(efficiencyCombo_, referenceText(curve.id, curve.uuid), kCurve, curve.uuid);
        found = found || curve.uuid == pump.efficiencyCurveUuid;
    }
    const int input = static_cast<int>(pump.efficiencyInputType);
    // A missing curve is listed only while the pump really uses a curve; a leftover UUID under
    // another input type adds nothing.
    if (input == kCurve && !pump.efficiencyCurveUuid.isNull() && !found)
        addReferenceItem(efficiencyCombo_,
            QStringLiteral("[Missing Curve] %1").arg(bare(pump.efficiencyCurveUuid)), kCurve,
            pump.efficiencyCurveUuid);
    selectReference(efficiencyCombo_, input, kCurve, pump.efficiencyCurveUuid);
}

void EntityInspectorPump::populatePricePatternCombo(const HydraulicLinkPump& pump)
{
    constexpr int kPattern = static_cast<int>(PriceInput::Pattern);
    const int input = static_cast<int>(pump.energyPriceInputType);
    priceCombo_->clear();
    addReferenceItem(priceCombo_, QStringLiteral("Global"), 0, QUuid());
    addReferenceItem(priceCombo_, QStringLiteral("Constant"), 1, QUuid());
    // The last argument allows the placeholder only when the pump takes its price from a pattern.
    addPatternItems(priceCombo_, data_->networkHydraulic().timePatterns, kPattern,
        pump.energyPricePatternUuid, input == kPattern);
    selectReference(priceCombo_, input, kPattern, pump.energyPricePatternUuid);
}

void EntityInspectorPump::refreshPumpEnergyPrice()
{
    // Checked here as well, because the unit view calls this method directly and not by way of
    // refreshPump().
    if (!data_)
        return;
    // The result tells whether the price could be presented in the active units; if not, the field
    // is disabled below even for a constant price.
    const bool presented
        = energyPriceEdit_->refreshUnits(zarvo::units::activeUnitContext(), data_->networkHydraulic().energyPriceUnit);
    const auto pump = storedPump();
    energyPriceEdit_->setEnabled(
        presented && pump && pump->energyPriceInputType == PriceInput::Constant);
}
