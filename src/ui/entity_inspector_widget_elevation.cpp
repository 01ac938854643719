/*
 * Lets the user view and edit the height of a junction, reservoir or tank, either as one direct
 * value or as terrain elevation plus an offset. Tables of captions and model setters, chosen by
 * node kind, allow one set of widgets to serve all three. An edit runs from an editor through a
 * small setter method and writeHeight into the data object; in the other direction,
 * refreshHydraulicNodeElevation reads the model and updates the widgets with their signals
 * blocked. The input-type combo decides which rows are visible and whether the total can be
 * edited, so it has to be set before the mode rules are applied.
 */
#include "ui/entity_inspector_widget.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "map/interface_server_map.h"
#include "model/hydraulic_data.h"
#include "model/hydraulic_node_height.h"
#include "ui/group_box_collapsible.h"
#include "ui/inspector_terrain_server.h"
#include "ui/numeric_spin_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Captions, tooltip and total quantity of one node kind's Elevation group.
struct ElevationTexts {
    const char* title;
    // Text of the combo entry for direct input, where the user types the total.
    const char* directItem;
    const char* offsetCaption;
    const char* totalCaption;
    const char* offsetToolTip;
    // Quantity name handed to the total's spin box; a reservoir uses a head quantity where the
    // other kinds use an elevation.
    const char* totalQuantity;
};

constexpr ElevationTexts kJunctionTexts {"Elevation", "Total Elevation", "Elevation Offset",
    "Total Elevation",
    "Distance from <i>Terrain Elevation</i>.<br>Positive: Above Ground.<br>Negative: Below Ground.",
    "elevation"};
constexpr ElevationTexts kReservoirTexts {"Head", "Total Head", "Head Offset", "Total Head",
    "Hydraulic head relative to <i>Terrain Elevation</i>. Positive values are above terrain.",
    "hydraulic_head"};
constexpr ElevationTexts kTankTexts {"Bottom Elevation", "Bottom Elevation", "Bottom Offset",
    "Bottom Elevation",
    "Tank bottom relative to terrain. Positive = above ground, negative = below ground.",
    "elevation"};

// Returns null for kinds without a height of this sort, which addGroupElevation takes as the sign
// to build nothing.
const ElevationTexts* elevationTexts(InfrastructureEntity kind)
{
    switch (kind) {
    case InfrastructureEntity::Junction: return &kJunctionTexts;
    case InfrastructureEntity::Reservoir: return &kReservoirTexts;
    case InfrastructureEntity::Tank: return &kTankTexts;
    default: return nullptr;
    }
}

// The model's height setters of one node kind.
struct ElevationSetters {
    // Each field points to a member function of HydraulicData. The tables must cover the same
    // kinds as elevationTexts, or a group would be shown whose edits are all refused.
    bool (HydraulicData::*inputType)(const QUuid&, HydraulicNodeElevationInputType);
    bool (HydraulicData::*direct)(const QUuid&, double);
    bool (HydraulicData::*terrain)(const QUuid&, double);
    bool (HydraulicData::*offset)(const QUuid&, double);
};

constexpr ElevationSetters kJunctionSetters {&HydraulicData::setJunctionElevationInputType,
    &HydraulicData::setJunctionElevationM, &HydraulicData::setJunctionTerrainElevationM,
    &HydraulicData::setJunctionElevationOffsetM};
constexpr ElevationSetters kReservoirSetters {&HydraulicData::setReservoirHeadInputType,
    &HydraulicData::setReservoirHeadM, &HydraulicData::setReservoirTerrainElevationM,
    &HydraulicData::setReservoirHeadOffsetM};
constexpr ElevationSetters kTankSetters {&HydraulicData::setTankElevationInputType,
    &HydraulicData::setTankBottomElevationM, &HydraulicData::setTankTerrainElevationM,
    &HydraulicData::setTankBottomOffsetM};

