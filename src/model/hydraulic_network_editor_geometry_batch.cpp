/*
 * Applies many coordinate changes to the network as one operation: the uuids in the batch are
 * checked first, then point positions are written, then the affected pipes are reshaped and
 * measured again. The check writes nothing, so a batch with one unknown uuid is refused with the
 * network unchanged. Node coordinates have to be written before the pipe step, because a pipe
 * length is worked out from its end nodes and its vertices.
 */
#include "hydraulic_network_editor.h"

#include "model/network_entity_access.h"

#include <QSet>

#include <utility>

namespace {

using network_entity_access::setLinkCentre;
using network_entity_access::toVertices;

template <typename Entity>
void collectUuids(const RecordList<Entity>& entities, QSet<QUuid>& uuids)
{
    for (const Entity& entity : entities)
        uuids.insert(entity.uuid);
}

template <typename Entity>
QSet<QUuid> uuidsOf(const RecordList<Entity>& entities)
{
    QSet<QUuid> uuids;
    uuids.reserve(entities.size());
    collectUuids(entities, uuids);
    return uuids;
}

template <typename Value>
bool allKeysIn(const QHash<QUuid, Value>& hash, const QSet<QUuid>& uuids)
{
    for (auto it = hash.keyBegin(); it != hash.keyEnd(); ++it) {
        if (!uuids.contains(*it))
            return false;
    }
    return true;
}

// Junctions, reservoirs and tanks share nodeCoordinates, so their uuids are pooled into one set.
// The other hashes are tested against their own list: a pump uuid under valveCenterCoordinates
// fails the whole batch.
bool namesExistingEntities(const NetworkHydraulic& network, const HydraulicGeometryBatch& batch)
{
    QSet<QUuid> nodes;
    nodes.reserve(network.junctions.size() + network.reservoirs.size() + network.tanks.size());
    collectUuids(network.junctions, nodes);
    collectUuids(network.reservoirs, nodes);
    collectUuids(network.tanks, nodes);
    return allKeysIn(batch.nodeCoordinates, nodes)
        && allKeysIn(batch.demandPointCoordinates, uuidsOf(network.demandPoints))
        && allKeysIn(batch.pipeVertices, uuidsOf(network.pipes))
        && allKeysIn(batch.pumpCenterCoordinates, uuidsOf(network.pumps))
        && allKeysIn(batch.valveCenterCoordinates, uuidsOf(network.valves));
}

// Writes go through the mutable list only for entities in the batch, so the
// others stay shared with any copy of the network.
template <typename Entity, typename Write>
void writeEach(RecordList<Entity>& entities, const QHash<QUuid, CoordinateWGS84>& coordinates,
               Write write)
{
    if (coordinates.isEmpty())
        return;
    // Walks the entities and probes the hash, so the cost is one hash lookup per entity however
    // many coordinates the batch holds.
    for (qsizetype i = 0; i < entities.size(); ++i) {
        const auto found = coordinates.constFind(std::as_const(entities).at(i).uuid);
        if (found != coordinates.constEnd())
            write(entities[i], *found);
    }
}

void writeCoordinates(NetworkHydraulic& network, const HydraulicGeometryBatch& batch)
{
    const auto place = [](auto& entity, const CoordinateWGS84& c) { entity.coordinate = c; };
    const auto centre = [](auto& link, const CoordinateWGS84& c) { setLinkCentre(link, c); };
    writeEach(network.junctions, batch.nodeCoordinates, place);
    writeEach(network.reservoirs, batch.nodeCoordinates, place);
    writeEach(network.tanks, batch.nodeCoordinates, place);
    writeEach(network.demandPoints, batch.demandPointCoordinates, place);
    writeEach(network.pumps, batch.pumpCenterCoordinates, centre);
    writeEach(network.valves, batch.valveCenterCoordinates, centre);
}

} // namespace

// An empty batch counts as success. The uuid set is empty on refusal too, and also when no pipe
// was affected, so callers must read the flag to tell these apart.
GeometryBatchResult HydraulicNetworkEditor::applyGeometryBatch(const HydraulicGeometryBatch& batch)
{
    if (batch.isEmpty())
        return GeometryBatchResult {true, {}};
    if (!namesExistingEntities(network_, batch))
        return GeometryBatchResult {false, {}};
    writeCoordinates(network_, batch);
    return GeometryBatchResult {true, applyBatchToPipes(batch)};
}

// A pipe is affected if it has new vertices or an end node in the batch. With pipes A-B, B-C and
// C-D, moving B returns the first two. A pipe with both ends moved is still measured once.
QSet<QUuid> HydraulicNetworkEditor::applyBatchToPipes(const HydraulicGeometryBatch& batch)
{
    QSet<QUuid> changed;
    const RecordList<HydraulicLinkPipe>& pipes = std::as_const(network_).pipes;
    for (qsizetype i = 0; i < pipes.size(); ++i) {
        const HydraulicLinkPipe& pipe = pipes.at(i);
        const auto vertices = batch.pipeVertices.constFind(pipe.uuid);
        const bool reshaped = vertices != batch.pipeVertices.constEnd();
        if (!reshaped && !batch.nodeCoordinates.contains(pipe.node1Uuid)
            && !batch.nodeCoordinates.contains(pipe.node2Uuid))
            continue;
        // Detaches the list; pipe is not used past this point.
        HydraulicLinkPipe& target = network_.pipes[i];
        if (reshaped)
            target.vertices = toVertices(*vertices);
        // Has to follow the vertex assignment, or the length would describe the old shape.
        target.lengthM = pipeLengthMeters(target.node1Uuid, target.node2Uuid, target.vertices);
        changed.insert(target.uuid);
    }
    return changed;
}
