/*
 * Builds the valve form and ties it to one valve in HydraulicData. The constructor lays out the
 * groups and ends with bindValve, which connects the combos to the model's setters and the model's
 * signals to refreshValve. A refresh reads the valve afresh through storedValve, lets
 * onValveTypeChanged choose the setting page and curve row, refills the curve list and then
 * updates the numeric editors. Those editors have their own read and write callbacks, made by
 * valveEditor, that look the valve up when they run.
 */
#include "ui/entity_inspector_valve.h"

#include "config/unit_aware_view.h"
#include "config/unit_display_text.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/inspector_item_roles.h"
#include "ui/numeric_spin_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kGeneralPurpose = static_cast<int>(HydraulicLinkValveType::GPV);
constexpr int kPositional = static_cast<int>(HydraulicLinkValveType::PCV);

// The values are page indices of settingStack_, so addGroupValveConfiguration must add the four
// editors in this order.
enum SettingPage { PressurePage, FlowPage, LossPage, PositionPage };

// What the form shows for one valve type.
struct ValveTypeForm {
    const char* text;
    const char* settingLabel;
    SettingPage page;
    const char* toolTip;
};

// Indexed by the numeric value of HydraulicLinkValveType, which is also the combo's item data: FCV
// is row 2, matching the type 2 given to the flow editor. The GPV row supplies just its combo
// text, since onValveTypeChanged hides the setting for that type.
const std::array<ValveTypeForm, 7> kTypeForms {{
    {"PRV: Pressure Reducing Valve", "Pressure Setting", PressurePage,
        "Target downstream pressure head for the pressure reducing valve."},
    {"PSV: Pressure Sustaining Valve", "Pressure Setting", PressurePage,
        "Target upstream pressure head for the pressure sustaining valve."},
    {"FCV: Flow Control Valve", "Flow Setting", FlowPage, "Target flow through the flow control valve."},
    {"PBV: Pressure Breaker Valve", "Pressure Drop", PressurePage,
        "Fixed pressure drop across the pressure breaker valve."},
    {"TCV: Throttle Control Valve", "Loss Coefficient", LossPage,
        "Throttle setting expressed as a dimensionless loss coefficient."},
    {"GPV: General Purpose Valve", "", PressurePage, ""},
    {"PCV: Positional Control Valve", "Position Setting", PositionPage,
        "Valve opening position as a percentage or fraction.<br>PCV support requires EPANET 2.3 or "
        "newer."},
}};

// Unit "1" or an empty unit gets no suffix; another unit, such as "%", gets its display symbol
// after a no-break space, which keeps number and symbol together.
QString positionSuffix(const QString& unit)
{
    if (unit.isEmpty() || unit == QStringLiteral("1"))
        return QString();
    return QStringLiteral("\u00a0") + zarvo::units::UnitDisplayText::symbol(unit);
}

// Appends to what the combo already holds and reports whether the selected curve was among the
// curves, so the caller can add an entry for a missing one. A curve without an id is listed by its
// UUID.
template <typename Curves>
bool addCurveItems(QComboBox* combo, const Curves& curves, const QUuid& selected)
{
    bool found = false;
    for (const auto& curve : curves) {
        combo->addItem(curve.id.isEmpty() ? curve.uuid.toString(QUuid::WithoutBraces) : curve.id);
        combo->setItemData(combo->count() - 1, curve.uuid, kUuidRole);
        found = found || curve.uuid == selected;
    }
    return found;
}

} // namespace

EntityInspectorValve::EntityInspectorValve(HydraulicData* data, const HydraulicLinkValve& valve,
    QWidget* parent)
    : EntityInspectorWidget(data, parent), data_(data), uuid_(valve.uuid)
{
    addGroupOverviewImage(QStringLiteral(":/icon/valve.png"), QString());
    addGroupGeneral(QString());
    bindHydraulicLink(InfrastructureEntity::Valve, uuid_, QStringLiteral("Valve"));
    addGroupEndpoints();
    addGroupValveConfiguration();
    addGroupSimulation();
    addGroupWaterQualitySimulation();
    addGroupNoEntitySpecificQualityInputs(QStringLiteral("valve"));
    addGroupAlerts();
    addGroupHistory();
    addStretches();
    bindValve();
}

