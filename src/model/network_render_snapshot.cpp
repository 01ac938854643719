/*
 * Flattens a network into lists of nodes, links and demand-point attachments for rendering, and
 * finds nodes in such a list by render index. The builder appends all nodes first and records
 * where each UUID landed, then resolves links through those hashes, and finally resolves
 * attachments through the nodes and a pipe index. Links and attachments whose references do not
 * resolve are dropped, whereas every node is kept. The order of the lists is part of the result,
 * because removal from a snapshot relies on it.
 */
#include "network_render_snapshot.h"

#include "model/hydraulic_node_height.h"
#include "model/network_render_polyline.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Lookups by UUID keep the first entity in list order, as every lookup does.
template <typename Value>
void insertFirst(QHash<QUuid, Value>& hash, const QUuid& key, const Value& value)
{
    // QHash::insert replaces an existing value, so without this test the last duplicate would win.
    if (!hash.contains(key))
        hash.insert(key, value);
}

// Where a demand point at a position along the pipe connects.
std::optional<CoordinateWGS84> coordinateAtPipePosition(
    const HydraulicLinkPipe& pipe, double position,
    const QHash<QUuid, CoordinateWGS84>& nodeCoordinates)
{
    const auto start = nodeCoordinates.constFind(pipe.node1Uuid);
    const auto end = nodeCoordinates.constFind(pipe.node2Uuid);
    if (start == nodeCoordinates.cend() || end == nodeCoordinates.cend())
        return std::nullopt;
    return renderPolylineCoordinateAt(renderLinkPolyline(*start, pipe, *end), position);
}

// Serves one build: the result is moved out at the end, so a second call would not start from an
// empty snapshot. The network is held by reference and must outlive the builder.
class SnapshotBuilder {
public:
    explicit SnapshotBuilder(const NetworkHydraulic& network) : network_(network) {}

    NetworkRenderSnapshot build(quint64 geometryRevision, quint64 visualRevision)
    {
        snapshot_.geometryRevision = geometryRevision;
        snapshot_.visualRevision = visualRevision;
        reserve();
        // Junctions, reservoirs, tanks, demand points: mirroredPositions in the deletion code adds
        // up list sizes in this same order to find entries. Changing it here alone would break
        // that match.
        for (const HydraulicNodeJunction& junction : network_.junctions)
            addNode(junction, InfrastructureEntity::Junction);
        for (const HydraulicNodeReservoir& reservoir : network_.reservoirs)
            addNode(reservoir, InfrastructureEntity::Reservoir);
        for (const HydraulicNodeTank& tank : network_.tanks)
            addNode(tank, InfrastructureEntity::Tank);
        for (const HydraulicDemandPoint& point : network_.demandPoints)
            addDemandPointNode(point);
        // Links need the node hashes filled. Pipes, pumps, valves is likewise the order the
        // deletion code expects.
        for (const HydraulicLinkPipe& pipe : network_.pipes)
            addLink(pipe, InfrastructureEntity::Pipe);
        for (const HydraulicLinkPump& pump : network_.pumps)
            addLink(pump, InfrastructureEntity::Pump);
        for (const HydraulicLinkValve& valve : network_.valves)
            addLink(valve, InfrastructureEntity::Valve);
        indexPipes();
        // Running in demand-point order makes the attachment records rise by render index while no
        // demand-point UUID repeats, which the binary search on deletion needs.
        for (const HydraulicDemandPoint& point : network_.demandPoints)
            addAttachment(point);
        return std::move(snapshot_);
    }

private:
    void reserve()
    {
        const qsizetype nodeCount = network_.junctions.size() + network_.reservoirs.size()
            + network_.tanks.size();
        snapshot_.nodes.reserve(nodeCount + network_.demandPoints.size());
        snapshot_.links.reserve(network_.pipes.size() + network_.pumps.size()
                                + network_.valves.size());
        snapshot_.demandPointAttachments.reserve(network_.demandPoints.size());
        nodePositions_.reserve(nodeCount);
        nodeCoordinates_.reserve(nodeCount);
        demandPointRenderIndices_.reserve(network_.demandPoints.size());
    }

