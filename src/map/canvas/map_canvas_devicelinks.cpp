/*
 * Holds the pumps and valves drawn on the map, places new ones in two steps and finds the one
 * under a canvas point. Items sit in a list in the order they were added, with an index from UUID
 * to position that must be rebuilt whenever items shift. An item stores its centre and the
 * references of its end nodes, not their positions: hit tests on the legs read those from the node
 * markers, so the legs follow a moved node. Changes are announced through a signal that asks the
 * canvas to redraw.
 */
#include "map/canvas/map_canvas_devicelinks.h"

#include "config/geo_web_mercator.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_entity_pixmap_renderer.h"
#include "map/map_model.h"
#include "model/ordered_removal.h"

#include <algorithm>

namespace {

// Compared with squared screen distances, so a leg is hit from up to 7 units away: a point 5
// across and 4 down gives 41 and hits, one 5 across and 5 down gives 50 and misses.
constexpr double kLegRadiusSquared = 49.0;

// Every item in the list has passed this check, so its UUIDs are not null and its two ends are
// different nodes.
bool validDeviceLink(const InfrastructureEntityReference& link, const DeviceLinkGeometry& geometry)
{
    const bool device =
        link.entity == InfrastructureEntity::Pump || link.entity == InfrastructureEntity::Valve;
    return device && !link.uuid.isNull() && !geometry.startNode.uuid.isNull()
        && !geometry.endNode.uuid.isNull() && geometry.startNode.uuid != geometry.endNode.uuid
        && isNodeEntity(geometry.startNode.entity) && isNodeEntity(geometry.endNode.entity);
}

// Markers of other kinds count as not found, so a device can only be anchored to a junction,
// reservoir or tank.
const MapEntityMarker* nodeMarker(const MapCanvasMarkers& markers, const QUuid& uuid)
{
    const MapEntityMarker* marker = markers.findMarker(uuid);
    return marker && isNodeEntity(marker->reference.entity) ? marker : nullptr;
}

} // namespace

MapCanvasDeviceLinks::MapCanvasDeviceLinks(MapModel* model, QWidget* canvas,
                                           MapEntityPixmapRenderer* renderer, QObject* parent)
    : QObject(parent), mapModel(model), canvasWidget(canvas), pixmapRenderer(renderer)
{
}

// Stores the longitude without asking for a redraw; every later conversion to screen coordinates
// uses it.
void MapCanvasDeviceLinks::setWrapReferenceLongitude(double longitude)
{
    wrapReferenceLongitude = GeoWebMercator::normalizeLongitude(longitude);
}

// Also abandons a placement whose start node was already chosen.
void MapCanvasDeviceLinks::clear()
{
    placementStartNodeUuid = QUuid();
    items_.clear();
    uuidIndex.clear();
    emit signalCanvasUpdateRequested();
}

void MapCanvasDeviceLinks::scaleMarkers(int width)
{
    markerWidth_ = width;
    emit signalCanvasUpdateRequested();
}

void MapCanvasDeviceLinks::updateCanvas()
{
    emit signalCanvasUpdateRequested();
}

bool MapCanvasDeviceLinks::addDeviceLink(const InfrastructureEntityReference& link,
                                         const DeviceLinkGeometry& geometry,
                                         const QString& pixmapPath, int markerWidth)
{
    if (!validDeviceLink(link, geometry))
        return false;
    // One width serves all devices, so adding one also sets the size at which the others are hit.
    markerWidth_ = markerWidth;
    items_.append(DeviceLinkCanvasItem{link, geometry, pixmapPath});
    uuidIndex.insert(link.uuid, int(items_.size()) - 1);
    emit signalCanvasUpdateRequested();
    return true;
}

void MapCanvasDeviceLinks::removeConnectedToUuid(const QUuid& uuid)
{
    if (!uuid.isNull())
        removeConnectedTo({uuid});
}

// Takes nodes and devices alike: an item goes when either of its ends or the device itself is in
// the set.
void MapCanvasDeviceLinks::removeConnectedTo(const QSet<QUuid>& uuids)
{
    // A placement cannot go on from a node that is being removed.
    if (uuids.contains(placementStartNodeUuid))
        placementStartNodeUuid = QUuid();
    const qsizetype removed = removeInOrder(items_, [&](const DeviceLinkCanvasItem& item) {
        return uuids.contains(item.geometry.startNode.uuid)
            || uuids.contains(item.geometry.endNode.uuid) || uuids.contains(item.link.uuid);
    });
    // Items behind a removed one have moved forward, which makes their indexed positions wrong.
    if (removed > 0)
        rebuildUuidIndex();
    emit signalCanvasUpdateRequested();
}

