/*
 * Keeps the canvas markers in one list and answers queries on it by UUID, by area and by screen
 * point. uuidIndex, cells and longitudeSum_ mirror the list, so each change to a marker's position
 * or coordinate has to reach them too. Removing a marker normally leaves a gap, which keeps the
 * other positions valid; closeGaps compacts the list and rebuilds both indexes. Code that walks
 * markers_ directly must therefore skip gaps. revision_ rises with additions, coordinate changes,
 * removals and clearing, so that callers can tell when derived data is stale.
 */
#include "map/canvas/map_canvas_markers.h"

#include "config/geo_web_mercator.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_entity_pixmap_renderer.h"
#include "map/map_model.h"
#include "model/ordered_removal.h"
#include "model/prefetching_walk.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMinIconPercent = 50;
constexpr int kMaxIconPercent = 250;
// 15 pixels squared, compared with a squared distance. markerAt adds the same 15 to its search
// margin, and the two have to change together.
constexpr double kDotRadiusSquared = 225.0;

} // namespace

MapCanvasMarkers::MapCanvasMarkers(MapModel* model, QWidget* canvas,
                                   MapEntityPixmapRenderer* renderer, QObject* parent)
    : QObject(parent), mapModel(model), canvasWidget(canvas), pixmapRenderer(renderer)
{
    markerWidth_ = entityWidth();
}

void MapCanvasMarkers::setWrapReferenceLongitude(double longitude)
{
    wrapReferenceLongitude = GeoWebMercator::normalizeLongitude(longitude);
}

// Affects what entityWidth() returns from now on. The width used for hit tests stays until
// scaleMarkers or addMarker sets it.
void MapCanvasMarkers::setIconSizePercent(int percent)
{
    iconSizePercent_ = std::clamp(percent, kMinIconPercent, kMaxIconPercent);
}

int MapCanvasMarkers::entityWidth() const
{
    const double zoom = mapModel ? mapModel->view2dContinuousZoom() : 0.0;
    // Ten pixels up to zoom 16, then ten more per zoom level up to 40 at zoom 19. Zoom 17.5 gives
    // 25, and at 50 percent that is 12.5, rounded to 13. Without a model the zoom counts as 0,
    // which gives the base of 10.
    const double base = std::clamp((zoom - 16.0) * 10.0 + 10.0, 10.0, 40.0);
    return std::max(1, int(std::round(base * iconSizePercent_ / 100.0)));
}

void MapCanvasMarkers::scaleMarkers(int width)
{
    markerWidth_ = width;
}

QString MapCanvasMarkers::pixmapPathForEntity(InfrastructureEntity entity) const
{
    return MapEntityPixmapRenderer::pixmapPathForEntity(entity);
}

MapEntityMarker MapCanvasMarkers::addMarker(const InfrastructureEntityReference& reference,
                                            const CoordinateWGS84& coordinate,
                                            const QString& pixmapPath, int width)
{
    // One width holds for the whole layer, so adding a marker also sets the width of those already
    // there.
    markerWidth_ = width;
    markers_.append(MapEntityMarker{reference, coordinate, pixmapPath});
    // gapAt_ runs parallel to markers_ and must have one entry for each of its slots.
    gapAt_.push_back(false);
    indexMarker(reference.uuid, markers_.size() - 1);
    cells.insert(coordinate, std::int32_t(markers_.size() - 1));
    longitudeSum_.add(coordinate.longitude);
    ++revision_;
    return markers_.last();
}

// For a repeated UUID the later position wins the index. The flag records that the index no longer
// reaches each marker, which sends removals down the slower path.
void MapCanvasMarkers::indexMarker(const QUuid& uuid, qsizetype position)
{
    if (!uuidIndex.insertIfAbsent(uuid, std::int32_t(position))) {
        uuidIndex.insert(uuid, std::int32_t(position));
        repeatedUuids = true;
    }
}

bool MapCanvasMarkers::removeMarker(const QUuid& uuid)
{
    return removeMarkers({uuid}) > 0;
}

qsizetype MapCanvasMarkers::removeMarkers(const QSet<QUuid>& uuids)
{
    // The index knows just one position per UUID, so with repeated UUIDs the list itself has to be
    // searched.
    if (repeatedUuids)
        return removeFirstMarkers(uuids);
    // On a large network each look-up reads a slot far from the last one:
    // loaded ahead, they are there when their turn comes.
    qsizetype removed = 0;
    walkPrefetchingAhead(
        uuids.values(), [this](const QUuid& uuid) { uuidIndex.prefetch(uuid); },
        [&](const QUuid& uuid) {
            const std::int32_t position = uuidIndex.value(uuid);
            if (position == UuidIndexTable::npos)
                return true;
            // The old coordinate is needed to take the marker out of the sum and the cells, so
            // both steps come before the slot is blanked.
            longitudeSum_.remove(markers_.at(position).coordinate.longitude);
            cells.remove(markers_.at(position).coordinate, position);
            markers_[position] = MapEntityMarker();
            gapAt_[std::size_t(position)] = true;
            uuidIndex.remove(uuid);
            ++removed;
            return true;
        });
    if (removed == 0)
        return 0;
    gaps_ += removed;
    // Compacting waits until gaps fill more than half the list: with 10 slots, 5 gaps stay and the
    // sixth triggers it. This spreads the cost of rebuilding over many removals.
    if (gaps_ * 2 > markers_.size())
        closeGaps();
    ++revision_;
    return removed;
}

