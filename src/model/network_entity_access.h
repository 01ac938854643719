#pragma once

#include "model/network_hydraulic.h"
#include "model/demand_point_attachment_table.h"
#include "model/node_link_table.h"
#include "model/record_list.h"
#include "model/uuid_list_index.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>
#include <utility>

// Search helpers of the network editor. Searching goes through const access,
// so only a hit that is about to be written detaches a shared list.
namespace network_entity_access {

template <typename List>
using Element = typename List::value_type;

// Index of the first element with the UUID, or -1: the reference answer,
// used as it is for the short lists that have no index.
template <typename List>
qsizetype indexOfUuid(const List& list, const QUuid& uuid)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).uuid == uuid)
            return i;
    }
    return -1;
}

// The first element with the UUID for reading, or null.
template <typename List>
const Element<List>* findByUuid(const List& list, const QUuid& uuid)
{
    const qsizetype index = indexOfUuid(list, uuid);
    return index < 0 ? nullptr : &list.at(index);
}

// The position of the first element with each UUID in one list, so that a
// look-up answers as indexOfUuid does without the scan. It notes the list's
// size and storage and indexes the list afresh when either differs at the
// next use. Appends made through append() and ordered removals reported
// through removed() are followed in place; any other change to which
// entities the list holds, or to their order, must be followed by
// invalidate().
class UuidPositions {
public:
    template <typename List>
    qsizetype indexOf(const List& list, const QUuid& uuid)
    {
        sync(list);
        return positions_.position(uuid);
    }

    template <typename List>
    void append(List& list, const Element<List>& entity)
    {
        sync(list);
        list.append(entity);
        positions_.append(entity.uuid, list.size() - 1);
        noteStorage(list);
    }

    // The list, which held `previousSize` elements, lost the first element
    // of each of these UUIDs and kept the others in order.
    template <typename List, typename Uuids>
    void removed(const List& list, qsizetype previousSize, const Uuids& uuids)
    {
        if (!valid_ || size_ != previousSize) {
            valid_ = false;
            return;
        }
        positions_.removed(uuids, list.size(), [&list](qsizetype i) { return list.at(i).uuid; });
        noteStorage(list);
    }

    void invalidate() { valid_ = false; }

    // Whether some UUID is held by more than one element of the list.
    template <typename List>
    bool hasRepeats(const List& list)
    {
        sync(list);
        return positions_.hasDuplicates();
    }

    // Starts loading what indexOf(list, uuid) will read; the index must
    // already follow the list.
    void prefetch(const QUuid& uuid) const { positions_.prefetch(uuid); }

    // Indexes the list now, unless the index already follows it.
    template <typename List>
    void follow(const List& list)
    {
        sync(list);
    }

private:
    template <typename List>
    void sync(const List& list)
    {
        if (valid_ && data_ == list.constData() && size_ == list.size())
            return;
        positions_.rebuild(list.size(), [&list](qsizetype i) { return list.at(i).uuid; });
        valid_ = true;
        noteStorage(list);
    }

    template <typename List>
    void noteStorage(const List& list)
    {
        data_ = list.constData();
        size_ = list.size();
    }

    UuidListIndex positions_ {UuidListIndex::Repeats::FirstWins};
    const void* data_ = nullptr;
    qsizetype size_ = 0;
    bool valid_ = false;
};

// One UuidPositions per entity list of a network.
class NetworkEntityIndex {
public:
    UuidPositions& of(const RecordList<HydraulicNodeJunction>&) { return junctions_; }
    UuidPositions& of(const RecordList<HydraulicNodeReservoir>&) { return reservoirs_; }
    UuidPositions& of(const RecordList<HydraulicNodeTank>&) { return tanks_; }
    UuidPositions& of(const RecordList<HydraulicDemandPoint>&) { return demandPoints_; }
    UuidPositions& of(const RecordList<HydraulicLinkPipe>&) { return pipes_; }
    UuidPositions& of(const RecordList<HydraulicLinkPump>&) { return pumps_; }
    UuidPositions& of(const RecordList<HydraulicLinkValve>&) { return valves_; }

    // After the network was replaced as a whole: the lists are indexed at
    // once, so that the first look-up of an edit does not pay for it.
    void indexAll(const NetworkHydraulic& network)
    {
        invalidate();
        junctions_.follow(network.junctions);
        reservoirs_.follow(network.reservoirs);
        tanks_.follow(network.tanks);
        demandPoints_.follow(network.demandPoints);
        pipes_.follow(network.pipes);
        pumps_.follow(network.pumps);
        valves_.follow(network.valves);
        nodeLinks_.rebuild(network.pipes, network.pumps, network.valves);
        attachments_.rebuild(network.demandPoints);
    }

    NodeLinkTable& nodeLinks() { return nodeLinks_; }
    DemandPointAttachmentTable& attachments() { return attachments_; }

    void invalidate()
    {
        for (UuidPositions* positions :
             {&junctions_, &reservoirs_, &tanks_, &demandPoints_, &pipes_, &pumps_, &valves_})
            positions->invalidate();
        nodeLinks_.invalidate();
        attachments_.invalidate();
    }

private:
    UuidPositions junctions_;
    UuidPositions reservoirs_;
    UuidPositions tanks_;
    UuidPositions demandPoints_;
    UuidPositions pipes_;
    UuidPositions pumps_;
    UuidPositions valves_;
    NodeLinkTable nodeLinks_;
    DemandPointAttachmentTable attachments_;
};

// The look-ups below answer as the scan does, through the index.

template <typename List>
qsizetype indexOfUuid(NetworkEntityIndex& index, const List& list, const QUuid& uuid)
{
    return index.of(list).indexOf(list, uuid);
}

