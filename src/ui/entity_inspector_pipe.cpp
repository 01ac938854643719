/*
 * Builds the geometry and roughness groups of the pipe inspector and keeps them in step with the
 * stored record. The constructor creates the groups and then calls refreshPipe, which runs again
 * when this pipe changes or a network is loaded. Editors read the record through storedPipe and
 * write through HydraulicData's setters, so the model stays the single source of values.
 * refreshPipe blocks widget signals while it fills the fields, or loading a value would write it
 * back. Which roughness field is open is decided in two places: updateRoughnessUi goes by the
 * network's formula, onHeadlossFormulaChanged by the flags it is given.
 */
#include "ui/entity_inspector_pipe.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "model/hydraulic_pipe_material.h"
#include "ui/group_box_collapsible.h"
#include "ui/numeric_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>

namespace {

QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

// Any mode other than ExplicitValues is handled as roughness derived from material and age.
bool explicitRoughness(const HydraulicLinkPipe& pipe)
{
    return pipe.roughnessMode == HydraulicPipeRoughnessMode::ExplicitValues;
}

// One roughness field per network formula, in formula order.
struct RoughnessField {
    const char* label;
    const char* quantity;
    // Unit in which the record keeps the value; the editor may display another one.
    const char* modelUnit;
    double minimum;
    double maximum;
    double step;
    int decimals;
    // True for the two dimensionless coefficients, whose editors then get the bareNumber hook and
    // show no unit.
    bool bareNumber;
    // This and the setter are member pointers, which lets one loop build the three editors; both
    // must refer to the same quantity.
    double HydraulicLinkPipe::*field;
    bool (HydraulicData::*setter)(const QUuid&, double);
    // Shown from construction until onHeadlossFormulaChanged first replaces it with one of the two
    // texts below.
    const char* toolTip;
    const char* formulaToolTip;
    const char* selectToolTip;
};

// The row index is cast to HydraulicHeadlossFormula and also pairs with formulaFlags in
// onHeadlossFormulaChanged. Moving a row alone would open its field under another formula.
const std::array<RoughnessField, 3> kRoughnessFields {{
    {"Roughness<br>Hazen-Williams", "hazen_williams_roughness_coefficient", "1", 1.0, 200.0, 1.0, 0,
        true, &HydraulicLinkPipe::roughnessHw, &HydraulicData::setPipeRoughnessHw,
        "Pipe roughness coefficient C",
        "Pipe roughness coefficient C<br>Used by the <b>Hazen-Williams</b> formula.",
        "Select <b>Hazen-Williams</b> in the simulation toolbar dropdown<br>to edit the pipe "
        "roughness coefficient C."},
    {"Roughness<br>Darcy-Weisbach", "darcy_weisbach_roughness_height", "mm", 0.000001, 100.0, 0.001,
        6, false, &HydraulicLinkPipe::roughnessDwMm, &HydraulicData::setPipeRoughnessDwMm,
        "Absolute pipe roughness \u03b5 in the selected display unit",
        "Absolute pipe roughness \u03b5 in the selected unit<br>Used by the <b>Darcy-Weisbach</b> "
        "formula.",
        "Select <b>Darcy-Weisbach</b> in the simulation toolbar dropdown<br>to edit the absolute "
        "pipe roughness \u03b5."},
    {"Roughness<br>Chezy-Manning", "chezy_manning_roughness_coefficient", "1", 0.001, 0.1, 0.001, 4,
        true, &HydraulicLinkPipe::roughnessCm, &HydraulicData::setPipeRoughnessCm,
        "Manning roughness coefficient n",
        "Manning roughness coefficient n<br>Used by the <b>Chezy-Manning</b> formula.",
        "Select <b>Chezy-Manning</b> in the simulation toolbar dropdown<br>to edit the Manning "
        "roughness coefficient n."},
}};

// Begins with line breaks because it is appended to one of the tooltips above.
const QString kDerivedNote
    = QStringLiteral("<br><br>Currently derived from the selected material and installation age.");

void setEditable(UnitNumericSpinBox* editor, bool editable)
{
    editor->setReadOnly(!editable);
    editor->setEnabled(editable);
}

// Shows the value without a unit symbol.
QString bareNumber(const QString&)
{
    return QString();
}

} // namespace

