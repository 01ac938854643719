/*
 * Carries one geometry batch into an existing snapshot in three passes that each feed the next.
 * Node coordinates are written first, then affected links are redrawn from them, then attachments
 * are recomputed from the new pipe lines. The passes share two notes: which render indices moved,
 * and which snapshot position holds each redrawn pipe. Entries are overwritten in place and none
 * is added or removed, so a batch that would need a different set of attachment records ends in
 * false.
 */
#include "network_render_snapshot_update.h"

#include "model/network_render_polyline.h"

#include <QHash>

#include <optional>

namespace {

// Walks backwards because insert replaces an earlier value, which leaves the lowest index for a
// duplicate UUID: held at 2 and 5, it is stored as 5 first and then overwritten with 2.
template <typename Entity>
QHash<QUuid, qsizetype> firstIndexByUuid(const RecordList<Entity>& entities)
{
    QHash<QUuid, qsizetype> indices;
    indices.reserve(entities.size());
    for (qsizetype i = entities.size() - 1; i >= 0; --i)
        indices.insert(entities.at(i).uuid, i);
    return indices;
}

// Meant for a single run: the notes and lookup tables it gathers are not reset, and the references
// must outlive it.
class SnapshotBatchUpdate {
public:
    SnapshotBatchUpdate(NetworkRenderSnapshot& snapshot, const NetworkHydraulic& network,
                        const HydraulicGeometryBatch& batch, const QSet<QUuid>& changedPipes)
        : snapshot_(snapshot)
        , network_(network)
        , batch_(batch)
        , changedPipes_(changedPipes)
    {
    }

    bool run()
    {
        // This order matters: links read the coordinates and moved indices of the first pass, and
        // attachments read the vertices of the second. A failure in the last pass comes after
        // nodes and links were rewritten.
        moveNodes();
        redrawLinks();
        return updateAttachments();
    }

private:
    void moveNodes()
    {
        for (qsizetype i = 0; i < snapshot_.nodes.size(); ++i) {
            // Read through const access, since a non-const one could detach the list even for a
            // node that stays put.
            const NetworkRenderNode& node = std::as_const(snapshot_.nodes).at(i);
            const bool demandPoint = node.entityType == InfrastructureEntity::DemandPoint;
            const QHash<QUuid, CoordinateWGS84>& moves =
                demandPoint ? batch_.demandPointCoordinates : batch_.nodeCoordinates;
            const auto found = moves.constFind(node.uuid);
            if (found == moves.constEnd())
                continue;
            // A moved demand point is left out, so it does not make a pump or valve count as
            // moved.
            if (!demandPoint)
                movedRenderIndices_.insert(node.renderIndex);
            snapshot_.nodes[i].coordinate = *found;
        }
    }

    // A pump or valve needs a new line when either end moved or when its own centre did.
    bool linkMoved(const NetworkRenderLink& link,
                   const QHash<QUuid, CoordinateWGS84>& centres) const
    {
        return movedRenderIndices_.contains(link.node1RenderIndex)
            || movedRenderIndices_.contains(link.node2RenderIndex) || centres.contains(link.uuid);
    }

    // The line of the link as the network now holds it, or none when the
    // batch leaves the link as it is.
    std::optional<QList<CoordinateWGS84>> newLine(const NetworkRenderLink& link,
                                                  const CoordinateWGS84& start,
                                                  const CoordinateWGS84& end)
    {
        switch (link.entityType) {
        case InfrastructureEntity::Pipe:
            // Pipes are judged by this set alone, not by moved ends, so it must also name each
            // pipe whose end node moved; otherwise that pipe keeps its old line.
            if (!changedPipes_.contains(link.uuid))
                return std::nullopt;
            return lineOf(network_.pipes, pipeIndices_, link.uuid, start, end);
        case InfrastructureEntity::Pump:
            if (!linkMoved(link, batch_.pumpCenterCoordinates))
                return std::nullopt;
            return lineOf(network_.pumps, pumpIndices_, link.uuid, start, end);
        case InfrastructureEntity::Valve:
            if (!linkMoved(link, batch_.valveCenterCoordinates))
                return std::nullopt;
            return lineOf(network_.valves, valveIndices_, link.uuid, start, end);
        default:
            return std::nullopt;
        }
    }

    // Built on first use, so a batch that moves no link of a kind hashes
    // nothing of it.
    template <typename Link>
    std::optional<QList<CoordinateWGS84>> lineOf(const RecordList<Link>& links,
                                                 std::optional<QHash<QUuid, qsizetype>>& indices,
                                                 const QUuid& uuid, const CoordinateWGS84& start,
                                                 const CoordinateWGS84& end)
    {
        if (!indices)
            indices = firstIndexByUuid(links);
        const auto found = indices->constFind(uuid);
        // A link the network does not hold is treated like an unaffected one and keeps its line.
        if (found == indices->constEnd())
            return std::nullopt;
        return renderLinkPolyline(start, links.at(*found), end);
    }

