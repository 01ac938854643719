/*
 * Walks the enabled links as an undirected graph to find junctions that keep a run from being
 * solved or started. Both queries build the same neighbour map: one spreads out from the enabled
 * reservoirs and tanks and keeps the junctions it did not reach, the other keeps those missing
 * from the map. The pointers returned point into network.junctions, so they hold while that list
 * lives unchanged.
 */
#include "simulation/epanet_cut_off_junctions.h"

#include "model/throwing_hash.h"

namespace {

using Neighbours = ThrowingHash<QUuid, QList<QUuid>>;

template <typename Links>
void addLinks(const Links& links, Neighbours& neighbours)
{
    for (const auto& link : links) {
        if (!link.metadata.enabled)
            continue;
        // Entered from both ends, since the search may cross a link either way.
        neighbours[link.node1Uuid].append(link.node2Uuid);
        neighbours[link.node2Uuid].append(link.node1Uuid);
    }
}

template <typename Nodes>
void addSources(const Nodes& nodes, QList<QUuid>& sources)
{
    for (const auto& node : nodes) {
        if (node.metadata.enabled)
            sources.append(node.uuid);
    }
}

Neighbours linkNeighbours(const NetworkHydraulic& network)
{
    Neighbours neighbours;
    neighbours.reserve(network.junctions.size() + network.reservoirs.size() + network.tanks.size());
    addLinks(network.pipes, neighbours);
    addLinks(network.pumps, neighbours);
    addLinks(network.valves, neighbours);
    return neighbours;
}

template <typename Keep>
QList<const HydraulicNodeJunction*> enabledJunctions(const NetworkHydraulic& network, Keep keep)
{
    QList<const HydraulicNodeJunction*> kept;
    for (const HydraulicNodeJunction& junction : network.junctions) {
        if (junction.metadata.enabled && keep(junction.uuid))
            kept.append(&junction);
    }
    return kept;
}

} // namespace

QList<const HydraulicNodeJunction*> epanetCutOffJunctions(const NetworkHydraulic& network)
{
    const Neighbours neighbours = linkNeighbours(network);
    QList<QUuid> reached;
    addSources(network.reservoirs, reached);
    addSources(network.tanks, reached);
    ThrowingSet<QUuid> fed(reached.cbegin(), reached.cend());
    // Breadth-first: reached is also the queue and grows inside the loop, so it is read by
    // position, as an append may move its storage. With R-A-B linked and C alone, it grows from R
    // to R, A, B, and C is left over.
    for (qsizetype next = 0; next < reached.size(); ++next) {
        for (const QUuid& neighbour : neighbours.value(reached[next])) {
            // Marked when queued, so a loop of links cannot queue a node twice.
            if (!fed.contains(neighbour)) {
                fed.insert(neighbour);
                reached.append(neighbour);
            }
        }
    }
    return enabledJunctions(network, [&fed](const QUuid& uuid) { return !fed.contains(uuid); });
}

QList<const HydraulicNodeJunction*> epanetUnlinkedJunctions(const NetworkHydraulic& network)
{
    const Neighbours neighbours = linkNeighbours(network);
    return enabledJunctions(network, [&neighbours](const QUuid& uuid) { return !neighbours.contains(uuid); });
}
