/*
 * Builds the demand point inspector and moves data both ways between its widgets and
 * HydraulicData. The constructor creates the groups, subscribes to model changes and then fills
 * the widgets through refreshAll. Edits go straight to the model under the point's uuid, and each
 * refresh fetches the point again, so the only state kept here is the uuid and the widgets. The
 * refresh of the attachment group blocks its combo boxes' signals, since filling them would
 * otherwise count as an edit. The meter group's methods are in
 * entity_inspector_demand_point_meter.cpp.
 */
#include "ui/entity_inspector_demand_point.h"

#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/inspector_text_fields.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString kDash = QStringLiteral("\u2014");

QPlainTextEdit* notesEdit(const QString& placeholder)
{
    auto* edit = new QPlainTextEdit;
    edit->setPlaceholderText(placeholder);
    edit->setMaximumHeight(90);
    return edit;
}

// A two-line caption; rich text for the line break only.
QLabel* captionLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Model texts shown as they are, never as markup.
QLabel* valueLabel()
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Falls back to the uuid when the id is empty. Callers pass an empty id for an entity the model
// does not find, so a dangling reference still shows which uuid it points to.
QString idOrUuid(const QString& id, const QUuid& uuid)
{
    return id.isEmpty() ? uuid.toString(QUuid::WithoutBraces) : id;
}

} // namespace

EntityInspectorDemandPoint::EntityInspectorDemandPoint(HydraulicData* data, const QUuid& uuid,
    QWidget* parent)
    : EntityInspectorWidget(data, parent), pointUuid_(uuid)
{
    addGroupOverviewImage(QStringLiteral(":/icon/demand_point.png"), QString());
    addGroupGeneral(QString());
    addGroupPosition();
    bindDemandPoint(pointUuid_, QStringLiteral("Demand Point"));
    addGroupDetails();
    addGroupAttachment();
    addGroupDemands(false);
    addGroupMeter();
    addGroupGraphs();
    addGroupHistory();
    addStretches();
    // Without a model the widgets are still built; the handlers and refreshes test hydraulicData()
    // before they use it.
    if (data) {
        // The signal carries the uuid of the changed point, so changes to other points are
        // filtered out here.
        connect(data, &HydraulicData::signalDemandPointChanged, this, [this](const QUuid& changed) {
            if (changed == pointUuid_)
                refreshAll();
        });
        // A load names no single point, so it refreshes without a filter.
        connect(data, &HydraulicData::signalNetworkLoaded, this, &EntityInspectorDemandPoint::refreshAll);
    }
    // Must follow the addGroup calls: refreshAttachment uses the combo boxes they create without a
    // null check.
    refreshAll();
}

void EntityInspectorDemandPoint::refreshAll()
{
    refreshDetails();
    refreshAttachment();
    refreshMeter();
}

