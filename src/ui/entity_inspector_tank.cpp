/*
 * Edits one tank's levels and shape and shows the shape values that follow from the stored ones.
 * The editors read and write the tank record in HydraulicData by uuid, so the model, not the
 * widgets, holds the state. Node-changed and network-loaded signals lead to refreshGeometry, which
 * reloads the widgets under signal blockers, sets up the rows for the input mode and then fills in
 * the derived values. The group must be built before it is bound, since binding connects its
 * widgets and runs the first refresh.
 */
#include "ui/entity_inspector_tank.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/numeric_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

using GeometryType = HydraulicNodeTankGeometryInputType;

constexpr double kPi = 3.141592653589793;
constexpr double kEditorLimit = 1000000.0;

// One level or shape editor: what it shows and when the stored tank keeps it.
struct GeometryField {
    const char* label;
    const char* quantity;
    const char* modelUnit;
    double step;
    double HydraulicNodeTank::*field;
    bool (HydraulicData::*setter)(const QUuid&, double);
    // Asked with the stored tank's mode, not the one in the combo box; on false the editor's write
    // callback returns false without calling the setter.
    bool (*keeps)(GeometryType type);
};

// Entries stand in FieldIndex order, since addGroupGeometry picks them by that index. Levels are
// kept in every mode; the minimum volume is kept in all but the volume curve mode, where it is
// read off the curve.
constexpr std::array<GeometryField, 7> kGeometryFields {{
    {"Initial Level", "tank_initial_level", "m", 0.1, &HydraulicNodeTank::waterLevelInitialM,
        &HydraulicData::setTankWaterLevelInitialM, [](GeometryType) { return true; }},
    {"Minimum Level", "tank_minimum_level", "m", 0.1, &HydraulicNodeTank::waterLevelMinimumM,
        &HydraulicData::setTankWaterLevelMinimumM, [](GeometryType) { return true; }},
    {"Maximum Level", "tank_maximum_level", "m", 0.1, &HydraulicNodeTank::waterLevelMaximumM,
        &HydraulicData::setTankWaterLevelMaximumM, [](GeometryType) { return true; }},
    {"Diameter", "tank_diameter", "m", 0.1, &HydraulicNodeTank::diameterM,
        &HydraulicData::setTankDiameterM,
        [](GeometryType type) { return type == GeometryType::Cylindrical; }},
    {"Cross-Section Area", "area", "m2", 1.0, &HydraulicNodeTank::crossSectionAreaM2,
        &HydraulicData::setTankCrossSectionAreaM2,
        [](GeometryType type) { return type == GeometryType::UniformArea; }},
    {"Minimum Volume", "tank_minimum_volume", "m3", 1.0, &HydraulicNodeTank::minimumVolumeM3,
        &HydraulicData::setTankMinimumVolumeM3,
        [](GeometryType type) { return type != GeometryType::VolumeCurve; }},
    {"Maximum Volume", "volume", "m3", 1.0, &HydraulicNodeTank::volumeAtMaximumLevelM3,
        &HydraulicData::setTankVolumeAtMaximumLevelM3,
        [](GeometryType type) { return type == GeometryType::MaximumVolume; }},
}};

enum FieldIndex { InitialLevel, MinimumLevel, MaximumLevel, Diameter, Area, MinimumVolume, MaximumVolume };

// Indexed by the numeric value of the input type: the position becomes the combo item's data and
// is cast back to the enum, so the order must follow the enum's values.
constexpr std::array<const char*, 4> kGeometryTypeTexts {
    "Cylindrical", "Uniform Area", "Maximum Volume", "Volume Curve"};

const QString kMinimumVolumeFromArea = QStringLiteral(
    "A positive value is the explicit volume at minimum level. Zero lets EPANET derive it from "
    "area \u00d7 minimum level.");
const QString kMinimumVolumeFromMaximum = QStringLiteral(
    "A positive value is the explicit volume at minimum level. Zero derives geometry from maximum "
    "volume and maximum level.");