EntityInspectorPipe::EntityInspectorPipe(HydraulicData* data, const HydraulicLinkPipe& pipe,
    QWidget* parent)
    : EntityInspectorWidget(data, parent), data_(data), uuid_(pipe.uuid)
{
    addGroupOverviewImage(QStringLiteral(":/icon/pipe.png"), pipe.id);
    addGroupGeneral(QString());
    addGroupEndpoints();
    addGroupGeometry();
    addGroupRoughness();
    addGroupQuality();
    addGroupAlerts();
    addGroupHistory();
    bindHydraulicLink(InfrastructureEntity::Pipe, uuid_, QStringLiteral("Pipe"));
    addGroupSimulation();
    addGroupWaterQualitySimulation();
    addStretches();
    if (data_) {
        // The signal reports changes of any link, so kind and uuid are both compared before
        // refreshing.
        connect(data_, &HydraulicData::signalLinkChanged, this,
            [this](InfrastructureEntity kind, const QUuid& uuid) {
                if (kind == InfrastructureEntity::Pipe && uuid == uuid_)
                    refreshPipe();
            });
        // A load may bring new values for the same uuid; if the uuid is gone, refreshPipe returns
        // without touching the fields.
        connect(data_, &HydraulicData::signalNetworkLoaded, this, &EntityInspectorPipe::refreshPipe);
    }
    // Comes last because it writes through widget pointers that the geometry, roughness and
    // quality builders assign.
    refreshPipe();
}

// Looks the pipe up anew on each call, so callers see its current state. A result that holds a
// value also proves data_ is not null, which callers rely on when they use data_ after testing the
// pipe.
std::optional<HydraulicLinkPipe> EntityInspectorPipe::storedPipe() const
{
    return data_ && !uuid_.isNull() ? data_->pipe(uuid_) : std::nullopt;
}

// Builds an editor for one member of the record. The getter yields nothing when the pipe is
// missing. The setter receives the record as it stands at the moment of writing, so its conditions
// are tested against current state, and it returns false when the value is not taken.
UnitNumericSpinBox* EntityInspectorPipe::pipeEditor(double HydraulicLinkPipe::*field,
    std::function<bool(const HydraulicLinkPipe&, double)> setter, const char* quantity,
    const char* modelUnit, double minimum, double maximum, double step, int decimals,
    std::function<QString(const QString&)> suffixHook)
{
    auto* editor = new UnitNumericSpinBox(
        [this, field]() -> std::optional<double> {
            const auto pipe = storedPipe();
            return pipe ? std::optional((*pipe).*field) : std::nullopt;
        },
        [this, setter = std::move(setter)](double value) {
            const auto pipe = storedPipe();
            // The setter is skipped when there is no pipe, which is why the setters passed in may
            // use data_ without a test of their own.
            return pipe && setter(*pipe, value);
        },
        quantity, modelUnit, minimum, maximum, step, decimals, nullptr, std::move(suffixHook));
    editor->setAlignment(Qt::AlignRight);
    return editor;
}

