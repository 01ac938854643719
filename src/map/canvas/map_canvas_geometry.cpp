/*
 * Provides stateless arithmetic on screen points and map coordinates for the canvas layers. Screen
 * values are saturated before they become int, because casting an out-of-range double is
 * undefined. Longitude differences are normalised before use, so results hold across the
 * antimeridian. geoWindowAround builds a GeoWindow from two screen corners, and its contains()
 * then rejects far coordinates without projecting them.
 */
#include "map/canvas/map_canvas_geometry.h"

#include "config/geo_web_mercator.h"
#include "map/map_model.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace MapCanvasGeometry {
namespace {

int roundToInt(double value)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // NaN has to be caught first, since std::clamp would let it through to the cast. Otherwise
    // -2.5 gives -3, and 1e12 gives the largest int.
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::round(value), low, high));
}

// Does not round: geoWindowAround passes values that floor or ceil has already made whole.
int clampToInt(double value)
{
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, low, high));
}

} // namespace

QPoint roundToPixel(QPointF point)
{
    return {roundToInt(point.x()), roundToInt(point.y())};
}

QSize viewportSize(const QWidget* widget)
{
    return widget ? widget->size() : QSize();
}

CoordinateWGS84 mapFromScreen(const MapModel& model, QPointF point, QSize viewport)
{
    return model.wgs84FromScreen(roundToPixel(point), viewport);
}

CoordinateWGS84 shifted(const CoordinateWGS84& coordinate, double deltaLongitude,
                        double deltaLatitude)
{
    CoordinateWGS84 result = coordinate;
    result.latitude = std::clamp(coordinate.latitude + deltaLatitude,
                                 -GeoWebMercator::kLatitudeLimit, GeoWebMercator::kLatitudeLimit);
    // From longitude 179.5, a delta of 1 gives 180.5, which wraps to -179.5.
    result.longitude = GeoWebMercator::normalizeLongitude(coordinate.longitude + deltaLongitude);
    return result;
}

SegmentPoint closestOnSegment(QPointF a, QPointF b, QPointF p)
{
    const QPointF d = b - a;
    const double lengthSquared = QPointF::dotProduct(d, d);
    // Written as a negated comparison so that NaN takes this exit too, as does a segment of zero
    // length; both return a without dividing.
    if (!(lengthSquared > 0.0))
        return {a, 0.0};
    // For a = (0, 0), b = (10, 0) and p = (4, 3), t is 40 / 100 = 0.4 and the point is (4, 0).
    // With p = (12, 3), t would be 1.2 and is clamped to 1, which gives b.
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / lengthSquared, 0.0, 1.0);
    return {a + t * d, t};
}

CoordinateWGS84 midpoint(const CoordinateWGS84& a, const CoordinateWGS84& b)
{
    // From 170 to -170 the raw difference is -340, normalised to 20, so the middle lies at 180,
    // stored as -180, and not at 0.
    const double span = GeoWebMercator::normalizeLongitude(b.longitude - a.longitude);
    return {GeoWebMercator::normalizeLongitude(a.longitude + span / 2.0),
            (a.latitude + b.latitude) / 2.0, std::nullopt};
}

double squaredDistance(QPointF a, QPointF b)
{
    const QPointF d = b - a;
    return QPointF::dotProduct(d, d);
}

bool GeoWindow::containsLatitude(double latitude) const
{
    return latitude >= latitudeMin && latitude <= latitudeMax;
}

double GeoWindow::relativeLongitude(double longitude) const
{
    return GeoWebMercator::normalizeLongitude(longitude - longitudeCentre);
}

bool GeoWindow::contains(const CoordinateWGS84& coordinate) const
{
    return containsLatitude(coordinate.latitude)
        && (halfSpan >= 180.0 || std::abs(relativeLongitude(coordinate.longitude)) <= halfSpan);
}

GeoWindow geoWindowAround(const MapModel& model, QSize viewport, QPointF point, double margin)
{
    // Rounding goes outwards so the window never gets smaller than the margin: x = 100.3 with
    // margin 15 spans pixels 85 to 116.
    const QPoint first(clampToInt(std::floor(point.x() - margin)),
                       clampToInt(std::floor(point.y() - margin)));
    const QPoint second(clampToInt(std::ceil(point.x() + margin)),
                        clampToInt(std::ceil(point.y() + margin)));
    const CoordinateWGS84 a = model.wgs84FromScreen(first, viewport);
    const CoordinateWGS84 b = model.wgs84FromScreen(second, viewport);
    GeoWindow window;
    window.latitudeMin = std::min(a.latitude, b.latitude);
    window.latitudeMax = std::max(a.latitude, b.latitude);
    const double span = GeoWebMercator::normalizeLongitude(b.longitude - a.longitude);
    // A view wider than half the world normalises to a negative span: 200 degrees becomes -160.
    // The default halfSpan of 180 then stays, and no longitude is rejected.
    if (span > 0.0) {
        window.halfSpan = span / 2.0;
        window.longitudeCentre = GeoWebMercator::normalizeLongitude(a.longitude + window.halfSpan);
    }
    return window;
}

} // namespace MapCanvasGeometry
