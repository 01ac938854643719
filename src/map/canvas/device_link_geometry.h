#pragma once

#include "config/coordinate_wgs84.h"
#include "map/canvas/infrastructure_entity_reference.h"

// A pump or valve on the map: two legs from the start node to the centre and
// from the centre to the end node.
struct DeviceLinkGeometry {
    InfrastructureEntityReference startNode;
    InfrastructureEntityReference endNode;
    CoordinateWGS84 center;

    friend bool operator==(const DeviceLinkGeometry&, const DeviceLinkGeometry&) = default;
};
