/*
 * Turns a list of map markers into soft round spots on 256-pixel Web Mercator tiles. A new overlay
 * is projected once and filed in hash grids, one per zoom level; a tile query then picks nearby
 * buckets, lays out each marker in reach, active or not, and filters by the current active flags
 * and colours last. That split lets a cached layout outlive a change of colour or activity, while
 * two revision counters tell callers what has changed. Wherever the grid cannot narrow a query, it
 * falls back to testing all valid markers.
 */
#include "map/globe/map_globe_heatmap_scene.h"

#include "config/geo_web_mercator.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTilePixels = 256.0;
// A bucket query covers at most this many cells of one level per axis.
constexpr double kMaxBucketSpan = 4.0;
// Column bounds beyond this are no use as cell numbers.
constexpr double kMaxCellBound = 1e15;
// Where the stamp's fade reaches half opacity, as a share of the part
// outside the solid centre.
constexpr double kHalfFade = 0.4375;

// The next revision; 0 never names a valid state.
quint64 nextRevision(quint64 revision)
{
    // Skipping 0 on wrap-around matters because a default-constructed layout cache carries
    // revision 0 and must not match the scene.
    return revision == ~quint64(0) ? 1 : revision + 1;
}

// Column in the upper 32 bits, row in the lower: (3, 5) gives 3 * 2^32 + 5. Both must be
// non-negative and below 2^32, so callers wrap the column and clamp the row first; a negative row
// would overwrite the column bits.
quint64 cellKey(qint64 column, qint64 row)
{
    return (quint64(column) << 32) | quint64(row);
}

// C++ remainders keep the sign of the value, hence the correction: with n = 8, -1 becomes 7 and 8
// becomes 0.
qint64 wrapped(qint64 value, qint64 n)
{
    const qint64 r = value % n;
    return r < 0 ? r + n : r;
}

// Ids count as positions here because cached stamps are matched to markers by index and id. A NaN
// coordinate differs even from itself.
bool positionsDiffer(const QList<MapGlobeHeatmapMarker>& a, const QList<MapGlobeHeatmapMarker>& b)
{
    if (a.size() != b.size())
        return true;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).id != b.at(i).id || a.at(i).longitude != b.at(i).longitude
            || a.at(i).latitude != b.at(i).latitude)
            return true;
    }
    return false;
}

} // namespace

MapGlobeHeatmapScene::MapGlobeHeatmapScene(int maxBucketLevel)
    : m_maxBucketLevel(std::max(maxBucketLevel, 0))
{
}

bool MapGlobeHeatmapScene::setOverlay(const QList<MapGlobeHeatmapMarker>& markers,
                                      double radiusM, double solidFraction)
{
    const double radius = std::max(radiusM, 0.0);
    // The cap of 0.9 leaves at least a tenth of the radius for the fade, which keeps the gradient
    // stops in renderStamps in rising order.
    const double solid = std::clamp(solidFraction, 0.0, 0.9);
    const bool same = markers == m_markers;
    const bool positionsChanged = positionsDiffer(markers, m_markers);
    // qFuzzyCompare is relative and unsuitable near zero, so both sides are shifted by 1; a radius
    // of 0 then compares equal to 0.
    const bool radiusChanged = !qFuzzyCompare(1.0 + m_radiusM, 1.0 + radius);
    const bool solidChanged = !qFuzzyCompare(1.0 + m_solidFraction, 1.0 + solid);
    if (same && !radiusChanged && !solidChanged)
        return false;
    if (!same) {
        m_markers = markers;
        m_activeMarkerCount = int(std::count_if(m_markers.cbegin(), m_markers.cend(),
                                                [](const MapGlobeHeatmapMarker& m) {
                                                    return m.active;
                                                }));
    }
    // The buckets hold positions only, so a new radius invalidates cached layouts without a
    // rebuild. A new solid fraction affects neither and raises just the general revision. The
    // rebuild reads m_markers, which must already hold the new list.
    if (positionsChanged) {
        rebuildMarkerBuckets();
        m_layoutRevision = nextRevision(m_layoutRevision);
    } else if (radiusChanged) {
        m_layoutRevision = nextRevision(m_layoutRevision);
    }
    m_revision = nextRevision(m_revision);
    m_radiusM = radius;
    m_solidFraction = solid;
    return true;
}

