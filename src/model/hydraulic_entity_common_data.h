#pragma once

#include "config/coordinate_wgs84.h"
#include "model/entity_metadata.h"

#include <QString>
#include <QUuid>

// The part that junctions, reservoirs and tanks share.
struct HydraulicNodeCommonData {
    QString id;
    QUuid uuid;
    CoordinateWGS84 coordinate;
    EntityMetadata metadata;
};

// The part that pipes, pumps and valves share.
struct HydraulicLinkCommonData {
    QString id;
    QUuid uuid;
    EntityMetadata metadata;
};
