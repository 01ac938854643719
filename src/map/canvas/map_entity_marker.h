#pragma once

#include "config/coordinate_wgs84.h"
#include "map/canvas/infrastructure_entity_reference.h"

#include <QString>
#include <QtGlobal>

// A point marker of the editor, also the centre marker of a pump or valve.
struct MapEntityMarker {
    InfrastructureEntityReference reference;
    CoordinateWGS84 coordinate;
    QString pixmapPath;

    friend bool operator==(const MapEntityMarker&, const MapEntityMarker&) = default;
};

// Plain values, a UUID and an implicitly shared string: safe to move as bytes.
Q_DECLARE_TYPEINFO(MapEntityMarker, Q_RELOCATABLE_TYPE);
