#include "network_render_snapshot_deletion.h"

#include "model/uuid_lookup_set.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <vector>

namespace {

using Positions = std::vector<qsizetype>;
// Render indices, ascending: they rise along each list.
using RenderIndices = std::vector<int>;

// One of the model's lists as the deletion left it: the positions it lost
// and the UUIDs they held.
struct ListRemoval {
    const NetworkRemovalPositions::List& positions;
    const QSet<QUuid>& uuids;
};

// The snapshot positions of what went from the model's lists, when the
// snapshot's list holds one entry per entity of those lists in their order,
// as a build makes it, and those entries are the ones the deletion names.
template <typename Entry>
std::optional<Positions> mirroredPositions(const RecordList<Entry>& entries,
                                           std::initializer_list<ListRemoval> lists)
{
    Positions positions;
    qsizetype offset = 0;
    for (const ListRemoval& list : lists) {
        if (qsizetype(list.positions.removed.size()) != list.uuids.size())
            return std::nullopt;
        for (const qsizetype position : list.positions.removed) {
            const qsizetype at = offset + position;
            if (at >= entries.size() || !list.uuids.contains(entries.at(at).uuid))
                return std::nullopt;
            positions.push_back(at);
        }
        offset += list.positions.sizeBefore;
    }
    if (offset != entries.size())
        return std::nullopt;
    return positions;
}

// The positions of the entries with these UUIDs, by a pass over the list;
// none when their number is not that of the UUIDs.
template <typename Entry>
std::optional<Positions> searchedPositions(const RecordList<Entry>& entries, const QSet<QUuid>& uuids)
{
    const UuidLookupSet lookup(uuids);
    Positions positions;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (lookup.contains(entries.at(i).uuid))
            positions.push_back(i);
    }
    if (qsizetype(positions.size()) != uuids.size())
        return std::nullopt;
    return positions;
}

template <typename Entry>
RenderIndices renderIndicesAt(const RecordList<Entry>& entries, const Positions& positions)
{
    RenderIndices indices;
    indices.reserve(positions.size());
    for (const qsizetype position : positions)
        indices.push_back(entries.at(position).renderIndex);
    return indices;
}

bool holds(const RenderIndices& indices, int index)
{
    return std::binary_search(indices.cbegin(), indices.cend(), index);
}

// A link that stays while one of its ends goes: the snapshot did not follow
// the network.
bool keepsLinkToRemovedNode(const RecordList<NetworkRenderLink>& links, const Positions& removedLinks,
                            const RenderIndices& removedNodes)
{
    std::size_t next = 0;
    for (qsizetype i = 0; i < links.size(); ++i) {
        if (next < removedLinks.size() && removedLinks[next] == i) {
            ++next;
            continue;
        }
        const NetworkRenderLink& link = links.at(i);
        if (holds(removedNodes, link.node1RenderIndex) || holds(removedNodes, link.node2RenderIndex))
            return true;
    }
    return false;
}

// The render indices of the demand points that stay but lost their
// attachment; in a mirrored snapshot they follow the other nodes.
RenderIndices detachedIndices(const RecordList<NetworkRenderNode>& nodes,
                              const NetworkRemovalPositions& positions)
{
    const qsizetype firstPoint = positions.junctions.sizeBefore + positions.reservoirs.sizeBefore
        + positions.tanks.sizeBefore;
    RenderIndices indices;
    for (const qsizetype position : positions.detachedDemandPoints) {
        if (firstPoint + position < nodes.size())
            indices.push_back(nodes.at(firstPoint + position).renderIndex);
    }
    return indices;
}