// A null model or null UUID gives an empty result, so a value returned here also proves that data_
// is non-null; valveEditor's callbacks rely on that.
std::optional<HydraulicLinkValve> EntityInspectorValve::storedValve() const
{
    return data_ && !uuid_.isNull() ? data_->valve(uuid_) : std::nullopt;
}

// Builds an editor for one field, given as a pointer to member with its matching setter. The
// callbacks act just for the listed types: with PRV (0) stored, the flow editor for type 2 reads
// no value and refuses a write without calling the setter. The lower bound is 0 for every editor
// made here.
UnitNumericSpinBox* EntityInspectorValve::valveEditor(double HydraulicLinkValve::*field,
    bool (HydraulicData::*setter)(const QUuid&, double), std::initializer_list<int> types,
    const char* quantity, const char* modelUnit, double maximum, double step, int decimals,
    QWidget* parent, std::function<QString(const QString&)> suffixHook)
{
    // An empty list stands for every type.
    const std::vector<int> allowed(types);
    // Captures a vector copy because the array behind the initializer_list is gone by the time the
    // callbacks run.
    const auto applies = [allowed](const HydraulicLinkValve& valve) {
        return allowed.empty()
            || std::find(allowed.begin(), allowed.end(), static_cast<int>(valve.valveType))
            != allowed.end();
    };
    auto* editor = new UnitNumericSpinBox(
        [this, field, applies]() -> std::optional<double> {
            const auto valve = storedValve();
            return valve && applies(*valve) ? std::optional((*valve).*field) : std::nullopt;
        },
        [this, setter, applies](double value) {
            const auto valve = storedValve();
            return valve && applies(*valve) && (data_->*setter)(uuid_, value);
        },
        quantity, modelUnit, 0.0, maximum, step, decimals, parent, std::move(suffixHook));
    editor->setAlignment(Qt::AlignRight);
    return editor;
}

void EntityInspectorValve::addGroupValveConfiguration()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Valve Configuration"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    typeCombo_ = new QComboBox;
    for (std::size_t type = 0; type < kTypeForms.size(); ++type)
        typeCombo_->addItem(QString::fromLatin1(kTypeForms[type].text), static_cast<int>(type));
    constrainComboWidth(typeCombo_, 14);
    settingLabel_ = new QLabel(QStringLiteral("Setting"));
    settingStack_ = new QStackedWidget;
    // The type lists must agree with the page column of kTypeForms: 0, 1 and 3 are PRV, PSV and
    // PBV, which share this field. A type sent to a page whose list lacks it would see an editor
    // without a value.
    settingStack_->addWidget(valveEditor(&HydraulicLinkValve::settingPressureHeadM,
        &HydraulicData::setValveSettingPressureHeadM, {0, 1, 3}, "pressure_head", "m", 1e6, 1.0, 2,
        settingStack_));
    settingStack_->addWidget(valveEditor(&HydraulicLinkValve::settingFlowM3PerH,
        &HydraulicData::setValveSettingFlowM3PerH, {2}, "volumetric_flow_rate", "m3/h", 1e6, 1.0, 3,
        settingStack_));
    settingStack_->addWidget(valveEditor(&HydraulicLinkValve::settingLossCoefficient,
        &HydraulicData::setValveSettingLossCoefficient, {4}, "minor_loss_coefficient", "1", 1e6, 0.1,
        3, settingStack_, [](const QString&) { return QString(); }));
    settingStack_->addWidget(valveEditor(&HydraulicLinkValve::settingPositionPercent,
        &HydraulicData::setValveSettingPositionPercent, {6}, "valve_position", "%", 100.0, 1.0, 2,
        settingStack_, positionSuffix));
    curveLabel_ = new QLabel(QStringLiteral("Curve"));
    curveCombo_ = new QComboBox;
    curveCombo_->addItem(QStringLiteral("Select curve..."));
    constrainComboWidth(curveCombo_, 14);
    curveLabel_->hide();
    curveCombo_->hide();
    initialStatusCombo_ = new QComboBox;
    // The item data is cast to HydraulicLinkValveInitialStatus, so these numbers must match that
    // enum.
    initialStatusCombo_->addItem(QStringLiteral("Active"), 0);
    initialStatusCombo_->addItem(QStringLiteral("Open"), 1);
    initialStatusCombo_->addItem(QStringLiteral("Closed"), 2);
    diameterEdit_ = valveEditor(&HydraulicLinkValve::diameterMm, &HydraulicData::setValveDiameterMm,
        {}, "link_diameter", "mm", 1e6, 10.0, 2, group);
    minorLossEdit_ = valveEditor(&HydraulicLinkValve::minorLoss, &HydraulicData::setValveMinorLoss,
        {}, "minor_loss_coefficient", "1", 1e6, 0.1, 4, group);
    auto* lossLabel = new QLabel(QStringLiteral("Loss Coefficient"));
    lossLabel->setWordWrap(true);

    grid->addWidget(new QLabel(QStringLiteral("Valve Type")), 0, 0, 1, 2);
    grid->addWidget(typeCombo_, 1, 0, 1, 2);
    grid->addWidget(settingLabel_, 2, 0);
    grid->addWidget(settingStack_, 2, 1);
    grid->addWidget(curveLabel_, 3, 0);
    grid->addWidget(curveCombo_, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Initial Status")), 4, 0);
    grid->addWidget(initialStatusCombo_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("Diameter")), 5, 0);
    grid->addWidget(diameterEdit_, 5, 1);
    grid->addWidget(lossLabel, 6, 0);
    grid->addWidget(minorLossEdit_, 6, 1);
    layoutConfiguration()->addWidget(group);
    // One view covers the measurements: its callback refreshes the diameter, the minor loss and
    // the current setting page together.
    new zarvo::units::UnitAwareView(diameterEdit_, zarvo::units::activeUnitContext(), [this] { refreshValveMeasurements(); });
}

