/*
 * Adds a tank's mixing and bulk-reaction controls to the quality tab and keeps them in step with
 * the stored tank. Edits go from the widgets to HydraulicData setters; changes announced by the
 * model come back through refreshQuality, which looks the tank up again instead of keeping a copy.
 * Both paths use updateQualityUi to decide which numeric editors are enabled. tankUuid_ has to be
 * set before addGroupQuality runs, because the editor callbacks copy it there.
 */
#include "ui/entity_inspector_tank.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/numeric_spin_box.h"
#include "ui/reaction_order_suffix.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <array>
#include <cmath>

namespace {

// A text's position is stored as its item data and cast back to HydraulicNodeTankMixingModel, so
// the order must follow the enum's numeric values.
constexpr std::array<const char*, 4> kMixingModelTexts {
    "Complete Mix", "Two-Compartment", "First In, First Out", "Last In, First Out"};

constexpr int kTwoCompartment = static_cast<int>(HydraulicNodeTankMixingModel::TwoCompartment);

using zarvo::units::activeUnitContext;

std::optional<HydraulicNodeTank> storedTank(const HydraulicData* data, const QUuid& uuid)
{
    return data ? data->tank(uuid) : std::nullopt;
}

} // namespace

void EntityInspectorTank::addGroupQuality()
{
    addGroupNodeQualityInputs();
    HydraulicData* data = hydraulicData();
    // Copied so that the editors' read and write callbacks depend on the model pointer and this
    // UUID, not on the inspector; a later change of tankUuid_ would not reach them.
    const QUuid uuid = tankUuid_;

    auto* mixing = new GroupBoxCollapsible(QStringLiteral("Tank Mixing \u2014 All Modes"));
    auto* mixingGrid = new QGridLayout(mixing);
    mixingModelCombo_ = new QComboBox;
    for (std::size_t model = 0; model < kMixingModelTexts.size(); ++model)
        mixingModelCombo_->addItem(QString::fromLatin1(kMixingModelTexts[model]), static_cast<int>(model));
    constrainComboWidth(mixingModelCombo_, 14);
    mixingFractionEdit_ = new UnitNumericSpinBox(
        [data, uuid]() -> std::optional<double> {
            const auto tank = storedTank(data, uuid);
            return tank ? std::optional(tank->qualityMixingFraction) : std::nullopt;
        },
        [data, uuid](double value) {
            // Tests the stored model again instead of relying on the editor being disabled. A 0.3
            // is refused while the tank is stored as Complete Mix, and 1.2 or NaN is refused even
            // for Two-Compartment; the setter is then not called.
            const auto tank = storedTank(data, uuid);
            return tank && static_cast<int>(tank->qualityMixingModel) == kTwoCompartment
                && value >= 0.0 && value <= 1.0 && data->setTankQualityMixingFraction(uuid, value);
        },
        "mixing_fraction", "1", 0.0, 1.0, 0.05, 4, mixing, [](const QString&) { return QString(); });
    mixingFractionEdit_->setToolTip(QStringLiteral("Fraction of tank volume assigned to the "
                                                   "inlet/outlet compartment for the two-compartment model."));
    mixingGrid->addWidget(new QLabel(QStringLiteral("Mixing Model")), 0, 0);
    mixingGrid->addWidget(mixingModelCombo_, 0, 1);
    mixingGrid->addWidget(new QLabel(QStringLiteral("Mixing Fraction")), 1, 0);
    mixingGrid->addWidget(mixingFractionEdit_, 1, 1);

    auto* reactions = new GroupBoxCollapsible(QStringLiteral("Chemical \u2014 Tank Reactions"));
    auto* reactionsGrid = new QGridLayout(reactions);
    overrideBulkReactionCheck_ = new QCheckBox(QStringLiteral("Override global tank bulk reaction"));
    bulkReactionCoefficientEdit_ = new UnitNumericSpinBox(
        [data, uuid]() -> std::optional<double> {
            const auto tank = storedTank(data, uuid);
            return tank ? std::optional(tank->bulkReactionCoefficient) : std::nullopt;
        },
        [data, uuid](double value) {
            // Writes need the stored override to be on and the reaction order to be finite. The
            // read callback has no such test and still supplies the stored coefficient while the
            // override is off.
            const auto tank = storedTank(data, uuid);
            return tank && tank->overrideBulkReaction && std::isfinite(tank->bulkReactionOrder)
                && data->setTankBulkReactionCoefficient(uuid, value);
        },
        "first_order_bulk_reaction_coefficient", "/d", -1000000.0, 1000000.0, 0.001, 12, reactions,
        [this](const QString& unit) { return reactionOrderSuffix(unit); });
    bulkReactionCoefficientEdit_->setToolTip(QStringLiteral(
        "Coefficient units depend on reaction order; concentration remains in canonical mg/L. The "
        "unit profile changes only the time basis."));
    auto* coefficientLabel = new QLabel(QStringLiteral("Bulk Reaction Coefficient"));
    coefficientLabel->setWordWrap(true);
    reactionsGrid->addWidget(overrideBulkReactionCheck_, 0, 0, 1, 2);
    reactionsGrid->addWidget(coefficientLabel, 1, 0);
    reactionsGrid->addWidget(bulkReactionCoefficientEdit_, 1, 1);

    // Connected after the combo is filled: adding the first item makes index 0 current, and with
    // this handler attached that would write the first mixing model into the tank.
    connect(mixingModelCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (hydraulicData())
            hydraulicData()->setTankQualityMixingModel(tankUuid_,
                static_cast<HydraulicNodeTankMixingModel>(mixingModelCombo_->currentData().toInt()));
        updateQualityUi();
    });
    connect(overrideBulkReactionCheck_, &QCheckBox::toggled, this, [this](bool checked) {
        if (hydraulicData())
            hydraulicData()->setTankOverrideBulkReaction(tankUuid_, checked);
        updateQualityUi();
    });
    if (data) {
        connect(data, &HydraulicData::signalNodeChanged, this,
            [this](InfrastructureEntity kind, const QUuid& changed) {
                if (kind == InfrastructureEntity::Tank && changed == tankUuid_)
                    refreshQuality();
            });
        // A load carries no UUID to compare, so it leads straight to a re-read; refreshQuality
        // leaves the widgets alone if the tank is gone.
        connect(data, &HydraulicData::signalNetworkLoaded, this, &EntityInspectorTank::refreshQuality);
    }

    layoutQuality()->addWidget(mixing);
    layoutQuality()->addWidget(reactions);
    for (UnitNumericSpinBox* editor : {mixingFractionEdit_, bulkReactionCoefficientEdit_}) {
        new zarvo::units::UnitAwareView(editor, activeUnitContext(), [this, editor] {
            editor->refreshUnits(activeUnitContext());
            updateQualityUi();
        });
    }
    refreshQuality();
}

