#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"
#include "model/network_bounding_box_wgs84.h"
#include "model/ordered_removal.h"
#include "model/uuid_lookup_set.h"

using namespace network_entity_access;

namespace {

// The box of what a deletion removed, when the caller asks for it.
void extendBy(NetworkBoundingBoxWgs84* extent, const CoordinateWGS84& coordinate)
{
    if (extent)
        extent->extend(coordinate);
}

template <typename Link>
void extendByVertices(NetworkBoundingBoxWgs84* extent, const Link& link)
{
    for (const HydraulicLinkVertex& vertex : link.vertices)
        extendBy(extent, vertex.coordinate);
}

// Removes the first entity of each UUID asked for; returns the removed UUIDs.
template <typename Entity>
QSet<QUuid> removeFirstOfEach(NetworkEntityIndex& index, QList<Entity>& list,
                              const QSet<QUuid>& uuids, NetworkBoundingBoxWgs84* extent)
{
    QSet<QUuid> removed;
    if (uuids.isEmpty())
        return removed;
    const UuidLookupSet asked(uuids);
    const qsizetype previousSize = list.size();
    removeInOrder(list, [&](const Entity& entity) {
        if (!asked.contains(entity.uuid) || removed.contains(entity.uuid))
            return false;
        removed.insert(entity.uuid);
        extendBy(extent, entity.coordinate);
        return true;
    });
    if (!removed.isEmpty())
        index.of(list).removed(list, previousSize, removed);
    return removed;
}

// Removes the first link of each UUID asked for and every link at a removed
// node; returns the removed UUIDs.
template <typename Link>
QSet<QUuid> removeLinks(NetworkEntityIndex& index, QList<Link>& list, const QSet<QUuid>& uuids,
                        const UuidLookupSet& removedNodes, NetworkBoundingBoxWgs84* extent)
{
    QSet<QUuid> removed;
    if (list.isEmpty() || (uuids.isEmpty() && removedNodes.isEmpty()))
        return removed;
    const UuidLookupSet asked(uuids);
    const qsizetype previousSize = list.size();
    QSet<QUuid> removedByUuid;
    removeInOrder(list, [&](const Link& link) {
        const bool atNode =
            removedNodes.contains(link.node1Uuid) || removedNodes.contains(link.node2Uuid);
        const bool isAsked = asked.contains(link.uuid) && !removedByUuid.contains(link.uuid);
        if (isAsked)
            removedByUuid.insert(link.uuid);
        if (!atNode && !isAsked)
            return false;
        removed.insert(link.uuid);
        extendByVertices(extent, link);
        return true;
    });
    if (!removed.isEmpty())
        index.of(list).removed(list, previousSize, removed);
    return removed;
}

bool losesAttachment(const HydraulicDemandPoint& point, const UuidLookupSet& removedJunctions,
                     const UuidLookupSet& removedPipes)
{
    if (point.attachmentType == HydraulicDemandPointAttachmentType::Junction)
        return removedJunctions.contains(point.attachedJunctionUuid);
    if (point.attachmentType != HydraulicDemandPointAttachmentType::Pipe)
        return false;
    return removedPipes.contains(point.attachedPipeUuid)
        || (usesAssignedJunction(point) && removedJunctions.contains(point.assignedJunctionUuid));
}

bool isTriggeredByNode(const HydraulicControlSimple& control, const QSet<QUuid>& nodes)
{
    const bool nodeTriggered = control.type == HydraulicControlSimpleType::BelowLevelOrPressure
        || control.type == HydraulicControlSimpleType::AboveLevelOrPressure;
    return nodeTriggered && nodes.contains(control.triggerNodeUuid);
}

} // namespace

HydraulicEntityDeletion HydraulicNetworkEditor::deleteEntities(const HydraulicEntityDeletion& request,
                                                               NetworkBoundingBoxWgs84* removedExtent)
{
    HydraulicEntityDeletion removed;
    removed.junctions =
        removeFirstOfEach(index_, network_.junctions, request.junctions, removedExtent);
    removed.reservoirs =
        removeFirstOfEach(index_, network_.reservoirs, request.reservoirs, removedExtent);
    removed.tanks = removeFirstOfEach(index_, network_.tanks, request.tanks, removedExtent);
    removeLinksOf(removed, request, removedExtent);
    removeDemandPoints(removed, request.demandPoints, removedExtent);
    if (removed.isEmpty())
        return removed;
    removeReferencesTo(removed);
    return removed;
}

void HydraulicNetworkEditor::removeLinksOf(HydraulicEntityDeletion& removed,
                                           const HydraulicEntityDeletion& request,
                                           NetworkBoundingBoxWgs84* extent)
{
    const UuidLookupSet nodes(removed.nodes());
    removed.pipes = removeLinks(index_, network_.pipes, request.pipes, nodes, extent);
    removed.pumps = removeLinks(index_, network_.pumps, request.pumps, nodes, extent);
    removed.valves = removeLinks(index_, network_.valves, request.valves, nodes, extent);
}

// Removes the first demand point of each UUID asked for. In the same pass a
// demand point on a removed pipe, on a removed junction or assigned to one
// is no longer attached.
void HydraulicNetworkEditor::removeDemandPoints(HydraulicEntityDeletion& removed,
                                                const QSet<QUuid>& uuids,
                                                NetworkBoundingBoxWgs84* extent)
{
    const bool detaching = !removed.pipes.isEmpty() || !removed.junctions.isEmpty();
    if (uuids.isEmpty() && !detaching)
        return;
    const UuidLookupSet asked(uuids);
    const UuidLookupSet junctions(removed.junctions);
    const UuidLookupSet pipes(removed.pipes);
    QList<HydraulicDemandPoint>& points = network_.demandPoints;
    // Positions in the list as the removal leaves it.
    std::vector<qsizetype> losing;
    qsizetype kept = 0;
    const qsizetype previousSize = points.size();
    removeInOrder(points, [&](const HydraulicDemandPoint& point) {
        if (asked.contains(point.uuid) && !removed.demandPoints.contains(point.uuid)) {
            removed.demandPoints.insert(point.uuid);
            extendBy(extent, point.coordinate);
            return true;
        }
        if (detaching && losesAttachment(point, junctions, pipes)) {
            removed.detachedDemandPoints.insert(point.uuid);
            losing.push_back(kept);
        }
        ++kept;
        return false;
    });
    for (const qsizetype position : losing)
        resetAttachment(points[position]);
    if (!removed.demandPoints.isEmpty())
        index_.of(points).removed(points, previousSize, removed.demandPoints);
}

// A simple control on a removed link, or one triggered by a removed node,
// could never run again and would make every later validation fail; a map
// label loses its anchor on a removed node.
void HydraulicNetworkEditor::removeReferencesTo(const HydraulicEntityDeletion& removed)
{
    const QSet<QUuid> nodes = removed.nodes();
    const QSet<QUuid> links = removed.links();
    removeInOrder(network_.controlsSimple, [&](const HydraulicControlSimple& control) {
        return links.contains(control.linkUuid) || isTriggeredByNode(control, nodes);
    });
    if (nodes.isEmpty())
        return;
    QList<HydraulicMapLabel>& labels = network_.mapLabels;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (nodes.contains(std::as_const(labels).at(i).anchorNodeUuid))
            labels[i].anchorNodeUuid = QUuid();
    }
}