void MapGlobeHeatmapScene::rebuildMarkerBuckets()
{
    // Runs parallel to m_markers: a marker skipped below keeps its slot with valid = false, so
    // indices agree between the two lists.
    m_projections = QList<MarkerProjection>(m_markers.size());
    m_bucketLevels = QList<BucketTable>(m_maxBucketLevel + 1);
    for (BucketTable& table : m_bucketLevels)
        table.reserve(m_markers.size());
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        const MapGlobeHeatmapMarker& marker = m_markers.at(i);
        if (!std::isfinite(marker.longitude) || !std::isfinite(marker.latitude))
            continue;
        const double x =
            GeoWebMercator::lonToTileX(GeoWebMercator::normalizeLongitude(marker.longitude), 0);
        const double y = GeoWebMercator::latToTileY(marker.latitude, 0);
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        m_projections[i] = {x, y, true};
        for (int level = 0; level <= m_maxBucketLevel; ++level) {
            const qint64 n = qint64(1) << level;
            // At level 3 (n = 8), x = 0.3 falls in column 2, and x = 1.0 gives 8, which wraps to
            // column 0. Rows do not wrap: y = 1.0 is clamped to row 7.
            const qint64 column = wrapped(qint64(std::floor(x * double(n))), n);
            const qint64 row = std::clamp(qint64(std::floor(y * double(n))), qint64(0), n - 1);
            m_bucketLevels[level][cellKey(column, row)].append(int(i));
        }
    }
}

QList<int> MapGlobeHeatmapScene::allValidMarkerIndices() const
{
    QList<int> indices;
    indices.reserve(m_projections.size());
    for (qsizetype i = 0; i < m_projections.size(); ++i) {
        if (m_projections.at(i).valid)
            indices.append(int(i));
    }
    return indices;
}

// Returns a superset of the markers within reach, where reach is in tile widths; layOutTile does
// the exact test. *visited stays 0 when the grid is bypassed.
QList<int> MapGlobeHeatmapScene::markerCandidates(const MapGlobeHeatmapTile& tile, double reach,
                                                  int* visited) const
{
    *visited = 0;
    if (m_projections.isEmpty() || m_bucketLevels.isEmpty() || !std::isfinite(reach)
        || reach < 0.0)
        return {};
    int level = std::max(0, std::min(m_maxBucketLevel, tile.zoom));
    // Bucket cells per tile width, at most 1 because the level never exceeds the tile's zoom: zoom
    // 12 searched at level 10 gives 0.25. The span is the search window's width in cells.
    double scale = std::ldexp(1.0, level - tile.zoom);
    double span = (2.0 * reach + 1.0) * scale;
    if (!std::isfinite(scale) || !std::isfinite(span) || !(scale > 0.0))
        return allValidMarkerIndices();
    // A wide reach moves to a coarser level, so few cells are visited.
    while (level >= 1 && span > kMaxBucketSpan) {
        // Each coarser level halves the window in cells. Zoom 5, reach 3 starts at level 5 with
        // span 7 and drops to level 4 with span 3.5; tile column 11 then searches columns 4 to 7.
        // Level 0 is a single cell, so no lookup is needed there.
        scale /= 2.0;
        span /= 2.0;
        if (--level == 0)
            return allValidMarkerIndices();
    }
    const qint64 n = qint64(1) << level;
    if (span >= double(n))
        return allValidMarkerIndices();
    const BucketTable& table = m_bucketLevels.at(level);
    if (table.isEmpty())
        return {};
    const double bounds[4] = {std::floor((tile.x - reach) * scale),
                              std::floor((tile.x + 1 + reach) * scale),
                              std::floor((tile.y - reach) * scale),
                              std::floor((tile.y + 1 + reach) * scale)};
    // Checked before the casts below, because converting a double that does not fit into qint64 is
    // undefined.
    for (double bound : bounds) {
        if (!std::isfinite(bound) || std::abs(bound) > kMaxCellBound)
            return allValidMarkerIndices();
    }
    const qint64 firstColumn = qint64(bounds[0]);
    const qint64 lastColumn = qint64(bounds[1]);
    const qint64 firstRow = std::max(qint64(bounds[2]), qint64(0));
    const qint64 lastRow = std::min(qint64(bounds[3]), n - 1);
    // With n or more columns, wrapping would visit some bucket twice or the whole row anyway.
    // Below n, the wrapped columns are distinct, so no marker is returned twice.
    if (lastColumn - firstColumn + 1 >= n)
        return allValidMarkerIndices();
    QList<int> candidates;
    for (qint64 row = firstRow; row <= lastRow; ++row) {
        for (qint64 column = firstColumn; column <= lastColumn; ++column) {
            ++*visited;
            const auto cell = table.constFind(cellKey(wrapped(column, n), row));
            if (cell != table.constEnd())
                candidates.append(*cell);
        }
    }
    return candidates;
}

