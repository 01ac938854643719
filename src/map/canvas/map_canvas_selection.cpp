/*
 * Holds the selected markers and coordinates them with the pipe selection, which lives in the
 * pipes layer. Selected UUIDs are kept twice, as a list for order and as a set for quick lookup,
 * and both change together with a revision counter. Rectangle selection gathers point and device
 * markers first and then lets the pipes layer select by their endpoints. Moving and listing try
 * the markers layer first and the device links layer second.
 */
#include "map/canvas/map_canvas_selection.h"

#include "config/geo_web_mercator.h"
#include "map/canvas/map_canvas_devicelinks.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_canvas_markers.h"
#include "map/canvas/map_canvas_pipes.h"

#include <QRectF>

namespace {

// Inclusive integer corners: the floating rectangle ends one pixel later.
QRectF floatingRect(const QRect& rect)
{
    // QRect::right() is left + width - 1. A rectangle at x = 10 with width 5 has right 14, and 14
    // - 10 + 1 restores the width 5.
    return QRectF(rect.left(), rect.top(), rect.right() - rect.left() + 1.0,
                  rect.bottom() - rect.top() + 1.0);
}

} // namespace

MapCanvasSelection::MapCanvasSelection(MapModel* model, QWidget* canvas,
                                       MapCanvasMarkers* markers,
                                       MapCanvasDeviceLinks* deviceLinks, MapCanvasPipes* pipes,
                                       QObject* parent)
    : QObject(parent),
      mapModel(model),
      canvasWidget(canvas),
      markersLayer(markers),
      deviceLinksLayer(deviceLinks),
      pipesLayer(pipes)
{
}

bool MapCanvasSelection::isMarkerSelected(const QUuid& uuid) const
{
    return !uuid.isNull() && selectedMarkerSet.contains(uuid);
}

bool MapCanvasSelection::hasSelection() const
{
    return !selectedMarkerUuids_.isEmpty() || (pipesLayer && pipesLayer->hasSelection());
}

void MapCanvasSelection::clear()
{
    clearMarkers();
    if (pipesLayer)
        pipesLayer->clearSelection();
}

void MapCanvasSelection::clearMarkers()
{
    // An empty selection returns early, so the revision changes only when the selection does.
    if (selectedMarkerUuids_.isEmpty())
        return;
    selectedMarkerUuids_.clear();
    selectedMarkerSet.clear();
    ++markerRevision_;
}

void MapCanvasSelection::addMarker(const MapEntityMarker& marker)
{
    const QUuid& uuid = marker.reference.uuid;
    // Refusing duplicates keeps the list and the set the same size; a null UUID is never stored.
    if (uuid.isNull() || selectedMarkerSet.contains(uuid))
        return;
    selectedMarkerSet.insert(uuid);
    selectedMarkerUuids_.append(uuid);
    ++markerRevision_;
}

void MapCanvasSelection::removeMarker(const QUuid& uuid)
{
    // The set decides whether there is anything to do, which spares the linear search of the list
    // for an unselected UUID.
    if (!selectedMarkerSet.remove(uuid))
        return;
    selectedMarkerUuids_.removeAll(uuid);
    ++markerRevision_;
}

void MapCanvasSelection::toggleMarker(const MapEntityMarker& marker)
{
    const QUuid& uuid = marker.reference.uuid;
    if (uuid.isNull())
        return;
    if (selectedMarkerSet.contains(uuid))
        removeMarker(uuid);
    else
        addMarker(marker);
}

void MapCanvasSelection::replaceWithMarker(const MapEntityMarker& marker)
{
    clear();
    addMarker(marker);
}

// Marker selection is cleared even when there is no pipes layer to select in.
std::optional<InfrastructureEntityReference>
MapCanvasSelection::replaceWithPipe(const QUuid& pipeUuid)
{
    clearMarkers();
    if (!pipesLayer)
        return std::nullopt;
    pipesLayer->clearSelection();
    return pipesLayer->selectPipe(pipeUuid);
}

// Leaves selected markers alone, so pipes and markers can be selected together.
std::optional<InfrastructureEntityReference> MapCanvasSelection::togglePipe(const QUuid& pipeUuid)
{
    return pipesLayer ? pipesLayer->togglePipe(pipeUuid) : std::nullopt;
}