// Attachment records follow their demand points, so they rise with the
// points' render indices: each gone point's record is found by a search.
// `points` ascending and distinct.
Positions attachmentPositions(const RecordList<NetworkRenderDemandPointAttachment>& attachments,
                              const RenderIndices& points)
{
    Positions positions;
    auto it = attachments.cbegin();
    for (const int index : points) {
        const quint32 point = quint32(index);
        it = std::lower_bound(it, attachments.cend(), point,
                              [](const NetworkRenderDemandPointAttachment& a, quint32 i) {
                                  return a.demandPointRenderIndex < i;
                              });
        for (; it != attachments.cend() && it->demandPointRenderIndex == point; ++it)
            positions.push_back(it - attachments.cbegin());
    }
    return positions;
}

// The attachment records of the demand points that went or lost their
// attachment, by UUID. None where one of those UUIDs is held by more than
// one demand point: the records then all name the first of them, not their
// own point.
std::optional<Positions> attachmentPositionsByUuid(const NetworkRenderSnapshot& snapshot,
                                                   const HydraulicEntityDeletion& removed)
{
    const QSet<QUuid> unattached = removed.detachedDemandPoints + removed.demandPoints;
    if (unattached.isEmpty())
        return Positions();
    const UuidLookupSet lookup(unattached);
    qsizetype holders = 0;
    for (const NetworkRenderNode& node : snapshot.nodes) {
        if (node.entityType == InfrastructureEntity::DemandPoint && lookup.contains(node.uuid))
            ++holders;
    }
    if (holders != unattached.size())
        return std::nullopt;
    Positions positions;
    const RecordList<NetworkRenderDemandPointAttachment>& records = snapshot.demandPointAttachments;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (lookup.contains(records.at(i).demandPointUuid))
            positions.push_back(i);
    }
    return positions;
}

} // namespace

bool removeFromNetworkRenderSnapshot(NetworkRenderSnapshot& snapshot,
                                     const HydraulicEntityDeletion& removed,
                                     const NetworkRemovalPositions* positions)
{
    std::optional<Positions> nodes = positions
        ? mirroredPositions(snapshot.nodes, {{positions->junctions, removed.junctions},
                                             {positions->reservoirs, removed.reservoirs},
                                             {positions->tanks, removed.tanks},
                                             {positions->demandPoints, removed.demandPoints}})
        : std::nullopt;
    std::optional<Positions> links = positions
        ? mirroredPositions(snapshot.links, {{positions->pipes, removed.pipes},
                                             {positions->pumps, removed.pumps},
                                             {positions->valves, removed.valves}})
        : std::nullopt;
    // Mirroring the model's lists, the snapshot holds no link the model did
    // not keep, so no remaining link can end at a removed node. Attachment
    // records rise with their points only while no demand-point UUID repeats.
    const bool mirrored = nodes && links && !positions->demandPointUuidsRepeat;
    if (!nodes)
        nodes = searchedPositions(snapshot.nodes, removed.nodes() + removed.demandPoints);
    if (!links)
        links = searchedPositions(snapshot.links, removed.links());
    if (!nodes || !links)
        return false;
    const RenderIndices removedNodes = renderIndicesAt(snapshot.nodes, *nodes);
    if (!mirrored && keepsLinkToRemovedNode(snapshot.links, *links, removedNodes))
        return false;
    // An attachment goes with its demand point or with the attachment the
    // point lost.
    std::optional<Positions> attachments;
    if (mirrored) {
        const RenderIndices detached = detachedIndices(snapshot.nodes, *positions);
        RenderIndices gonePoints;
        gonePoints.reserve(detached.size() + removedNodes.size());
        std::merge(detached.cbegin(), detached.cend(), removedNodes.cbegin(), removedNodes.cend(),
                   std::back_inserter(gonePoints));
        gonePoints.erase(std::unique(gonePoints.begin(), gonePoints.end()), gonePoints.end());
        attachments = attachmentPositions(snapshot.demandPointAttachments, gonePoints);
    } else {
        attachments = attachmentPositionsByUuid(snapshot, removed);
        if (!attachments)
            return false;
    }
    snapshot.nodes.removePositions(*nodes);
    snapshot.links.removePositions(*links);
    snapshot.demandPointAttachments.removePositions(*attachments);
    return true;
}