void EntityInspectorTank::refreshQuality()
{
    const std::optional<HydraulicNodeTank> tank = storedTank(hydraulicData(), tankUuid_);
    if (!tank)
        return;
    // Without the blockers, setCurrentIndex and setChecked below would run the edit handlers and
    // write the values just read back to the model.
    const QSignalBlocker modelBlocker(mixingModelCombo_);
    const QSignalBlocker fractionBlocker(mixingFractionEdit_);
    const QSignalBlocker overrideBlocker(overrideBulkReactionCheck_);
    const QSignalBlocker coefficientBlocker(bulkReactionCoefficientEdit_);
    mixingModelCombo_->setCurrentIndex(
        std::max(0, mixingModelCombo_->findData(static_cast<int>(tank->qualityMixingModel))));
    overrideBulkReactionCheck_->setChecked(tank->overrideBulkReaction);
    mixingFractionEdit_->refreshUnits(activeUnitContext());
    bulkReactionCoefficientEdit_->refreshUnits(activeUnitContext());
    // Called by hand, since the blocked handlers will not do it.
    updateQualityUi();
}

// Judges by the widgets, not the stored tank, so refreshQuality has to set the combo and the check
// box first.
void EntityInspectorTank::updateQualityUi()
{
    mixingFractionEdit_->setEnabled(mixingModelCombo_->currentData().toInt() == kTwoCompartment);
    bulkReactionCoefficientEdit_->setEnabled(overrideBulkReactionCheck_->isChecked());
}

// Looks the tank up on each call, so the suffix follows the order stored at that moment; without a
// tank it is empty.
QString EntityInspectorTank::reactionOrderSuffix(const QString& unit) const
{
    const std::optional<HydraulicNodeTank> tank = storedTank(hydraulicData(), tankUuid_);
    return tank ? bulkReactionOrderSuffix(tank->bulkReactionOrder, unit) : QString();
}
