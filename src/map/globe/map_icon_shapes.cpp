/*
 * Builds the icons as painter paths from fixed coordinates. Each builder returns a fill and an
 * outline in the same units, and the declared width and height are the box the atlas scales from,
 * so coordinates, stroke width and box have to change together. The outline carries details the
 * fill lacks, such as the tank's legs.
 */
#include "map/globe/map_icon_shapes.h"

#include <QPolygonF>

namespace {

// x and y are the top left of the circle's bounding box, not its centre.
QPainterPath circle(double x, double y, double diameter)
{
    QPainterPath path;
    path.addEllipse(x, y, diameter, diameter);
    return path;
}

QPainterPath roundedRect(double x, double y, double width, double height, double radius)
{
    QPainterPath path;
    path.addRoundedRect(x, y, width, height, radius, radius, Qt::AbsoluteSize);
    return path;
}

// The basin's curved bottom, from its left wall to its right wall.
void basinBottom(QPainterPath& path)
{
    // Continues from the path's current position, so the caller must already have drawn the left
    // wall; it ends at (163, 97).
    path.cubicTo(27, 117, 41, 133, 61, 133);
    path.lineTo(125, 133);
    path.cubicTo(145, 133, 159, 117, 163, 97);
}

MapIconShape reservoir()
{
    MapIconShape shape {InfrastructureEntity::Reservoir, 186, 138, 14, {}, {}};
    shape.outline.moveTo(7, 7);
    shape.outline.lineTo(24, 96);
    basinBottom(shape.outline);
    shape.outline.lineTo(179, 7);
    // The water surface: four waves, the second a hair wider.
    shape.outline.moveTo(13.640777, 19.11651);
    // Each wave starts where the last one ended and returns to the same height 40 units on, so the
    // four run from x 13.64 to about 173.64.
    for (int wave = 0; wave < 4; ++wave) {
        const QPointF start = shape.outline.currentPosition();
        const double nudge = wave == 1 ? 0.000003 : 0.0;
        shape.outline.cubicTo(start.x() + 11, start.y() + 10, start.x() + 29 + nudge,
                              start.y() + 10, start.x() + 40 + nudge, start.y());
    }
    shape.fill.moveTo(5, 5);
    shape.fill.lineTo(23, 97);
    basinBottom(shape.fill);
    shape.fill.lineTo(181, 5);
    // Closes the top edge of the fill; the outline stays open there.
    shape.fill.closeSubpath();
    return shape;
}

MapIconShape tank()
{
    MapIconShape shape {InfrastructureEntity::Tank, 138, 183, 14, {}, {}};
    // The body spans 11 to 127 across and 22 to 142 down; the legs start at its lower edge.
    shape.fill = roundedRect(11, 22, 116, 120, 10);
    shape.outline = shape.fill;
    shape.outline.moveTo(17, 22);
    shape.outline.cubicTo(23, 8, 115, 8, 121, 22);
    shape.outline.moveTo(49, 14);
    shape.outline.lineTo(89, 14);
    shape.outline.moveTo(49, 14);
    shape.outline.cubicTo(53, 7, 85, 7, 89, 14);
    for (const double leg : {24.0, 46.0, 92.0, 114.0}) {
        shape.outline.moveTo(leg, 142);
        shape.outline.lineTo(leg, 176);
    }
    // With a 14-unit stroke, this base line reaches x 0 and 138 and y 183, exactly the edges of
    // the box.
    shape.outline.moveTo(7, 176);
    shape.outline.lineTo(131, 176);
    return shape;
}

MapIconShape pump()
{
    MapIconShape shape {InfrastructureEntity::Pump, 164, 122, 12, {}, {}};
    // Uniting the overlapping circle and outlet leaves one contour, so no seam is stroked between
    // them. Circle, outlet and hub share the centre height y 61.
    const QPainterPath casing = circle(8, 8, 106).united(roundedRect(98, 38, 58, 46, 6));
    const QPainterPath hub = circle(43, 43, 36);
    // Odd-even filling makes the hub a hole in the casing.
    shape.fill = casing;
    shape.fill.setFillRule(Qt::OddEvenFill);
    shape.fill.addPath(hub);
    shape.outline = casing;
    shape.outline.addPath(hub);
    return shape;
}

MapIconShape valve()
{
    MapIconShape shape {InfrastructureEntity::Valve, 138, 138, 14, {}, {}};
    shape.fill = circle(8, 8, 122);
    shape.outline = shape.fill;
    // Two V-shaped strokes meet at (69, 69), the centre of the circle.
    shape.outline.moveTo(25, 33);
    shape.outline.lineTo(69, 69);
    shape.outline.lineTo(113, 33);
    shape.outline.moveTo(25, 105);
    shape.outline.lineTo(69, 69);
    shape.outline.lineTo(113, 105);
    return shape;
}

MapIconShape demandPoint()
{
    MapIconShape shape {InfrastructureEntity::DemandPoint, 140, 140, 10, {}, {}};
    const QPolygonF star {{70, 4},  {86, 54}, {136, 70}, {86, 86},
                          {70, 136}, {54, 86}, {4, 70},   {54, 54}};
    shape.fill.addPolygon(star);
    // addPolygon leaves the path open; closing it adds the edge from (54, 54) back to (70, 4),
    // which the outline needs.
    shape.fill.closeSubpath();
    shape.outline = shape.fill;
    return shape;
}

} // namespace

QList<MapIconShape> mapIconShapes()
{
    return {reservoir(), tank(), pump(), valve(), demandPoint()};
}
