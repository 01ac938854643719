#pragma once

#include "config/coordinate_wgs84.h"

#include <QPoint>
#include <QPointF>
#include <QSize>

class MapModel;
class QWidget;

// Screen and map arithmetic shared by the editor layers.
namespace MapCanvasGeometry {

// Whole pixels, halves away from zero, clamped to the 32-bit range.
QPoint roundToPixel(QPointF point);

// The widget's size, or an invalid size when the widget is gone.
QSize viewportSize(const QWidget* widget);

// A canvas point rounded to a pixel and turned into a map coordinate.
CoordinateWGS84 mapFromScreen(const MapModel& model, QPointF point, QSize viewport);

// Latitude clamped to the Web Mercator limit, longitude wrapped, altitude kept.
CoordinateWGS84 shifted(const CoordinateWGS84& coordinate, double deltaLongitude,
                        double deltaLatitude);

// Point on the segment a..b nearest to p, with its parameter.
struct SegmentPoint {
    QPointF point;
    double t = 0.0;
};
SegmentPoint closestOnSegment(QPointF a, QPointF b, QPointF p);

// Midway between two coordinates the short way round the antimeridian, with
// no altitude.
CoordinateWGS84 midpoint(const CoordinateWGS84& a, const CoordinateWGS84& b);

double squaredDistance(QPointF a, QPointF b);

// The map area around a canvas point, for rejecting far entities before any
// projection: a latitude band and a longitude window around a centre.
struct GeoWindow {
    double latitudeMin = 0.0;
    double latitudeMax = 0.0;
    double longitudeCentre = 0.0;
    double halfSpan = 180.0;   // 180 or more: no longitude test

    bool containsLatitude(double latitude) const;
    // Longitude relative to the window centre, wrapped to [-180, 180).
    double relativeLongitude(double longitude) const;
    bool contains(const CoordinateWGS84& coordinate) const;
};
// From the integer corners floor(p - margin) and ceil(p + margin).
GeoWindow geoWindowAround(const MapModel& model, QSize viewport, QPointF point, double margin);

} // namespace MapCanvasGeometry