const QString kMaximumVolumeDerived
    = QStringLiteral("Calculated using EPANET minimum-volume semantics and the maximum level.");

using zarvo::units::activeUnitContext;

// Builds an editor whose callbacks look the tank up afresh on each call, so they hold no reference
// to a record. The raw data pointer is captured too and must stay valid as long as the editor can
// call back. A tank that no longer exists reads as no value and refuses writes.
UnitNumericSpinBox* geometryEditor(HydraulicData* data, const QUuid& uuid,
    const GeometryField& spec, QWidget* parent)
{
    auto* editor = new UnitNumericSpinBox(
        [data, uuid, field = spec.field]() -> std::optional<double> {
            const std::optional<HydraulicNodeTank> tank = data ? data->tank(uuid) : std::nullopt;
            return tank ? std::optional((*tank).*field) : std::nullopt;
        },
        [data, uuid, spec](double value) {
            const std::optional<HydraulicNodeTank> tank = data ? data->tank(uuid) : std::nullopt;
            // The setter runs last, so a number shown as derived cannot overwrite a stored field:
            // in cylindrical mode the area editor never changes crossSectionAreaM2.
            return tank && spec.keeps(tank->geometryInputType) && (data->*spec.setter)(uuid, value);
        },
        spec.quantity, spec.modelUnit, -kEditorLimit, kEditorLimit, spec.step, 3, parent);
    editor->setAlignment(Qt::AlignRight);
    return editor;
}

std::optional<double> finiteValue(double value)
{
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

bool nonNegative(double value)
{
    return std::isfinite(value) && value >= 0.0;
}

std::optional<double> equivalentDiameter(const std::optional<double>& area)
{
    // The negated comparison also rejects NaN, which a plain less-than-zero test would let
    // through. An area of 50 m2 gives sqrt(200 / pi), about 7.98 m.
    if (!area || !(*area >= 0.0))
        return std::nullopt;
    return std::sqrt(4.0 * *area / kPi);
}

// The volume between the minimum and maximum level over a uniform area, plus
// the volume below the minimum level: the stored one, or the area times the
// minimum level when none is stored.
std::optional<double> uniformMaximumVolume(double area, const HydraulicNodeTank& tank)
{
    const double minimumVolume = tank.minimumVolumeM3;
    if (!nonNegative(minimumVolume))
        return std::nullopt;
    const double span = tank.waterLevelMaximumM - tank.waterLevelMinimumM;
    // With area 50 and levels 1 to 5, the span holds 200. A stored minimum volume of 80 makes 280;
    // a stored zero counts 1 × 50 below the minimum level and makes 250.
    const double below = minimumVolume > 0.0 ? minimumVolume : tank.waterLevelMinimumM * area;
    return finiteValue(area * span + below);
}

// The uniform area that holds the stored maximum volume; negative when the
// maximum volume is below the minimum volume.
std::optional<double> areaFromMaximumVolume(const HydraulicNodeTank& tank)
{
    const double minimumVolume = tank.minimumVolumeM3;
    if (!(minimumVolume >= 0.0))
        return std::nullopt;
    // Inverts uniformMaximumVolume. With levels 1 to 5, volumes 80 and 280 give 200 / 4 = 50; a
    // zero minimum volume and a maximum of 250 give 250 / 5 = 50, because the area then reaches
    // down to level zero.
    const bool explicitMinimum = minimumVolume > 0.0;
    const double numerator = explicitMinimum ? tank.volumeAtMaximumLevelM3 - minimumVolume
                                             : tank.volumeAtMaximumLevelM3;
    const double denominator = explicitMinimum ? tank.waterLevelMaximumM - tank.waterLevelMinimumM
                                               : tank.waterLevelMaximumM;
    // Equal levels, or a maximum level of zero when no minimum volume is stored, leave nothing to
    // divide by. An infinite minimum volume passes the test above and is stopped here through the
    // numerator.
    if (!std::isfinite(denominator) || std::abs(denominator) <= 1e-12 || !std::isfinite(numerator))
        return std::nullopt;
    return finiteValue(numerator / denominator);
}

QLabel* wrappedLabel(const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text));
    label->setWordWrap(true);
    return label;
}

} // namespace