// Runs after the combos have their first items, so filling them wrote nothing to the model, and
// ends with refreshValve to show the stored values.
void EntityInspectorValve::bindValve()
{
    connect(typeCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        // A refused type leaves the combo ahead of the model, so refreshValve puts the stored type
        // back.
        if (data_
            && !data_->setValveType(uuid_,
                static_cast<HydraulicLinkValveType>(typeCombo_->currentData().toInt())))
            refreshValve();
    });
    connect(curveCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!data_)
            return;
        // The type decides which of the two curve references is written; for other types nothing
        // is. The placeholder entry holds a null UUID, so choosing it passes a null reference to
        // the setter.
        const int type = typeCombo_->currentData().toInt();
        const QUuid curve = curveCombo_->currentData(kUuidRole).toUuid();
        if (type == kGeneralPurpose)
            data_->setValveHeadLossCurveUuid(uuid_, curve);
        else if (type == kPositional)
            data_->setValveCharacteristicCurveUuid(uuid_, curve);
    });
    connect(initialStatusCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (data_)
            data_->setValveInitialStatus(uuid_,
                static_cast<HydraulicLinkValveInitialStatus>(initialStatusCombo_->currentData().toInt()));
    });
    if (data_) {
        connect(data_, &HydraulicData::signalLinkChanged, this,
            [this](InfrastructureEntity kind, const QUuid& uuid) {
                if (kind == InfrastructureEntity::Valve && uuid == uuid_)
                    refreshValve();
            });
        connect(data_, &HydraulicData::signalNetworkLoaded, this, &EntityInspectorValve::refreshValve);
    }
    refreshValve();
}

// Starts from the common case, setting shown and curve hidden, and then applies the exceptions:
// GPV swaps the setting for the curve, PCV shows both, and the other listed types return early. A
// value outside kTypeForms returns before the table is read, keeping the previous label and page.
void EntityInspectorValve::onValveTypeChanged(HydraulicLinkValveType type)
{
    // A number typed for one setting has no meaning for the next, so a real type change cancels
    // edits on all pages. A refresh with the same type, or the very first one, skips this.
    if (appliedType_ && *appliedType_ != type)
        for (int page = 0; page < settingStack_->count(); ++page)
            static_cast<UnitNumericSpinBox*>(settingStack_->widget(page))->cancelEdit();
    appliedType_ = type;
    settingLabel_->show();
    settingStack_->show();
    curveLabel_->hide();
    curveCombo_->hide();
    const int value = static_cast<int>(type);
    if (value < 0 || value >= static_cast<int>(kTypeForms.size()))
        return;
    if (value == kGeneralPurpose) {
        settingLabel_->hide();
        settingStack_->hide();
        curveLabel_->setText(QStringLiteral("Head Loss Curve"));
        curveCombo_->setToolTip(QStringLiteral("Head-loss curve used by the general purpose valve."));
    } else {
        const ValveTypeForm& form = kTypeForms[value];
        settingLabel_->setText(QString::fromLatin1(form.settingLabel));
        settingStack_->setCurrentIndex(form.page);
        settingStack_->currentWidget()->setToolTip(QString::fromLatin1(form.toolTip));
        if (value != kPositional)
            return;
        curveLabel_->setText(QStringLiteral("Characteristic Curve"));
        curveCombo_->setToolTip(QStringLiteral(
            "Optional valve-characteristic curve used by the positional control valve."));
    }
    curveLabel_->show();
    curveCombo_->show();
}