void EntityInspectorPipe::addGroupGeometry()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Geometry"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    initialStatusCombo_ = new QComboBox;
    // The numbers attached to the items are cast to HydraulicLinkPipeInitialStatus on writing and
    // searched with findData on refreshing, so they must follow that enum; the row order is free.
    initialStatusCombo_->addItem(QStringLiteral("Open"), 0);
    initialStatusCombo_->addItem(QStringLiteral("Closed"), 1);
    initialStatusCombo_->addItem(QStringLiteral("Check Valve"), 2);
    diameterEdit_ = pipeEditor(&HydraulicLinkPipe::diameterMm,
        [this](const HydraulicLinkPipe&, double v) { return data_->setPipeDiameterMm(uuid_, v); },
        "link_diameter", "mm", 1.0, 5000.0, 10.0, 1);
    // This length is computed from coordinates, so its setter refuses any value.
    lengthEdit_ = pipeEditor(&HydraulicLinkPipe::lengthM,
        [](const HydraulicLinkPipe&, double) { return false; }, "length", "m", 0.0, 1e9, 1.0, 2);
    lengthEdit_->setReadOnly(true);
    lengthEdit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    lengthEdit_->setToolTip(
        QStringLiteral("Calculated from the endpoint and intermediate vertex coordinates."));
    measuredCheck_ = new QCheckBox(QStringLiteral("Override with measured length"));
    measuredLengthEdit_ = new UnitNumericSpinBox(
        [this]() -> std::optional<double> {
            const auto pipe = storedPipe();
            if (!pipe)
                return std::nullopt;
            // Without an override the field shows the calculated length instead of staying blank.
            return pipe->measuredLengthM ? *pipe->measuredLengthM : pipe->lengthM;
        },
        [this](double value) {
            const auto pipe = storedPipe();
            // Typing can change an existing override but not create one; that is left to the check
            // box.
            return pipe && pipe->measuredLengthM && data_->setPipeMeasuredLengthM(uuid_, value);
        },
        "length", "m", 0.0, 1e9, 1.0, 2, nullptr);
    measuredLengthEdit_->setAlignment(Qt::AlignRight);
    measuredLengthEdit_->setEnabled(false);

    grid->addWidget(new QLabel(QStringLiteral("Initial Status")), 0, 0);
    grid->addWidget(initialStatusCombo_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Diameter")), 1, 0);
    grid->addWidget(diameterEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Calculated Length")), 2, 0);
    grid->addWidget(lengthEdit_, 2, 1);
    grid->addWidget(measuredCheck_, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Measured Length")), 4, 0);
    grid->addWidget(measuredLengthEdit_, 4, 1);

    // The activated signal comes only from a user's choice, so setting the index in code does not
    // write to the model.
    connect(initialStatusCombo_, &QComboBox::activated, this, [this](int) {
        if (data_)
            data_->setPipeInitialStatus(uuid_,
                static_cast<HydraulicLinkPipeInitialStatus>(initialStatusCombo_->currentData().toInt()));
    });
    connect(measuredCheck_, &QCheckBox::toggled, this, [this](bool on) {
        const auto pipe = storedPipe();
        if (!pipe)
            return;
        // Ticking seeds the override with the current length: a pipe with lengthM 120.5 and no
        // measured value gets 120.5 as its measured length. Unticking stores nullopt, so the
        // measured number is dropped, and ticking again starts from lengthM.
        data_->setPipeMeasuredLengthM(uuid_,
            on ? std::optional(pipe->measuredLengthM.value_or(pipe->lengthM)) : std::nullopt);
    });
    // The view is attached to the diameter editor, but its callback refreshes both length fields
    // too, so they need no view of their own.
    new zarvo::units::UnitAwareView(diameterEdit_, zarvo::units::activeUnitContext(), [this] { refreshPipeGeometry(); });
    layoutConfiguration()->addWidget(group);
}

void EntityInspectorPipe::addGroupRoughness()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Roughness"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    materialCombo_ = new QComboBox;
    materialCombo_->setEditable(false);
    materialCombo_->setToolTip(
        QStringLiteral("Pipe materials are defined by the network material library."));
    roughnessSourceCombo_ = new QComboBox;
    // As with the initial status, the item numbers are cast to an enum, here
    // HydraulicPipeRoughnessMode.
    roughnessSourceCombo_->addItem(QStringLiteral("Explicit"), 0);
    roughnessSourceCombo_->addItem(QStringLiteral("Material + age"), 1);
    roughnessSourceCombo_->setToolTip(QStringLiteral(
        "Explicit uses the pipe roughness values below. Material + installation age uses the "
        "newest applicable age row in the selected material library entry."));
    grid->addWidget(new QLabel(QStringLiteral("Material")), 0, 0);
    grid->addWidget(materialCombo_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Roughness<br>Source")), 1, 0);
    grid->addWidget(roughnessSourceCombo_, 1, 1);
    // Rows 0 and 1 are taken, so k = 0, 1, 2 fill rows 2, 3 and 4; the loss coefficient then sits
    // in the fixed row 5. A fourth formula would collide with it.
    for (std::size_t k = 0; k < kRoughnessFields.size(); ++k) {
        const RoughnessField& spec = kRoughnessFields[k];
        const auto formula = static_cast<HydraulicHeadlossFormula>(k);
        roughnessEdits_[k] = pipeEditor(spec.field,
            [this, setter = spec.setter, formula](const HydraulicLinkPipe& pipe, double value) {
                // A value is written only if the source is explicit and the field belongs to the
                // network's formula. A number entered for Manning while the network uses
                // Hazen-Williams is refused, even if the field happens to be open.
                return explicitRoughness(pipe)
                    && data_->networkHydraulic().headlossFormula == formula
                    && (data_->*setter)(uuid_, value);
            },
            spec.quantity, spec.modelUnit, spec.minimum, spec.maximum, spec.step, spec.decimals,
            spec.bareNumber ? bareNumber : std::function<QString(const QString&)>());
        roughnessEdits_[k]->setToolTip(QString::fromUtf8(spec.toolTip));
        grid->addWidget(wrappedLabel(QString::fromLatin1(spec.label)), int(k) + 2, 0);
        grid->addWidget(roughnessEdits_[k], int(k) + 2, 1);
    }
    minorLossEdit_ = pipeEditor(&HydraulicLinkPipe::minorLoss,
        [this](const HydraulicLinkPipe&, double v) { return data_->setPipeMinorLoss(uuid_, v); },
        "minor_loss_coefficient", "1", 0.0, 1000.0, 0.1, 3, bareNumber);
    minorLossEdit_->setToolTip(QStringLiteral(
        "Dimensionless minor loss coefficient K<br>for local losses from bends, fittings,<br>"
        "entrances, exits, etc.<br><br>Default is 0 for no additional minor losses."));
    grid->addWidget(wrappedLabel(QStringLiteral("Loss Coefficient")), 5, 0);
    grid->addWidget(minorLossEdit_, 5, 1);

    connect(materialCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // currentIndexChanged also fires for changes made in code, and clearing the list gives
        // index -1. Rows added during a refill would pass this test, so refreshPipe has to block
        // the combo's signals.
        if (index >= 0 && data_)
            data_->setPipeMaterialUuid(uuid_, materialCombo_->itemData(index).toUuid());
    });
    connect(roughnessSourceCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || !data_)
            return;
        const auto mode
            = static_cast<HydraulicPipeRoughnessMode>(roughnessSourceCombo_->itemData(index).toInt());
        // When the model refuses the mode, the combo already shows it; refreshing puts back the
        // stored one.
        if (!data_->setPipeRoughnessMode(uuid_, mode))
            refreshPipe();
    });
    // Attached to the first roughness editor only; updateRoughnessUi covers the other two and the
    // loss coefficient.
    new zarvo::units::UnitAwareView(roughnessEdits_[0], zarvo::units::activeUnitContext(), [this] {
        if (const auto pipe = storedPipe())
            updateRoughnessUi(*pipe);
    });
    layoutConfiguration()->addWidget(group);
}

