#pragma once

#include "map/canvas/device_link_geometry.h"
#include "map/canvas/map_entity_marker.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class MapCanvasMarkers;
class MapEntityPixmapRenderer;
class MapModel;

// The editor's pumps and valves: two legs through a centre that carries the
// device's icon. Node positions come from the markers layer when needed.
// Selection lives in the selection set, through the centre markers. Never
// writes the model.
class MapCanvasDeviceLinks : public QObject {
    Q_OBJECT

public:
    struct DeviceLinkCanvasItem {
        InfrastructureEntityReference link;
        DeviceLinkGeometry geometry;
        QString pixmapPath;
    };

    // Results of anchor().
    enum AnchorResult : int { AnchorRefused = 0, AnchorStartTaken = 1, AnchorDeviceAdded = 2 };

    MapCanvasDeviceLinks(MapModel* model, QWidget* canvas, MapEntityPixmapRenderer* renderer,
                         QObject* parent = nullptr);

    void setWrapReferenceLongitude(double longitude);
    void clear();
    void scaleMarkers(int width);
    int markerWidth() const { return markerWidth_; }
    void updateCanvas();

    bool addDeviceLink(const InfrastructureEntityReference& link,
                       const DeviceLinkGeometry& geometry, const QString& pixmapPath,
                       int markerWidth);
    // Removes the devices at that node and the device with that UUID.
    void removeConnectedToUuid(const QUuid& uuid);
    // The same for many UUIDs in one pass.
    void removeConnectedTo(const QSet<QUuid>& uuids);
    QList<QUuid> connectedLinkUuids(const QSet<QUuid>& nodeUuids) const;
    std::optional<DeviceLinkGeometry> geometryByUuid(const QUuid& uuid) const;
    std::optional<MapEntityMarker> markerByUuid(const QUuid& uuid) const;
    QList<MapEntityMarker> markers() const;
    QList<DeviceLinkCanvasItem> items() const { return items_; }
    std::optional<MapEntityMarker> pointMarkerByUuid(const QUuid& uuid,
                                                     const MapCanvasMarkers& markers) const;
    void rebuildUuidIndex();

    bool setCenterCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate);
    bool moveCenterByDelta(const QUuid& uuid, double deltaLongitude, double deltaLatitude);
    bool updateMove(const QUuid& uuid, QPointF canvasPoint);

    bool hasStartNode() const { return !placementStartNodeUuid.isNull(); }
    QUuid startNodeUuid() const { return placementStartNodeUuid; }
    void clearPlacement();
    // Centre at the pixel midway between the two nodes on screen.
    std::optional<DeviceLinkGeometry> completionGeometry(const QUuid& endNodeUuid,
                                                         const MapCanvasMarkers& markers) const;
    int anchor(const InfrastructureEntityReference& link, const QUuid& nodeUuid,
               const MapCanvasMarkers& markers, const QString& pixmapPath, int markerWidth);

    std::optional<InfrastructureEntityReference> markerAt(QPointF canvasPoint) const;
    std::optional<InfrastructureEntityReference> linkAt(QPointF canvasPoint,
                                                        const MapCanvasMarkers& markers) const;
    QPointF screenFromWgs84(const CoordinateWGS84& coordinate) const;
    QPointF markerCenterPosition(const MapEntityMarker& marker) const;
    QRectF markerRect(const MapEntityMarker& marker) const;

signals:
    void signalCanvasUpdateRequested();

private:
    DeviceLinkCanvasItem* itemByUuid(const QUuid& uuid);
    const DeviceLinkCanvasItem* itemByUuid(const QUuid& uuid) const;
    static MapEntityMarker centreMarker(const DeviceLinkCanvasItem& item);

    MapModel* mapModel;
    QPointer<QWidget> canvasWidget;
    MapEntityPixmapRenderer* pixmapRenderer;
    double wrapReferenceLongitude = 0.0;
    int markerWidth_ = 10;
    QList<DeviceLinkCanvasItem> items_;
    QHash<QUuid, int> uuidIndex;
    QUuid placementStartNodeUuid;
};
