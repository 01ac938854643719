/*
 * Finds which pipe, pipe segment or bend lies under a canvas point, and converts between a place
 * on a pipe and a fraction of its length. The segment and position queries treat a pipe as a
 * polyline from its start marker through its intermediate vertices to its end marker, and pass
 * over a pipe whose end markers are not both found. Nearness to the pointer is judged in screen
 * pixels, progress along a pipe in metres. The segment query first narrows the pipes by a
 * geographic window, using a lazily built index when one is ready and the whole list otherwise.
 */
#include "map/canvas/map_canvas_pipes.h"

#include "config/geo_metric_projection.h"
#include "config/geo_web_mercator.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/map_model.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// Nine pixels, squared to match squaredDistance(). Vertices reach further than segments, which use
// seven.
constexpr double kVertexRadiusSquared = 81.0;
constexpr double kSegmentRadius = 7.0;
constexpr double kSegmentRadiusSquared = kSegmentRadius * kSegmentRadius;
// One pixel wider than kSegmentRadius, so the geographic prefilter does not drop a pipe the exact
// test would accept. Raise it together with that radius.
constexpr double kPrefilterMargin = 8.0;

using MapCanvasGeometry::GeoWindow;

// Latitude and window-relative longitude bounds of a pipe's points.
struct PipeBounds {
    double latMin, latMax, relMin, relMax;

    // relMax copies relMin, which works because members are initialised in declaration order.
    PipeBounds(const CoordinateWGS84& first, const GeoWindow& window)
        : latMin(first.latitude),
          latMax(first.latitude),
          relMin(window.relativeLongitude(first.longitude)),
          relMax(relMin)
    {
    }

    void add(const CoordinateWGS84& point, const GeoWindow& window)
    {
        latMin = std::min(latMin, point.latitude);
        latMax = std::max(latMax, point.latitude);
        const double relative = window.relativeLongitude(point.longitude);
        // Plain minimum and maximum, with no wrapping: relative longitudes 170 and -170 give a
        // span of 340, although the short way between them is 20. pipeMayMeetWindow() keeps such
        // wide spans instead of trusting them.
        relMin = std::min(relMin, relative);
        relMax = std::max(relMax, relative);
    }
};

// Whether a pipe through these points may come near the window; looks at
// the points without copying them, as it runs for every pipe.
bool pipeMayMeetWindow(const CoordinateWGS84& start, const CoordinateWGS84& end,
                       const QList<CoordinateWGS84>& vertices, const GeoWindow& window)
{
    PipeBounds bounds(start, window);
    bounds.add(end, window);
    for (const CoordinateWGS84& vertex : vertices)
        bounds.add(vertex, window);
    if (window.latitudeMin > bounds.latMax || bounds.latMin > window.latitudeMax)
        return false;
    // A pipe spanning more than half the world crosses the seam opposite the
    // window centre and is kept.
    if (window.halfSpan >= 180.0 || bounds.relMax - bounds.relMin > 180.0)
        return true;
    // With a half span of 0.5, a pipe from 0.4 to 3 is kept and one from 0.6 to 3 is dropped.
    return bounds.relMax >= -window.halfSpan && bounds.relMin <= window.halfSpan;
}

// Cheap rejection before the exact closest-point calculation. The edges are compared directly
// because a horizontal or vertical segment has a box without height or width, which
// QRectF::intersects() reports as not intersecting.
bool boxNearPoint(QPointF a, QPointF b, QPointF p)
{
    // Two arbitrary corners can give a negative width or height; normalizing puts left before
    // right and top before bottom.
    const QRectF box = QRectF(a, b).normalized();
    return box.right() >= p.x() - kSegmentRadius && box.left() <= p.x() + kSegmentRadius
        && box.bottom() >= p.y() - kSegmentRadius && box.top() <= p.y() + kSegmentRadius;
}

// Geodesic length of each segment of the polyline.
QList<double> segmentLengths(const QList<CoordinateWGS84>& points)
{
    QList<double> lengths;
    // Needs a non-empty list; callers check for at least two points. Entry k is the length between
    // points k and k + 1.
    lengths.reserve(points.size() - 1);
    for (qsizetype k = 0; k + 1 < points.size(); ++k)
        lengths.append(GeoMetricProjection::distanceMeters(points[k], points[k + 1]));
    return lengths;
}

