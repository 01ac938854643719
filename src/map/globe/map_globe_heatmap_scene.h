#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QtGlobal>

// One node of the globe heat map; only active markers produce stamps.
struct MapGlobeHeatmapMarker {
    quint32 id = 0; // the node's render index
    double longitude = 0.0;
    double latitude = 0.0;
    bool active = false;
    QColor color;

    // A NaN coordinate is never equal.
    bool operator==(const MapGlobeHeatmapMarker& other) const = default;
};

// One marker's stamp laid out in one tile's 256-pixel space: (0, 0) is the
// north-west corner; the centre may lie outside the tile.
struct MapGlobeHeatmapStamp {
    QPointF center;
    double radiusPx = 0.0;
    int markerIndex = -1;
    quint32 markerId = 0;
    QColor color;
};

struct MapGlobeHeatmapTile {
    int zoom = 0;
    int x = 0;
    int y = 0;
    bool excluded = false;
};

// The caller's per-tile cache: every marker in reach, active or not, laid
// out under the key (layout revision, zoom, x, y).
struct MapGlobeHeatmapTileLayoutCache {
    QList<MapGlobeHeatmapStamp> stamps;
    quint64 layoutRevision = 0;
    int zoom = 0;
    int x = 0;
    int y = 0;
};

struct MapGlobeHeatmapRasterStats {
    int candidateMarkerCount = 0;
    int visitedBucketCount = 0;
    int activeStampCount = 0;
    bool layoutCacheHit = false;
};

// The CPU side of the globe heat map: the markers, a grid of buckets per
// level so that the markers near a tile are found quickly, and the stamps
// of one tile in its pixel space. Queries are const; the caller's layout
// caches are reused until marker positions or the radius change. GUI
// thread; no GPU state.
class MapGlobeHeatmapScene {
public:
    // Normalised Web Mercator position of one marker: x 0..1 east from
    // longitude -180, y 0..1 south from the northern limit.
    struct MarkerProjection {
        double x = 0.0;
        double y = 0.0;
        bool valid = false;
    };

    explicit MapGlobeHeatmapScene(int maxBucketLevel);

    // True when anything changed. A change of colours or active flags alone
    // keeps the layout revision, so cached layouts stay valid.
    bool setOverlay(const QList<MapGlobeHeatmapMarker>& markers, double radiusM,
                    double solidFraction);
    // The stamps of active markers that touch the tile.
    QList<MapGlobeHeatmapStamp> stampsForTile(const MapGlobeHeatmapTile& tile,
                                              MapGlobeHeatmapTileLayoutCache* cache = nullptr,
                                              MapGlobeHeatmapRasterStats* stats = nullptr) const;
    // The reference look of one baked tile: 256 x 256 premultiplied ARGB,
    // null for no stamps.
    QImage renderStamps(const QList<MapGlobeHeatmapStamp>& stamps) const;

    bool isEmpty() const { return m_markers.isEmpty(); }
    int markerCount() const { return int(m_markers.size()); }
    int activeMarkerCount() const { return m_activeMarkerCount; }
    double radiusM() const { return m_radiusM; }
    double solidFraction() const { return m_solidFraction; }
    quint64 revision() const { return m_revision; }
    quint64 layoutRevision() const { return m_layoutRevision; }
    int bucketLevelCount() const { return int(m_bucketLevels.size()); }

private:
    friend struct MapGlobeHeatmapSceneTestAccess;

    using BucketTable = QHash<quint64, QList<int>>;

    void rebuildMarkerBuckets();
    QList<int> markerCandidates(const MapGlobeHeatmapTile& tile, double reach,
                                int* visited) const;
    QList<int> allValidMarkerIndices() const;
    QList<MapGlobeHeatmapStamp> activeStampsFromLayout(const QList<MapGlobeHeatmapStamp>& layout,
                                                       bool* valid,
                                                       MapGlobeHeatmapRasterStats* stats) const;
    QList<MapGlobeHeatmapStamp> layOutTile(const MapGlobeHeatmapTile& tile,
                                           MapGlobeHeatmapRasterStats* stats) const;

    int m_maxBucketLevel = 0;
    QList<MapGlobeHeatmapMarker> m_markers;
    QList<MarkerProjection> m_projections;
    QList<BucketTable> m_bucketLevels;
    double m_radiusM = 0.0;
    double m_solidFraction = 0.0;
    quint64 m_revision = 1;
    quint64 m_layoutRevision = 1;
    int m_activeMarkerCount = 0;
};