// With a UUID on several markers the first goes, as the list is searched
// first to last.
qsizetype MapCanvasMarkers::removeFirstMarkers(const QSet<QUuid>& uuids)
{
    // Blank slots must go first, or they would be tested as markers and gapAt_ would no longer
    // match the list after the removal below.
    closeGaps();
    QSet<QUuid> found;
    const qsizetype removed = removeInOrder(markers_, [&](const MapEntityMarker& marker) {
        const QUuid& uuid = marker.reference.uuid;
        // found limits the removal to one marker per UUID: from A, B, A a request for A leaves B,
        // A.
        if (!uuids.contains(uuid) || found.contains(uuid))
            return false;
        found.insert(uuid);
        longitudeSum_.remove(marker.coordinate.longitude);
        return true;
    });
    if (removed > 0) {
        gapAt_.assign(std::size_t(markers_.size()), false);
        // gaps_ is already 0 here, so this call only rebuilds. It is needed because the removal
        // shifted positions without touching uuidIndex or cells, and it also clears repeatedUuids
        // if no repeat is left.
        closeGaps();
        ++revision_;
    }
    return removed;
}

// Also indexes every marker afresh.
void MapCanvasMarkers::closeGaps()
{
    if (gaps_ > 0) {
        qsizetype position = 0;
        // The predicate is not given an index and counts its own calls, so it relies on being
        // called once per element from front to back.
        removeInOrder(markers_,
                      [&](const MapEntityMarker&) { return gapAt_[std::size_t(position++)]; });
        gapAt_.assign(std::size_t(markers_.size()), false);
        gaps_ = 0;
    }
    uuidIndex.clear();
    uuidIndex.reserve(std::size_t(markers_.size()));
    repeatedUuids = false;
    cells.clear();
    for (qsizetype i = 0; i < markers_.size(); ++i) {
        indexMarker(markers_.at(i).reference.uuid, i);
        cells.insert(markers_.at(i).coordinate, std::int32_t(i));
    }
}

void MapCanvasMarkers::clear()
{
    markers_.clear();
    gapAt_.clear();
    gaps_ = 0;
    uuidIndex.clear();
    repeatedUuids = false;
    cells.clear();
    longitudeSum_.clear();
    ++revision_;
}

// Not const, because gaps are closed before the list is handed out. That moves markers to new
// positions, so pointers from findMarker must not be kept across this call.
QList<MapEntityMarker> MapCanvasMarkers::markers()
{
    if (gaps_ > 0)
        closeGaps();
    return markers_;
}

QList<MapEntityMarker> MapCanvasMarkers::markersNear(const MapCanvasGeometry::GeoWindow& window)
{
    // No result from the cells means that they cannot narrow the search, and the whole list is
    // returned.
    const std::optional<std::vector<std::int32_t>> positions = cells.positionsNear(window);
    if (!positions)
        return markers();
    QList<MapEntityMarker> result;
    // No gap test is needed, as a removed marker's position was taken out of the cells.
    for (const std::int32_t position : *positions)
        result.append(markers_.at(position));
    return result;
}

// Gives nullptr for a null or unknown UUID. The coordinate must not be written through this
// pointer directly; setMarkerCoordinate keeps the cells, the sum and the revision in step.
MapEntityMarker* MapCanvasMarkers::markerForWriting(const QUuid& uuid)
{
    // Writing detaches the list from copies handed out by markers().
    const std::int32_t position = uuid.isNull() ? UuidIndexTable::npos : uuidIndex.value(uuid);
    return position == UuidIndexTable::npos ? nullptr : &markers_[position];
}

const MapEntityMarker* MapCanvasMarkers::findMarker(const QUuid& uuid) const
{
    if (uuid.isNull())
        return nullptr;
    const std::int32_t position = uuidIndex.value(uuid);
    return position == UuidIndexTable::npos ? nullptr : &markers_.at(position);
}

std::optional<double> MapCanvasMarkers::firstFiniteLongitude() const
{
    for (qsizetype i = 0; i < markers_.size(); ++i) {
        if (!isGap(i) && std::isfinite(markers_.at(i).coordinate.longitude))
            return markers_.at(i).coordinate.longitude;
    }
    return std::nullopt;
}

std::optional<MapEntityMarker> MapCanvasMarkers::markerByUuid(const QUuid& uuid) const
{
    const MapEntityMarker* marker = findMarker(uuid);
    return marker ? std::optional(*marker) : std::nullopt;
}

