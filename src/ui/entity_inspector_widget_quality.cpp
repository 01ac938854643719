/*
 * Builds the three groups of water-quality inputs for a node and keeps them in step with the
 * model. The numeric boxes read and write through helper functions that look the node up again on
 * each call, so the widgets hold no copy of the model's values. User changes go from the combos,
 * boxes and check box to the model's setters, and the model's signals lead back to the refresh
 * methods. Those methods block the signals of the combos and the check box while setting them,
 * because otherwise a refresh would be taken for a user's choice and written back. Replacing an
 * existing trace origin first goes through a confirmation box.
 */
#include "ui/entity_inspector_widget.h"

#include "config/unit_aware_view.h"
#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/numeric_spin_box.h"
#include "ui/resource_icon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>

#include <array>

namespace {

// The values double as indexes into kEditorSpecs, so a new or moved enumerator needs the matching
// change in that table.
enum class NodeQualityNumber {
    InitialChemicalConcentration = 0,
    InitialWaterAge = 1,
    SourceConcentration = 2,
    SourceMassFlow = 3,
};

// A common form of the quality inputs of junctions, reservoirs and tanks, so the readers below
// need not know the node's own type.
struct NodeQualityInputs {
    double initialChemicalConcentrationMgPerL = 0.0;
    double initialWaterAgeH = 0.0;
    HydraulicNodeQualitySource source;
};

// Accepts any node type that has these three members. The braces fill the struct by position: the
// first two are both doubles, so swapping them would still compile and would mix up concentration
// and age.
template <typename Node> NodeQualityInputs qualityInputsOf(const Node& node)
{
    return {node.initialChemicalConcentrationMgPerL, node.initialWaterAgeH, node.qualitySource};
}

// Empty for a null model, a null UUID, a UUID not found under the given kind, and for kinds other
// than the three listed. The functions below rely on this as their test that the node exists.
std::optional<NodeQualityInputs> readNodeQualityInputs(const HydraulicData* data,
    InfrastructureEntity kind, const QUuid& uuid)
{
    if (!data || uuid.isNull())
        return std::nullopt;
    switch (kind) {
    case InfrastructureEntity::Junction:
        if (const auto node = data->junction(uuid))
            return qualityInputsOf(*node);
        break;
    case InfrastructureEntity::Reservoir:
        if (const auto node = data->reservoir(uuid))
            return qualityInputsOf(*node);
        break;
    case InfrastructureEntity::Tank:
        if (const auto node = data->tank(uuid))
            return qualityInputsOf(*node);
        break;
    default:
        break;
    }
    return std::nullopt;
}

std::optional<double> readNodeQualityNumber(const HydraulicData* data, InfrastructureEntity kind,
    const QUuid& uuid, NodeQualityNumber number)
{
    const std::optional<NodeQualityInputs> inputs = readNodeQualityInputs(data, kind, uuid);
    if (!inputs)
        return std::nullopt;
    switch (number) {
    case NodeQualityNumber::InitialChemicalConcentration:
        return inputs->initialChemicalConcentrationMgPerL;
    case NodeQualityNumber::InitialWaterAge:
        return inputs->initialWaterAgeH;
    // The source numbers are returned whatever the stored source type is, so a box that is
    // disabled for the current type can still show its stored value.
    case NodeQualityNumber::SourceConcentration:
        return inputs->source.chemicalConcentrationMgPerL;
    case NodeQualityNumber::SourceMassFlow:
        return inputs->source.massFlowMgPerMin;
    }
    return std::nullopt;
}

std::optional<HydraulicNodeQualitySourceType> readNodeQualitySourceType(const HydraulicData* data,
    InfrastructureEntity kind, const QUuid& uuid)
{
    const std::optional<NodeQualityInputs> inputs = readNodeQualityInputs(data, kind, uuid);
    return inputs ? std::optional(inputs->source.type) : std::nullopt;
}

using SourceType = HydraulicNodeQualitySourceType;

// Both the write check and the enabling of the boxes use this function, so a concentration is
// editable under the same types under which it is accepted. MassBooster takes a mass flow instead,
// and None takes neither.
bool usesSourceConcentration(SourceType type)
{
    return type == SourceType::Concentration || type == SourceType::FlowPacedBooster
        || type == SourceType::SetpointBooster;
}

// A source value the stored source type does not use is refused.
bool writeNodeQualityNumber(HydraulicData* data, InfrastructureEntity kind, const QUuid& uuid,
    NodeQualityNumber number, double value)
{
    // The number read is thrown away; the call checks that the node exists under this kind. The
    // setters below receive only a UUID, so a pipe, for example, is turned away here.
    if (!readNodeQualityNumber(data, kind, uuid, number))
        return false;
    switch (number) {
    case NodeQualityNumber::InitialChemicalConcentration:
        return data->setNodeInitialChemicalConcentrationMgPerL(uuid, value);
    case NodeQualityNumber::InitialWaterAge:
        return data->setNodeInitialWaterAgeH(uuid, value);
    // The two source numbers leave the switch because their acceptance depends on the stored
    // source type, which is read next.
    default:
        break;
    }
    const std::optional<SourceType> type = readNodeQualitySourceType(data, kind, uuid);
    if (!type)
        return false;
    // The type comes from the model and not from the combo. With Concentration stored, a source
    // concentration is passed on, while a source mass flow fails both tests and reaches the final
    // return false.
    if (number == NodeQualityNumber::SourceConcentration && usesSourceConcentration(*type))
        return data->setNodeQualitySourceChemicalConcentrationMgPerL(uuid, value);
    if (number == NodeQualityNumber::SourceMassFlow && *type == SourceType::MassBooster)
        return data->setNodeQualitySourceMassFlowMgPerMin(uuid, value);
    return false;
}

// What one numeric box needs besides its getter and setter. The modelUnit must be the unit of the
// number the model stores, so "mg/L" belongs to the MgPerL members and "mg/min" to the MgPerMin
// one.
struct EditorSpec {
    const char* quantity;
    const char* modelUnit;
    double maximum;
};

// The rows stand in the order of NodeQualityNumber. SourceMassFlow, with the value 3, therefore
// takes the last row, with mg/min and a maximum of 1e12.
constexpr std::array<EditorSpec, 4> kEditorSpecs {{
    {"chemical_mass_concentration", "mg/L", 1e9},
    {"water_age", "h", 1e9},
    {"chemical_mass_concentration", "mg/L", 1e9},
    {"chemical_mass_flow_rate", "mg/min", 1e12},
}};

struct SourceTypeItem {
    SourceType type;
    const char* text;
};

// This is the order of the items in the combo. Each item also carries its enum value as data, and
// that value is what gets read back, so the rows can be reordered without changing what is stored.
constexpr std::array<SourceTypeItem, 5> kSourceTypes {{
    {SourceType::None, "None"},
    {SourceType::Concentration, "Concentration"},
    {SourceType::MassBooster, "Mass Booster"},
    {SourceType::FlowPacedBooster, "Flow-Paced Booster"},
    {SourceType::SetpointBooster, "Setpoint Booster"},
}};

QLabel* richLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    return label;
}

