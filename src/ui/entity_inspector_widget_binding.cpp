/*
 * Ties the inspector widget to one node, link or demand point of the model and keeps the two in
 * step. The bind functions end in bindEntity, which stores the identity, fills the editors and
 * then makes the connections. After that, user edits go to the model through a table of member
 * function pointers picked by family, and model signals come back as refreshes that read the
 * entity anew. Those refreshes block the General editors' signals, which stops the loop from
 * feeding itself. The General editors must exist before binding, because they are used without a
 * null check.
 */
#include "ui/entity_inspector_widget.h"

#include "model/hydraulic_data.h"
#include "ui/numeric_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The model's setters for the General group of one entity family.
struct GeneralSetters {
    bool (HydraulicData::*id)(const QUuid&, const QString&);
    bool (HydraulicData::*role)(const QUuid&, EntityModelRole);
    bool (HydraulicData::*dateAdded)(const QUuid&, const std::optional<QDate>&);
    bool (HydraulicData::*dateInstalled)(const QUuid&, const std::optional<QDate>&);
    bool (HydraulicData::*enabled)(const QUuid&, bool);
};

// The initialisers are positional. dateAdded and dateInstalled share one signature, so swapping
// them would still compile and would store each date in the other field.
constexpr GeneralSetters kNodeSetters {&HydraulicData::setNodeId, &HydraulicData::setNodeModelRole,
    &HydraulicData::setNodeDateAdded, &HydraulicData::setNodeDateInstalled,
    &HydraulicData::setNodeEnabled};
constexpr GeneralSetters kLinkSetters {&HydraulicData::setLinkId, &HydraulicData::setLinkModelRole,
    &HydraulicData::setLinkDateAdded, &HydraulicData::setLinkDateInstalled,
    &HydraulicData::setLinkEnabled};
constexpr GeneralSetters kDemandPointSetters {&HydraulicData::setDemandPointId,
    &HydraulicData::setDemandPointModelRole, &HydraulicData::setDemandPointDateAdded,
    &HydraulicData::setDemandPointDateInstalled, &HydraulicData::setDemandPointEnabled};

} // namespace

void EntityInspectorWidget::bindHydraulicNode(InfrastructureEntity kind, const QUuid& uuid,
    const QString& kindLabel)
{
    bindEntity(BoundFamily::Node, kind, uuid, kindLabel);
}

void EntityInspectorWidget::bindHydraulicLink(InfrastructureEntity kind, const QUuid& uuid,
    const QString& kindLabel)
{
    bindEntity(BoundFamily::Link, kind, uuid, kindLabel);
}

void EntityInspectorWidget::bindDemandPoint(const QUuid& uuid, const QString& kindLabel)
{
    bindEntity(BoundFamily::DemandPoint, InfrastructureEntity::DemandPoint, uuid, kindLabel);
}

// Expects one call per widget. Another call would run the group builders again and add a second
// set of handlers, so one edit would be written twice.
void EntityInspectorWidget::bindEntity(BoundFamily family, InfrastructureEntity kind,
    const QUuid& uuid, const QString& kindLabel)
{
    // The identity is set first because the refreshes look the entity up by kind_ and uuid_ and
    // build the title from kindLabel_.
    kind_ = kind;
    uuid_ = uuid;
    kindLabel_ = kindLabel;
    addGroupSimulationErrors();
    addGroupSimulationWarnings();
    // Runs before connectGeneralEditors, so the first values are shown while no handler is
    // attached.
    refreshBound(family);
    connectGeneralEditors(family);
    connectOverviewLocate();
    connectModelSignals(family);
}

void EntityInspectorWidget::refreshBound(BoundFamily family)
{
    switch (family) {
    case BoundFamily::Node:
        refreshHydraulicNode();
        break;
    case BoundFamily::Link:
        refreshHydraulicLink();
        break;
    case BoundFamily::DemandPoint:
        refreshDemandPoint();
        break;
    }
}

void EntityInspectorWidget::connectGeneralEditors(BoundFamily family)
{
    // The lambdas below copy this table, since they run long after the function has returned. A
    // family that is neither Node nor Link gets the demand point setters.
    const GeneralSetters setters = family == BoundFamily::Node ? kNodeSetters
        : family == BoundFamily::Link                          ? kLinkSetters
                                                               : kDemandPointSetters;
    // A setter that finds no entity changes nothing; results are not shown.
    const auto write = [this](auto setter, const auto& value) {
        if (data_)
            (data_->*setter)(uuid_, value);
    };
    // textEdited fires for typing but not for setText. The signals used for the other editors also
    // fire on changes made by code, so they depend on the blockers in refreshHydraulicGeneral.
    connect(nameEdit_, &QLineEdit::textEdited, this,
        [write, setters](const QString& text) { write(setters.id, text); });
    connect(modelRoleCombo_, &QComboBox::currentIndexChanged, this, [this, write, setters](int) {
        // The role is taken from the item's data, not its index, so the order of the combo's items
        // may change freely.
        write(setters.role, static_cast<EntityModelRole>(modelRoleCombo_->currentData().toInt()));
    });
    connect(dateAddedEdit_, &QDateEdit::dateChanged, this, [this, write, setters](const QDate&) {
        // The date in the signal is ignored. The setter takes an optional date, and optionalDate
        // derives it from the editor itself.
        write(setters.dateAdded, optionalDate(dateAddedEdit_));
    });
    connect(dateInstalledEdit_, &QDateEdit::dateChanged, this, [this, write, setters](const QDate&) {
        write(setters.dateInstalled, optionalDate(dateInstalledEdit_));
    });
    connect(enabledCheck_, &QCheckBox::toggled, this,
        [write, setters](bool checked) { write(setters.enabled, checked); });
    // Links get no position request here; their locate request comes from the overview button.
    if (positionLocateButton_ && family != BoundFamily::Link) {
        connect(positionLocateButton_, &QPushButton::clicked, this, [this] {
            if (data_)
                data_->requestEntityLocate(kind_, uuid_);
        });
    }
}

