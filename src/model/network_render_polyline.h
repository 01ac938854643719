#pragma once

#include "config/coordinate_wgs84.h"
#include "model/hydraulic_link_records.h"

#include <QList>

#include <optional>

// Polyline arithmetic of the render snapshot. Lengths are planar degrees
// with longitude shrunk by the mean latitude: only fractions along a line
// are taken from them.

// The drawn line of a link: start node, the link's own vertices, end node.
template <typename Link>
QList<CoordinateWGS84> renderLinkPolyline(const CoordinateWGS84& start, const Link& link,
                                          const CoordinateWGS84& end)
{
    QList<CoordinateWGS84> points;
    points.reserve(link.vertices.size() + 2);
    points.append(start);
    for (const HydraulicLinkVertex& vertex : link.vertices)
        points.append(vertex.coordinate);
    points.append(end);
    return points;
}

// One height per point, interpolated between the end heights by length;
// by index when the line has no length.
QList<double> renderPolylineHeights(const QList<CoordinateWGS84>& points, double startHeightM,
                                    double endHeightM);

// The point at a fraction 0..1 of the line's length, without altitude;
// none for a fraction outside 0..1 or a line without length.
std::optional<CoordinateWGS84> renderPolylineCoordinateAt(const QList<CoordinateWGS84>& points,
                                                          double position);