// tankUuid_ is set before the body runs because the geometry editors copy it into their callbacks
// as they are built.
EntityInspectorTank::EntityInspectorTank(HydraulicData* data, const QUuid& uuid, QWidget* parent)
    : EntityInspectorWidget(data, parent), tankUuid_(uuid)
{
    addGroupOverviewImage(QStringLiteral(":/icon/tower_large.png"), QString());
    addGroupGeneral(QString());
    addGroupPosition();
    bindHydraulicNode(InfrastructureEntity::Tank, uuid, QStringLiteral("Tank"));
    addGroupElevation();
    addGroupGeometry();
    bindGeometry();
    // The view is given the initial level editor, but its callback refreshes the whole geometry
    // group, so the other editors need no view of their own.
    new zarvo::units::UnitAwareView(initialLevelEdit_, activeUnitContext(), [this] { refreshGeometry(); });
    addGroupSimulation();
    addGroupWaterQualitySimulation();
    addGroupQuality();
    addGroupAlerts();
    addGroupHistory();
    addStretches();
}

void EntityInspectorTank::addGroupGeometry()
{
    geometryGroup_ = new GroupBoxCollapsible(QStringLiteral("Geometry / Levels"));
    auto* grid = new QGridLayout(geometryGroup_);
    grid->setColumnStretch(1, 1);
    const auto addEditor = [this, grid](FieldIndex index, int row, QLabel* label) {
        auto* editor = geometryEditor(hydraulicData(), tankUuid_, kGeometryFields[index], geometryGroup_);
        grid->addWidget(label, row, 0);
        grid->addWidget(editor, row, 1);
        return editor;
    };
    const auto plainLabel = [](FieldIndex index) {
        return new QLabel(QString::fromLatin1(kGeometryFields[index].label));
    };
    initialLevelEdit_ = addEditor(InitialLevel, 0, plainLabel(InitialLevel));
    minimumLevelEdit_ = addEditor(MinimumLevel, 1, plainLabel(MinimumLevel));
    maximumLevelEdit_ = addEditor(MaximumLevel, 2, plainLabel(MaximumLevel));

    overflowCheck_ = new QCheckBox(QStringLiteral("Overflow Allowed"));
    grid->addWidget(overflowCheck_, 3, 0, 1, 2);
    geometryTypeCombo_ = new QComboBox;
    for (std::size_t type = 0; type < kGeometryTypeTexts.size(); ++type)
        geometryTypeCombo_->addItem(QString::fromLatin1(kGeometryTypeTexts[type]), static_cast<int>(type));
    grid->addWidget(new QLabel(QStringLiteral("Geometry Input")), 4, 0);
    grid->addWidget(geometryTypeCombo_, 4, 1);

    diameterLabel_ = plainLabel(Diameter);
    // Rich text is set because the caption changes to one with an HTML line break in the modes
    // that derive the diameter.
    diameterLabel_->setTextFormat(Qt::RichText);
    areaLabel_ = wrappedLabel(kGeometryFields[Area].label);
    minimumVolumeLabel_ = wrappedLabel(kGeometryFields[MinimumVolume].label);
    maximumVolumeLabel_ = wrappedLabel(kGeometryFields[MaximumVolume].label);
    diameterEdit_ = addEditor(Diameter, 5, diameterLabel_);
    areaEdit_ = addEditor(Area, 6, areaLabel_);
    minimumVolumeEdit_ = addEditor(MinimumVolume, 7, minimumVolumeLabel_);
    maximumVolumeEdit_ = addEditor(MaximumVolume, 8, maximumVolumeLabel_);

    volumeCurveLabel_ = new QLabel(QStringLiteral("Volume Curve"));
    volumeCurveCombo_ = new QComboBox;
    constrainComboWidth(volumeCurveCombo_, 14);
    grid->addWidget(volumeCurveLabel_, 9, 0);
    grid->addWidget(volumeCurveCombo_, 9, 1);

    connect(geometryGroup_, &GroupBoxCollapsible::signalExpanded, this, &EntityInspectorTank::onGroupExpand);
    layoutConfiguration()->addWidget(geometryGroup_);
}