// A longitude and latitude window a little larger than the area: markers
// outside it are passed over without projecting them to the screen.
std::optional<MapCanvasGeometry::GeoWindow> MapCanvasSelection::geoWindowAround(const QRectF& area) const
{
    if (!mapModel || !canvasWidget)
        return std::nullopt;
    // Half the longer side covers both directions from the centre, plus one pixel to spare: an
    // area of 100 by 40 gives a margin of 51.
    return MapCanvasGeometry::geoWindowAround(*mapModel, canvasWidget->size(), area.center(),
                                              std::max(area.width(), area.height()) / 2.0 + 1.0);
}

void MapCanvasSelection::addPointMarkersInRectangle(const QRect& rect)
{
    if (!markersLayer)
        return;
    const QRectF area = floatingRect(rect);
    // Without a map model or canvas there is no window, and every marker gets the exact screen
    // test.
    const std::optional<MapCanvasGeometry::GeoWindow> window = geoWindowAround(area);
    const QList<MapEntityMarker> markers =
        window ? markersLayer->markersNear(*window) : markersLayer->markers();
    for (const MapEntityMarker& marker : markers) {
        // The window is only a coarse filter; the anchor position on screen decides. addMarker()
        // ignores markers that are already selected.
        if ((!window || window->contains(marker.coordinate))
            && area.contains(markersLayer->markerAnchorPosition(marker)))
            addMarker(marker);
    }
}

void MapCanvasSelection::addDeviceMarkersInRectangle(const QRect& rect,
                                                     const QList<MapEntityMarker>& deviceMarkers)
{
    if (!deviceLinksLayer)
        return;
    const QRectF area = floatingRect(rect);
    const std::optional<MapCanvasGeometry::GeoWindow> window = geoWindowAround(area);
    for (const MapEntityMarker& marker : deviceMarkers) {
        // Device markers are judged by their centre, taken from the device links layer, where
        // point markers use their anchor.
        if ((!window || window->contains(marker.coordinate))
            && area.contains(deviceLinksLayer->markerCenterPosition(marker)))
            addMarker(marker);
    }
}

void MapCanvasSelection::selectInRectangle(const QRect& rect,
                                           const QList<MapEntityMarker>& deviceMarkers,
                                           bool replace)
{
    if (replace)
        clear();
    addPointMarkersInRectangle(rect);
    addDeviceMarkersInRectangle(rect, deviceMarkers);
    // Must come after both marker passes, since it works from the finished set. Without replace,
    // that set also holds markers selected earlier, so a pipe's ends may come from two separate
    // rectangles.
    if (pipesLayer)
        pipesLayer->selectPipesWithSelectedEndpoints(selectedMarkerSet);
}

// Only the difference between the two coordinates matters; it is applied to each selected marker
// and to the bends of the given pipes. All three layers are required up front, so a move is not
// left half done for lack of one.
void MapCanvasSelection::moveSelected(const CoordinateWGS84& from, const CoordinateWGS84& to,
                                      const QList<QUuid>& pipeUuids)
{
    if (!markersLayer || !deviceLinksLayer || !pipesLayer)
        return;
    // The short way round: 179.9 to -179.9 is +0.2 degrees.
    const double deltaLongitude = GeoWebMercator::normalizeLongitude(to.longitude - from.longitude);
    const double deltaLatitude = to.latitude - from.latitude;
    for (const QUuid& uuid : selectedMarkerUuids_) {
        // A false result is taken to mean that the UUID is not a point marker, so the device links
        // layer gets the same offset.
        if (!markersLayer->moveByDelta(uuid, deltaLongitude, deltaLatitude))
            deviceLinksLayer->moveCenterByDelta(uuid, deltaLongitude, deltaLatitude);
    }
    // Pipe ends need no move of their own, as they are read from the markers; only the bends
    // between them are shifted.
    pipesLayer->moveIntermediateVertices(pipeUuids, deltaLongitude, deltaLatitude);
}

// Returns markers in the order they were selected. A UUID that neither layer knows is left out, so
// the result can be shorter than the selection.
QList<MapEntityMarker> MapCanvasSelection::selectedMarkers() const
{
    QList<MapEntityMarker> result;
    for (const QUuid& uuid : selectedMarkerUuids_) {
        std::optional<MapEntityMarker> marker =
            markersLayer ? markersLayer->markerByUuid(uuid) : std::nullopt;
        if (!marker && deviceLinksLayer)
            marker = deviceLinksLayer->markerByUuid(uuid);
        if (marker)
            result.append(*marker);
    }
    return result;
}