    void redrawLinks()
    {
        for (qsizetype i = 0; i < snapshot_.links.size(); ++i) {
            const NetworkRenderLink& link = std::as_const(snapshot_.links).at(i);
            const NetworkRenderNode* start = findNetworkRenderNode(snapshot_.nodes, link.node1RenderIndex);
            const NetworkRenderNode* end = findNetworkRenderNode(snapshot_.nodes, link.node2RenderIndex);
            // A link with an unresolved end keeps its old line, and a pipe skipped here is not
            // noted as redrawn.
            if (!start || !end)
                continue;
            std::optional<QList<CoordinateWGS84>> line = newLine(link, start->coordinate,
                                                                 end->coordinate);
            if (!line)
                continue;
            if (link.entityType == InfrastructureEntity::Pipe)
                redrawnPipes_.insert(link.uuid, i);
            NetworkRenderLink& target = snapshot_.links[i];
            // Heights are worked out before the line is moved into the snapshot, because the move
            // leaves it without usable vertices.
            target.vertexElevationsM = renderPolylineHeights(*line, start->elevationM,
                                                             end->elevationM);
            target.vertices = std::move(*line);
        }
    }

    // Asks only whether the pipe or junction the point hangs on changed; a move of the point
    // itself is handled separately.
    bool attachmentAffected(const HydraulicDemandPoint& point) const
    {
        switch (point.attachmentType) {
        case HydraulicDemandPointAttachmentType::Pipe:
            return changedPipes_.contains(point.attachedPipeUuid);
        case HydraulicDemandPointAttachmentType::Junction:
            return batch_.nodeCoordinates.contains(point.attachedJunctionUuid);
        default:
            return false;
        }
    }

    // Where the point now connects; none where a full rebuild puts no record.
    std::optional<CoordinateWGS84> attachmentPoint(const HydraulicDemandPoint& point) const
    {
        // value() would give a default coordinate for an unknown junction, but attachmentAffected
        // has already found this one in the batch.
        if (point.attachmentType == HydraulicDemandPointAttachmentType::Junction)
            return batch_.nodeCoordinates.value(point.attachedJunctionUuid);
        const auto link = redrawnPipes_.constFind(point.attachedPipeUuid);
        if (link == redrawnPipes_.constEnd())
            return std::nullopt;
        return renderPolylineCoordinateAt(snapshot_.links.at(*link).vertices, point.pipePosition);
    }

    // Records follow the demand points in list order, skipping the points
    // that have none; the heights of attachment points do not move.
    bool updateAttachments()
    {
        // Points and records are walked together, and next advances only on a match. With points
        // A, B, C and records for A and C, A takes next from 0 to 1, B does not match C and leaves
        // it at 1, and C takes it to 2.
        RecordList<NetworkRenderDemandPointAttachment>& records = snapshot_.demandPointAttachments;
        qsizetype next = 0;
        for (const HydraulicDemandPoint& point : network_.demandPoints) {
            const bool hasRecord = next < records.size()
                && std::as_const(records).at(next).demandPointUuid == point.uuid;
            const auto moved = batch_.demandPointCoordinates.constFind(point.uuid);
            const bool pointMoved = moved != batch_.demandPointCoordinates.constEnd();
            if (!attachmentAffected(point)) {
                // Only a moved point opens its record for writing, so untouched records are not
                // copied when shared with another snapshot.
                if (hasRecord && pointMoved)
                    records[next].demandPointCoordinate = *moved;
                next += hasRecord ? 1 : 0;
                continue;
            }
            const std::optional<CoordinateWGS84> attachment = attachmentPoint(point);
            // Either mismatch fails: a record whose attachment no longer resolves, or a resolved
            // attachment without a record. Having neither is fine.
            if (attachment.has_value() != hasRecord)
                return false;
            if (!hasRecord)
                continue;
            NetworkRenderDemandPointAttachment& record = records[next++];
            record.attachmentCoordinate = *attachment;
            if (pointMoved)
                record.demandPointCoordinate = *moved;
        }
        return true;
    }

    NetworkRenderSnapshot& snapshot_;
    const NetworkHydraulic& network_;
    const HydraulicGeometryBatch& batch_;
    const QSet<QUuid>& changedPipes_;
    QSet<int> movedRenderIndices_;
    // Pipe UUID to position in the snapshot's link list, not to render index; it stays valid
    // because no pass changes the list's length.
    QHash<QUuid, qsizetype> redrawnPipes_;
    // Empty until the first lookup of that kind, then kept for the rest of the run, as the network
    // is only read.
    std::optional<QHash<QUuid, qsizetype>> pipeIndices_;
    std::optional<QHash<QUuid, qsizetype>> pumpIndices_;
    std::optional<QHash<QUuid, qsizetype>> valveIndices_;
};

} // namespace

bool updateNetworkRenderSnapshotAfterBatch(NetworkRenderSnapshot& snapshot,
                                           const NetworkHydraulic& network,
                                           const HydraulicGeometryBatch& batch,
                                           const QSet<QUuid>& changedPipes)
{
    return SnapshotBatchUpdate(snapshot, network, batch, changedPipes).run();
}