double lengthSum(const QList<double>& lengths, qsizetype count)
{
    return std::accumulate(lengths.cbegin(), lengths.cbegin() + count, 0.0);
}

// Guards the divisions by the total: it is zero when all points coincide, and a single NaN or
// infinite length spoils the sum.
bool usableTotal(double total)
{
    return std::isfinite(total) && total > 0.0;
}

// Linear in latitude, along the shorter way in longitude; no altitude.
CoordinateWGS84 interpolated(const CoordinateWGS84& a, const CoordinateWGS84& b, double t)
{
    CoordinateWGS84 result;
    result.latitude = a.latitude + (b.latitude - a.latitude) * t;
    // The difference is normalized first, then the result: from 179 to -179 at t = 0.75 the
    // difference -358 becomes 2, and 180.5 becomes -179.5.
    result.longitude = GeoWebMercator::normalizeLongitude(
        a.longitude + GeoWebMercator::normalizeLongitude(b.longitude - a.longitude) * t);
    return result;
}

} // namespace

// pipePositionAt() relies on this to skip pipes without a close enough segment. Both ends of the
// range count, so the pipe's end points are valid positions.
bool MapCanvasPipes::PipePositionHit::isValid() const
{
    return !pipeUuid.isNull() && segmentIndex >= 0 && std::isfinite(position) && position >= 0.0
        && position <= 1.0;
}

QPointF MapCanvasPipes::screenFromWgs84(const CoordinateWGS84& coordinate) const
{
    return mapModel->screenFromWgs84(coordinate, MapCanvasGeometry::viewportSize(canvasWidget),
                                     wrapReferenceLongitude);
}

// Returns either nothing or at least two points. Segment k joins points k and k + 1, and
// intermediate vertex i is point i + 1: three vertices make five points and segments 0 to 3.
QList<CoordinateWGS84> MapCanvasPipes::pipeCoordinates(const PipeCanvasItem& item,
                                                       const MapCanvasMarkers& markers) const
{
    const MapEntityMarker* start = markers.findMarker(item.geometry.startNode.uuid);
    const MapEntityMarker* end = markers.findMarker(item.geometry.endNode.uuid);
    if (!start || !end)
        return {};
    QList<CoordinateWGS84> points;
    points.reserve(item.geometry.intermediateVertices.size() + 2);
    points.append(start->coordinate);
    points.append(item.geometry.intermediateVertices);
    points.append(end->coordinate);
    return points;
}

// Looks at intermediate vertices only, not at the end nodes, and needs no markers for that. The
// index returned counts within intermediateVertices, not within the list from pipeCoordinates().
MapCanvasPipes::PipeVertexHit MapCanvasPipes::pipeVertexAt(QPointF canvasPoint) const
{
    PipeVertexHit hit;
    double best = kVertexRadiusSquared;
    for (const PipeCanvasItem& item : items_) {
        const QList<CoordinateWGS84>& vertices = item.geometry.intermediateVertices;
        for (int i = 0; i < vertices.size(); ++i) {
            const double d =
                MapCanvasGeometry::squaredDistance(screenFromWgs84(vertices[i]), canvasPoint);
            // A distance of exactly nine pixels still counts, and of two equally near vertices the
            // later one wins.
            if (d <= best) {
                hit = PipeVertexHit{item.pipe.uuid, i};
                best = d;
            }
        }
    }
    return hit;
}

// Builds the index only on the second query in a row that sees the same markers. The first query
// after a change records the revision and returns null, so the caller scans the list; the next
// builds, and later ones reuse the result. Markers that change between all queries, as in a drag,
// therefore never cost a rebuild each time.
const PipeBoundsIndex* MapCanvasPipes::boundsIndex(const MapCanvasMarkers& markers) const
{
    const bool sameMarkers =
        indexedMarkers == &markers && indexedMarkersRevision == markers.revision();
    // The revision covers markers only. A change to the pipes or their vertices is noticed here
    // solely through the Stale state.
    if (!sameMarkers || boundsIndexState == BoundsIndexState::Stale) {
        indexedMarkers = &markers;
        indexedMarkersRevision = markers.revision();
        boundsIndexState = BoundsIndexState::Waiting;
        return nullptr;
    }
    if (boundsIndexState == BoundsIndexState::Current)
        return &boundsIndex_;
    QList<std::optional<PipeBoundsIndex::Arc>> arcs;
    arcs.reserve(items_.size());
    for (const PipeCanvasItem& item : items_) {
        const MapEntityMarker* start = markers.findMarker(item.geometry.startNode.uuid);
        const MapEntityMarker* end = markers.findMarker(item.geometry.endNode.uuid);
        // A pipe without both markers still takes an empty slot, because the index answers with
        // positions that pipeSegmentAt() uses directly in items_.
        arcs.append(start && end ? std::optional(PipeBoundsIndex::arcOf(
                                       start->coordinate, end->coordinate,
                                       item.geometry.intermediateVertices))
                                 : std::nullopt);
    }
    boundsIndex_.build(arcs);
    boundsIndexState = BoundsIndexState::Current;
    return &boundsIndex_;
}