const ElevationSetters* elevationSetters(InfrastructureEntity kind)
{
    switch (kind) {
    case InfrastructureEntity::Junction: return &kJunctionSetters;
    case InfrastructureEntity::Reservoir: return &kReservoirSetters;
    case InfrastructureEntity::Tank: return &kTankSetters;
    default: return nullptr;
    }
}

// Resolves the call in two steps: the kind picks a table, and the given field of that table picks
// the HydraulicData method. For a tank with &ElevationSetters::offset and 1.5, this ends in
// data->setTankBottomOffsetM(uuid, 1.5). The result is that method's own, or false when there is
// no data or the kind has no table. Value is deduced from both the field and the argument, so the
// two types must match exactly.
template <typename Value>
bool writeHeight(HydraulicData* data, InfrastructureEntity kind,
    bool (HydraulicData::*ElevationSetters::*setter)(const QUuid&, Value), const QUuid& uuid,
    Value value)
{
    const ElevationSetters* setters = elevationSetters(kind);
    return data && setters && (data->*(setters->*setter))(uuid, value);
}

// What the Elevation group shows of one node, whatever its kind.
struct NodeHeights {
    // The field order is part of the contract: nodeHeights fills this struct by position, and
    // terrain, offset and total are all doubles, so a swap would compile unnoticed.
    HydraulicNodeElevationInputType inputType = HydraulicNodeElevationInputType::DirectValue;
    double total = 0.0;
    double terrain = 0.0;
    double offset = 0.0;
    // These two pattern fields carry model values for reservoirs only.
    HydraulicTimePatternMode patternMode = HydraulicTimePatternMode::Constant;
    QUuid patternUuid;
};