QString bareUuid(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

QString nodeKindWord(InfrastructureEntity kind)
{
    switch (kind) {
    case InfrastructureEntity::Junction:
        return QStringLiteral("Junction");
    case InfrastructureEntity::Reservoir:
        return QStringLiteral("Reservoir");
    case InfrastructureEntity::Tank:
        return QStringLiteral("Tank");
    default:
        return QStringLiteral("Node");
    }
}

using zarvo::units::activeUnitContext;

} // namespace

void EntityInspectorWidget::addGroupNodeQualityInputs()
{
    // The getter and setter capture this and the number, not the entity. They read data_, kind_
    // and uuid_ when called, so a box follows a later change of the binding without being rebuilt.
    const auto editor = [this](NodeQualityNumber number) {
        const EditorSpec& spec = kEditorSpecs[static_cast<std::size_t>(number)];
        auto* box = new UnitNumericSpinBox(
            [this, number] { return readNodeQualityNumber(data_, kind_, uuid_, number); },
            [this, number](double value) {
                return writeNodeQualityNumber(data_, kind_, uuid_, number, value);
            },
            spec.quantity, spec.modelUnit, 0.0, spec.maximum, 0.1, 6, nullptr);
        constrainSpinWidth(box, 180);
        return box;
    };
    initialConcentrationEdit_ = editor(NodeQualityNumber::InitialChemicalConcentration);
    initialWaterAgeEdit_ = editor(NodeQualityNumber::InitialWaterAge);
    qualitySourceConcentrationEdit_ = editor(NodeQualityNumber::SourceConcentration);
    qualitySourceMassFlowEdit_ = editor(NodeQualityNumber::SourceMassFlow);
    qualitySourceTypeCombo_ = new QComboBox;
    for (const SourceTypeItem& item : kSourceTypes)
        qualitySourceTypeCombo_->addItem(QString::fromLatin1(item.text), static_cast<int>(item.type));
    qualitySourcePatternCombo_ = new QComboBox;
    constrainComboWidth(qualitySourcePatternCombo_, 14);

    auto* chemical = new GroupBoxCollapsible(QStringLiteral("Chemical \u2014 Node Inputs"));
    auto* chemicalGrid = new QGridLayout(chemical);
    auto* initialLabel = new QLabel(QStringLiteral("Initial Chemical Concentration"));
    initialLabel->setWordWrap(true);
    chemicalGrid->addWidget(initialLabel, 0, 0);
    chemicalGrid->addWidget(initialConcentrationEdit_, 0, 1);
    chemicalGrid->addWidget(new QLabel(QStringLiteral("Source Type")), 1, 0);
    chemicalGrid->addWidget(qualitySourceTypeCombo_, 1, 1);
    chemicalGrid->addWidget(richLabel(QStringLiteral("Source<br>Concentration")), 2, 0);
    chemicalGrid->addWidget(qualitySourceConcentrationEdit_, 2, 1);
    chemicalGrid->addWidget(richLabel(QStringLiteral("Source<br>Mass Flow")), 3, 0);
    chemicalGrid->addWidget(qualitySourceMassFlowEdit_, 3, 1);
    chemicalGrid->addWidget(new QLabel(QStringLiteral("Source Pattern")), 4, 0);
    chemicalGrid->addWidget(qualitySourcePatternCombo_, 4, 1);

    auto* age = new GroupBoxCollapsible(QStringLiteral("Water Age \u2014 Node Inputs"));
    auto* ageGrid = new QGridLayout(age);
    ageGrid->addWidget(new QLabel(QStringLiteral("Initial Water Age")), 0, 0);
    ageGrid->addWidget(initialWaterAgeEdit_, 0, 1);

    auto* trace = new GroupBoxCollapsible(QStringLiteral("Source Trace \u2014 Trace Origin"));
    auto* traceGrid = new QGridLayout(trace);
    traceOriginLabel_ = new QLabel;
    // Node ids are model text, never markup.
    traceOriginLabel_->setTextFormat(Qt::PlainText);
    traceOriginLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    traceOriginOpenButton_ = new QPushButton;
    traceOriginOpenButton_->setIcon(resourceIcon(QStringLiteral(":/icon/target.png")));
    traceOriginOpenButton_->setIconSize(QSize(20, 20));
    traceOriginOpenButton_->setMaximumWidth(35);
    traceOriginOpenButton_->setToolTip(QStringLiteral("Open Trace Origin in Inspector"));
    traceOriginCheck_ = new QCheckBox(QStringLiteral("Use This Node as Trace Origin"));
    traceOriginCheck_->setToolTip(QStringLiteral("Sets this node as the Source Trace origin. Only "
                                                 "one trace origin can be configured at a time."));
    traceGrid->addWidget(new QLabel(QStringLiteral("Current Trace Origin:")), 0, 0);
    traceGrid->addWidget(traceOriginLabel_, 0, 1);
    traceGrid->addWidget(traceOriginOpenButton_, 0, 2);
    traceGrid->addWidget(traceOriginCheck_, 1, 0, 1, 3);
    traceGrid->setColumnStretch(1, 1);

    // The connections come after the type combo is filled. Its first item moves the current index
    // from -1 to 0, and with the handler already connected that would write "None" to the node's
    // source type.
    connectNodeQualityInputs();

    layoutQuality()->addWidget(chemical);
    layoutQuality()->addWidget(age);
    layoutQuality()->addWidget(trace);
    // One view serves the three chemical boxes, so a unit change reaches them together; the water
    // age box has its own view below. The enabled states are set again after the units.
    new zarvo::units::UnitAwareView(initialConcentrationEdit_, activeUnitContext(), [this] {
        for (UnitNumericSpinBox* box : {initialConcentrationEdit_, qualitySourceConcentrationEdit_,
                 qualitySourceMassFlowEdit_})
            box->refreshUnits(activeUnitContext());
        updateQualitySourceInputUi();
    });
    new zarvo::units::UnitAwareView(initialWaterAgeEdit_, activeUnitContext(),
        [this] { initialWaterAgeEdit_->refreshUnits(activeUnitContext()); });
    // The connections only react to later changes, so the present state is loaded once here.
    refreshNodeQualityInputs();
    refreshSourceTraceInputs();
}