void EntityInspectorTank::bindGeometry()
{
    connect(overflowCheck_, &QCheckBox::toggled, this, [this](bool checked) {
        if (hydraulicData())
            hydraulicData()->setTankCanOverflow(tankUuid_, checked);
    });
    connect(geometryTypeCombo_, &QComboBox::currentIndexChanged, this,
        &EntityInspectorTank::onGeometryTypeChanged);
    // The item data carries the curve's uuid; the first entry carries a null one, so choosing it
    // passes a null uuid to the tank.
    connect(volumeCurveCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (hydraulicData())
            hydraulicData()->setTankVolumeCurveUuid(tankUuid_, volumeCurveCombo_->currentData().toUuid());
    });
    if (HydraulicData* data = hydraulicData()) {
        connect(data, &HydraulicData::signalNodeChanged, this,
            [this](InfrastructureEntity kind, const QUuid& uuid) {
                if (kind == InfrastructureEntity::Tank && uuid == tankUuid_)
                    refreshGeometry();
            });
        connect(data, &HydraulicData::signalNetworkLoaded, this, &EntityInspectorTank::refreshGeometry);
    }
    refreshGeometry();
}

// Reloads the group from the stored tank. With no data, a null uuid or no such tank it returns
// early and leaves the widgets as they were.
void EntityInspectorTank::refreshGeometry()
{
    HydraulicData* data = hydraulicData();
    if (!data || tankUuid_.isNull())
        return;
    const std::optional<HydraulicNodeTank> tank = data->tank(tankUuid_);
    if (!tank)
        return;
    // Loading values would otherwise fire the same signals as a user's edit and write them back to
    // the model. The blockers last until the function returns; the volume curve combo has its own
    // in populateVolumeCurveCombo.
    const QSignalBlocker initialBlocker(initialLevelEdit_);
    const QSignalBlocker minimumBlocker(minimumLevelEdit_);
    const QSignalBlocker maximumBlocker(maximumLevelEdit_);
    const QSignalBlocker overflowBlocker(overflowCheck_);
    const QSignalBlocker typeBlocker(geometryTypeCombo_);
    const QSignalBlocker diameterBlocker(diameterEdit_);
    const QSignalBlocker areaBlocker(areaEdit_);
    const QSignalBlocker minimumVolumeBlocker(minimumVolumeEdit_);
    const QSignalBlocker maximumVolumeBlocker(maximumVolumeEdit_);
    for (UnitNumericSpinBox* level : {initialLevelEdit_, minimumLevelEdit_, maximumLevelEdit_})
        level->refreshUnits(activeUnitContext());
    overflowCheck_->setChecked(tank->canOverflow);
    // findData gives -1 for a type without an item; the first entry is then shown instead of an
    // empty combo box.
    geometryTypeCombo_->setCurrentIndex(
        std::max(0, geometryTypeCombo_->findData(static_cast<int>(tank->geometryInputType))));
    for (UnitNumericSpinBox* shape : {diameterEdit_, areaEdit_, minimumVolumeEdit_, maximumVolumeEdit_})
        shape->refreshUnits(activeUnitContext());
    populateVolumeCurveCombo(tank->volumeCurveUuid);
    // Must come before updateDerivedGeometry, because it resets the derived editors to no value.
    updateGeometryModeUi(tank->geometryInputType);
    updateDerivedGeometry(*tank);
}

// The rows switch to the chosen mode first and the model is told after. No derived value is
// computed here; those are filled in when refreshGeometry runs on the stored tank.
void EntityInspectorTank::onGeometryTypeChanged(int)
{
    const auto type = tankGeometryInputType();
    updateGeometryModeUi(type);
    if (hydraulicData())
        hydraulicData()->setTankGeometryInputType(tankUuid_, type);
}