// Maps the differently named fields of the three node kinds onto one struct. The result is empty
// when there is no data, the kind has no height, or the uuid is not found, so callers must check
// it before use. The total comes from resolvedNodeHeightM, not from a stored field read here.
std::optional<NodeHeights> nodeHeights(const HydraulicData* data, InfrastructureEntity kind,
    const QUuid& uuid)
{
    if (!data)
        return std::nullopt;
    switch (kind) {
    case InfrastructureEntity::Junction:
        if (const auto j = data->junction(uuid))
            return NodeHeights {j->elevationInputType, resolvedNodeHeightM(*j),
                j->terrainElevationM, j->elevationOffsetM, {}, {}};
        break;
    case InfrastructureEntity::Reservoir:
        if (const auto r = data->reservoir(uuid))
            return NodeHeights {r->headInputType, resolvedNodeHeightM(*r), r->terrainElevationM,
                r->headOffsetM, r->headPatternMode, r->headPatternUuid};
        break;
    case InfrastructureEntity::Tank:
        if (const auto t = data->tank(uuid))
            return NodeHeights {t->elevationInputType, resolvedNodeHeightM(*t),
                t->terrainElevationM, t->bottomOffsetM, {}, {}};
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Kept as an int because the combo stores its item data as int and the mode checks compare against
// that.
constexpr int kTerrainPlusOffset = static_cast<int>(HydraulicNodeElevationInputType::TerrainElevationPlusOffset);

const QString kRetrieveToolTip = QStringLiteral(
    "Uses the ZARVO terrain subsystem and its shared DEM cache.<br>Accuracy depends on the "
    "dataset and local terrain.");

using zarvo::units::activeUnitContext;

QLabel* wrappedLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Builds the group once the kind is known, and leaves every member untouched for a kind without
// captions. The editors must exist before the tooltip and grid calls that use them, and the first
// refresh comes last because it needs all the widgets.
void EntityInspectorWidget::addGroupElevation()
{
    const ElevationTexts* texts = elevationTexts(kind_);
    if (!texts)
        return;
    elevationGroup_ = new GroupBoxCollapsible(QString::fromLatin1(texts->title));
    auto* grid = new QGridLayout(elevationGroup_);

    elevationInputTypeCombo_ = new QComboBox;
    elevationInputTypeCombo_->addItem(QString::fromLatin1(texts->directItem),
        static_cast<int>(HydraulicNodeElevationInputType::DirectValue));
    elevationInputTypeCombo_->addItem(QStringLiteral("Terrain Elevation + Offset"), kTerrainPlusOffset);
    terrainRetrieveButton_ = new QPushButton(QStringLiteral("Retrieve Terrain Elevation"));
    terrainRetrieveButton_->setToolTip(kRetrieveToolTip);
    terrainStatusLabel_ = wrappedLabel(QString());
    terrainStatusLabel_->setTextFormat(Qt::PlainText);
    terrainStatusLabel_->hide();
    // The server and its two connections are made only once; repeating the connections would
    // deliver each terrain answer twice.
    if (!terrainServer_) {
        terrainServer_ = inspectorTerrainServerFactory()(this);
        connect(terrainServer_, &InterfaceServerMap::signalTerrainElevationDataReceived, this,
            &EntityInspectorWidget::handleTerrainElevationResponse);
        connect(terrainServer_, &InterfaceServerMap::signalTerrainElevationFailed, this,
            &EntityInspectorWidget::handleTerrainElevationError);
    }
    terrainLabel_ = new QLabel(QStringLiteral("Terrain Elevation"));
    elevationOffsetLabel_ = wrappedLabel(QString::fromLatin1(texts->offsetCaption));
    elevationTotalLabel_ = wrappedLabel(QString::fromLatin1(texts->totalCaption));
    addElevationEditors();
    elevationOffsetEdit_->setToolTip(QString::fromLatin1(texts->offsetToolTip));

    grid->addWidget(elevationInputTypeCombo_, 0, 0, 1, 2);
    grid->addWidget(terrainRetrieveButton_, 1, 0, 1, 2);
    grid->addWidget(terrainStatusLabel_, 2, 0, 1, 2);
    grid->addWidget(terrainLabel_, 3, 0);
    grid->addWidget(terrainElevationEdit_, 3, 1);
    grid->addWidget(elevationOffsetLabel_, 4, 0);
    grid->addWidget(elevationOffsetEdit_, 4, 1);
    grid->addWidget(elevationTotalLabel_, 5, 0);
    grid->addWidget(elevationTotalEdit_, 5, 1);
    // Only a reservoir has a head pattern. For other kinds headPatternCombo_ is not created here,
    // and the refresh tests for it.
    if (kind_ == InfrastructureEntity::Reservoir)
        addHeadPatternRow(grid);

    connect(terrainRetrieveButton_, &QPushButton::clicked, this,
        &EntityInspectorWidget::requestTerrainElevation);
    // Connected after the items were added: the first addItem already changes the index from -1 to
    // 0, and with the slot attached that would write direct input into the model.
    connect(elevationInputTypeCombo_, &QComboBox::currentIndexChanged, this,
        &EntityInspectorWidget::onElevationInputTypeChanged);
    connect(elevationGroup_, &GroupBoxCollapsible::signalExpanded, this,
        &EntityInspectorWidget::onGroupExpand);

    layoutConfiguration()->addWidget(elevationGroup_);
    refreshHydraulicNodeElevation();
    // Uses the same refresh as its callback, since that refresh also passes the active unit
    // context to each editor.
    new zarvo::units::UnitAwareView(elevationGroup_, activeUnitContext(),
        [this] { refreshHydraulicNodeElevation(); });
}

// Each editor receives a getter and a setter instead of a value. The getters look the node up anew
// on each call, so they follow uuid_ and the model and return nothing if the node is gone. The
// kind must have captions, because the last lookup is dereferenced without a check;
// addGroupElevation ensures that before calling.
void EntityInspectorWidget::addElevationEditors()
{
    const auto heights = [this] { return nodeHeights(data_, kind_, uuid_); };
    const auto editor = [this](NumericPropertyBinding::Getter getter,
                            NumericPropertyBinding::Setter setter, const char* quantity) {
        return new UnitNumericSpinBox(std::move(getter), std::move(setter), quantity, "m", -10000.0,
            10000.0, 0.1, 3, this, {});
    };
    terrainElevationEdit_ = editor(
        [heights]() -> std::optional<double> {
            const auto h = heights();
            return h ? std::optional(h->terrain) : std::nullopt;
        },
        [this](double value) { return setTerrainElevation(value); }, "elevation");
    elevationOffsetEdit_ = editor(
        [heights]() -> std::optional<double> {
            const auto h = heights();
            return h ? std::optional(h->offset) : std::nullopt;
        },
        [this](double value) { return setElevationOffset(value); }, "vertical_offset");
    // In terrain + offset mode the total is computed and refuses edits.
    elevationTotalEdit_ = editor(
        [heights]() -> std::optional<double> {
            const auto h = heights();
            return h ? std::optional(h->total) : std::nullopt;
        },
        [this](double value) {
            // The condition short-circuits: when the combo does not hold direct input, the setter
            // returns false before the model is touched.
            return elevationInputTypeCombo_->currentData().toInt() == 0 && setElevationValue(value);
        },
        elevationTexts(kind_)->totalQuantity);
}

// Each combo item is expected to carry two values, the pattern mode under Qt::UserRole and the
// pattern's UUID under the role after it. The combo starts empty here and is filled by
// refreshHydraulicNodeElevation.
void EntityInspectorWidget::addHeadPatternRow(QGridLayout* grid)
{
    headPatternCombo_ = new QComboBox;
    headPatternCombo_->setToolTip(QStringLiteral(
        "Select a time pattern for variable reservoir head, or Constant for a fixed head."));
    constrainComboWidth(headPatternCombo_, 14);
    connect(headPatternCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        // Both values are read first: the mode's change signal refreshes the combo.
        const auto mode
            = static_cast<HydraulicTimePatternMode>(headPatternCombo_->currentData(Qt::UserRole).toInt());
        const QUuid pattern = headPatternCombo_->currentData(Qt::UserRole + 1).toUuid();
        if (!data_)
            return;
        data_->setReservoirHeadPatternMode(uuid_, mode);
        data_->setReservoirHeadPatternUuid(uuid_, pattern);
    });
    grid->addWidget(new QLabel(QStringLiteral("Head Pattern")), 6, 0);
    grid->addWidget(headPatternCombo_, 6, 1);
}

// Brings the widgets in line with the model. It returns without changes if the node cannot be
// found or one of the four main widgets is absent, so it may be called before the group is built.
void EntityInspectorWidget::refreshHydraulicNodeElevation()
{
    if (!data_ || uuid_.isNull() || !elevationInputTypeCombo_ || !terrainElevationEdit_
        || !elevationOffsetEdit_ || !elevationTotalEdit_)
        return;
    const std::optional<NodeHeights> heights = nodeHeights(data_, kind_, uuid_);
    if (!heights)
        return;
    // The blockers last until the method returns. Without this one, selecting the stored type
    // would call onElevationInputTypeChanged, which writes to the model and starts this refresh
    // again.
    const QSignalBlocker comboBlocker(elevationInputTypeCombo_);
    const QSignalBlocker terrainBlocker(terrainElevationEdit_);
    const QSignalBlocker offsetBlocker(elevationOffsetEdit_);
    const QSignalBlocker totalBlocker(elevationTotalEdit_);
    // findData returns -1 for a type that is not in the list; max(0, -1) then selects index 0, the
    // direct entry, instead of leaving the combo with no selection.
    elevationInputTypeCombo_->setCurrentIndex(
        std::max(0, elevationInputTypeCombo_->findData(static_cast<int>(heights->inputType))));
    // No heights are passed along, because each editor has its own getter to the model.
    for (UnitNumericSpinBox* editor : {terrainElevationEdit_, elevationOffsetEdit_, elevationTotalEdit_})
        editor->refreshUnits(activeUnitContext());
    if (headPatternCombo_)
        populateTimePatternCombo(headPatternCombo_, heights->patternMode, heights->patternUuid);
    // Must follow the combo selection above, since it takes the mode from the combo and not from
    // the model.
    updateElevationModeUi();
}

// Applies the rules of the chosen mode. Terrain mode shows the retrieve button, terrain and offset
// rows and locks the total; direct mode hides them and unlocks it. The total itself stays visible
// in both.
void EntityInspectorWidget::updateElevationModeUi()
{
    if (!elevationInputTypeCombo_)
        return;
    const bool terrainMode = elevationInputTypeCombo_->currentData().toInt() == kTerrainPlusOffset;
    // A collapsed group keeps its rows hidden; expanding it applies the rules again.
    const bool collapsed = elevationGroup_ && elevationGroup_->isCollapsed();
    // Does nothing while the group is collapsed, as setVisible(true) would make single rows appear
    // inside a closed group.
    const auto show = [collapsed](QWidget* widget, bool visible) {
        if (widget && !collapsed)
            widget->setVisible(visible);
    };
    if (terrainRetrieveButton_) {
        show(terrainRetrieveButton_, terrainMode);
        // Enabling is not tied to the collapsed state, so the button is already right when the
        // group opens. An active terrain request keeps it disabled, which prevents a second one
        // from being started by a click.
        terrainRetrieveButton_->setEnabled(terrainMode && !terrainRequestActive_);
    }
    if (terrainStatusLabel_)
        show(terrainStatusLabel_, terrainMode && !terrainStatusLabel_->text().isEmpty());
    for (QWidget* row : std::initializer_list<QWidget*> {terrainLabel_, terrainElevationEdit_,
             elevationOffsetLabel_, elevationOffsetEdit_})
        show(row, terrainMode);
    show(elevationInputTypeCombo_, true);
    show(elevationTotalLabel_, true);
    if (!elevationTotalEdit_)
        return;
    show(elevationTotalEdit_, true);
    elevationTotalEdit_->setReadOnly(terrainMode);
    elevationTotalEdit_->setToolTip(terrainMode
            ? QStringLiteral("Calculated automatically from <i>Terrain Elevation</i> + <i>Offset</i>")
            : QString());
    updateCalculatedElevation();
}

// Acts only in terrain mode, where the total follows from other values. In direct mode the total
// is the user's own input and is left alone.
void EntityInspectorWidget::updateCalculatedElevation()
{
    if (elevationInputTypeCombo_ && elevationTotalEdit_
        && elevationInputTypeCombo_->currentData().toInt() == kTerrainPlusOffset)
        elevationTotalEdit_->refreshUnits(activeUnitContext());
}

// The null test keeps a null argument from matching an elevationGroup_ that has not been created.
void EntityInspectorWidget::onGroupExpand(GroupBoxCollapsible* group)
{
    if (group && group == elevationGroup_)
        updateElevationModeUi();
}

// Writes the chosen type first and then reads the model back. The write's result can be ignored
// for that reason: if the model keeps its old type, the refresh returns the combo to it.
void EntityInspectorWidget::onElevationInputTypeChanged(int)
{
    if (!elevationInputTypeCombo_)
        return;
    setElevationInputType(
        static_cast<HydraulicNodeElevationInputType>(elevationInputTypeCombo_->currentData().toInt()));
    refreshHydraulicNodeElevation();
}

// This and the three setters below differ only in the table field they name; each returns false if
// the write could not be made, which the editors receive as the outcome of an edit.
bool EntityInspectorWidget::setElevationInputType(HydraulicNodeElevationInputType type)
{
    return writeHeight(data_, kind_, &ElevationSetters::inputType, uuid_, type);
}

// Writes the direct value without testing the input type; the total editor's setter does that test
// before calling.
bool EntityInspectorWidget::setElevationValue(double value)
{
    return writeHeight(data_, kind_, &ElevationSetters::direct, uuid_, value);
}

bool EntityInspectorWidget::setTerrainElevation(double value)
{
    return writeHeight(data_, kind_, &ElevationSetters::terrain, uuid_, value);
}

bool EntityInspectorWidget::setElevationOffset(double value)
{
    return writeHeight(data_, kind_, &ElevationSetters::offset, uuid_, value);
}