// The widget handlers are connected in any case and test data_ when they run. The model's signals
// are connected only if data_ is set at this point, and nothing here connects them later. The
// method must run once per set of widgets, since a second call would double every connection.
void EntityInspectorWidget::connectNodeQualityInputs()
{
    // This signal is also emitted when code changes the index, so code that merely shows the
    // stored type has to block it.
    connect(qualitySourceTypeCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        const auto type =
            static_cast<SourceType>(qualitySourceTypeCombo_->currentData(Qt::UserRole).toInt());
        // A value typed for the old type must not land under the new one.
        qualitySourceConcentrationEdit_->cancelEdit();
        qualitySourceMassFlowEdit_->cancelEdit();
        if (data_)
            data_->setNodeQualitySourceType(uuid_, type);
        // The enabled states follow from the combo at once and do not depend on a signal from the
        // model.
        updateQualitySourceInputUi();
    });
    // The "None" item carries a null UUID, so choosing it stores a null pattern UUID.
    connect(qualitySourcePatternCombo_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (data_) {
            data_->setNodeQualitySourcePatternUuid(
                uuid_, qualitySourcePatternCombo_->currentData(Qt::UserRole).toUuid());
        }
    });
    connect(traceOriginOpenButton_, &QPushButton::clicked, this, [this] {
        if (!data_)
            return;
        const QUuid origin = data_->sourceTraceOriginNodeUuid();
        // The origin is looked up at the click. If it is null or its UUID no longer belongs to a
        // node, there is no kind and the selection stays as it is.
        const std::optional<InfrastructureEntity> kind =
            origin.isNull() ? std::nullopt : data_->nodeEntityType(origin);
        if (kind)
            data_->setSelectedUuid(*kind, origin);
    });
    // Unchecking clears the origin only while this node is the origin, so it cannot remove the
    // choice of another node.
    connect(traceOriginCheck_, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            requestUseCurrentNodeAsSourceTraceOrigin();
        else if (data_ && data_->sourceTraceOriginNodeUuid() == uuid_)
            data_->setSourceTraceOriginNodeUuid(QUuid());
    });
    if (!data_)
        return;
    // Changes to other nodes are skipped here. The trace origin may be one of those, which is why
    // it has a second connection to the same signal further down.
    connect(data_, &HydraulicData::signalNodeChanged, this,
        [this](InfrastructureEntity, const QUuid& uuid) {
            if (uuid == uuid_)
                refreshNodeQualityInputs();
        });
    connect(data_, &HydraulicData::signalNetworkLoaded, this,
        &EntityInspectorWidget::refreshNodeQualityInputs);
    connect(data_, &HydraulicData::signalNetworkLoaded, this,
        &EntityInspectorWidget::refreshSourceTraceInputs);
    connect(data_, &HydraulicData::signalWaterQualityOptionsChanged, this,
        &EntityInspectorWidget::refreshSourceTraceInputs);
    // The origin's id may have changed.
    connect(data_, &HydraulicData::signalNodeChanged, this,
        [this](InfrastructureEntity, const QUuid& uuid) {
            if (data_ && uuid == data_->sourceTraceOriginNodeUuid())
                refreshSourceTraceInputs();
        });
}

