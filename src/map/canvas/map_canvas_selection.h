#pragma once

#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/map_entity_marker.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class MapCanvasDeviceLinks;
class MapCanvasMarkers;
class MapCanvasPipes;
class MapModel;

// What the 2D editor has selected: point and device centre markers by UUID
// in selection order here, pipes through the pipes layer's flags. Emits
// nothing; the owner refreshes the canvas. A set beside the ordered list
// answers membership, so selecting n markers costs n look-ups, not n scans.
class MapCanvasSelection : public QObject {
    Q_OBJECT

public:
    MapCanvasSelection(MapModel* model, QWidget* canvas, MapCanvasMarkers* markers,
                       MapCanvasDeviceLinks* deviceLinks, MapCanvasPipes* pipes,
                       QObject* parent = nullptr);

    QList<QUuid> selectedMarkerUuids() const { return selectedMarkerUuids_; }
    const QSet<QUuid>& selectedMarkerUuidSet() const { return selectedMarkerSet; }
    // Grows with every change of the selected markers.
    quint64 markerRevision() const { return markerRevision_; }
    int selectedMarkerCount() const { return int(selectedMarkerUuids_.size()); }
    bool isMarkerSelected(const QUuid& uuid) const;
    bool hasSelection() const;
    void clear();

    void addMarker(const MapEntityMarker& marker);
    void removeMarker(const QUuid& uuid);
    void toggleMarker(const MapEntityMarker& marker);
    void replaceWithMarker(const MapEntityMarker& marker);
    std::optional<InfrastructureEntityReference> replaceWithPipe(const QUuid& pipeUuid);
    std::optional<InfrastructureEntityReference> togglePipe(const QUuid& pipeUuid);

    // The rectangle has inclusive integer corners; a marker counts by its
    // screen position, never by its icon.
    std::optional<MapCanvasGeometry::GeoWindow> geoWindowAround(const QRectF& area) const;
    // Reads the point markers near the rectangle only.
    void addPointMarkersInRectangle(const QRect& rect);
    void addDeviceMarkersInRectangle(const QRect& rect,
                                     const QList<MapEntityMarker>& deviceMarkers);
    // Pipes join when both their end nodes are selected.
    void selectInRectangle(const QRect& rect, const QList<MapEntityMarker>& deviceMarkers,
                           bool replace);
    void moveSelected(const CoordinateWGS84& from, const CoordinateWGS84& to,
                      const QList<QUuid>& pipeUuids);
    QList<MapEntityMarker> selectedMarkers() const;

private:
    MapModel* mapModel;
    QPointer<QWidget> canvasWidget;
    MapCanvasMarkers* markersLayer;
    MapCanvasDeviceLinks* deviceLinksLayer;
    MapCanvasPipes* pipesLayer;
    void clearMarkers();

    QList<QUuid> selectedMarkerUuids_;
    QSet<QUuid> selectedMarkerSet;
    quint64 markerRevision_ = 0;
};