    // The render index is the list size before the append plus one, so the first node gets 1 and 0
    // stays free to mean none.
    NetworkRenderNode& appendNode(const QString& id, const QUuid& uuid, InfrastructureEntity kind,
                                  const CoordinateWGS84& coordinate, double elevationM)
    {
        snapshot_.nodes.append(NetworkRenderNode {static_cast<int>(snapshot_.nodes.size()) + 1, kind,
                                                  id, uuid, coordinate, elevationM});
        return snapshot_.nodes.last();
    }

    template <typename Node>
    void addNode(const Node& node, InfrastructureEntity kind)
    {
        // The size is read before the append and is therefore the position the new node will take.
        // A node with a repeated UUID is still appended, but lookups lead to the first.
        insertFirst(nodePositions_, node.uuid, snapshot_.nodes.size());
        insertFirst(nodeCoordinates_, node.uuid, node.coordinate);
        appendNode(node.id, node.uuid, kind, node.coordinate, resolvedNodeHeightM(node));
    }

    // Demand points are left out of nodePositions_ and nodeCoordinates_, so no link or attachment
    // can resolve to one as its node. NaN marks that they carry no height of their own.
    void addDemandPointNode(const HydraulicDemandPoint& point)
    {
        const NetworkRenderNode& node = appendNode(point.id, point.uuid,
                                                   InfrastructureEntity::DemandPoint,
                                                   point.coordinate, kNaN);
        insertFirst(demandPointRenderIndices_, point.uuid, node.renderIndex);
    }

    template <typename Link>
    void addLink(const Link& link, InfrastructureEntity kind)
    {
        const auto start = nodePositions_.constFind(link.node1Uuid);
        const auto end = nodePositions_.constFind(link.node2Uuid);
        // A skipped link uses up no render index: if the second of three pipes lacks an end node,
        // the others get 1 and 2.
        if (start == nodePositions_.cend() || end == nodePositions_.cend())
            return;
        const NetworkRenderNode& startNode = snapshot_.nodes.at(*start);
        const NetworkRenderNode& endNode = snapshot_.nodes.at(*end);

        NetworkRenderLink renderLink;
        renderLink.renderIndex = static_cast<int>(snapshot_.links.size()) + 1;
        renderLink.id = link.id;
        renderLink.uuid = link.uuid;
        renderLink.entityType = kind;
        renderLink.node1RenderIndex = startNode.renderIndex;
        renderLink.node2RenderIndex = endNode.renderIndex;
        renderLink.vertices = renderLinkPolyline(startNode.coordinate, link, endNode.coordinate);
        // Heights run from the start node to the end node, in the same direction as the vertices.
        // If either end height is NaN, all heights of the link are NaN.
        renderLink.vertexElevationsM =
            renderPolylineHeights(renderLink.vertices, startNode.elevationM, endNode.elevationM);
        snapshot_.links.append(std::move(renderLink));
    }

    // Holds positions in the network's pipe list, not in snapshot_.links, where skipped pipes
    // would shift them.
    void indexPipes()
    {
        pipeIndices_.reserve(network_.pipes.size());
        for (qsizetype i = 0; i < network_.pipes.size(); ++i)
            insertFirst(pipeIndices_, network_.pipes.at(i).uuid, i);
    }

    double nodeHeight(const QUuid& node) const
    {
        const auto position = nodePositions_.constFind(node);
        return position == nodePositions_.cend() ? kNaN
                                                 : snapshot_.nodes.at(*position).elevationM;
    }