// updateGeometryModeUi hides all shape rows while the group is collapsed, so opening it needs a
// refresh to bring back the rows of the current mode. This relies on isCollapsed being false by
// the time the signal arrives.
void EntityInspectorTank::onGroupExpand(GroupBoxCollapsible* group)
{
    if (group && group == geometryGroup_)
        refreshGeometry();
}

// Reads the combo box, not the model, so during a mode change it already gives the new type.
HydraulicNodeTankGeometryInputType EntityInspectorTank::tankGeometryInputType() const
{
    return static_cast<GeometryType>(geometryTypeCombo_->currentData(Qt::UserRole).toInt());
}

void EntityInspectorTank::updateGeometryModeUi(HydraulicNodeTankGeometryInputType type)
{
    // Rows are shown one by one, so the collapsed state is part of each test; otherwise a refresh
    // would show widgets inside a collapsed group.
    const bool expanded = geometryGroup_ && !geometryGroup_->isCollapsed();
    const bool curve = type == GeometryType::VolumeCurve;
    const auto show = [](std::initializer_list<QWidget*> widgets, bool visible) {
        for (QWidget* widget : widgets)
            widget->setVisible(visible);
    };
    // A volume curve has no single area, so these rows give way to the curve selector in that
    // mode. The volume rows stay in every mode, stored or derived.
    show({diameterLabel_, diameterEdit_, areaLabel_, areaEdit_}, !curve && expanded);
    show({minimumVolumeLabel_, minimumVolumeEdit_, maximumVolumeLabel_, maximumVolumeEdit_}, expanded);
    show({volumeCurveLabel_, volumeCurveCombo_}, curve && expanded);
    diameterLabel_->setText(type == GeometryType::Cylindrical ? QStringLiteral("Diameter")
                                                              : QStringLiteral("Equivalent<br>Diameter"));
    areaLabel_->setText(type == GeometryType::UniformArea ? QStringLiteral("Cross-Section Area")
                                                          : QStringLiteral("Derived Cross-Section Area"));

    // The editable fields must agree with the keeps entries in kGeometryFields: an editor opened
    // in a mode that does not keep its field would take input that the write callback refuses.
    // Derived editors stay without a value until updateDerivedGeometry runs.
    switch (type) {
    case GeometryType::Cylindrical:
        setSpinEditable(diameterEdit_, QStringLiteral("Stored cylindrical tank diameter."));
        setSpinDerived(areaEdit_, std::nullopt, QString());
        setSpinEditable(minimumVolumeEdit_, kMinimumVolumeFromArea);
        setSpinDerived(maximumVolumeEdit_, std::nullopt, QString());
        break;
    case GeometryType::UniformArea:
        setSpinDerived(diameterEdit_, std::nullopt, QString());
        setSpinEditable(areaEdit_, QStringLiteral("Stored uniform cross-sectional tank area."));
        setSpinEditable(minimumVolumeEdit_, kMinimumVolumeFromArea);
        setSpinDerived(maximumVolumeEdit_, std::nullopt, QString());
        break;
    case GeometryType::MaximumVolume:
        setSpinDerived(diameterEdit_, std::nullopt, QString());
        setSpinDerived(areaEdit_, std::nullopt, QString());
        setSpinEditable(minimumVolumeEdit_, kMinimumVolumeFromMaximum);
        setSpinEditable(maximumVolumeEdit_,
            QStringLiteral("Stored tank volume at the maximum water level."));
        break;
    case GeometryType::VolumeCurve:
        setSpinDerived(minimumVolumeEdit_, std::nullopt, QString());
        setSpinDerived(maximumVolumeEdit_, std::nullopt, QString());
        break;
    }
}