MapCanvasPipes::PipeSegmentHit MapCanvasPipes::pipeSegmentAt(QPointF canvasPoint,
                                                             const MapCanvasMarkers& markers) const
{
    PipeSegmentHit hit;
    if (!mapModel)
        return hit;
    const GeoWindow window = MapCanvasGeometry::geoWindowAround(
        *mapModel, MapCanvasGeometry::viewportSize(canvasWidget), canvasPoint, kPrefilterMargin);
    double best = kSegmentRadiusSquared;
    // In list order, so that the later of two equally near pipes wins.
    const auto test = [&](const PipeCanvasItem& item) {
        // Markers and bounds are checked before pipeCoordinates() allocates a list, so distant
        // pipes cost neither a copy nor a projection.
        const MapEntityMarker* start = markers.findMarker(item.geometry.startNode.uuid);
        const MapEntityMarker* end = markers.findMarker(item.geometry.endNode.uuid);
        if (!start || !end
            || !pipeMayMeetWindow(start->coordinate, end->coordinate,
                                  item.geometry.intermediateVertices, window))
            return;
        const QList<CoordinateWGS84> points = pipeCoordinates(item, markers);
        // Each projected point is carried over as the start of the next segment, so it is
        // projected once.
        QPointF previous = screenFromWgs84(points.first());
        for (int k = 0; k + 1 < points.size(); ++k) {
            const QPointF next = screenFromWgs84(points[k + 1]);
            if (boxNearPoint(previous, next, canvasPoint)) {
                const QPointF nearest =
                    MapCanvasGeometry::closestOnSegment(previous, next, canvasPoint).point;
                const double d = MapCanvasGeometry::squaredDistance(nearest, canvasPoint);
                if (d <= best) {
                    hit = PipeSegmentHit{item.pipe.uuid, k, nearest};
                    best = d;
                }
            }
            previous = next;
        }
    };
    const PipeBoundsIndex* index = boundsIndex(markers);
    // Empty both when there is no index yet and when the index gives no answer for this window;
    // either way all pipes are tested. An empty list, by contrast, means that no pipe is near.
    const std::optional<QList<int>> near = index ? index->near(window) : std::nullopt;
    if (!near) {
        for (const PipeCanvasItem& item : items_)
            test(item);
    } else {
        for (int index : *near)
            test(items_.at(index));
    }
    return hit;
}

std::optional<InfrastructureEntityReference>
MapCanvasPipes::pipeAt(QPointF canvasPoint, const MapCanvasMarkers& markers) const
{
    const PipeSegmentHit hit = pipeSegmentAt(canvasPoint, markers);
    const PipeCanvasItem* item = hit.isValid() ? pipeByUuid(hit.pipeUuid) : nullptr;
    return item ? std::optional(item->pipe) : std::nullopt;
}

// Takes the best place on each pipe, then the best of those: 5 px on one pipe and 3 px on another
// compare as 25 and 9, so the second wins. Unlike pipeSegmentAt(), it measures the length of every
// pipe it can resolve.
MapCanvasPipes::PipePositionHit
MapCanvasPipes::pipePositionAt(QPointF canvasPoint, const MapCanvasMarkers& markers) const
{
    PipePositionHit result;
    double best = kSegmentRadiusSquared;
    for (const PipeCanvasItem& item : items_) {
        const PipePositionHit hit =
            nearestPositionOnPipeInternal(item, canvasPoint, markers, kSegmentRadius);
        if (!hit.isValid())
            continue;
        const double d = MapCanvasGeometry::squaredDistance(hit.screenPoint, canvasPoint);
        if (d <= best) {
            result = hit;
            best = d;
        }
    }
    return result;
}

