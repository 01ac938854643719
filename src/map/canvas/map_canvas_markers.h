#pragma once

#include "map/canvas/longitude_circular_sum.h"
#include "map/canvas/map_canvas_geometry.h"
#include "map/canvas/marker_cell_index.h"
#include "map/canvas/map_entity_marker.h"
#include "model/uuid_index_table.h"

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
#include <vector>

class MapEntityPixmapRenderer;
class MapModel;

// The editor's point markers (junctions, reservoirs, tanks, demand points):
// positions, icons, hit tests and moves. Never writes the model and emits
// nothing; the owner refreshes the canvas. Later markers win hit tests.
class MapCanvasMarkers : public QObject {
    Q_OBJECT

public:
    MapCanvasMarkers(MapModel* model, QWidget* canvas, MapEntityPixmapRenderer* renderer,
                     QObject* parent = nullptr);

    void setWrapReferenceLongitude(double longitude);
    void setIconSizePercent(int percent);
    int iconSizePercent() const { return iconSizePercent_; }
    // The icon width for the current zoom and icon size.
    int entityWidth() const;
    void scaleMarkers(int width);
    int markerWidth() const { return markerWidth_; }
    QString pixmapPathForEntity(InfrastructureEntity entity) const;

    // Refuses nothing: the caller rejects null and duplicate UUIDs.
    MapEntityMarker addMarker(const InfrastructureEntityReference& reference,
                              const CoordinateWGS84& coordinate, const QString& pixmapPath,
                              int width);
    bool removeMarker(const QUuid& uuid);
    // Removes the marker of each UUID; returns how many went. Costs per
    // removed marker: each leaves a gap, and the gaps are closed once they
    // outnumber the markers or the whole list is read. A UUID on several
    // markers takes the first.
    qsizetype removeMarkers(const QSet<QUuid>& uuids);
    void clear();
    QList<MapEntityMarker> markers();
    // In list order, every marker inside the window and a few near its edges.
    QList<MapEntityMarker> markersNear(const MapCanvasGeometry::GeoWindow& window);
    // Valid until the list next changes.
    const MapEntityMarker* findMarker(const QUuid& uuid) const;
    // Starts loading what findMarker will read for the UUID a little later.
    void prefetch(const QUuid& uuid) const { uuidIndex.prefetch(uuid); }
    // The longitude of the first marker that has a finite one.
    std::optional<double> firstFiniteLongitude() const;
    // Over every marker with a finite longitude.
    const LongitudeCircularSum& longitudeSum() const { return longitudeSum_; }
    std::optional<MapEntityMarker> markerByUuid(const QUuid& uuid) const;
    bool setCoordinate(const QUuid& uuid, const CoordinateWGS84& coordinate);
    bool moveByDelta(const QUuid& uuid, double deltaLongitude, double deltaLatitude);
    // Changes whenever a marker is added, removed or moved, so that layers
    // keeping positions derived from the markers know when to renew them.
    quint64 revision() const { return revision_; }

    QPointF screenFromWgs84(const CoordinateWGS84& coordinate) const;
    QPointF markerAnchorPosition(const MapEntityMarker& marker) const;
    QRectF markerRect(const MapEntityMarker& marker) const;
    static bool dotHit(QPointF point, QPointF anchor);
    std::optional<InfrastructureEntityReference> markerAt(QPointF point) const;
    bool isMarkerAt(QPointF point) const { return markerAt(point).has_value(); }
    // The nearest junction, reservoir or tank within the radius.
    std::optional<InfrastructureEntityReference>
    nearestConnectionTarget(QPointF point, const QUuid& excludedUuid, double radius) const;

private:
    MapEntityMarker* markerForWriting(const QUuid& uuid);
    void setMarkerCoordinate(MapEntityMarker& marker, const CoordinateWGS84& coordinate);
    qsizetype removeFirstMarkers(const QSet<QUuid>& uuids);
    void closeGaps();
    void indexMarker(const QUuid& uuid, qsizetype position);
    bool isGap(qsizetype position) const { return gaps_ > 0 && gapAt_[std::size_t(position)]; }
    bool iconHit(const MapEntityMarker& marker, QPointF anchor, QPointF point) const;

    MapModel* mapModel;
    QPointer<QWidget> canvasWidget;
    MapEntityPixmapRenderer* pixmapRenderer;
    double wrapReferenceLongitude = 0.0;
    int iconSizePercent_ = 100;
    int markerWidth_ = 1;
    QList<MapEntityMarker> markers_;
    // Where a removed marker was; closed by closeGaps.
    std::vector<bool> gapAt_;
    qsizetype gaps_ = 0;
    // The last marker of each UUID.
    UuidIndexTable uuidIndex;
    MarkerCellIndex cells;
    bool repeatedUuids = false;
    LongitudeCircularSum longitudeSum_;
    quint64 revision_ = 0;
};