void EntityInspectorTank::updateDerivedGeometry(const HydraulicNodeTank& tank)
{
    switch (tank.geometryInputType) {
    case GeometryType::Cylindrical: {
        const double diameter = tank.diameterM;
        // A negative or non-finite minimum volume withholds the area as well as the maximum
        // volume. A diameter of 10 m gives pi × 100 × 0.25, about 78.54 m2.
        const bool valid = nonNegative(diameter) && nonNegative(tank.minimumVolumeM3);
        const double area = kPi * diameter * diameter * 0.25;
        setSpinDerived(areaEdit_, valid ? std::optional(area) : std::nullopt,
            QStringLiteral("Calculated from the cylindrical diameter."));
        setSpinDerived(maximumVolumeEdit_, valid ? uniformMaximumVolume(area, tank) : std::nullopt,
            kMaximumVolumeDerived);
        break;
    }
    case GeometryType::UniformArea: {
        const double area = tank.crossSectionAreaM2;
        // The minimum volume is not tested here, so a negative one still leaves the diameter
        // shown; uniformMaximumVolume then withholds just the maximum volume.
        const bool valid = nonNegative(area);
        setSpinDerived(diameterEdit_, valid ? equivalentDiameter(area) : std::nullopt,
            QStringLiteral("Equivalent cylindrical diameter calculated from the stored area."));
        setSpinDerived(maximumVolumeEdit_, valid ? uniformMaximumVolume(area, tank) : std::nullopt,
            kMaximumVolumeDerived);
        break;
    }
    case GeometryType::MaximumVolume: {
        // A maximum volume of 60 with a minimum volume of 80 over levels 1 to 5 gives -20 / 4 =
        // -5: the area editor receives the negative number, while equivalentDiameter turns it into
        // no value.
        const std::optional<double> area = areaFromMaximumVolume(tank);
        setSpinDerived(areaEdit_, area, QStringLiteral("Calculated from the minimum/maximum volumes and levels."));
        setSpinDerived(diameterEdit_, equivalentDiameter(area),
            QStringLiteral("Equivalent cylindrical diameter calculated from the derived area."));
        break;
    }
    case GeometryType::VolumeCurve: {
        const QUuid& curve = tank.volumeCurveUuid;
        // The two volumes are looked up separately, so one can be missing alone, as when the curve
        // ends below the maximum level.
        const auto volumeAt = [this, &curve](double level) -> std::optional<double> {
            if (curve.isNull() || !std::isfinite(level))
                return std::nullopt;
            return volumeCurveVolumeAtLevel(curve, level);
        };
        setSpinDerived(minimumVolumeEdit_, volumeAt(tank.waterLevelMinimumM),
            QStringLiteral("Interpolated from the selected volume curve at the minimum level."));
        setSpinDerived(maximumVolumeEdit_, volumeAt(tank.waterLevelMaximumM),
            QStringLiteral("Interpolated from the selected volume curve at the maximum level."));
        break;
    }
    }
}

void EntityInspectorTank::setSpinEditable(UnitNumericSpinBox* spin, const QString& toolTip)
{
    spin->setReadOnly(false);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // A Qt spin box shows its special value text in place of the number at its minimum, so an
    // editable one is left with none.
    spin->setSpecialValueText(QString());
    spin->setToolTip(toolTip);
    spin->refreshUnits(activeUnitContext());
}

void EntityInspectorTank::setSpinDerived(UnitNumericSpinBox* spin, const std::optional<double>& value,
    const QString& toolTip)
{
    spin->setReadOnly(true);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setToolTip(toolTip);
    spin->refreshDerived(activeUnitContext(), value);
}