// Has no pixel limit, so it can follow a pointer far from the pipe. The result is invalid for an
// unknown pipe, a missing end marker or an unusable length.
MapCanvasPipes::PipePositionHit
MapCanvasPipes::nearestPositionOnPipe(const QUuid& pipeUuid, QPointF canvasPoint,
                                      const MapCanvasMarkers& markers) const
{
    const PipeCanvasItem* item = pipeByUuid(pipeUuid);
    if (!item)
        return {};
    // Its square is infinite, so any finite distance qualifies.
    return nearestPositionOnPipeInternal(*item, canvasPoint, markers,
                                         std::numeric_limits<double>::max() / 4.0);
}

MapCanvasPipes::PipePositionHit
MapCanvasPipes::nearestPositionOnPipeInternal(const PipeCanvasItem& item, QPointF canvasPoint,
                                              const MapCanvasMarkers& markers,
                                              double maxDistancePixels) const
{
    PipePositionHit hit;
    const QList<CoordinateWGS84> points = pipeCoordinates(item, markers);
    if (points.size() < 2)
        return hit;
    const QList<double> lengths = segmentLengths(points);
    const double total = lengthSum(lengths, lengths.size());
    if (!usableTotal(total))
        return hit;
    double best = maxDistancePixels * maxDistancePixels;
    double before = 0.0;
    for (int k = 0; k < lengths.size(); ++k) {
        const MapCanvasGeometry::SegmentPoint nearest = MapCanvasGeometry::closestOnSegment(
            screenFromWgs84(points[k]), screenFromWgs84(points[k + 1]), canvasPoint);
        const double d = MapCanvasGeometry::squaredDistance(nearest.point, canvasPoint);
        // At a shared vertex both segments are equally near and the later one wins with t = 0; the
        // position along the pipe comes out the same.
        if (d <= best) {
            hit.pipeUuid = item.pipe.uuid;
            hit.segmentIndex = k;
            hit.screenPoint = nearest.point;
            hit.coordinate = interpolated(points[k], points[k + 1], nearest.t);
            // The fraction t is found on screen and applied to the length in metres. With lengths
            // 100 and 300, the middle of the second segment gives (0.5 * 300 + 100) / 400 = 0.625.
            // The clamp absorbs rounding.
            hit.position = std::clamp((nearest.t * lengths[k] + before) / total, 0.0, 1.0);
            best = d;
        }
        // Must advance for every segment, hit or not, or later positions would come out too small.
        before += lengths[k];
    }
    return hit;
}

// The inverse of the position calculation above: turns a fraction of the length back into a
// coordinate.
std::optional<CoordinateWGS84>
MapCanvasPipes::coordinateAtPosition(const QUuid& pipeUuid, double position,
                                     const MapCanvasMarkers& markers) const
{
    const PipeCanvasItem* item = pipeByUuid(pipeUuid);
    if (!std::isfinite(position) || position < 0.0 || position > 1.0 || !item)
        return std::nullopt;
    const QList<CoordinateWGS84> points = pipeCoordinates(*item, markers);
    if (points.size() < 2)
        return std::nullopt;
    if (item->geometry.intermediateVertices.isEmpty()) {
        // Without bends the position is itself the interpolation fraction, so only a positive
        // length is required. The negated comparison also refuses NaN.
        if (!(GeoMetricProjection::distanceMeters(points[0], points[1]) > 0.0))
            return std::nullopt;
        return interpolated(points[0], points[1], position);
    }
    const QList<double> lengths = segmentLengths(points);
    const double total = lengthSum(lengths, lengths.size());
    if (!usableTotal(total))
        return std::nullopt;
    const double target = position * total;
    qsizetype k = 0;
    double before = 0.0;
    // Stops at the last segment at the latest, so k stays a valid index even if rounding leaves
    // the target beyond the sum. For lengths 100 and 300 and position 0.625 the target is 250: the
    // first segment is passed, and t becomes 150 / 300 = 0.5.
    while (k + 1 < lengths.size() && before + lengths[k] < target) {
        before += lengths[k];
        ++k;
    }
    // A zero length is met, for example, at position 0 when the first two points coincide;
    // dividing would give NaN.
    const double t = lengths[k] == 0.0 ? 0.0 : std::clamp((target - before) / lengths[k], 0.0, 1.0);
    return interpolated(points[k], points[k + 1], t);
}