// Goes through all items and lists a device once, even when both of its ends are in the set. It
// has to be asked before removeConnectedTo, which drops those items.
QList<QUuid> MapCanvasDeviceLinks::connectedLinkUuids(const QSet<QUuid>& nodeUuids) const
{
    QList<QUuid> result;
    for (const DeviceLinkCanvasItem& item : items_) {
        if (nodeUuids.contains(item.geometry.startNode.uuid)
            || nodeUuids.contains(item.geometry.endNode.uuid))
            result.append(item.link.uuid);
    }
    return result;
}

std::optional<DeviceLinkGeometry> MapCanvasDeviceLinks::geometryByUuid(const QUuid& uuid) const
{
    const DeviceLinkCanvasItem* item = itemByUuid(uuid);
    return item ? std::optional(item->geometry) : std::nullopt;
}

std::optional<MapEntityMarker> MapCanvasDeviceLinks::markerByUuid(const QUuid& uuid) const
{
    const DeviceLinkCanvasItem* item = itemByUuid(uuid);
    return item ? std::optional(centreMarker(*item)) : std::nullopt;
}

QList<MapEntityMarker> MapCanvasDeviceLinks::markers() const
{
    QList<MapEntityMarker> result;
    result.reserve(items_.size());
    for (const DeviceLinkCanvasItem& item : items_)
        result.append(centreMarker(item));
    return result;
}

// Looks only among the markers passed in; the centre icon of a device held here comes from
// markerByUuid.
std::optional<MapEntityMarker>
MapCanvasDeviceLinks::pointMarkerByUuid(const QUuid& uuid, const MapCanvasMarkers& markers) const
{
    const MapEntityMarker* marker = markers.findMarker(uuid);
    return marker ? std::optional(*marker) : std::nullopt;
}

void MapCanvasDeviceLinks::rebuildUuidIndex()
{
    uuidIndex.clear();
    for (int i = 0; i < items_.size(); ++i)
        uuidIndex.insert(items_[i].link.uuid, i);
}

bool MapCanvasDeviceLinks::setCenterCoordinate(const QUuid& uuid,
                                               const CoordinateWGS84& coordinate)
{
    DeviceLinkCanvasItem* item = itemByUuid(uuid);
    if (!item)
        return false;
    item->geometry.center = coordinate;
    emit signalCanvasUpdateRequested();
    return true;
}

// Unlike setCenterCoordinate, this asks for no redraw, so a run of moves can end with a single
// updateCanvas call.
bool MapCanvasDeviceLinks::moveCenterByDelta(const QUuid& uuid, double deltaLongitude,
                                             double deltaLatitude)
{
    DeviceLinkCanvasItem* item = itemByUuid(uuid);
    if (!item)
        return false;
    item->geometry.center =
        MapCanvasGeometry::shifted(item->geometry.center, deltaLongitude, deltaLatitude);
    return true;
}

// Puts the centre right under the canvas point, whatever its distance from the end nodes. Returns
// false and changes nothing for an unknown device.
bool MapCanvasDeviceLinks::updateMove(const QUuid& uuid, QPointF canvasPoint)
{
    DeviceLinkCanvasItem* item = itemByUuid(uuid);
    if (!mapModel || !canvasWidget || !item)
        return false;
    item->geometry.center =
        MapCanvasGeometry::mapFromScreen(*mapModel, canvasPoint, canvasWidget->size());
    emit signalCanvasUpdateRequested();
    return true;
}

void MapCanvasDeviceLinks::clearPlacement()
{
    placementStartNodeUuid = QUuid();
}

// Works out the device that ending at this node would give, without changing the placement. Gives
// nothing when no start is chosen, when the end equals the start, or when either node has no
// marker.
std::optional<DeviceLinkGeometry>
MapCanvasDeviceLinks::completionGeometry(const QUuid& endNodeUuid,
                                         const MapCanvasMarkers& markers) const
{
    if (!hasStartNode() || endNodeUuid.isNull() || endNodeUuid == placementStartNodeUuid)
        return std::nullopt;
    const MapEntityMarker* start = nodeMarker(markers, placementStartNodeUuid);
    const MapEntityMarker* end = nodeMarker(markers, endNodeUuid);
    if (!start || !end)
        return std::nullopt;
    // The midpoint is taken on the screen and converted back, so the centre lies halfway along the
    // line as seen: ends at (100, 200) and (300, 100) give (200, 150).
    const QPointF midpoint =
        (screenFromWgs84(start->coordinate) + screenFromWgs84(end->coordinate)) / 2.0;
    const CoordinateWGS84 centre = MapCanvasGeometry::mapFromScreen(
        *mapModel, midpoint, MapCanvasGeometry::viewportSize(canvasWidget));
    return DeviceLinkGeometry{start->reference, end->reference, centre};
}