void EntityInspectorValve::refreshValve()
{
    const auto valve = storedValve();
    if (!valve)
        return;
    // Selecting and refilling below would otherwise fire the handlers from bindValve. Clearing the
    // curve combo, for one, would send a null curve to the model for a GPV or PCV.
    const QSignalBlocker typeBlocker(typeCombo_);
    const QSignalBlocker curveBlocker(curveCombo_);
    const QSignalBlocker statusBlocker(initialStatusCombo_);
    const int type = static_cast<int>(valve->valveType);
    typeCombo_->setCurrentIndex(std::max(0, typeCombo_->findData(type)));
    // Runs before refreshValveMeasurements, which relies on the page and the appliedType_ set
    // here.
    onValveTypeChanged(valve->valveType);
    const QUuid selected = type == kGeneralPurpose ? valve->headLossCurveUuid
        : type == kPositional                      ? valve->characteristicCurveUuid
                                                   : QUuid();
    populateSettingCurveCombo(valve->valveType, selected);
    initialStatusCombo_->setCurrentIndex(
        std::max(0, initialStatusCombo_->findData(static_cast<int>(valve->initialStatus))));
    refreshValveMeasurements();
}

// Lists the placeholder and then the curves of the type's own kind; types without a curve get the
// placeholder alone. data_ is not tested here, so the caller must already have found the valve.
void EntityInspectorValve::populateSettingCurveCombo(HydraulicLinkValveType type, const QUuid& selected)
{
    curveCombo_->clear();
    curveCombo_->addItem(QStringLiteral("Select curve..."));
    curveCombo_->setItemData(0, QUuid(), kUuidRole);
    bool found = false;
    if (static_cast<int>(type) == kGeneralPurpose)
        found = addCurveItems(curveCombo_, data_->networkHydraulic().curvesValveHeadloss, selected);
    else if (static_cast<int>(type) == kPositional)
        found = addCurveItems(curveCombo_, data_->networkHydraulic().curvesValveCharacteristic, selected);
    // A reference to a curve the network lacks gets its own entry instead of looking like no
    // selection. With two curves listed it lands at index 3, after the placeholder at 0 and the
    // curves at 1 and 2.
    if (!selected.isNull() && !found) {
        curveCombo_->addItem(
            QStringLiteral("[Missing Curve] %1").arg(selected.toString(QUuid::WithoutBraces)));
        curveCombo_->setItemData(curveCombo_->count() - 1, selected, kUuidRole);
    }
    int index = 0;
    // A null selection matches the placeholder's null UUID at once and gives index 0; with
    // duplicates the first match wins.
    for (int i = 0; i < curveCombo_->count(); ++i) {
        if (curveCombo_->itemData(i, kUuidRole).toUuid() == selected) {
            index = i;
            break;
        }
    }
    curveCombo_->setCurrentIndex(index);
}

void EntityInspectorValve::refreshValveMeasurements()
{
    diameterEdit_->refreshUnits(zarvo::units::activeUnitContext());
    minorLossEdit_->refreshUnits(zarvo::units::activeUnitContext());
    // Pages that are not current are skipped; refreshValve switches the page before it comes here,
    // so a page is refreshed as it becomes current. The cast holds because the stack contains just
    // editors made by valveEditor.
    if (appliedType_ && static_cast<int>(*appliedType_) != kGeneralPurpose)
        static_cast<UnitNumericSpinBox*>(settingStack_->currentWidget())->refreshUnits(zarvo::units::activeUnitContext());
}
