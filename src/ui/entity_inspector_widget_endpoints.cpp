/*
 * Adds the picture group with its locate button, and the group that shows the two end nodes of a
 * pipe, pump or valve. The UUIDs of both ends are kept in members that refreshHydraulicEndpoints
 * reloads from the link; the labels and the button handlers all work from these members. The
 * refresh runs on setup, when a network is loaded, and when one of the two nodes changes. Clicking
 * a button looks up the node's kind again and passes the request to the data object, which either
 * locates or selects the node.
 */
#include "ui/entity_inspector_widget.h"

#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/resource_icon.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {

// The button has no parent yet; adding it to the grid of a group hands over its ownership.
QPushButton* endpointButton(const char* icon, const char* toolTip)
{
    auto* button = new QPushButton;
    button->setIcon(resourceIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(20, 20));
    button->setMaximumWidth(35);
    button->setToolTip(QString::fromLatin1(toolTip));
    return button;
}

QLabel* endpointLabel()
{
    auto* label = new QLabel;
    // Node IDs are model text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The second parameter is unnamed and has no effect on the result.
void EntityInspectorWidget::addGroupOverviewImage(const QString& imagePath, const QString&)
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("General"));
    auto* grid = new QGridLayout(group);
    auto* image = new QLabel;
    const QPixmap pixmap(imagePath);
    // An image that cannot be loaded gives a null pixmap, and the label then stays empty while the
    // rest of the group is still built. Scaling to a height keeps the proportions: 400 by 200
    // pixels become 200 by 100.
    if (!pixmap.isNull())
        image->setPixmap(pixmap.scaledToHeight(100, Qt::SmoothTransformation));
    image->setAlignment(Qt::AlignCenter);
    grid->addWidget(image, 0, 0, 1, 2);
    // Shown by the binding, so an inspector that is never bound never offers it.
    overviewLocateButton_ = new QPushButton(QStringLiteral("Find on Map"));
    overviewLocateButton_->setEnabled(false);
    overviewLocateButton_->hide();
    grid->addWidget(overviewLocateButton_, 1, 0, 1, 2);
    layoutOverview()->addWidget(group);
}

void EntityInspectorWidget::addGroupEndpoints()
{
    auto* group = new GroupBoxCollapsible(QStringLiteral("Endpoints"));
    auto* grid = new QGridLayout(group);
    node1Label_ = endpointLabel();
    node2Label_ = endpointLabel();
    node1LocateButton_ = endpointButton(":/icon/geomarker.png", "Find on Map");
    node1InspectButton_ = endpointButton(":/icon/target.png", "Show in Inspector");
    node2LocateButton_ = endpointButton(":/icon/geomarker.png", "Find on Map");
    node2InspectButton_ = endpointButton(":/icon/target.png", "Show in Inspector");
    const auto addRow = [grid](int row, const QString& title, QLabel* label, QPushButton* locate,
                            QPushButton* inspect) {
        grid->addWidget(new QLabel(title), row, 0);
        grid->addWidget(label, row, 1);
        grid->addWidget(locate, row, 2);
        grid->addWidget(inspect, row, 3);
    };
    addRow(0, QStringLiteral("Node 1"), node1Label_, node1LocateButton_, node1InspectButton_);
    addRow(1, QStringLiteral("Node 2"), node2Label_, node2LocateButton_, node2InspectButton_);
    // The column with the node names takes the spare width, so the buttons stay together at the
    // right.
    grid->setColumnStretch(1, 1);

    // Each button acts on the node its row holds at the moment of the click.
    connect(node1LocateButton_, &QPushButton::clicked, this,
        [this] { locateHydraulicEndpoint(endpoint1Uuid_); });
    connect(node1InspectButton_, &QPushButton::clicked, this,
        [this] { inspectHydraulicEndpoint(endpoint1Uuid_); });
    connect(node2LocateButton_, &QPushButton::clicked, this,
        [this] { locateHydraulicEndpoint(endpoint2Uuid_); });
    connect(node2InspectButton_, &QPushButton::clicked, this,
        [this] { inspectHydraulicEndpoint(endpoint2Uuid_); });
    if (data_) {
        // The signal arrives for any node, so the handler compares UUIDs and refreshes only for
        // the two ends shown, for instance to pick up a changed ID.
        connect(data_, &HydraulicData::signalNodeChanged, this,
            [this](InfrastructureEntity, const QUuid& node) {
                if (node == endpoint1Uuid_ || node == endpoint2Uuid_)
                    refreshHydraulicEndpoints();
            });
        connect(data_, &HydraulicData::signalNetworkLoaded, this,
            &EntityInspectorWidget::refreshHydraulicEndpoints);
    }
    // The labels and buttons must already exist here: the refresh sets their first text and
    // disables the buttons of ends that have no node.
    refreshHydraulicEndpoints();
    layoutConfiguration()->addWidget(group);
}

