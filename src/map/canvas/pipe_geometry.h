#pragma once

#include "config/coordinate_wgs84.h"
#include "map/canvas/infrastructure_entity_reference.h"

#include <QList>

// End nodes and bends of one pipe; the bends run from start to end.
struct PipeGeometry {
    InfrastructureEntityReference startNode;
    InfrastructureEntityReference endNode;
    QList<CoordinateWGS84> intermediateVertices;

    friend bool operator==(const PipeGeometry&, const PipeGeometry&) = default;
};