void EntityInspectorDemandPoint::addGroupDetails()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Details"));
    auto* grid = new QGridLayout(group);
    // Only the editor column takes up extra width.
    grid->setColumnStretch(1, 1);
    descriptionEdit_ = notesEdit(QStringLiteral("Describe this demand point..."));
    commentEdit_ = notesEdit(QStringLiteral("Free-form modelling or operational note..."));
    tagsEdit_ = new QLineEdit;
    tagsEdit_->setPlaceholderText(QStringLiteral("household, school, irrigation"));
    tagsEdit_->setToolTip(QStringLiteral("Comma-separated tags. Empty entries and duplicates are ignored."));
    grid->addWidget(new QLabel(QStringLiteral("Description")), 0, 0, Qt::AlignTop);
    grid->addWidget(descriptionEdit_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tags")), 1, 0);
    grid->addWidget(tagsEdit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Comment")), 2, 0, Qt::AlignTop);
    grid->addWidget(commentEdit_, 2, 1);

    // Each change of the text is stored at once, so there is no separate apply step and nothing is
    // pending when the inspector closes.
    connect(descriptionEdit_, &QPlainTextEdit::textChanged, this, [this] {
        if (hydraulicData())
            hydraulicData()->setDemandPointDescription(pointUuid_, descriptionEdit_->toPlainText());
    });
    connect(commentEdit_, &QPlainTextEdit::textChanged, this, [this] {
        if (hydraulicData())
            hydraulicData()->setDemandPointComment(pointUuid_, commentEdit_->toPlainText());
    });
    // Tags wait for Enter or loss of focus, unlike the two notes. Half-typed text such as "school,
    // " has an empty last entry that parsing drops, so storing on each key would work on
    // unfinished input.
    connect(tagsEdit_, &QLineEdit::editingFinished, this, [this] {
        if (hydraulicData())
            hydraulicData()->setDemandPointTags(pointUuid_, editedTags());
    });
    layoutConfiguration()->addWidget(group);
}

// Parses the field as it stands now, which can differ from the stored tags until editing finishes.
QStringList EntityInspectorDemandPoint::editedTags() const
{
    return typedTags(tagsEdit_->text());
}

// When the point is not found, the fields keep what they last showed.
void EntityInspectorDemandPoint::refreshDetails()
{
    const std::optional<HydraulicDemandPoint> point
        = hydraulicData() ? hydraulicData()->demandPoint(pointUuid_) : std::nullopt;
    if (!point)
        return;
    showFieldText(descriptionEdit_, point->metadata.description);
    showFieldText(commentEdit_, point->metadata.comment);
    showFieldText(tagsEdit_, point->metadata.tags.join(QStringLiteral(", ")));
}

void EntityInspectorDemandPoint::addGroupAttachment()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Network Attachment"));
    auto* grid = new QGridLayout(group);
    grid->setColumnStretch(1, 1);
    attachmentTypeValue_ = valueLabel();
    attachmentTargetValue_ = valueLabel();
    pipePositionValue_ = valueLabel();
    allocationCaption_ = captionLabel(QStringLiteral("Demand<br>Allocation"));
    allocationModeCombo_ = new QComboBox;
    // The mode travels as an int in the item data. Handler and refresh both look it up there, so
    // the order of the items can change freely.
    allocationModeCombo_->addItem(QStringLiteral("Split by pipe position"),
        static_cast<int>(HydraulicDemandPointPipeAllocationMode::SplitByPipePosition));
    allocationModeCombo_->addItem(QStringLiteral("Assigned junction"),
        static_cast<int>(HydraulicDemandPointPipeAllocationMode::AssignedJunction));
    allocationModeCombo_->setToolTip(QStringLiteral(
        "'Split by pipe position' mode distributes demand between both pipe endpoint junctions "
        "according to the demand-point position. <br>'Assigned junction' mode keeps the visual pipe "
        "attachment but applies all demand to one selected endpoint junction."));
    assignedJunctionCaption_ = captionLabel(QStringLiteral("Assigned<br>Junction"));
    assignedJunctionCombo_ = new QComboBox;
    assignedJunctionCombo_->setToolTip(
        QStringLiteral("The pipe endpoint junction that receives 100% of this demand point's demand."));
    attachButton_ = new QPushButton(QStringLiteral("Attach / Reattach on Map"));
    findButton_ = new QPushButton(QStringLiteral("Find Attachment on Map"));
    detachButton_ = new QPushButton(QStringLiteral("Detach"));

    grid->addWidget(new QLabel(QStringLiteral("Type")), 0, 0);
    grid->addWidget(attachmentTypeValue_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Target")), 1, 0);
    grid->addWidget(attachmentTargetValue_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Pipe Position")), 2, 0);
    grid->addWidget(pipePositionValue_, 2, 1);
    grid->addWidget(allocationCaption_, 3, 0);
    grid->addWidget(allocationModeCombo_, 3, 1);
    grid->addWidget(assignedJunctionCaption_, 4, 0);
    grid->addWidget(assignedJunctionCombo_, 4, 1);
    grid->addWidget(attachButton_, 5, 0, 1, 2);
    grid->addWidget(findButton_, 6, 0, 1, 2);
    grid->addWidget(detachButton_, 7, 0, 1, 2);
    // Needs the combo boxes and buttons above to exist. The mode items are also added before the
    // connection, so selecting the first one automatically is not taken for a choice.
    connectAttachment();
    layoutConfiguration()->addWidget(group);
}

// Wires the group's controls to the model. After an accepted change nothing is refreshed from
// here; the model's change signal does that through refreshAll.
void EntityInspectorDemandPoint::connectAttachment()
{
    // A refused choice puts the model's state back into the group.
    connect(allocationModeCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the box has no selection, which is not a choice to store.
        if (index < 0 || !hydraulicData())
            return;
        const auto mode = static_cast<HydraulicDemandPointPipeAllocationMode>(
            allocationModeCombo_->itemData(index).toInt());
        // On refusal the box shows a mode the model does not hold. refreshAttachment blocks the
        // box's signals while it restores the old one, so this handler is not entered again.
        if (!hydraulicData()->setDemandPointPipeAllocationMode(pointUuid_, mode))
            refreshAttachment();
    });
    connect(assignedJunctionCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || !hydraulicData())
            return;
        const QUuid junction = assignedJunctionCombo_->itemData(index).toUuid();
        if (junction.isNull())
            return;
        if (!hydraulicData()->setDemandPointPipeAssignedJunction(pointUuid_, junction))
            refreshAttachment();
    });
    connect(attachButton_, &QPushButton::clicked, this, [this] {
        if (hydraulicData())
            hydraulicData()->requestDemandPointAttachmentSelection(pointUuid_);
    });
    connect(findButton_, &QPushButton::clicked, this, &EntityInspectorDemandPoint::findAttachment);
    connect(detachButton_, &QPushButton::clicked, this, [this] {
        if (hydraulicData())
            hydraulicData()->clearDemandPointAttachment(pointUuid_);
    });
}