template <typename List>
const Element<List>* findByUuid(NetworkEntityIndex& index, const List& list, const QUuid& uuid)
{
    const qsizetype position = indexOfUuid(index, list, uuid);
    return position < 0 ? nullptr : &list.at(position);
}

template <typename List>
bool containsUuid(NetworkEntityIndex& index, const List& list, const QUuid& uuid)
{
    return indexOfUuid(index, list, uuid) >= 0;
}

// A copy of the first element with the UUID; no search for a null UUID.
template <typename List>
std::optional<Element<List>> copyByUuid(NetworkEntityIndex& index, const List& list,
                                 const QUuid& uuid)
{
    if (uuid.isNull())
        return std::nullopt;
    const Element<List>* entity = findByUuid(index, list, uuid);
    if (entity == nullptr)
        return std::nullopt;
    return *entity;
}

// The first element with the UUID for writing, or null.
template <typename List>
Element<List>* entityByUuid(NetworkEntityIndex& index, List& list, const QUuid& uuid)
{
    const qsizetype position = indexOfUuid(index, std::as_const(list), uuid);
    return position < 0 ? nullptr : &list[position];
}

template <typename List, typename Write>
bool writeEntity(NetworkEntityIndex& index, List& list, const QUuid& uuid, Write&& write)
{
    Element<List>* entity = entityByUuid(index, list, uuid);
    if (entity == nullptr)
        return false;
    write(*entity);
    return true;
}

// The junction, else the reservoir, else the tank with the UUID.
template <typename Write>
bool writeNode(NetworkEntityIndex& index, NetworkHydraulic& network, const QUuid& uuid,
               Write&& write)
{
    return writeEntity(index, network.junctions, uuid, write)
        || writeEntity(index, network.reservoirs, uuid, write)
        || writeEntity(index, network.tanks, uuid, write);
}

// The pipe, else the pump, else the valve with the UUID.
template <typename Write>
bool writeLink(NetworkEntityIndex& index, NetworkHydraulic& network, const QUuid& uuid,
               Write&& write)
{
    return writeEntity(index, network.pipes, uuid, write)
        || writeEntity(index, network.pumps, uuid, write)
        || writeEntity(index, network.valves, uuid, write);
}

// One demand of a junction or demand point; the index must name a demand.
template <typename List, typename Write>
bool writeDemand(NetworkEntityIndex& index, List& list, const QUuid& uuid, int demand,
                 Write&& write)
{
    const qsizetype position = indexOfUuid(index, std::as_const(list), uuid);
    if (position < 0 || demand < 0 || demand >= list.at(position).demands.size())
        return false;
    write(list[position].demands[demand]);
    return true;
}

template <typename List>
bool removeDemand(NetworkEntityIndex& index, List& list, const QUuid& uuid, int demand)
{
    const qsizetype position = indexOfUuid(index, std::as_const(list), uuid);
    if (position < 0 || demand < 0 || demand >= list.at(position).demands.size())
        return false;
    list[position].demands.removeAt(demand);
    return true;
}

// Removes the first element with the UUID.
template <typename List>
bool removeByUuid(NetworkEntityIndex& index, List& list, const QUuid& uuid)
{
    const qsizetype position = indexOfUuid(index, std::as_const(list), uuid);
    if (position < 0)
        return false;
    list.removeAt(position);
    index.of(list).invalidate();
    return true;
}

template <typename List>
void appendEntity(NetworkEntityIndex& index, List& list, const Element<List>& entity)
{
    index.of(list).append(list, entity);
}

// All six attachment fields back to zero: not attached.
inline void resetAttachment(HydraulicDemandPoint& point)
{
    point.attachmentType = HydraulicDemandPointAttachmentType::None;
    point.attachedPipeUuid = QUuid();
    point.pipePosition = 0.0;
    point.pipeAllocationMode = HydraulicDemandPointPipeAllocationMode::SplitByPipePosition;
    point.assignedJunctionUuid = QUuid();
    point.attachedJunctionUuid = QUuid();
}

inline void attachToPipe(HydraulicDemandPoint& point, const QUuid& pipe, double position)
{
    point.attachmentType = HydraulicDemandPointAttachmentType::Pipe;
    point.attachedPipeUuid = pipe;
    point.pipePosition = position;
}

inline bool isAttachedToPipe(const HydraulicDemandPoint& point, const QUuid& pipe)
{
    return point.attachmentType == HydraulicDemandPointAttachmentType::Pipe
        && point.attachedPipeUuid == pipe;
}

inline bool usesAssignedJunction(const HydraulicDemandPoint& point)
{
    return point.pipeAllocationMode == HydraulicDemandPointPipeAllocationMode::AssignedJunction;
}

// A pump's or valve's centre is its first vertex.
template <typename Link>
void setLinkCentre(Link& link, const CoordinateWGS84& centre)
{
    if (link.vertices.isEmpty())
        link.vertices.append(HydraulicLinkVertex {centre});
    else
        link.vertices[0].coordinate = centre;
}

inline QList<HydraulicLinkVertex> toVertices(const QList<CoordinateWGS84>& coordinates)
{
    QList<HydraulicLinkVertex> vertices;
    vertices.reserve(coordinates.size());
    for (const CoordinateWGS84& coordinate : coordinates)
        vertices.append(HydraulicLinkVertex {coordinate});
    return vertices;
}

inline QList<CoordinateWGS84> toCoordinates(const QList<HydraulicLinkVertex>& vertices)
{
    QList<CoordinateWGS84> coordinates;
    coordinates.reserve(vertices.size());
    for (const HydraulicLinkVertex& vertex : vertices)
        coordinates.append(vertex.coordinate);
    return coordinates;
}

} // namespace network_entity_access
