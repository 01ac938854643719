/*
 * Adds single nodes, links, demands, meters and pump controls to the network, and passes deletions
 * on by UUID. Nodes and links are built complete as local values, with id, UUID and metadata set,
 * and then appended through a helper that takes the lookup index together with the list. Nodes
 * have to be added before the links between them, because a link is refused unless both its ends
 * are found. Refused additions return a null UUID or false and append nothing.
 */
#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"
#include "model/uuid_v7.h"

using namespace network_entity_access;

namespace {

// New entities start enabled and carry today's date from the system clock; the other metadata
// fields keep their defaults.
EntityMetadata newEntityMetadata()
{
    EntityMetadata metadata;
    metadata.enabled = true;
    metadata.dateAdded = QDate::currentDate();
    return metadata;
}

// Works for any default-constructible type with id, uuid and metadata members, so nodes, links and
// water meters share it. The entity belongs to no list yet; the caller fills in the remaining
// fields and stores it.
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
QUuid appendNode(NetworkEntityIndex& index, RecordList<Node>& list, const QString& id,
                 const CoordinateWGS84& coordinate)
{
    Node node = newEntity<Node>(id);
    node.coordinate = coordinate;
    // The index is handed over with the list so that later look-ups by UUID can find the new node.
    // Appending to the list alone would bypass the index.
    appendEntity(index, list, node);
    return node.uuid;
}

// A pump or valve is drawn at its centre, its first vertex; it has no length.
template <typename Link>
QUuid appendCentredLink(NetworkEntityIndex& index, RecordList<Link>& links, const QString& id,
                        const QUuid& node1, const QUuid& node2, const CoordinateWGS84& centre)
{
    Link link = newEntity<Link>(id);
    link.node1Uuid = node1;
    link.node2Uuid = node2;
    link.vertices = {HydraulicLinkVertex {centre}};
    appendEntity(index, links, link);
    return link.uuid;
}

// A link needs two different existing nodes. The same UUID passed twice is refused even when that
// node exists, so no pump or valve loops back to its own start.
bool joinsTwoNodes(const HydraulicNetworkEditor& editor, const QUuid& node1, const QUuid& node2)
{
    return editor.hasNode(node1) && editor.hasNode(node2) && node1 != node2;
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
    // The coordinates do two jobs: an empty result means the node is missing, and the values are
    // the end points for the length below.
    const std::optional<CoordinateWGS84> start = nodeCoordinate(node1);
    const std::optional<CoordinateWGS84> end = nodeCoordinate(node2);
    if (!start || !end || node1 == node2)
        return {};
    HydraulicLinkPipe pipe = newEntity<HydraulicLinkPipe>(nextLinkId(QStringLiteral("P")));
    pipe.node1Uuid = node1;
    pipe.node2Uuid = node2;
    pipe.vertices = toVertices(vertices);
    // The length runs from the start node over the stored vertices to the end node, so the
    // vertices must be set first. The vertex list holds only the points in between; with none, the
    // two nodes alone determine the length.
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
    // The demand is appended to those the junction already has, so repeated calls accumulate
    // demands and replace none.
    return writeEntity(index_, network_.junctions, junction, [&](auto& j) { j.demands.append(demand); });
}

bool HydraulicNetworkEditor::addDemandPointDemand(const QUuid& point, const HydraulicDemand& demand)
{
    return writeEntity(index_, network_.demandPoints, point, [&](auto& p) { p.demands.append(demand); });
}

bool HydraulicNetworkEditor::addDemandPointMeter(const QUuid& point)
{
    const qsizetype index = indexOfUuid(index_, std::as_const(network_).demandPoints, point);
    // A demand point holds at most one meter. A second call returns false and leaves the present
    // meter, with its UUID, untouched.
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
    // The control is tied to the pump by UUID, so an unknown pump yields a null UUID before any
    // control id is requested.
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
    // The pointer to member tells the shared helper which set of the deletion request the UUID
    // belongs to. The other delete methods differ only in that set, so a pipe's UUID given here is
    // looked for among junctions.
    return deleteOneEntity(*this, &HydraulicEntityDeletion::junctions, uuid);
}

bool HydraulicNetworkEditor::deleteReservoir(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::reservoirs, uuid);
}

bool HydraulicNetworkEditor::deleteTank(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::tanks, uuid);
}

bool HydraulicNetworkEditor::deleteDemandPoint(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::demandPoints, uuid);
}

bool HydraulicNetworkEditor::deletePipe(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::pipes, uuid);
}

bool HydraulicNetworkEditor::deletePump(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::pumps, uuid);
}

bool HydraulicNetworkEditor::deleteValve(const QUuid& uuid)
{
    return deleteOneEntity(*this, &HydraulicEntityDeletion::valves, uuid);
}