    std::optional<std::pair<CoordinateWGS84, double>> pipeAttachment(
        const HydraulicDemandPoint& point) const
    {
        const auto found = pipeIndices_.constFind(point.attachedPipeUuid);
        if (found == pipeIndices_.cend())
            return std::nullopt;
        const HydraulicLinkPipe& pipe = network_.pipes.at(*found);
        const std::optional<CoordinateWGS84> coordinate =
            coordinateAtPipePosition(pipe, point.pipePosition, nodeCoordinates_);
        if (!coordinate)
            return std::nullopt;
        const double h1 = nodeHeight(pipe.node1Uuid);
        const double h2 = nodeHeight(pipe.node2Uuid);
        // The position is a fraction of the length, so it applies to the height directly: ends at
        // 10 and 30 with position 0.25 give 15.
        return std::pair {*coordinate, h1 + (h2 - h1) * point.pipePosition};
    }

    std::optional<std::pair<CoordinateWGS84, double>> junctionAttachment(
        const HydraulicDemandPoint& point) const
    {
        const auto coordinate = nodeCoordinates_.constFind(point.attachedJunctionUuid);
        if (coordinate == nodeCoordinates_.cend())
            return std::nullopt;
        return std::pair {*coordinate, nodeHeight(point.attachedJunctionUuid)};
    }

    // A point with another attachment type, or whose pipe or junction cannot be resolved, gets no
    // record but keeps its node.
    void addAttachment(const HydraulicDemandPoint& point)
    {
        std::optional<std::pair<CoordinateWGS84, double>> attachment;
        if (point.attachmentType == HydraulicDemandPointAttachmentType::Pipe)
            attachment = pipeAttachment(point);
        else if (point.attachmentType == HydraulicDemandPointAttachmentType::Junction)
            attachment = junctionAttachment(point);
        if (!attachment)
            return;
        // Every demand point was indexed before this runs, so value() finds an entry. With a
        // repeated UUID the record carries the first holder's render index but this point's own
        // coordinate.
        snapshot_.demandPointAttachments.append(NetworkRenderDemandPointAttachment {
            static_cast<quint32>(demandPointRenderIndices_.value(point.uuid)), point.uuid,
            point.coordinate, attachment->first, attachment->second});
    }

    const NetworkHydraulic& network_;
    NetworkRenderSnapshot snapshot_;
    // Zero-based positions in snapshot_.nodes, one less than the render index of the same node.
    QHash<QUuid, qsizetype> nodePositions_;
    QHash<QUuid, CoordinateWGS84> nodeCoordinates_;
    QHash<QUuid, int> demandPointRenderIndices_;
    QHash<QUuid, qsizetype> pipeIndices_;
};

} // namespace

const NetworkRenderNode* findNetworkRenderNode(const RecordList<NetworkRenderNode>& nodes, int renderIndex)
{
    // Without gaps the node sits at its index minus one and no search is needed. After a deletion
    // leaves 1, 2, 4, 5, a request for 4 finds 5 in that slot and goes on to the binary search.
    if (renderIndex > 0 && renderIndex <= nodes.size() && nodes.at(renderIndex - 1).renderIndex == renderIndex)
        return &nodes.at(renderIndex - 1);
    const auto found = std::lower_bound(
        nodes.cbegin(), nodes.cend(), renderIndex,
        [](const NetworkRenderNode& node, int index) { return node.renderIndex < index; });
    // lower_bound gives the first index not below the one asked for, so asking for the deleted 3
    // lands on 4; the equality test turns that into null. The pointer refers into the caller's
    // list and lasts no longer than that entry.
    return found != nodes.cend() && found->renderIndex == renderIndex ? &*found : nullptr;
}

NetworkRenderSnapshot buildNetworkRenderSnapshot(const NetworkHydraulic& network,
                                                 quint64 geometryRevision, quint64 visualRevision)
{
    // A fresh builder for each call keeps no state between builds.
    return SnapshotBuilder(network).build(geometryRevision, visualRevision);
}