// Asks the model to locate the attached pipe or junction. With any other attachment type the
// request is dropped.
void EntityInspectorDemandPoint::findAttachment()
{
    HydraulicData* data = hydraulicData();
    const std::optional<HydraulicDemandPoint> point = data ? data->demandPoint(pointUuid_) : std::nullopt;
    if (!point)
        return;
    if (point->attachmentType == HydraulicDemandPointAttachmentType::Pipe)
        data->requestEntityLocate(InfrastructureEntity::Pipe, point->attachedPipeUuid);
    else if (point->attachmentType == HydraulicDemandPointAttachmentType::Junction)
        data->requestEntityLocate(InfrastructureEntity::Junction, point->attachedJunctionUuid);
}

// Starts from the texts and flags of an unattached point, lets the switch override what the
// attachment type needs, and applies them all at the end. This way a change from pipe to junction
// also resets the position text and hides the allocation rows. If the point is not found, the
// group is left as it was.
void EntityInspectorDemandPoint::refreshAttachment()
{
    HydraulicData* data = hydraulicData();
    const std::optional<HydraulicDemandPoint> point = data ? data->demandPoint(pointUuid_) : std::nullopt;
    if (!point)
        return;
    QString typeText = QStringLiteral("Unattached");
    QString targetText = kDash;
    QString positionText = kDash;
    bool allocationShown = false;
    bool assignedShown = false;
    bool attached = true;
    // Clearing, filling and selecting below would emit currentIndexChanged. Adding the first
    // junction to an empty box selects it, so without the blockers a mere refresh could store that
    // junction as the assigned one. Both are released when the method returns.
    const QSignalBlocker allocationBlocker(allocationModeCombo_);
    const QSignalBlocker assignedBlocker(assignedJunctionCombo_);
    // Emptied for every attachment type, so junctions of an earlier pipe never linger.
    assignedJunctionCombo_->clear();
    switch (point->attachmentType) {
    case HydraulicDemandPointAttachmentType::Pipe: {
        typeText = QStringLiteral("Pipe");
        const std::optional<HydraulicLinkPipe> pipe = data->pipe(point->attachedPipeUuid);
        // A pipe that is not found is shown by its uuid, and its junction list stays empty.
        targetText = idOrUuid(pipe ? pipe->id : QString(), point->attachedPipeUuid);
        // The position is a fraction of one: 0.256 is shown as "25.60 %".
        positionText = QStringLiteral("%1 %").arg(100.0 * point->pipePosition, 0, 'f', 2);
        const int mode = allocationModeCombo_->findData(static_cast<int>(point->pipeAllocationMode));
        if (mode >= 0)
            allocationModeCombo_->setCurrentIndex(mode);
        if (pipe) {
            // Offers the two ends of the pipe. An end whose junction is not found is skipped, and
            // a pipe with the same junction at both ends lists it once.
            for (const QUuid& end : {pipe->node1Uuid, pipe->node2Uuid}) {
                const std::optional<HydraulicNodeJunction> junction = data->junction(end);
                if (junction && assignedJunctionCombo_->findData(end) < 0)
                    assignedJunctionCombo_->addItem(idOrUuid(junction->id, end), end);
            }
        }
        // findData gives -1 when the assigned junction is not among the ends, which leaves the box
        // without a selection instead of showing the first end as if it were chosen.
        assignedJunctionCombo_->setCurrentIndex(assignedJunctionCombo_->findData(point->assignedJunctionUuid));
        allocationShown = true;
        // In the split mode the junction list is filled all the same, but its row stays hidden.
        assignedShown = point->pipeAllocationMode == HydraulicDemandPointPipeAllocationMode::AssignedJunction;
        break;
    }
    case HydraulicDemandPointAttachmentType::Junction: {
        typeText = QStringLiteral("Junction");
        const std::optional<HydraulicNodeJunction> junction = data->junction(point->attachedJunctionUuid);
        targetText = idOrUuid(junction ? junction->id : QString(), point->attachedJunctionUuid);
        break;
    }
    // Any other type counts as unattached: there is nothing to find or detach, and both texts stay
    // a dash.
    default:
        attached = false;
        break;
    }
    findButton_->setEnabled(attached);
    detachButton_->setEnabled(attached);
    attachmentTypeValue_->setText(typeText);
    attachmentTargetValue_->setText(targetText);
    pipePositionValue_->setText(positionText);
    allocationCaption_->setVisible(allocationShown);
    allocationModeCombo_->setVisible(allocationShown);
    assignedJunctionCaption_->setVisible(assignedShown);
    assignedJunctionCombo_->setVisible(assignedShown);
    // An empty list can be visible, when neither end was found, but it cannot be opened.
    assignedJunctionCombo_->setEnabled(assignedShown && assignedJunctionCombo_->count() > 0);
    attachButton_->setEnabled(true);
}

void EntityInspectorDemandPoint::addGroupGraphs()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Graphs"));
    auto* grid = new QGridLayout(group);
    auto* text = new QLabel(QStringLiteral("Water-meter observations and demand time series will be shown here."));
    text->setWordWrap(true);
    grid->addWidget(text, 0, 0);
    layoutSimMeas()->addWidget(group);
}
