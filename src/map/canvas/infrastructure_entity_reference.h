#pragma once

#include "model/entity_metadata.h"

#include <QUuid>

// The name of one network entity as the editor layers pass it around. A null
// UUID names nothing.
struct InfrastructureEntityReference {
    InfrastructureEntity entity = InfrastructureEntity::None;
    QUuid uuid;

    friend bool operator==(const InfrastructureEntityReference&,
                           const InfrastructureEntityReference&) = default;
};

// Junctions, reservoirs and tanks: the ends a link may connect.
inline bool isNodeEntity(InfrastructureEntity entity)
{
    return entity == InfrastructureEntity::Junction || entity == InfrastructureEntity::Reservoir
        || entity == InfrastructureEntity::Tank;
}

// Pipes, pumps and valves: the kinds placed from one node to another.
inline bool isLinkEntity(InfrastructureEntity entity)
{
    return entity == InfrastructureEntity::Pipe || entity == InfrastructureEntity::Pump
        || entity == InfrastructureEntity::Valve;
}
