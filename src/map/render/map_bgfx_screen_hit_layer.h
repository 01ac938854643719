#pragma once

#include "model/entity_metadata.h"

#include <QList>
#include <QPointF>
#include <QSize>
#include <QtGlobal>

// The hit areas of one kind of primitive as drawn for one camera, with a
// grid of screen cells over the viewport listing the areas that touch each
// cell, so that a pointer move with the camera still looks at a handful.
class MapBgfxScreenHitLayer {
public:
    // A point (b = a) or a screen segment a-b, hit within `tolerance`
    // pixels and, for boxes, within the half extents around a.
    struct Shape {
        QPointF a;
        QPointF b;
        double tolerance = 0.0;
        double halfWidth = 0.0;
        double halfHeight = 0.0;
        quint32 index = 0;
        InfrastructureEntity kind = InfrastructureEntity::None;
    };

    static constexpr double kCellPx = 32.0;

    // Empties the layer for a viewport of that size.
    void reset(const QSize& viewport);
    // Shapes are tested in the order they were appended.
    void append(const Shape& shape);
    // The accepted shape nearest the point, the earlier one among equals;
    // null when none is.
    const Shape* nearest(const QPointF& point) const;

private:
    QList<Shape> shapes_;
    int columns_ = 0;
    int rows_ = 0;
    // Per cell, row by row: the shapes whose areas touch it, ascending.
    QList<QList<quint32>> cells_;
};
