#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"
#include "model/uuid_v7.h"

#include <algorithm>

using namespace network_entity_access;

namespace {

EntityMetadata newEntityMetadata()
{
    EntityMetadata metadata;
    metadata.enabled = true;
    metadata.dateAdded = QDate::currentDate();
    return metadata;
}

template <typename Entity>
Entity newEntity(const QString& id)
{
    Entity entity;
    entity.id = id;
    entity.uuid = createUuidV7();
    entity.metadata = newEntityMetadata();
    return entity;
}

template <typename Node>
QUuid appendNode(NetworkEntityIndex& index, QList<Node>& list, const QString& id,
                 const CoordinateWGS84& coordinate)
{
    Node node = newEntity<Node>(id);
    node.coordinate = coordinate;
    appendEntity(index, list, node);
    return node.uuid;
}

// A pump or valve is drawn at its centre, its first vertex; it has no length.
template <typename Link>
QUuid appendCentredLink(NetworkEntityIndex& index, QList<Link>& links, const QString& id,
                        const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre)
{
    Link link = newEntity<Link>(id);
    link.node1Uuid = node1;
    link.node2Uuid = node2;
    link.vertices = {HydraulicLinkVertex {centre}};
    appendEntity(index, links, link);
    return link.uuid;
}

bool joinsTwoNodes(const HydraulicNetworkEditor& editor, const QUuid& node1, const QUuid& node2)
{
    return editor.hasNode(node1) && editor.hasNode(node2) && node1 != node2;
}

// Removes every link of the list that starts or ends at the node, scanning
// from the last to the first; returns the removed UUIDs.
template <typename Link>
QList<QUuid> removeLinksOfNode(NetworkEntityIndex& index, QList<Link>& links, const QUuid& node)
{
    QList<QUuid> removed;
    for (qsizetype i = links.size() - 1; i >= 0; --i) {
        const Link& link = std::as_const(links).at(i);
        if (link.node1Uuid == node || link.node2Uuid == node) {
            removed.append(link.uuid);
            links.removeAt(i);
        }
    }
    if (!removed.isEmpty())
        index.of(links).invalidate();
    return removed;
}

template <typename Entity, typename Predicate>
void removeWhere(QList<Entity>& list, Predicate&& predicate)
{
    const auto& readOnly = std::as_const(list);
    if (std::any_of(readOnly.begin(), readOnly.end(), predicate))
        list.removeIf(predicate);
}

bool isTriggeredByNode(const HydraulicControlSimple& control, const QUuid& node)
{
    const bool nodeTriggered = control.type == HydraulicControlSimpleType::BelowLevelOrPressure
        || control.type == HydraulicControlSimpleType::AboveLevelOrPressure;
    return nodeTriggered && control.triggerNodeUuid == node;
}

} // namespace

QUuid HydraulicNetworkEditor::addJunction(const CoordinateWGS84& coordinate)
{
    return appendNode(index_, network_.junctions, nextNodeId(QStringLiteral("J")), coordinate);
}

QUuid HydraulicNetworkEditor::addReservoir(const CoordinateWGS84& coordinate)
{
    return appendNode(index_, network_.reservoirs, nextNodeId(QStringLiteral("R")), coordinate);
}

QUuid HydraulicNetworkEditor::addTank(const CoordinateWGS84& coordinate)
{
    return appendNode(index_, network_.tanks, nextNodeId(QStringLiteral("T")), coordinate);
}

QUuid HydraulicNetworkEditor::addDemandPoint(const CoordinateWGS84& coordinate)
{
    return appendNode(index_, network_.demandPoints, nextDemandPointId(), coordinate);
}

QUuid HydraulicNetworkEditor::addPipe(const QUuid& node1, const QUuid& node2,
                                      const QList<CoordinateWGS84>& vertices)
{
    const std::optional<CoordinateWGS84> start = nodeCoordinate(node1);
    const std::optional<CoordinateWGS84> end = nodeCoordinate(node2);
    if (!start || !end || node1 == node2)
        return {};
    HydraulicLinkPipe pipe = newEntity<HydraulicLinkPipe>(nextLinkId(QStringLiteral("P")));
    pipe.node1Uuid = node1;
    pipe.node2Uuid = node2;
    pipe.vertices = toVertices(vertices);
    pipe.lengthM = lengthAlong(*start, pipe.vertices, *end);
    appendEntity(index_, network_.pipes, pipe);
    return pipe.uuid;
}

QUuid HydraulicNetworkEditor::addPump(const QUuid& node1, const QUuid& node2,
                                      const CoordinateWGS84& centre)
{
    if (!joinsTwoNodes(*this, node1, node2))
        return {};
    return appendCentredLink(index_, network_.pumps, nextLinkId(QStringLiteral("PU")), node1, node2,
                             centre);
}

QUuid HydraulicNetworkEditor::addValve(const QUuid& node1, const QUuid& node2,
                                       const CoordinateWGS84& centre)
{
    if (!joinsTwoNodes(*this, node1, node2))
        return {};
    return appendCentredLink(index_, network_.valves, nextLinkId(QStringLiteral("V")), node1, node2,
                             centre);
}

bool HydraulicNetworkEditor::addJunctionDemand(const QUuid& junction, const HydraulicDemand& demand)
{
    return writeEntity(index_, network_.junctions, junction, [&](auto& j) { j.demands.append(demand); });
}