// Takes one call per end. A first call on node A returns AnchorStartTaken and leaves the link
// arguments unused; A again is refused with the start kept; a call on node B then adds the device,
// returns AnchorDeviceAdded and frees the start for the next placement.
int MapCanvasDeviceLinks::anchor(const InfrastructureEntityReference& link, const QUuid& nodeUuid,
                                 const MapCanvasMarkers& markers, const QString& pixmapPath,
                                 int markerWidth)
{
    if (!nodeMarker(markers, nodeUuid))
        return AnchorRefused;
    if (!hasStartNode()) {
        placementStartNodeUuid = nodeUuid;
        emit signalCanvasUpdateRequested();
        return AnchorStartTaken;
    }
    const std::optional<DeviceLinkGeometry> geometry = completionGeometry(nodeUuid, markers);
    // A refusal returns before the start is cleared, so another end node can still be tried.
    if (!geometry || !addDeviceLink(link, *geometry, pixmapPath, markerWidth))
        return AnchorRefused;
    placementStartNodeUuid = QUuid();
    return AnchorDeviceAdded;
}

std::optional<InfrastructureEntityReference>
MapCanvasDeviceLinks::markerAt(QPointF canvasPoint) const
{
    if (!pixmapRenderer)
        return std::nullopt;
    // The icon drawn last is on top.
    for (auto item = items_.crbegin(); item != items_.crend(); ++item) {
        // Uses the same width and centred rectangle as markerRect, so the icon is tested where
        // that function places it.
        const QRectF rect = pixmapRenderer->centeredRect(screenFromWgs84(item->geometry.center),
                                                         item->pixmapPath, markerWidth_);
        if (pixmapRenderer->hitTest(item->pixmapPath, markerWidth_, rect, canvasPoint))
            return item->link;
    }
    return std::nullopt;
}

// Finds the device whose legs pass nearest to the point, within the limit above. A device with an
// end that has no marker is passed over, as its legs cannot be located.
std::optional<InfrastructureEntityReference>
MapCanvasDeviceLinks::linkAt(QPointF canvasPoint, const MapCanvasMarkers& markers) const
{
    double best = kLegRadiusSquared;
    std::optional<InfrastructureEntityReference> result;
    for (const DeviceLinkCanvasItem& item : items_) {
        const MapEntityMarker* start = markers.findMarker(item.geometry.startNode.uuid);
        const MapEntityMarker* end = markers.findMarker(item.geometry.endNode.uuid);
        if (!start || !end)
            continue;
        const QPointF s = screenFromWgs84(start->coordinate);
        const QPointF m = screenFromWgs84(item.geometry.center);
        const QPointF e = screenFromWgs84(end->coordinate);
        using MapCanvasGeometry::closestOnSegment;
        using MapCanvasGeometry::squaredDistance;
        // The line bends at the centre, so each leg is measured separately and the nearer one
        // counts.
        const double d =
            std::min(squaredDistance(closestOnSegment(s, m, canvasPoint).point, canvasPoint),
                     squaredDistance(closestOnSegment(m, e, canvasPoint).point, canvasPoint));
        // Equality lets the later of two equally near devices win, in line with markerAt, and
        // accepts a point exactly at the limit.
        if (d <= best) {
            result = item.link;
            best = d;
        }
    }
    return result;
}

// All conversions to the screen go through here, so that ends, centres and icons share one
// viewport size and one wrap reference and can be compared.
QPointF MapCanvasDeviceLinks::screenFromWgs84(const CoordinateWGS84& coordinate) const
{
    return mapModel->screenFromWgs84(coordinate, MapCanvasGeometry::viewportSize(canvasWidget),
                                     wrapReferenceLongitude);
}

QPointF MapCanvasDeviceLinks::markerCenterPosition(const MapEntityMarker& marker) const
{
    return screenFromWgs84(marker.coordinate);
}

// Without a renderer the icon's size is unknown and the rectangle is empty.
QRectF MapCanvasDeviceLinks::markerRect(const MapEntityMarker& marker) const
{
    if (!pixmapRenderer)
        return {};
    return pixmapRenderer->centeredRect(screenFromWgs84(marker.coordinate), marker.pixmapPath,
                                        markerWidth_);
}

MapCanvasDeviceLinks::DeviceLinkCanvasItem* MapCanvasDeviceLinks::itemByUuid(const QUuid& uuid)
{
    // Reuses the const lookup; casting const away is allowed because this object is not const
    // here.
    return const_cast<DeviceLinkCanvasItem*>(std::as_const(*this).itemByUuid(uuid));
}

// The pointer reaches into items_ and holds only until items are added or removed. An unknown UUID
// gives -1 from the index and so a null pointer.
const MapCanvasDeviceLinks::DeviceLinkCanvasItem*
MapCanvasDeviceLinks::itemByUuid(const QUuid& uuid) const
{
    const int index = uuidIndex.value(uuid, -1);
    return index < 0 ? nullptr : &items_[index];
}

// Presents a device as a marker at its centre, so markerRect and markerCenterPosition work for
// devices as they do for nodes.
MapEntityMarker MapCanvasDeviceLinks::centreMarker(const DeviceLinkCanvasItem& item)
{
    return MapEntityMarker{item.link, item.geometry.center, item.pixmapPath};
}
