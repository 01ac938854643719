#pragma once

#include "model/entity_metadata.h"

#include <QList>
#include <QPainterPath>

// One icon as vector shapes in its own drawing space (origin top left, y
// down, in icon units).
struct MapIconShape {
    InfrastructureEntity kind = InfrastructureEntity::None;
    double width = 0.0;
    double height = 0.0;
    double strokeWidth = 14.0;
    QPainterPath fill;
    QPainterPath outline;
};

// Reservoir, tank, pump, valve and demand point, in that order.
QList<MapIconShape> mapIconShapes();