// Reads the type from the combo and not from the model, so a refresh has to set the combo's index
// before calling this.
void EntityInspectorWidget::updateQualitySourceInputUi()
{
    if (!qualitySourceTypeCombo_)
        return;
    const auto type = static_cast<SourceType>(qualitySourceTypeCombo_->currentData(Qt::UserRole).toInt());
    qualitySourceConcentrationEdit_->setEnabled(usesSourceConcentration(type));
    qualitySourceMassFlowEdit_->setEnabled(type == SourceType::MassBooster);
    qualitySourcePatternCombo_->setEnabled(type != SourceType::None);
}

void EntityInspectorWidget::refreshNodeQualityInputs()
{
    if (!qualitySourceTypeCombo_)
        return;
    const std::optional<NodeQualityInputs> inputs = readNodeQualityInputs(data_, kind_, uuid_);
    if (!inputs)
        return;
    initialConcentrationEdit_->refreshUnits(activeUnitContext());
    initialWaterAgeEdit_->refreshUnits(activeUnitContext());
    // Without the blocker the new index would run the type handler, which cancels edits in the
    // source boxes and writes the type back to the model.
    const QSignalBlocker blocker(qualitySourceTypeCombo_);
    // findData() gives -1 for a type that is not in the list. The maximum turns that into 0, so
    // the combo shows "None" without storing it.
    qualitySourceTypeCombo_->setCurrentIndex(
        std::max(0, qualitySourceTypeCombo_->findData(static_cast<int>(inputs->source.type))));
    qualitySourceConcentrationEdit_->refreshUnits(activeUnitContext());
    qualitySourceMassFlowEdit_->refreshUnits(activeUnitContext());
    populateQualitySourcePatternCombo(inputs->source.patternUuid);
    updateQualitySourceInputUi();
}