// Needs hydraulicData() to be non-null; refreshGeometry checks that before calling.
void EntityInspectorTank::populateVolumeCurveCombo(const QUuid& selected)
{
    const QList<HydraulicCurveTankVolume>& curves = hydraulicData()->networkHydraulic().curvesTankVolume;
    // The signature covers the selection as well as the curves, because a selection missing from
    // the list adds an entry of its own. Adding, removing, renaming or reordering curves changes
    // it too; while it is unchanged the items are left in place.
    QString signature = selected.toString(QUuid::WithoutBraces) + QLatin1Char('\n');
    for (const HydraulicCurveTankVolume& curve : curves)
        signature += curve.uuid.toString(QUuid::WithoutBraces) + QLatin1Char(':') + curve.id + QLatin1Char('\n');
    // Clearing and refilling moves the current index; without the blocker the connected handler
    // would store a passing selection, such as the null uuid of the first entry, in the tank.
    const QSignalBlocker blocker(volumeCurveCombo_);
    static constexpr const char* kSignatureProperty = "zarvoVolumeCurveSignature";
    if (volumeCurveCombo_->property(kSignatureProperty).toString() != signature) {
        volumeCurveCombo_->clear();
        volumeCurveCombo_->addItem(QStringLiteral("[Select Curve]"), QUuid());
        bool found = false;
        for (const HydraulicCurveTankVolume& curve : curves) {
            volumeCurveCombo_->addItem(
                curve.id.isEmpty() ? curve.uuid.toString(QUuid::WithoutBraces) : curve.id, curve.uuid);
            found = found || curve.uuid == selected;
        }
        // A stored uuid without a matching curve gets its own entry, so the combo does not fall
        // back to the first one and look as if nothing were chosen.
        if (!selected.isNull() && !found)
            volumeCurveCombo_->addItem(
                QStringLiteral("[Missing Curve] %1").arg(selected.toString(QUuid::WithoutBraces)), selected);
        volumeCurveCombo_->setProperty(kSignatureProperty, signature);
    }
    int index = 0;
    for (int i = 0; i < volumeCurveCombo_->count(); ++i) {
        if (volumeCurveCombo_->itemData(i).toUuid() == selected) {
            index = i;
            break;
        }
    }
    volumeCurveCombo_->setCurrentIndex(index);
}

// Takes x as the level and y as the volume, and gives no value once it meets a point where either
// fails to rise above the one before.
std::optional<double> EntityInspectorTank::volumeCurveVolumeAtLevel(const QUuid& curveUuid, double level) const
{
    const HydraulicData* data = hydraulicData();
    if (!data || curveUuid.isNull() || !std::isfinite(level))
        return std::nullopt;
    const QList<HydraulicCurveTankVolume>& curves = data->networkHydraulic().curvesTankVolume;
    const auto curve = std::find_if(curves.cbegin(), curves.cend(),
        [&curveUuid](const HydraulicCurveTankVolume& c) { return c.uuid == curveUuid; });
    if (curve == curves.cend() || curve->points.size() < 2)
        return std::nullopt;
    const auto& points = curve->points;
    // Points are checked in order; an exact level match answers before any
    // later point is looked at.
    for (qsizetype k = 0; k < points.size(); ++k) {
        const auto& point = points[k];
        if (!std::isfinite(point.x) || !std::isfinite(point.y))
            return std::nullopt;
        if (k > 0 && (point.x <= points[k - 1].x || point.y <= points[k - 1].y))
            return std::nullopt;
        // qFuzzyCompare is relative and does not work against zero, so both sides are shifted by
        // one. The match comes before the range check, so a level a rounding error beyond the
        // first or last point still yields that point's volume.
        if (qFuzzyCompare(point.x + 1.0, level + 1.0))
            return point.y;
    }
    if (level < points.first().x || level > points.last().x)
        return std::nullopt;
    // Finds the first point at or above the level. With points (0, 0), (2, 100), (5, 400) and
    // level 3, j stops at 2 and the result is (3 - 2) / 3 × 300 + 100 = 200.
    qsizetype j = 1;
    while (j < points.size() - 1 && points[j].x < level)
        ++j;
    const auto& lower = points[j - 1];
    const auto& upper = points[j];
    const double rise = upper.x - lower.x;
    if (std::abs(rise) <= 1e-12)
        return std::nullopt;
    return finiteValue((level - lower.x) / rise * (upper.y - lower.y) + lower.y);
}