// A cached layout is used only if its key matches and every stamp still names the same marker;
// otherwise the tile is laid out again.
QList<MapGlobeHeatmapStamp> MapGlobeHeatmapScene::stampsForTile(
    const MapGlobeHeatmapTile& tile, MapGlobeHeatmapTileLayoutCache* cache,
    MapGlobeHeatmapRasterStats* stats) const
{
    if (stats)
        *stats = {};
    // Exclusion comes before the cache: a tile excluded after its layout
    // was cached must not be drawn from that layout.
    if (!tile.excluded && cache && cache->layoutRevision == m_layoutRevision
        && cache->zoom == tile.zoom && cache->x == tile.x && cache->y == tile.y) {
        bool valid = true;
        QList<MapGlobeHeatmapStamp> stamps = activeStampsFromLayout(cache->stamps, &valid, stats);
        if (valid) {
            // On a hit the candidate and bucket counts stay 0, since no bucket was searched.
            if (stats)
                stats->layoutCacheHit = true;
            return stamps;
        }
    }
    const QList<MapGlobeHeatmapStamp> layout =
        tile.excluded ? QList<MapGlobeHeatmapStamp>() : layOutTile(tile, stats);
    if (cache)
        *cache = {layout, m_layoutRevision, tile.zoom, tile.x, tile.y};
    bool valid = true;
    return activeStampsFromLayout(layout, &valid, stats);
}