// A stored pattern that no longer exists shows "None" but stays stored until
// the user picks another item.
void EntityInspectorWidget::populateQualitySourcePatternCombo(const QUuid& patternUuid)
{
    if (!qualitySourcePatternCombo_)
        return;
    const QSignalBlocker blocker(qualitySourcePatternCombo_);
    qualitySourcePatternCombo_->clear();
    // The first item is always "None", which is why the search below starts at 1 and falls back to
    // 0. A pattern with an empty id is listed under its UUID.
    qualitySourcePatternCombo_->addItem(QStringLiteral("None"), QUuid());
    if (data_) {
        for (const HydraulicPatternTime& pattern : data_->networkHydraulic().timePatterns) {
            qualitySourcePatternCombo_->addItem(
                pattern.id.isEmpty() ? bareUuid(pattern.uuid) : pattern.id, pattern.uuid);
        }
    }
    int selected = 0;
    for (int i = 1; i < qualitySourcePatternCombo_->count(); ++i) {
        if (qualitySourcePatternCombo_->itemData(i, Qt::UserRole).toUuid() == patternUuid) {
            selected = i;
            break;
        }
    }
    qualitySourcePatternCombo_->setCurrentIndex(selected);
}

// Returns "None" for a null UUID, "Unknown node" with the UUID when the model has no such node,
// and otherwise the kind and the id. A tank with the id T1 gives "Tank T1"; if the id is empty,
// the UUID takes its place. The text is plain, so a caller that puts it into rich text has to
// escape it.
QString EntityInspectorWidget::sourceTraceNodeDisplayName(const QUuid& uuid) const
{
    if (!data_ || uuid.isNull())
        return QStringLiteral("None");
    const std::optional<InfrastructureEntity> kind = data_->nodeEntityType(uuid);
    const std::optional<HydraulicNodeCommonData> node =
        kind ? data_->nodeCommonData(*kind, uuid) : std::nullopt;
    if (!node)
        return QStringLiteral("Unknown node (%1)").arg(bareUuid(uuid));
    return QStringLiteral("%1 %2").arg(nodeKindWord(*kind), node->id.isEmpty() ? bareUuid(uuid) : node->id);
}

