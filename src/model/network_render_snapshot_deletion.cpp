#include "network_render_snapshot_deletion.h"

#include "model/ordered_removal.h"
#include "model/uuid_lookup_set.h"

#include <vector>

namespace {

// Render indices are 1-based positions; 0 stands for a removed entry.
using Renumbering = std::vector<int>;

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

} // namespace

bool removeFromNetworkRenderSnapshot(NetworkRenderSnapshot& snapshot,
                                     const HydraulicEntityDeletion& removed)
{
    const QSet<QUuid> removedNodes = removed.nodes() + removed.demandPoints;
    const QSet<QUuid> removedLinks = removed.links();
    const UuidLookupSet nodes(removedNodes);
    const UuidLookupSet links(removedLinks);
    const qsizetype nodeCount = snapshot.nodes.size();
    const Renumbering nodeNumbers = removeAndRenumber(
        snapshot.nodes, [&](const NetworkRenderNode& node) { return nodes.contains(node.uuid); },
        [](NetworkRenderNode&) {});
    if (nodeCount - snapshot.nodes.size() != removedNodes.size())
        return false;
    bool numbered = true;
    const auto renumber = [&]<typename Index>(Index& index) {
        const int number = renumbered(nodeNumbers, qsizetype(index));
        numbered = numbered && number != 0;
        if (number != 0 && Index(number) != index)
            index = Index(number);
    };
    const qsizetype linkCount = snapshot.links.size();
    removeAndRenumber(
        snapshot.links, [&](const NetworkRenderLink& link) { return links.contains(link.uuid); },
        [&](NetworkRenderLink& link) {
            renumber(link.node1RenderIndex);
            renumber(link.node2RenderIndex);
        });
    if (!numbered || linkCount - snapshot.links.size() != removedLinks.size())
        return false;
    UuidLookupSet unattached(removed.detachedDemandPoints);
    for (const QUuid& uuid : removed.demandPoints)
        unattached.insert(uuid);
    removeAndKeepInOrder(
        snapshot.demandPointAttachments,
        [&](const NetworkRenderDemandPointAttachment& attachment) {
            return unattached.contains(attachment.demandPointUuid);
        },
        [&](NetworkRenderDemandPointAttachment& attachment, qsizetype) {
            renumber(attachment.demandPointRenderIndex);
        });
    return numbered;
}