QList<MapGlobeHeatmapStamp> MapGlobeHeatmapScene::layOutTile(
    const MapGlobeHeatmapTile& tile, MapGlobeHeatmapRasterStats* stats) const
{
    if (m_markers.isEmpty() || !(m_radiusM > 0.0))
        return {};
    // One latitude, midway between the tile's north and south edges, sets the pixel radius for all
    // its stamps, as the Mercator scale varies with latitude.
    const double latitude = (GeoWebMercator::tileYToLat(tile.y, tile.zoom)
                             + GeoWebMercator::tileYToLat(tile.y + 1.0, tile.zoom))
        / 2.0;
    const double metresPerPixel = GeoWebMercator::metersPerPixel(latitude, tile.zoom);
    const double radiusPx = m_radiusM / metresPerPixel;
    if (!std::isfinite(metresPerPixel) || !(metresPerPixel > 0.0) || !std::isfinite(radiusPx)
        || !(radiusPx > 0.0))
        return {};
    // A radius of 128 pixels is a reach of 0.5 tile widths.
    const double reach = radiusPx / kTilePixels;
    int visited = 0;
    const QList<int> candidates = markerCandidates(tile, reach, &visited);
    if (stats) {
        stats->candidateMarkerCount = int(candidates.size());
        stats->visitedBucketCount = visited;
    }
    const double g = std::ldexp(1.0, tile.zoom);
    QList<MapGlobeHeatmapStamp> layout;
    layout.reserve(candidates.size());
    for (int i : candidates) {
        if (i < 0 || i >= m_markers.size() || i >= m_projections.size()
            || !m_projections.at(i).valid)
            continue;
        const MarkerProjection& p = m_projections.at(i);
        // The copy nearest the tile finds markers across the antimeridian.
        const double u = GeoWebMercator::nearestWrappedTileX(p.x * g, tile.x, tile.zoom) - tile.x;
        // u and v are offsets from the tile's north-west corner in tile widths. At zoom 3, a
        // marker at x = 0.99 lies at 7.92; for tile column 0 its nearest copy is at -0.08, so u =
        // -0.08 and the centre lands at pixel -20.48.
        const double v = p.y * g - tile.y;
        // Tests the stamp's bounding square, so a stamp just off a tile corner may pass although
        // its circle misses the tile.
        const bool touches = std::isfinite(u) && std::isfinite(v) && u >= -reach
            && u <= 1.0 + reach && v >= -reach && v <= 1.0 + reach;
        if (!touches)
            continue;
        const MapGlobeHeatmapMarker& marker = m_markers.at(i);
        layout.append({QPointF(kTilePixels * u, kTilePixels * v), radiusPx, i, marker.id,
                       marker.color});
    }
    return layout;
}

QList<MapGlobeHeatmapStamp> MapGlobeHeatmapScene::activeStampsFromLayout(
    const QList<MapGlobeHeatmapStamp>& layout, bool* valid,
    MapGlobeHeatmapRasterStats* stats) const
{
    *valid = true;
    QList<MapGlobeHeatmapStamp> stamps;
    stamps.reserve(layout.size());
    for (const MapGlobeHeatmapStamp& stamp : layout) {
        // One mismatch rejects the whole layout. *valid separates that from a layout that merely
        // has no active markers.
        if (stamp.markerIndex < 0 || stamp.markerIndex >= m_markers.size()
            || m_markers.at(stamp.markerIndex).id != stamp.markerId) {
            *valid = false;
            return {};
        }
        const MapGlobeHeatmapMarker& marker = m_markers.at(stamp.markerIndex);
        if (!marker.active)
            continue;
        stamps.append(stamp);
        // The layout may date from before a recolouring, so the colour is taken from the current
        // marker.
        stamps.last().color = marker.color;
    }
    if (stats)
        stats->activeStampCount = int(stamps.size());
    return stamps;
}

QImage MapGlobeHeatmapScene::renderStamps(const QList<MapGlobeHeatmapStamp>& stamps) const
{
    if (stamps.isEmpty())
        return {};
    const int side = int(kTilePixels);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the stamps blend over what is there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setPen(Qt::NoPen);
    const double s = m_solidFraction;
    for (const MapGlobeHeatmapStamp& stamp : stamps) {
        const double r = stamp.radiusPx;
        const auto withAlpha = [&stamp](int alpha) {
            QColor colour = stamp.color;
            // The marker's own alpha is replaced, so the fade alone sets the opacity.
            colour.setAlpha(alpha);
            return colour;
        };
        QRadialGradient gradient(stamp.center, r);
        gradient.setColorAt(0.0, withAlpha(255));
        if (s > 0.0)
            gradient.setColorAt(s, withAlpha(255));
        // With s = 0.5 the half-opacity stop sits at 0.5 + 0.4375 * 0.5 = 0.71875 of the radius.
        gradient.setColorAt(s + kHalfFade * (1.0 - s), withAlpha(128));
        gradient.setColorAt(1.0, withAlpha(0));
        painter.setBrush(gradient);
        painter.drawEllipse(QRectF(stamp.center - QPointF(r, r), QSizeF(2.0 * r, 2.0 * r)));
    }
    painter.end();
    return image;
}
