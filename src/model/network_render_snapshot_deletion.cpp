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
// returns the new number of each old render index.
template <typename Entry, typename Remove>
Renumbering removeAndRenumber(QList<Entry>& entries, Remove&& remove)
{
    Renumbering numbers(entries.size() + 1, 0);
    int next = 0;
    removeInOrder(entries, [&](const Entry& entry) {
        if (remove(entry))
            return true;
        if (entry.renderIndex > 0 && entry.renderIndex < int(numbers.size()))
            numbers[entry.renderIndex] = ++next;
        return false;
    });
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (std::as_const(entries).at(i).renderIndex != i + 1)
            entries[i].renderIndex = int(i) + 1;
    }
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
        snapshot.nodes, [&](const NetworkRenderNode& node) { return nodes.contains(node.uuid); });
    if (nodeCount - snapshot.nodes.size() != removedNodes.size())
        return false;
    const qsizetype linkCount = snapshot.links.size();
    removeAndRenumber(snapshot.links,
                      [&](const NetworkRenderLink& link) { return links.contains(link.uuid); });
    if (linkCount - snapshot.links.size() != removedLinks.size())
        return false;
    for (qsizetype i = 0; i < snapshot.links.size(); ++i) {
        const NetworkRenderLink& link = std::as_const(snapshot.links).at(i);
        const int node1 = renumbered(nodeNumbers, link.node1RenderIndex);
        const int node2 = renumbered(nodeNumbers, link.node2RenderIndex);
        if (node1 == 0 || node2 == 0)
            return false;
        if (node1 != link.node1RenderIndex || node2 != link.node2RenderIndex) {
            snapshot.links[i].node1RenderIndex = node1;
            snapshot.links[i].node2RenderIndex = node2;
        }
    }
    UuidLookupSet unattached(removed.detachedDemandPoints);
    for (const QUuid& uuid : removed.demandPoints)
        unattached.insert(uuid);
    removeInOrder(snapshot.demandPointAttachments,
                  [&](const NetworkRenderDemandPointAttachment& attachment) {
                      return unattached.contains(attachment.demandPointUuid);
                  });
    for (qsizetype i = 0; i < snapshot.demandPointAttachments.size(); ++i) {
        const quint32 index = std::as_const(snapshot.demandPointAttachments).at(i).demandPointRenderIndex;
        const int number = renumbered(nodeNumbers, qsizetype(index));
        if (number == 0)
            return false;
        if (quint32(number) != index)
            snapshot.demandPointAttachments[i].demandPointRenderIndex = quint32(number);
    }
    return true;
}
