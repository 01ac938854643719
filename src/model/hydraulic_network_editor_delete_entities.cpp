#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"
#include "model/network_bounding_box_wgs84.h"
#include "model/ordered_removal.h"
#include "model/prefetching_walk.h"
#include "model/uuid_lookup_set.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>
#include <vector>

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

// Appends the position of each UUID the list holds, in the keys' order.
// The index's slots are loaded a few UUIDs ahead: on a large network each
// look-up would otherwise wait for memory.
template <typename List>
void appendPositionsOf(UuidPositions& positionsOf, const List& list,
                       const std::vector<QUuid>& keys, std::vector<qsizetype>& positions)
{
    walkPrefetchingAhead(
        keys, [&](const QUuid& uuid) { positionsOf.prefetch(uuid); },
        [&](const QUuid& uuid) {
            const qsizetype position = positionsOf.indexOf(list, uuid);
            if (position >= 0)
                positions.push_back(position);
            return true;
        });
}

// Positions of the first entity of each UUID, ascending; UUIDs the list does
// not hold are skipped. Found through the index, so the list is not walked.
template <typename List>
std::vector<qsizetype> firstPositionsOf(NetworkEntityIndex& index, const List& list,
                                        const QSet<QUuid>& uuids)
{
    std::vector<qsizetype> positions;
    positions.reserve(std::size_t(uuids.size()));
    UuidPositions& positionsOf = index.of(list);
    positionsOf.follow(list);
    appendPositionsOf(positionsOf, list, std::vector<QUuid>(uuids.cbegin(), uuids.cend()), positions);
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Removes the entities at the positions (ascending, distinct), which go to
// `record`; returns their UUIDs.
template <typename List, typename Extend>
QSet<QUuid> removeAt(NetworkEntityIndex& index, List& list, const std::vector<qsizetype>& positions,
                     NetworkRemovalPositions::List& record, Extend&& extend)
{
    QSet<QUuid> removed;
    record.removed = positions;
    if (positions.empty())
        return removed;
    removed.reserve(qsizetype(positions.size()));
    for (const qsizetype position : positions) {
        removed.insert(list.at(position).uuid);
        extend(list.at(position));
    }
    const qsizetype previousSize = list.size();
    list.removePositions(positions);
    index.of(list).removed(list, previousSize, removed);
    return removed;
}

// Removes the first entity of each UUID asked for; returns the removed UUIDs.
template <typename List>
QSet<QUuid> removeFirstOfEach(NetworkEntityIndex& index, List& list, const QSet<QUuid>& uuids,
                              NetworkBoundingBoxWgs84* extent, NetworkRemovalPositions::List& record)
{
    return removeAt(index, list, firstPositionsOf(index, std::as_const(list), uuids), record,
                    [extent](const auto& entity) { extendBy(extent, entity.coordinate); });
}

// A link the node link table names at a removed node.
struct LinkAtNode {
    QUuid node;
    QUuid link;
};
using LinksAtNodes = std::array<std::vector<LinkAtNode>, NodeLinkTable::kKinds>;

// The links the table names at the nodes, by kind.
LinksAtNodes linksAtNodes(const NodeLinkTable& table, const QSet<QUuid>& nodes)
{
    LinksAtNodes links;
    const std::vector<QUuid> keys(nodes.cbegin(), nodes.cend());
    walkPrefetchingAhead(
        keys, [&](const QUuid& node) { table.prefetch(node); },
        [&](const QUuid& node) {
            table.forEachEnd(node, [&](const NodeLinkTable::End& end) {
                links[std::size_t(end.kind)].push_back({node, end.link});
            });
            return true;
        });
    return links;
}

// Positions of the links that end at a removed node, ascending. The node
// link table names them; a list holding a UUID twice is walked instead, as
// the index finds only the first of them.
template <typename List>
std::vector<qsizetype> positionsAtNodes(NetworkEntityIndex& index, const List& links,
                                        const std::vector<LinkAtNode>& named,
                                        const UuidLookupSet& nodes)
{
    std::vector<qsizetype> positions;
    UuidPositions& positionsOf = index.of(links);
    if (positionsOf.hasRepeats(links)) {
        for (qsizetype i = 0; i < links.size(); ++i) {
            const auto& link = links.at(i);
            if (nodes.contains(link.node1Uuid) || nodes.contains(link.node2Uuid))
                positions.push_back(i);
        }
        return positions;
    }
    walkPrefetchingAhead(
        named, [&](const LinkAtNode& end) { positionsOf.prefetch(end.link); },
        [&](const LinkAtNode& end) {
            const qsizetype position = positionsOf.indexOf(links, end.link);
            if (position < 0)
                return true;
            const auto& link = links.at(position);
            if (link.node1Uuid == end.node || link.node2Uuid == end.node)
                positions.push_back(position);
            return true;
        });
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return positions;
}

// Removes the first link of each UUID asked for and every link at a removed
// node; returns the removed UUIDs.
template <typename List>
QSet<QUuid> removeLinks(NetworkEntityIndex& index, List& list, const QSet<QUuid>& uuids,
                        const std::vector<LinkAtNode>& named, const UuidLookupSet& nodes,
                        NetworkBoundingBoxWgs84* extent, NetworkRemovalPositions::List& record)
{
    if (list.isEmpty() || (uuids.isEmpty() && nodes.isEmpty()))
        return {};
    const List& links = std::as_const(list);
    std::vector<qsizetype> positions = firstPositionsOf(index, links, uuids);
    if (!nodes.isEmpty()) {
        const std::vector<qsizetype> atNodes = positionsAtNodes(index, links, named, nodes);
        std::vector<qsizetype> merged;
        merged.reserve(positions.size() + atNodes.size());
        std::set_union(positions.cbegin(), positions.cend(), atNodes.cbegin(), atNodes.cend(),
                       std::back_inserter(merged));
        positions = std::move(merged);
    }
    return removeAt(index, list, positions, record,
                    [extent](const auto& link) { extendByVertices(extent, link); });
}

// Positions of the points that may lose their attachment, ascending: those
// the attachment table names at a removed junction or pipe; every position
// when the list holds a UUID twice, as the index finds only the first.
std::vector<qsizetype> attachedCandidates(NetworkEntityIndex& index,
                                          const RecordList<HydraulicDemandPoint>& points,
                                          const HydraulicEntityDeletion& removed)
{
    std::vector<qsizetype> candidates;
    UuidPositions& positionsOf = index.of(points);
    if (positionsOf.hasRepeats(points)) {
        candidates.resize(std::size_t(points.size()));
        std::iota(candidates.begin(), candidates.end(), qsizetype(0));
        return candidates;
    }
    DemandPointAttachmentTable& table = index.attachments();
    if (!table.follows(points))
        table.rebuild(points);
    std::vector<QUuid> targets(removed.junctions.cbegin(), removed.junctions.cend());
    targets.insert(targets.end(), removed.pipes.cbegin(), removed.pipes.cend());
    std::vector<QUuid> named;
    walkPrefetchingAhead(
        targets, [&](const QUuid& target) { table.prefetch(target); },
        [&](const QUuid& target) {
            table.forEachPoint(target, [&](const QUuid& point) { named.push_back(point); });
            return true;
        });
    appendPositionsOf(positionsOf, points, named, candidates);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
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
                                                               NetworkBoundingBoxWgs84* removedExtent,
                                                               NetworkRemovalPositions* removedPositions)
{
    NetworkRemovalPositions positions;
    positions.junctions.sizeBefore = network_.junctions.size();
    positions.reservoirs.sizeBefore = network_.reservoirs.size();
    positions.tanks.sizeBefore = network_.tanks.size();
    positions.demandPoints.sizeBefore = network_.demandPoints.size();
    positions.pipes.sizeBefore = network_.pipes.size();
    positions.pumps.sizeBefore = network_.pumps.size();
    positions.valves.sizeBefore = network_.valves.size();
    HydraulicEntityDeletion removed;
    removed.junctions = removeFirstOfEach(index_, network_.junctions, request.junctions,
                                          removedExtent, positions.junctions);
    removed.reservoirs = removeFirstOfEach(index_, network_.reservoirs, request.reservoirs,
                                           removedExtent, positions.reservoirs);
    removed.tanks =
        removeFirstOfEach(index_, network_.tanks, request.tanks, removedExtent, positions.tanks);
    removeLinksOf(removed, request, removedExtent, positions);
    removeDemandPoints(removed, request.demandPoints, removedExtent, positions);
    if (removedPositions)
        *removedPositions = std::move(positions);
    if (removed.isEmpty())
        return removed;
    removeReferencesTo(removed);
    return removed;
}

void HydraulicNetworkEditor::removeLinksOf(HydraulicEntityDeletion& removed,
                                           const HydraulicEntityDeletion& request,
                                           NetworkBoundingBoxWgs84* extent,
                                           NetworkRemovalPositions& positions)
{
    const QSet<QUuid> nodes = removed.nodes();
    const UuidLookupSet lookup(nodes);
    NodeLinkTable& table = index_.nodeLinks();
    if (!nodes.isEmpty() && !table.follows(network_.pipes, network_.pumps, network_.valves))
        table.rebuild(network_.pipes, network_.pumps, network_.valves);
    const bool following = table.follows(network_.pipes, network_.pumps, network_.valves);
    const LinksAtNodes named = nodes.isEmpty() ? LinksAtNodes {} : linksAtNodes(table, nodes);
    removed.pipes = removeLinks(index_, network_.pipes, request.pipes, named[0], lookup, extent,
                                positions.pipes);
    removed.pumps = removeLinks(index_, network_.pumps, request.pumps, named[1], lookup, extent,
                                positions.pumps);
    removed.valves = removeLinks(index_, network_.valves, request.valves, named[2], lookup, extent,
                                 positions.valves);
    // Only links went, so the table still names every link's ends.
    if (following)
        table.noteLists(network_.pipes, network_.pumps, network_.valves);
}

// Removes the first demand point of each UUID asked for. In the same pass a
// demand point on a removed pipe, on a removed junction or assigned to one
// is no longer attached.
void HydraulicNetworkEditor::removeDemandPoints(HydraulicEntityDeletion& removed,
                                                const QSet<QUuid>& uuids,
                                                NetworkBoundingBoxWgs84* extent,
                                                NetworkRemovalPositions& removedPositions)
{
    const bool detaching = !removed.pipes.isEmpty() || !removed.junctions.isEmpty();
    if (uuids.isEmpty() && !detaching)
        return;
    RecordList<HydraulicDemandPoint>& points = network_.demandPoints;
    const std::vector<qsizetype> positions = firstPositionsOf(index_, std::as_const(points), uuids);
    removedPositions.demandPointUuidsRepeat =
        index_.of(std::as_const(points)).hasRepeats(std::as_const(points));
    DemandPointAttachmentTable& table = index_.attachments();
    bool following = table.follows(points);
    if (detaching) {
        const UuidLookupSet junctions(removed.junctions);
        const UuidLookupSet pipes(removed.pipes);
        const std::vector<qsizetype> candidates = attachedCandidates(index_, points, removed);
        following = table.follows(points);
        for (const qsizetype i : candidates) {
            const HydraulicDemandPoint& point = std::as_const(points).at(i);
            if (std::binary_search(positions.cbegin(), positions.cend(), i)
                || !losesAttachment(point, junctions, pipes))
                continue;
            removed.detachedDemandPoints.insert(point.uuid);
            removedPositions.detachedDemandPoints.push_back(i);
            resetAttachment(points[i]);
        }
    }
    removed.demandPoints =
        removeAt(index_, points, positions, removedPositions.demandPoints,
                 [extent](const auto& point) { extendBy(extent, point.coordinate); });
    // Points only went and lost attachments: the table still names every
    // attachment that holds.
    if (following)
        table.noteList(points);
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