void EntityInspectorWidget::connectOverviewLocate()
{
    if (!overviewLocateButton_)
        return;
    // The button is made usable at binding, when kind_ and uuid_ are there for the request to
    // name.
    overviewLocateButton_->setEnabled(true);
    overviewLocateButton_->show();
    connect(overviewLocateButton_, &QPushButton::clicked, this, [this] {
        if (data_)
            data_->requestEntityLocate(kind_, uuid_);
    });
}

void EntityInspectorWidget::connectModelSignals(BoundFamily family)
{
    // Without a model at this moment no refresh is connected, and a model set later would not be
    // picked up here.
    if (!data_)
        return;
    switch (family) {
    case BoundFamily::Node:
        connect(data_, &HydraulicData::signalNodeChanged, this,
            [this](InfrastructureEntity kind, const QUuid& uuid) {
                // The signal names the node that changed, so changes to other nodes are dropped by
                // comparing kind and uuid.
                if (kind == kind_ && uuid == uuid_) {
                    refreshHydraulicNode();
                    scheduleDemandsRefresh();
                }
            });
        connect(data_, &HydraulicData::signalNetworkLoaded, this, [this] {
            // A loaded network may give this node as many demands as the table has rows. The count
            // test in scheduleDemandsRefresh would miss that, so the rows are marked stale
            // directly.
            demandRowsStale_ = true;
            refreshHydraulicNode();
            scheduleDemandsRefresh();
        });
        break;
    case BoundFamily::Link:
        connect(data_, &HydraulicData::signalLinkChanged, this,
            [this](InfrastructureEntity kind, const QUuid& uuid) {
                if (kind == kind_ && uuid == uuid_)
                    refreshHydraulicLink();
            });
        connect(data_, &HydraulicData::signalNetworkLoaded, this,
            &EntityInspectorWidget::refreshHydraulicLink);
        break;
    case BoundFamily::DemandPoint:
        connect(data_, &HydraulicData::signalDemandPointChanged, this, [this](const QUuid& uuid) {
            if (uuid == uuid_) {
                refreshDemandPoint();
                scheduleDemandsRefresh();
            }
        });
        connect(data_, &HydraulicData::signalNetworkLoaded, this, [this] {
            refreshDemandPoint();
            scheduleDemandsRefresh();
        });
        break;
    }
}

void EntityInspectorWidget::refreshHydraulicNode()
{
    if (!data_ || uuid_.isNull())
        return;
    const std::optional<HydraulicNodeCommonData> node = data_->nodeCommonData(kind_, uuid_);
    // An entity that is gone leaves the editors showing their last values.
    if (!node)
        return;
    refreshHydraulicGeneral(node->id, node->metadata);
    refreshCoordinateEditors();
    refreshGeographicAltitude();
    refreshHydraulicNodeElevation();
}

void EntityInspectorWidget::refreshHydraulicLink()
{
    if (!data_ || uuid_.isNull())
        return;
    const std::optional<HydraulicLinkCommonData> link = data_->linkCommonData(kind_, uuid_);
    if (!link)
        return;
    refreshHydraulicGeneral(link->id, link->metadata);
    if (node1Label_ && node2Label_)
        refreshHydraulicEndpoints();
}

void EntityInspectorWidget::refreshDemandPoint()
{
    if (!data_ || uuid_.isNull())
        return;
    const std::optional<HydraulicDemandPoint> point = data_->demandPoint(uuid_);
    if (!point)
        return;
    refreshHydraulicGeneral(point->id, point->metadata);
    refreshCoordinateEditors();
    refreshGeographicAltitude();
}

void EntityInspectorWidget::refreshCoordinateEditors()
{
    for (CoordinateNumericSpinBox* editor : {latitudeEdit_, longitudeEdit_}) {
        if (editor)
            editor->refreshCoordinate();
    }
}

void EntityInspectorWidget::refreshHydraulicGeneral(const QString& id, const EntityMetadata& metadata)
{
    // Showing values must write nothing back.
    const QSignalBlocker nameBlocker(nameEdit_);
    const QSignalBlocker roleBlocker(modelRoleCombo_);
    const QSignalBlocker addedBlocker(dateAddedEdit_);
    const QSignalBlocker installedBlocker(dateInstalledEdit_);
    const QSignalBlocker enabledBlocker(enabledCheck_);
    // Setting the text would move the cursor, so a refresh that arrives while the user types
    // leaves an equal text alone.
    if (nameEdit_->text() != id)
        nameEdit_->setText(id);
    // findData returns -1 for a role the combo lacks, and max(0, -1) then selects the first item.
    modelRoleCombo_->setCurrentIndex(
        std::max(0, modelRoleCombo_->findData(static_cast<int>(metadata.modelRole))));
    setOptionalDate(dateAddedEdit_, metadata.dateAdded);
    setOptionalDate(dateInstalledEdit_, metadata.dateInstalled);
    enabledCheck_->setChecked(metadata.enabled);
    // A label "Junction" with the id "J1" gives the title "Junction J1".
    setTitle(kindLabel_ + QLatin1Char(' ') + id);
}
