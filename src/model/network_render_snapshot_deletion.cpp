#include "network_render_snapshot_deletion.h"

#include "model/ordered_removal.h"
#include "model/uuid_lookup_set.h"

#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// Render indices are 1-based positions; 0 stands for a removed entry.
using Renumbering = std::vector<int>;
using Positions = std::vector<qsizetype>;

int renumbered(const Renumbering& numbers, qsizetype oldIndex)
{
    return oldIndex > 0 && oldIndex < qsizetype(numbers.size()) ? numbers[oldIndex] : 0;
}

// Removes the entries the predicate picks and numbers the rest 1, 2, ...;
// `keep` may change each remaining entry in the same pass. Returns the new
// number of each old render index.
template <typename Entry, typename Remove, typename Keep>
Renumbering removeAndRenumber(QList<Entry>& entries, Remove&& remove, Keep&& keep)
{
    Renumbering numbers(entries.size() + 1, 0);
    removeAndKeepInOrder(entries, remove, [&](Entry& entry, qsizetype position) {
        const int number = int(position) + 1;
        if (entry.renderIndex > 0 && entry.renderIndex < int(numbers.size()))
            numbers[entry.renderIndex] = number;
        if (entry.renderIndex != number)
            entry.renderIndex = number;
        keep(entry);
    });
    return numbers;
}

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
std::optional<Positions> mirroredPositions(const QList<Entry>& entries,
                                           std::initializer_list<ListRemoval> lists)
{
    Positions positions;
    qsizetype offset = 0;
    for (const ListRemoval& list : lists) {
        if (qsizetype(list.positions.removed.size()) != list.uuids.size())
            return std::nullopt;
        for (const qsizetype position : list.positions.removed) {
            const qsizetype at = offset + position;
            if (at >= entries.size() || entries.at(at).renderIndex != at + 1
                || !list.uuids.contains(entries.at(at).uuid))
                return std::nullopt;
            positions.push_back(at);
        }
        offset += list.positions.sizeBefore;
    }
    if (offset != entries.size())
        return std::nullopt;
    return positions;
}

// Drops the entries at the positions and numbers the ones behind them
// again, without touching those in front; `keep` may change each of those
// behind in the same pass.
template <typename Entry, typename Keep>
void removeMirrored(QList<Entry>& entries, const Positions& positions, Keep&& keep)
{
    removePositionsInOrder(entries, positions, [&](Entry& entry, qsizetype at) {
        entry.renderIndex = int(at) + 1;
        keep(entry);
    });
}

// The new render index of each old one, from the removed positions.
Renumbering numbersAfter(qsizetype oldSize, const Positions& removed)
{
    Renumbering numbers(oldSize + 1, 0);
    std::size_t next = 0;
    int number = 0;
    for (qsizetype i = 0; i < oldSize; ++i) {
        if (next < removed.size() && removed[next] == i)
            ++next;
        else
            numbers[i + 1] = ++number;
    }
    return numbers;
}

struct RemovedNodes {
    // Empty when the snapshot did not hold exactly the removed nodes.
    Renumbering numbers;
    // Whether the snapshot's nodes mirrored the model's lists.
    bool mirrored = false;
};

// Nodes, then demand points: through the positions the model's lists lost
// when the snapshot mirrors them, else through the UUIDs.
RemovedNodes removeNodes(NetworkRenderSnapshot& snapshot, const HydraulicEntityDeletion& removed,
                         const NetworkRemovalPositions* positions)
{
    const qsizetype nodeCount = snapshot.nodes.size();
    if (positions) {
        if (const std::optional<Positions> mirrored = mirroredPositions(
                snapshot.nodes, {{positions->junctions, removed.junctions},
                                 {positions->reservoirs, removed.reservoirs},
                                 {positions->tanks, removed.tanks},
                                 {positions->demandPoints, removed.demandPoints}})) {
            removeMirrored(snapshot.nodes, *mirrored, [](NetworkRenderNode&) {});
            return {numbersAfter(nodeCount, *mirrored), true};
        }
    }
    const QSet<QUuid> removedNodes = removed.nodes() + removed.demandPoints;
    const UuidLookupSet nodes(removedNodes);
    Renumbering numbers = removeAndRenumber(
        snapshot.nodes, [&](const NetworkRenderNode& node) { return nodes.contains(node.uuid); },
        [](NetworkRenderNode&) {});
    if (nodeCount - snapshot.nodes.size() != removedNodes.size())
        return {};
    return {std::move(numbers), false};
}