bool HydraulicNetworkEditor::addDemandPointDemand(const QUuid& point, const HydraulicDemand& demand)
{
    return writeEntity(index_, network_.demandPoints, point, [&](auto& p) { p.demands.append(demand); });
}

bool HydraulicNetworkEditor::addDemandPointMeter(const QUuid& point)
{
    const qsizetype index = indexOfUuid(index_, std::as_const(network_).demandPoints, point);
    if (index < 0 || network_.demandPoints.at(index).meter)
        return false;
    const WaterMeter meter = newEntity<WaterMeter>(nextWaterMeterId());
    network_.demandPoints[index].meter = meter;
    return true;
}

QUuid HydraulicNetworkEditor::addPumpSimpleControl(const QUuid& pump,
                                                   HydraulicControlSimpleType type,
                                                   const QUuid& triggerNode)
{
    if (!containsUuid(index_, std::as_const(network_).pumps, pump))
        return {};
    HydraulicControlSimple control;
    control.id = nextSimpleControlId();
    control.uuid = QUuid::createUuid();
    control.type = type;
    control.linkUuid = pump;
    // A pump above its level or pressure threshold turns off; otherwise on.
    control.action = type == HydraulicControlSimpleType::AboveLevelOrPressure
        ? HydraulicControlActionType::Close
        : HydraulicControlActionType::Open;
    control.triggerNodeUuid = triggerNode;
    control.enabled = true;
    network_.controlsSimple.append(control);
    return control.uuid;
}

bool HydraulicNetworkEditor::deleteJunction(const QUuid& uuid)
{
    if (!removeByUuid(index_, network_.junctions, uuid))
        return false;
    clearDemandPointAttachmentsToJunction(uuid);
    deleteConnectedLinks(uuid);
    removeReferencesToNode(uuid);
    return true;
}

bool HydraulicNetworkEditor::deleteReservoir(const QUuid& uuid)
{
    if (!removeByUuid(index_, network_.reservoirs, uuid))
        return false;
    deleteConnectedLinks(uuid);
    removeReferencesToNode(uuid);
    return true;
}

bool HydraulicNetworkEditor::deleteTank(const QUuid& uuid)
{
    if (!removeByUuid(index_, network_.tanks, uuid))
        return false;
    deleteConnectedLinks(uuid);
    removeReferencesToNode(uuid);
    return true;
}

bool HydraulicNetworkEditor::deleteDemandPoint(const QUuid& uuid)
{
    return removeByUuid(index_, network_.demandPoints, uuid);
}

bool HydraulicNetworkEditor::deletePipe(const QUuid& uuid)
{
    if (!removeByUuid(index_, network_.pipes, uuid))
        return false;
    clearDemandPointAttachmentsToPipe(uuid);
    removeSimpleControlsOfLink(uuid);
    return true;
}

bool HydraulicNetworkEditor::deletePump(const QUuid& uuid)
{
    if (!removeByUuid(index_, network_.pumps, uuid))
        return false;
    removeSimpleControlsOfLink(uuid);
    return true;
}

bool HydraulicNetworkEditor::deleteValve(const QUuid& uuid)
{
    if (!removeByUuid(index_, network_.valves, uuid))
        return false;
    removeSimpleControlsOfLink(uuid);
    return true;
}

void HydraulicNetworkEditor::deleteConnectedLinks(const QUuid& node)
{
    for (const QUuid& pipe : removeLinksOfNode(index_, network_.pipes, node)) {
        clearDemandPointAttachmentsToPipe(pipe);
        removeSimpleControlsOfLink(pipe);
    }
    for (const QUuid& pump : removeLinksOfNode(index_, network_.pumps, node))
        removeSimpleControlsOfLink(pump);
    for (const QUuid& valve : removeLinksOfNode(index_, network_.valves, node))
        removeSimpleControlsOfLink(valve);
}

void HydraulicNetworkEditor::clearDemandPointAttachmentsToPipe(const QUuid& pipe)
{
    QList<HydraulicDemandPoint>& points = network_.demandPoints;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (isAttachedToPipe(std::as_const(points).at(i), pipe))
            resetAttachment(points[i]);
    }
}

void HydraulicNetworkEditor::clearDemandPointAttachmentsToJunction(const QUuid& junction)
{
    QList<HydraulicDemandPoint>& points = network_.demandPoints;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const HydraulicDemandPoint& point = std::as_const(points).at(i);
        const bool onJunction = point.attachmentType == HydraulicDemandPointAttachmentType::Junction
            && point.attachedJunctionUuid == junction;
        const bool assignedToJunction =
            point.attachmentType == HydraulicDemandPointAttachmentType::Pipe
            && usesAssignedJunction(point) && point.assignedJunctionUuid == junction;
        if (onJunction || assignedToJunction)
            resetAttachment(points[i]);
    }
}

// A simple control on a deleted link, or one triggered by a deleted node,
// could never run again and would make every later validation fail.
void HydraulicNetworkEditor::removeSimpleControlsOfLink(const QUuid& link)
{
    removeWhere(network_.controlsSimple,
                [&](const HydraulicControlSimple& control) { return control.linkUuid == link; });
}

void HydraulicNetworkEditor::removeReferencesToNode(const QUuid& node)
{
    removeWhere(network_.controlsSimple, [&](const HydraulicControlSimple& control) {
        return isTriggeredByNode(control, node);
    });
    QList<HydraulicMapLabel>& labels = network_.mapLabels;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (std::as_const(labels).at(i).anchorNodeUuid == node)
            labels[i].anchorNodeUuid = QUuid();
    }
}
