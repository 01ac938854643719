#pragma once

#include "model/network_hydraulic.h"

#include <QList>
#include <QUuid>

#include <optional>
#include <utility>

// Search helpers of the network editor. Searching goes through const access,
// so only a hit that is about to be written detaches a shared list.
namespace network_entity_access {

// Index of the first element with the UUID, or -1.
template <typename Entity>
qsizetype indexOfUuid(const QList<Entity>& list, const QUuid& uuid)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).uuid == uuid)
            return i;
    }
    return -1;
}

// The first element with the UUID for reading, or null.
template <typename Entity>
const Entity* findByUuid(const QList<Entity>& list, const QUuid& uuid)
{
    const qsizetype index = indexOfUuid(list, uuid);
    return index < 0 ? nullptr : &list.at(index);
}

template <typename Entity>
bool containsUuid(const QList<Entity>& list, const QUuid& uuid)
{
    return indexOfUuid(list, uuid) >= 0;
}

// A copy of the first element with the UUID; no search for a null UUID.
template <typename Entity>
std::optional<Entity> copyByUuid(const QList<Entity>& list, const QUuid& uuid)
{
    if (uuid.isNull())
        return std::nullopt;
    const qsizetype index = indexOfUuid(list, uuid);
    if (index < 0)
        return std::nullopt;
    return list.at(index);
}

// The first element with the UUID for writing, or null.
template <typename Entity>
Entity* entityByUuid(QList<Entity>& list, const QUuid& uuid)
{
    const qsizetype index = indexOfUuid(std::as_const(list), uuid);
    return index < 0 ? nullptr : &list[index];
}

template <typename Entity, typename Write>
bool writeEntity(QList<Entity>& list, const QUuid& uuid, Write&& write)
{
    Entity* entity = entityByUuid(list, uuid);
    if (entity == nullptr)
        return false;
    write(*entity);
    return true;
}

// The junction, else the reservoir, else the tank with the UUID.
template <typename Write>
bool writeNode(NetworkHydraulic& network, const QUuid& uuid, Write&& write)
{
    return writeEntity(network.junctions, uuid, write) || writeEntity(network.reservoirs, uuid, write)
        || writeEntity(network.tanks, uuid, write);
}

// The pipe, else the pump, else the valve with the UUID.
template <typename Write>
bool writeLink(NetworkHydraulic& network, const QUuid& uuid, Write&& write)
{
    return writeEntity(network.pipes, uuid, write) || writeEntity(network.pumps, uuid, write)
        || writeEntity(network.valves, uuid, write);
}

// One demand of a junction or demand point; the index must name a demand.
template <typename Entity, typename Write>
bool writeDemand(QList<Entity>& list, const QUuid& uuid, int index, Write&& write)
{
    const qsizetype position = indexOfUuid(std::as_const(list), uuid);
    if (position < 0 || index < 0 || index >= list.at(position).demands.size())
        return false;
    write(list[position].demands[index]);
    return true;
}

template <typename Entity>
bool removeDemand(QList<Entity>& list, const QUuid& uuid, int index)
{
    const qsizetype position = indexOfUuid(std::as_const(list), uuid);
    if (position < 0 || index < 0 || index >= list.at(position).demands.size())
        return false;
    list[position].demands.removeAt(index);
    return true;
}

// Removes the first element with the UUID.
template <typename Entity>
bool removeByUuid(QList<Entity>& list, const QUuid& uuid)
{
    const qsizetype index = indexOfUuid(std::as_const(list), uuid);
    if (index < 0)
        return false;
    list.removeAt(index);
    return true;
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

} // namespace network_entity_access