void EntityInspectorWidget::refreshSourceTraceInputs()
{
    if (!data_ || !traceOriginLabel_ || !traceOriginOpenButton_ || !traceOriginCheck_)
        return;
    const QUuid origin = data_->sourceTraceOriginNodeUuid();
    traceOriginLabel_->setText(sourceTraceNodeDisplayName(origin));
    // The null test matters when nothing is bound: a null origin would equal a null uuid_ and the
    // box would appear checked.
    const bool isThis = !origin.isNull() && origin == uuid_;
    // The button works only if the origin still exists as a node and is not the one already
    // displayed.
    traceOriginOpenButton_->setEnabled(
        !origin.isNull() && data_->nodeEntityType(origin).has_value() && !isThis);
    traceOriginOpenButton_->setToolTip(isThis
            ? QStringLiteral("This node is already open in the Inspector")
            : QStringLiteral("Open Trace Origin in Inspector"));
    // Without the blocker, setChecked() would run the toggled handler, which can set or clear the
    // origin in the model.
    const QSignalBlocker blocker(traceOriginCheck_);
    traceOriginCheck_->setChecked(isThis);
}

// Runs when the user checks the box. If no other node is the origin, the change is made directly;
// otherwise the box is unchecked again and the user is asked, so the old origin stays in force
// until the answer.
void EntityInspectorWidget::requestUseCurrentNodeAsSourceTraceOrigin()
{
    if (!data_ || uuid_.isNull())
        return;
    const QUuid origin = data_->sourceTraceOriginNodeUuid();
    if (origin.isNull() || origin == uuid_) {
        // The click has already checked the box, so a refused change needs a refresh to bring it
        // back to the model's state.
        if (!data_->setSourceTraceOriginNodeUuid(uuid_))
            refreshSourceTraceInputs();
        return;
    }
    if (traceOriginCheck_) {
        // The box shows the unchanged state while the question is open.
        const QSignalBlocker blocker(traceOriginCheck_);
        traceOriginCheck_->setChecked(false);
    }
    // A question still open from an earlier request is closed first, so that two of them cannot
    // stand side by side.
    if (traceOriginConfirmation_)
        traceOriginConfirmation_->close();
    const QString current = sourceTraceNodeDisplayName(origin);
    const QString candidate = sourceTraceNodeDisplayName(uuid_);
    // The text is shown as rich text, so both names are escaped; an id such as "<b>1" would
    // otherwise act as markup. Passing both names to one arg() call also keeps a "%2" inside the
    // first name from being replaced by the second.
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Change Source Trace Origin?"),
        QStringLiteral("Source Trace currently uses <b>%1</b> as its origin.<br><br>Replace it with "
                       "<b>%2</b>?")
            .arg(current.toHtmlEscaped(), candidate.toHtmlEscaped()),
        QMessageBox::NoButton, window());
    box->setTextFormat(Qt::RichText);
    QPushButton* use = box->addButton(QStringLiteral("Use %1").arg(candidate), QMessageBox::AcceptRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(use);
    // The box deletes itself when closed, so no other code has to free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    traceOriginConfirmation_ = box;
    // Applied to the model as it is when the answer comes; the row then shows
    // that state whatever the answer was.
    connect(box, &QMessageBox::finished, this, [this, box, use](int) {
        // The button is compared instead of the int argument, since a button added with its own
        // text has no standard result code.
        if (box->clickedButton() == use && data_)
            data_->setSourceTraceOriginNodeUuid(uuid_);
        refreshSourceTraceInputs();
    });
    // open() returns at once, so the method ends before the user has answered; the lambda above
    // does the rest.
    box->open();
}
