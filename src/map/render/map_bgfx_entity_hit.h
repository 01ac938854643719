#pragma once

#include "model/entity_metadata.h"

#include <QUuid>
#include <QtGlobal>

// The network entity under a screen point. The default value means
// nothing: render indices and kinds of real entities are never 0.
struct MapBgfxEntityHit {
    quint32 entityIndex = 0;
    InfrastructureEntity entityType = InfrastructureEntity::None;
    QUuid uuid;

    bool isHit() const { return entityIndex != 0 && entityType != InfrastructureEntity::None; }
    friend bool operator==(const MapBgfxEntityHit&, const MapBgfxEntityHit&) = default;
};