void EntityInspectorPipe::refreshPipe()
{
    const auto pipe = storedPipe();
    if (!pipe)
        return;
    // A widget whose change signal writes to the model belongs in this list, including those made
    // by the quality group. One left out could store a value while it is merely being filled.
    const QList<QWidget*> editing {initialStatusCombo_, diameterEdit_, lengthEdit_, measuredCheck_,
        measuredLengthEdit_, materialCombo_, roughnessSourceCombo_, roughnessEdits_[0],
        roughnessEdits_[1], roughnessEdits_[2], minorLossEdit_, bulkOverrideCheck_,
        wallOverrideCheck_, bulkEdit_, wallFirstOrderEdit_, wallZeroOrderEdit_};
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* widget : editing)
        blockers.push_back(std::make_unique<QSignalBlocker>(widget));

    // findData gives -1 for a status that has no item, and max turns this into row 0, "Open".
    initialStatusCombo_->setCurrentIndex(
        std::max(0, initialStatusCombo_->findData(static_cast<int>(pipe->initialStatus))));
    refreshPipeGeometry();
    // Refilled at each refresh, since the network's material library may have changed.
    materialCombo_->clear();
    // Choosing this row stores a null uuid, which updateRoughnessUi takes as no material.
    materialCombo_->addItem(QStringLiteral("[Not set]"), QUuid());
    for (const HydraulicPipeMaterial& material : data_->networkHydraulic().pipeMaterials)
        materialCombo_->addItem(material.name, material.uuid);
    // A material that is not in the library also shows as "[Not set]", but only on screen: signals
    // are blocked, so the stored uuid is kept.
    materialCombo_->setCurrentIndex(std::max(0, materialCombo_->findData(pipe->materialUuid)));
    roughnessSourceCombo_->setCurrentIndex(
        std::max(0, roughnessSourceCombo_->findData(static_cast<int>(pipe->roughnessMode))));
    updateRoughnessUi(*pipe);
    refreshPipeQuality();
    while (!blockers.empty())
        blockers.pop_back();
}