bool MapCanvasMarkers::setCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate)
{
    MapEntityMarker* marker = markerForWriting(uuid);
    if (!marker)
        return false;
    setMarkerCoordinate(*marker, coordinate);
    return true;
}

void MapCanvasMarkers::setMarkerCoordinate(MapEntityMarker& marker,
                                           const CoordinateWGS84& coordinate)
{
    // The position comes from the address, so marker has to be an element of markers_ and not a
    // copy. markerForWriting has already detached the list, so data() does not move it here.
    const std::int32_t position = std::int32_t(&marker - markers_.data());
    // The old coordinate leaves the sum and the cells before it is overwritten, since both are
    // told what to remove by its value.
    longitudeSum_.remove(marker.coordinate.longitude);
    cells.remove(marker.coordinate, position);
    marker.coordinate = coordinate;
    cells.insert(coordinate, position);
    longitudeSum_.add(coordinate.longitude);
    ++revision_;
}

bool MapCanvasMarkers::moveByDelta(const QUuid& uuid, double deltaLongitude, double deltaLatitude)
{
    MapEntityMarker* marker = markerForWriting(uuid);
    if (!marker)
        return false;
    // The delta applies to the current coordinate, so repeated calls add up.
    setMarkerCoordinate(*marker,
                        MapCanvasGeometry::shifted(marker->coordinate, deltaLongitude, deltaLatitude));
    return true;
}

QPointF MapCanvasMarkers::screenFromWgs84(const CoordinateWGS84& coordinate) const
{
    return mapModel->screenFromWgs84(coordinate, MapCanvasGeometry::viewportSize(canvasWidget),
                                     wrapReferenceLongitude);
}

QPointF MapCanvasMarkers::markerAnchorPosition(const MapEntityMarker& marker) const
{
    return screenFromWgs84(marker.coordinate);
}

QRectF MapCanvasMarkers::markerRect(const MapEntityMarker& marker) const
{
    if (!pixmapRenderer)
        return {};
    // Uses the same rounding and width as iconHit, so both work with the same rectangle.
    const QPoint anchor = MapCanvasGeometry::roundToPixel(markerAnchorPosition(marker));
    return pixmapRenderer->bottomAnchoredRect(anchor, marker.pixmapPath, markerWidth_);
}

bool MapCanvasMarkers::dotHit(QPointF point, QPointF anchor)
{
    return MapCanvasGeometry::squaredDistance(point, anchor) <= kDotRadiusSquared;
}

// Uses pixmapRenderer without testing it; markerAt does so before calling.
bool MapCanvasMarkers::iconHit(const MapEntityMarker& marker, QPointF anchor, QPointF point) const
{
    const QRectF rect = pixmapRenderer->bottomAnchoredRect(
        MapCanvasGeometry::roundToPixel(anchor), marker.pixmapPath, markerWidth_);
    return pixmapRenderer->hitTest(marker.pixmapPath, markerWidth_, rect, point);
}

std::optional<InfrastructureEntityReference> MapCanvasMarkers::markerAt(QPointF point) const
{
    if (!pixmapRenderer || !mapModel || !canvasWidget)
        return std::nullopt;
    // The icon reaches up to one width right of and above the position.
    const double margin = std::max(markerWidth_, 1) * 4.0 + 15.0;
    const QSize viewport = canvasWidget->size();
    const MapCanvasGeometry::GeoWindow window =
        MapCanvasGeometry::geoWindowAround(*mapModel, viewport, point, margin);
    // Runs from last to first, so the marker added last wins where several overlap.
    for (qsizetype i = markers_.size() - 1; i >= 0; --i) {
        const MapEntityMarker& marker = markers_.at(i);
        if (isGap(i) || !window.contains(marker.coordinate))
            continue;
        const QPointF anchor = screenFromWgs84(marker.coordinate);
        if (dotHit(point, anchor) || iconHit(marker, anchor, point))
            return marker.reference;
    }
    return std::nullopt;
}

// Considers nodes only and leaves out excludedUuid. Distances are measured to the projected
// position, not to the icon.
std::optional<InfrastructureEntityReference>
MapCanvasMarkers::nearestConnectionTarget(QPointF point, const QUuid& excludedUuid,
                                          double radius) const
{
    // Starts as the search limit and then shrinks to the best distance so far. With radius 10 it
    // starts at 100; a node 6 pixels away lowers it to 36, and one at 8 pixels, 64, is then
    // refused. Because of the <= below, a node exactly on the radius counts, and of two equally
    // near nodes the later one wins.
    double best = radius * radius;
    std::optional<InfrastructureEntityReference> result;
    for (qsizetype i = 0; i < markers_.size(); ++i) {
        const MapEntityMarker& marker = markers_.at(i);
        if (isGap(i) || marker.reference.uuid == excludedUuid
            || !isNodeEntity(marker.reference.entity))
            continue;
        const double d = MapCanvasGeometry::squaredDistance(screenFromWgs84(marker.coordinate), point);
        if (d <= best) {
            result = marker.reference;
            best = d;
        }
    }
    return result;
}