// Marks the old render indices of the demand points that lost their
// attachment; in a mirrored snapshot they follow the other nodes.
std::vector<char> detachedByIndex(qsizetype oldIndices, const NetworkRemovalPositions& positions)
{
    const qsizetype firstPoint = positions.junctions.sizeBefore + positions.reservoirs.sizeBefore
        + positions.tanks.sizeBefore;
    std::vector<char> detached(std::size_t(oldIndices), 0);
    for (const qsizetype position : positions.detachedDemandPoints) {
        const qsizetype index = firstPoint + position + 1;
        if (index < oldIndices)
            detached[std::size_t(index)] = 1;
    }
    return detached;
}

} // namespace

bool removeFromNetworkRenderSnapshot(NetworkRenderSnapshot& snapshot,
                                     const HydraulicEntityDeletion& removed,
                                     const NetworkRemovalPositions* positions)
{
    const RemovedNodes nodesRemoved = removeNodes(snapshot, removed, positions);
    const Renumbering& nodeNumbers = nodesRemoved.numbers;
    if (nodeNumbers.empty())
        return false;
    bool numbered = true;
    const auto renumber = [&]<typename Index>(Index& index) {
        const int number = renumbered(nodeNumbers, qsizetype(index));
        numbered = numbered && number != 0;
        if (number != 0 && Index(number) != index)
            index = Index(number);
    };
    const std::optional<Positions> mirrored = positions
        ? mirroredPositions(snapshot.links, {{positions->pipes, removed.pipes},
                                             {positions->pumps, removed.pumps},
                                             {positions->valves, removed.valves}})
        : std::nullopt;
    const auto renumberEnds = [&](NetworkRenderLink& link) {
        renumber(link.node1RenderIndex);
        renumber(link.node2RenderIndex);
    };
    if (mirrored) {
        const qsizetype front = mirrored->empty() ? snapshot.links.size() : mirrored->front();
        NetworkRenderLink* links = snapshot.links.data();
        for (qsizetype i = 0; i < front; ++i)
            renumberEnds(links[i]);
        removeMirrored(snapshot.links, *mirrored, renumberEnds);
    } else {
        const QSet<QUuid> removedLinks = removed.links();
        const UuidLookupSet links(removedLinks);
        const qsizetype linkCount = snapshot.links.size();
        removeAndRenumber(
            snapshot.links, [&](const NetworkRenderLink& link) { return links.contains(link.uuid); },
            renumberEnds);
        if (linkCount - snapshot.links.size() != removedLinks.size())
            return false;
    }
    if (!numbered)
        return false;
    // An attachment goes with its demand point or with the attachment the
    // point lost. In a mirrored snapshot the old render index tells which;
    // an index out of range stays and fails the renumbering.
    const bool byIndex = nodesRemoved.mirrored;
    const std::vector<char> detached =
        byIndex ? detachedByIndex(qsizetype(nodeNumbers.size()), *positions) : std::vector<char> {};
    UuidLookupSet unattached;
    if (!byIndex) {
        unattached = UuidLookupSet(removed.detachedDemandPoints);
        for (const QUuid& uuid : removed.demandPoints)
            unattached.insert(uuid);
    }
    removeAndKeepInOrder(
        snapshot.demandPointAttachments,
        [&](const NetworkRenderDemandPointAttachment& attachment) {
            if (!byIndex)
                return unattached.contains(attachment.demandPointUuid);
            const qsizetype index = qsizetype(attachment.demandPointRenderIndex);
            return index > 0 && index < qsizetype(detached.size())
                && (nodeNumbers[std::size_t(index)] == 0 || detached[std::size_t(index)] != 0);
        },
        [&](NetworkRenderDemandPointAttachment& attachment, qsizetype) {
            renumber(attachment.demandPointRenderIndex);
        });
    return numbered;
}