void EntityInspectorPipe::refreshPipeGeometry()
{
    const auto pipe = storedPipe();
    if (!pipe)
        return;
    diameterEdit_->refreshUnits(zarvo::units::activeUnitContext());
    lengthEdit_->refreshDerived(zarvo::units::activeUnitContext(), pipe->lengthM);
    // Needed when the unit view calls this method directly. Inside refreshPipe the box is already
    // blocked, and the blocker restores the state it found, so leaving here does not unblock it
    // early.
    const QSignalBlocker blocker(measuredCheck_);
    const bool measured = pipe->measuredLengthM.has_value();
    measuredCheck_->setChecked(measured);
    measuredLengthEdit_->setReadOnly(!measured);
    if (measured) {
        measuredLengthEdit_->setSpecialValueText(QString());
        measuredLengthEdit_->refreshUnits(zarvo::units::activeUnitContext());
    } else {
        // With no override, the calculated length is passed in directly and the field is closed.
        measuredLengthEdit_->refreshDerived(zarvo::units::activeUnitContext(), pipe->lengthM);
    }
    measuredLengthEdit_->setEnabled(measured);
}

void EntityInspectorPipe::updateRoughnessUi(const HydraulicLinkPipe& pipe)
{
    // Derived roughness: the three fields are closed and show what the material gives for the
    // pipe's age.
    if (!explicitRoughness(pipe)) {
        std::array<std::optional<double>, 3> derived {};
        const auto& dateInstalled = pipe.metadata.dateInstalled;
        // An age needs both a material and an installation date. If either is missing, derived
        // keeps its empty entries and the fields are refreshed without a value.
        const std::optional<int> age = !pipe.materialUuid.isNull() && dateInstalled
            ? hydraulicPipeAgeYears(*dateInstalled, QDate::currentDate())
            : std::nullopt;
        if (age) {
            for (const HydraulicPipeMaterial& material : data_->networkHydraulic().pipeMaterials) {
                if (material.uuid != pipe.materialUuid)
                    continue;
                // Resolved for the three formulas, not just the one in use, so each field shows
                // its own figure.
                for (std::size_t k = 0; k < derived.size(); ++k)
                    derived[k] = resolveHydraulicPipeMaterialRoughness(
                        material, static_cast<HydraulicHeadlossFormula>(k), *age);
                break;
            }
        }
        for (std::size_t k = 0; k < derived.size(); ++k) {
            roughnessEdits_[k]->setReadOnly(true);
            roughnessEdits_[k]->refreshDerived(zarvo::units::activeUnitContext(), derived[k]);
            roughnessEdits_[k]->setEnabled(false);
        }
    } else {
        // With explicit values only the field of the network's formula opens: for formula 1 that
        // is roughnessEdits_[1], while 0 and 2 still show their stored numbers but are closed.
        const int formula = static_cast<int>(data_->networkHydraulic().headlossFormula);
        for (std::size_t k = 0; k < roughnessEdits_.size(); ++k) {
            const bool active = static_cast<int>(k) == formula;
            roughnessEdits_[k]->setReadOnly(!active);
            roughnessEdits_[k]->setSpecialValueText(QString());
            roughnessEdits_[k]->refreshUnits(zarvo::units::activeUnitContext());
            roughnessEdits_[k]->setEnabled(active);
        }
    }
    // The loss coefficient does not depend on the roughness source, so it is refreshed in either
    // case.
    minorLossEdit_->refreshUnits(zarvo::units::activeUnitContext());
}

// Opens the fields whose formula is among the flags, unless the roughness is derived. With only
// DarcyWeisbach set and an explicit source, field 1 opens with its formula tooltip, and fields 0
// and 2 close with the hint on how to select them. An open field is not enough to store a value,
// because the editor's setter still compares the network's own formula.
void EntityInspectorPipe::onHeadlossFormulaChanged(HeadlossFormulas flags)
{
    const auto pipe = storedPipe();
    // With no stored pipe this is false, so the flags alone decide.
    const bool derived = pipe && !explicitRoughness(*pipe);
    // Must stay in the order of kRoughnessFields, as one index addresses both.
    const std::array<HeadlossFormula, 3> formulaFlags {HeadlossFormula::HazenWilliams,
        HeadlossFormula::DarcyWeisbach, HeadlossFormula::ChezyManning};
    for (std::size_t k = 0; k < roughnessEdits_.size(); ++k) {
        const bool chosen = flags.testFlag(formulaFlags[k]);
        setEditable(roughnessEdits_[k], chosen && !derived);
        const RoughnessField& spec = kRoughnessFields[k];
        roughnessEdits_[k]->setToolTip(
            QString::fromUtf8(chosen ? spec.formulaToolTip : spec.selectToolTip)
            + (derived ? kDerivedNote : QString()));
    }
}