void EntityInspectorWidget::refreshHydraulicEndpoints()
{
    if (!node1Label_ || !node2Label_)
        return;
    // Both ends are reset first, so a link that is not found, or a kind without ends, shows "[Not
    // set]" rather than the nodes of the previous entity.
    endpoint1Uuid_ = QUuid();
    endpoint2Uuid_ = QUuid();
    // A generic lambda, because pipes, pumps and valves are returned as different types that share
    // the two node fields. An empty result leaves the ends null.
    const auto takeEnds = [this](const auto& link) {
        if (link) {
            endpoint1Uuid_ = link->node1Uuid;
            endpoint2Uuid_ = link->node2Uuid;
        }
    };
    if (data_) {
        switch (kind_) {
        case InfrastructureEntity::Pipe:
            takeEnds(data_->pipe(uuid_));
            break;
        case InfrastructureEntity::Pump:
            takeEnds(data_->pump(uuid_));
            break;
        case InfrastructureEntity::Valve:
            takeEnds(data_->valve(uuid_));
            break;
        default:
            break;
        }
    }
    refreshHydraulicEndpoint(endpoint1Uuid_, node1Label_, node1LocateButton_, node1InspectButton_);
    refreshHydraulicEndpoint(endpoint2Uuid_, node2Label_, node2LocateButton_, node2InspectButton_);
}

// Distinguishes four cases: a null UUID or no data gives "[Not set]", a UUID the model cannot
// resolve gives "[Missing Node]", a node with an empty ID gives "[Unnamed Node]", and otherwise
// the ID is shown. The buttons depend on the node being found, not on its name, so an unnamed node
// can still be located.
void EntityInspectorWidget::refreshHydraulicEndpoint(const QUuid& node, QLabel* label,
    QPushButton* locate, QPushButton* inspect)
{
    if (!label || !locate || !inspect)
        return;
    QString text = QStringLiteral("[Not set]");
    QString toolTip;
    bool present = false;
    if (data_ && !node.isNull()) {
        // Set before the lookup, so the tooltip identifies a missing node by its UUID too.
        toolTip = node.toString(QUuid::WithoutBraces);
        const std::optional<InfrastructureEntity> kind = data_->nodeEntityType(node);
        const std::optional<HydraulicNodeCommonData> common
            = kind ? data_->nodeCommonData(*kind, node) : std::nullopt;
        present = common.has_value();
        // The order of the tests matters: common may be read only once present is known to be
        // true.
        text = !present              ? QStringLiteral("[Missing Node]")
            : common->id.isEmpty() ? QStringLiteral("[Unnamed Node]")
                                   : common->id;
    }
    label->setText(text);
    label->setToolTip(toolTip);
    locate->setEnabled(present);
    inspect->setEnabled(present);
}

// The kind is looked up at the time of the click, so a node removed since the last refresh simply
// leads to no action.
void EntityInspectorWidget::locateHydraulicEndpoint(const QUuid& node)
{
    if (!data_ || node.isNull())
        return;
    if (const std::optional<InfrastructureEntity> kind = data_->nodeEntityType(node))
        data_->requestEntityLocate(*kind, node);
}

// Follows the same checks as locating, but changes the data object's selection to the node instead
// of asking for its position.
void EntityInspectorWidget::inspectHydraulicEndpoint(const QUuid& node)
{
    if (!data_ || node.isNull())
        return;
    if (const std::optional<InfrastructureEntity> kind = data_->nodeEntityType(node))
        data_->setSelectedUuid(*kind, node);
}
