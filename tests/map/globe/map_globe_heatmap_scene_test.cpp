/*
 * Follows the heatmap from its markers to pixels: setOverlay() takes markers, radius and solid
 * fraction, stampsForTile() picks and places the stamps of one tile, and renderStamps() paints
 * them. Two counters tie the steps together: revision() moves with any visible change,
 * layoutRevision() only when positions or radii of stamps may differ, which is what a tile's
 * cached layout is checked against. The statistics filled by stampsForTile() show whether the
 * buckets or the cache were used, which the stamps alone would not reveal.
 */
#include "map/globe/map_globe_heatmap_scene.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

// Stands outside the anonymous namespace, so that a class declared in a header can name it as a
// friend.
struct MapGlobeHeatmapSceneTestAccess {
    static const void* bucketData(const MapGlobeHeatmapScene& scene)
    {
        // constData() does not detach, so the address stays the same for as long as the scene
        // neither replaces nor writes to its list.
        return scene.m_bucketLevels.constData();
    }
    // A shared copy keeps the tables alive, so a rebuilt list cannot reuse
    // their memory.
    static QList<QHash<quint64, QList<int>>> buckets(const MapGlobeHeatmapScene& scene)
    {
        // While the copy lives, a write in place makes the scene's list detach, so that shows as a
        // new address too.
        return scene.m_bucketLevels;
    }
};

namespace {

using HeatmapAccess = MapGlobeHeatmapSceneTestAccess;
using zarvo::test::kNaN;
using zarvo::test::kPi;

MapGlobeHeatmapMarker marker(quint32 id, double longitude, double latitude,
                             QColor colour = Qt::red, bool active = true)
{
    // The struct takes the active flag before the colour, the other way round from the parameters.
    return {id, longitude, latitude, active, colour};
}

// Zoom 10 tiles on both sides of the antimeridian, just north of the
// equator.
constexpr MapGlobeHeatmapTile kEastOfAntimeridian {10, 0, 511, false};
// Zoom 10 has 1024 columns and rows: column 1023 ends at 180 degrees, where column 0 begins, and
// row 511 ends at the equator.
constexpr MapGlobeHeatmapTile kWestOfAntimeridian {10, 1023, 511, false};

} // namespace

TEST(MapGlobeHeatmapScene, OverlayChangesMoveOnlyTheirRevisions)
{
    MapGlobeHeatmapScene scene(19);
    EXPECT_EQ(scene.revision(), 1u);
    EXPECT_EQ(scene.layoutRevision(), 1u);
    EXPECT_EQ(scene.bucketLevelCount(), 0);
    const QList<MapGlobeHeatmapMarker> markers = {marker(1, 8.0, 47.0),
                                                  marker(2, 8.01, 47.0, Qt::blue, false)};
    EXPECT_TRUE(scene.setOverlay(markers, 500.0, 0.7));
    // A scene made with 19 has 19 + 1 = 20 levels, and none before its first overlay.
    EXPECT_EQ(scene.bucketLevelCount(), 20);
    EXPECT_EQ(scene.markerCount(), 2);
    EXPECT_EQ(scene.activeMarkerCount(), 1);
    const quint64 revision = scene.revision();
    const quint64 layout = scene.layoutRevision();

    // An equal copy, and a radius within the fuzzy tolerance.
    EXPECT_FALSE(scene.setOverlay(QList<MapGlobeHeatmapMarker>(markers), 500.0 + 1e-10, 0.7));
    EXPECT_EQ(scene.revision(), revision);
    EXPECT_EQ(scene.layoutRevision(), layout);

    // Colour and active flag only: the layout stays valid.
    QList<MapGlobeHeatmapMarker> recoloured = markers;
    recoloured[0].color = Qt::green;
    // Layouts hold inactive markers as well, so switching one on needs no new layout.
    recoloured[1].active = true;
    EXPECT_TRUE(scene.setOverlay(recoloured, 500.0, 0.7));
    EXPECT_EQ(scene.revision(), revision + 1);
    EXPECT_EQ(scene.layoutRevision(), layout);
    EXPECT_EQ(scene.activeMarkerCount(), 2);

    // Radius only: a new layout, the same buckets.
    const auto buckets = HeatmapAccess::buckets(scene);
    EXPECT_TRUE(scene.setOverlay(recoloured, 600.0, 0.7));
    EXPECT_EQ(scene.revision(), revision + 2);
    EXPECT_EQ(scene.layoutRevision(), layout + 1);
    // The buckets depend on the marker positions and not on the radius, so the tables must be the
    // very same ones.
    EXPECT_EQ(HeatmapAccess::bucketData(scene), buckets.constData());

    // Solid fraction only, clamped.
    EXPECT_TRUE(scene.setOverlay(recoloured, 600.0, 1.5));
    EXPECT_EQ(scene.solidFraction(), 0.9);
    EXPECT_EQ(scene.layoutRevision(), layout + 1);

    // A moved marker rebuilds the buckets.
    recoloured[1].longitude = 8.02;
    // Passes the clamped 0.9 that the scene already holds, so the moved marker is the only change.
    EXPECT_TRUE(scene.setOverlay(recoloured, 600.0, 0.9));
    EXPECT_EQ(scene.layoutRevision(), layout + 2);
    EXPECT_NE(HeatmapAccess::bucketData(scene), buckets.constData());
}

TEST(MapGlobeHeatmapScene, ANegativeRadiusGivesNoStamps)
{
    MapGlobeHeatmapScene scene(19);
    // Both values are below their range and are raised to zero.
    scene.setOverlay({marker(1, 8.0, 47.0)}, -1.0, -0.5);
    EXPECT_EQ(scene.radiusM(), 0.0);
    EXPECT_EQ(scene.solidFraction(), 0.0);
    // The zoom 0 tile is the whole world and so contains the marker; it stays empty because of the
    // zero radius, not because of distance.
    for (const MapGlobeHeatmapTile& tile :
         {MapGlobeHeatmapTile {0, 0, 0, false}, MapGlobeHeatmapTile {14, 8556, 5746, false}})
        EXPECT_TRUE(scene.stampsForTile(tile).isEmpty()) << tile.zoom;
}

TEST(MapGlobeHeatmapScene, StampsReachAcrossTheAntimeridian)
{
    MapGlobeHeatmapScene scene(19);
    scene.setOverlay({marker(7, 179.99, 0.01, Qt::yellow)}, 2000.0, 0.0);
    MapGlobeHeatmapRasterStats stats;
    const QList<MapGlobeHeatmapStamp> stamps =
        scene.stampsForTile(kEastOfAntimeridian, nullptr, &stats);
    // The centre is about 7.28 px left of the tile, so a stamp may have its centre outside the
    // tile it paints on.
    ASSERT_EQ(stamps.size(), 1);
    // 0.01 degrees west of the tile's edge: 1024 x 0.01 / 360 tiles.
    EXPECT_NEAR(stamps.at(0).center.x(), -256.0 * 1024.0 * 0.01 / 360.0, 1e-6);
    // Row 511 has the equator at its lower edge, y = 256, and 0.01 degrees north is about 7.28 px
    // above it. The tolerance covers the slight stretch of the Mercator projection.
    EXPECT_NEAR(stamps.at(0).center.y(), 256.0 * (1.0 - 1024.0 * 0.01 / 360.0), 1e-3);
    // 2000 m over the ground pixel size at about 0.18 degrees north.
    const double metresPerPixel =
        40075016.68557849 * std::cos(0.1757 * kPi / 180.0) / (1024.0 * 256.0);
    // About 2000 / 152.87 = 13.08 px, of which some 5.8 px reach into the tile. The latitude used
    // is the middle of the tile, 360 / 1024 / 2 degrees.
    EXPECT_NEAR(stamps.at(0).radiusPx, 2000.0 / metresPerPixel, 1e-3);
    EXPECT_EQ(stamps.at(0).markerId, 7u);
    EXPECT_EQ(stamps.at(0).color, QColor(Qt::yellow));
    EXPECT_EQ(stats.candidateMarkerCount, 1);
    EXPECT_EQ(stats.activeStampCount, 1);
    EXPECT_LE(stats.visitedBucketCount, 25);
    EXPECT_EQ(scene.stampsForTile(kWestOfAntimeridian).size(), 1);
    // One tile further east is out of reach.
    EXPECT_TRUE(scene.stampsForTile({10, 1, 511, false}).isEmpty());
}

TEST(MapGlobeHeatmapScene, UnprojectableMarkersCountButNeverStamp)
{
    MapGlobeHeatmapScene scene(19);
    // The radius is large enough to reach around the world, so distance cannot be why the markers
    // are missing.
    scene.setOverlay({marker(1, 8.0, kNaN), marker(2, kNaN, 47.0)}, 2.0e7, 0.0);
    EXPECT_EQ(scene.markerCount(), 2);
    EXPECT_EQ(scene.activeMarkerCount(), 2);
    MapGlobeHeatmapRasterStats stats;
    EXPECT_TRUE(scene.stampsForTile({0, 0, 0, false}, nullptr, &stats).isEmpty());
    // NaN positions drop out before the candidates are counted, although the markers still count
    // as active.
    EXPECT_EQ(stats.candidateMarkerCount, 0);
}

TEST(MapGlobeHeatmapScene, BucketQueriesVisitOnlyCellsNearTheTile)
{
    MapGlobeHeatmapScene scene(19);
    QList<MapGlobeHeatmapMarker> markers;
    // Runs from 170 W, 60 S to 160 E, 50 N; marker 7 is i = 6, at -170 + 180 = 10 and -60 + 60 = 0
    // degrees.
    for (int i = 0; i < 12; ++i)
        markers.append(marker(quint32(i + 1), -170.0 + 30.0 * i, -60.0 + 10.0 * i));
    markers.append(marker(99, 8.0, kNaN));
    scene.setOverlay(markers, 2.0e7, 0.0);

    // A world-wide reach at zoom 3 takes every valid marker.
    MapGlobeHeatmapRasterStats stats;
    const QList<MapGlobeHeatmapStamp> all =
        scene.stampsForTile({3, 4, 3, false}, nullptr, &stats);
    EXPECT_EQ(stats.candidateMarkerCount, 12);
    // With such a reach the buckets would exclude nothing, so they are not consulted. The 13th
    // marker, with the NaN latitude, is not a candidate.
    EXPECT_EQ(stats.visitedBucketCount, 0);
    EXPECT_EQ(all.size(), 12);

    // A 1 km reach at zoom 12 looks at a handful of cells around marker 7
    // (at 10 E, 0 N) only.
    scene.setOverlay(markers, 1000.0, 0.0);
    // 190 / 360 x 4096 = 2161.8, so column 2161. The marker lies on the equator, the lower edge of
    // row 2047, and its stamp reaches into that row.
    const int x = int(std::floor((10.0 + 180.0) / 360.0 * 4096.0));
    const QList<MapGlobeHeatmapStamp> near =
        scene.stampsForTile({12, x, 2047, false}, nullptr, &stats);
    // The statistics object still held 12 from the query before, so this also shows that a call
    // starts its counts afresh.
    EXPECT_EQ(stats.candidateMarkerCount, 1);
    EXPECT_GE(stats.visitedBucketCount, 1);
    EXPECT_LE(stats.visitedBucketCount, 25);
    ASSERT_EQ(near.size(), 1);
    EXPECT_EQ(near.at(0).markerId, 7u);
}

TEST(MapGlobeHeatmapScene, CachedLayoutsAreReusedWhileTheyStillNameTheirMarkers)
{
    MapGlobeHeatmapScene scene(19);
    const QList<MapGlobeHeatmapMarker> markers = {marker(1, 179.99, 0.01, Qt::red),
                                                  marker(2, 179.995, 0.02, Qt::blue, false)};
    scene.setOverlay(markers, 2000.0, 0.0);
    MapGlobeHeatmapTileLayoutCache cache;
    MapGlobeHeatmapRasterStats stats;
    // Only the active marker is returned, while the cache keeps both.
    EXPECT_EQ(scene.stampsForTile(kEastOfAntimeridian, &cache, &stats).size(), 1);
    EXPECT_FALSE(stats.layoutCacheHit);
    // The layout keeps the inactive marker too.
    ASSERT_EQ(cache.stamps.size(), 2);
    EXPECT_EQ(cache.layoutRevision, scene.layoutRevision());

    // New colours and active flags: the cached layout serves them.
    QList<MapGlobeHeatmapMarker> recoloured = markers;
    recoloured[0].color = Qt::green;
    recoloured[1].active = true;
    scene.setOverlay(recoloured, 2000.0, 0.0);
    QList<MapGlobeHeatmapStamp> stamps =
        scene.stampsForTile(kEastOfAntimeridian, &cache, &stats);
    EXPECT_TRUE(stats.layoutCacheHit);
    ASSERT_EQ(stamps.size(), 2);
    // The cache supplies the geometry; the colour is read from the present markers.
    EXPECT_EQ(stamps.at(0).color, QColor(Qt::green));

    // A layout naming a marker that is no longer there is laid out again.
    for (const auto& [index, id] : {std::pair {0, 5u}, std::pair {7, 1u}, std::pair {-1, 1u}}) {
        // Each round spoils a fresh copy whose layout revision is still current, so the revision
        // check alone would accept it. Index 0 with id 5 is in range but names another marker; 7
        // and -1 lie outside the list of two and must be rejected before they are used to read it.
        MapGlobeHeatmapTileLayoutCache stale = cache;
        stale.stamps[0].markerIndex = index;
        stale.stamps[0].markerId = id;
        stamps = scene.stampsForTile(kEastOfAntimeridian, &stale, &stats);
        EXPECT_FALSE(stats.layoutCacheHit) << index;
        ASSERT_EQ(stamps.size(), 2) << index;
        EXPECT_EQ(stamps.at(0).markerId, 1u);
        // The new layout is written back, so the cache is usable again.
        EXPECT_EQ(stale.stamps.at(0).markerIndex, 0) << index;
        EXPECT_EQ(stale.stamps.at(0).markerId, 1u) << index;
    }
}

TEST(MapGlobeHeatmapScene, AnExcludedTileGetsNoStampsEvenFromItsCache)
{
    MapGlobeHeatmapScene scene(19);
    scene.setOverlay({marker(1, 179.99, 0.01)}, 2000.0, 0.0);
    MapGlobeHeatmapTileLayoutCache cache;
    // Fills the cache under the current revision, so that the excluded query below meets a layout
    // that would otherwise match.
    ASSERT_EQ(scene.stampsForTile(kEastOfAntimeridian, &cache).size(), 1);
    ASSERT_EQ(cache.stamps.size(), 1);

    MapGlobeHeatmapTile excluded = kEastOfAntimeridian;
    excluded.excluded = true;
    MapGlobeHeatmapRasterStats stats;
    EXPECT_TRUE(scene.stampsForTile(excluded, &cache, &stats).isEmpty());
    EXPECT_FALSE(stats.layoutCacheHit);
    EXPECT_TRUE(cache.stamps.isEmpty());
    // The emptied cache still carries the tile and the revision it was made for.
    EXPECT_EQ(cache.layoutRevision, scene.layoutRevision());
    EXPECT_EQ(cache.x, 0);
    EXPECT_EQ(cache.y, 511);
}

TEST(MapGlobeHeatmapScene, RenderedStampsFadeFromTheSolidCentre)
{
    struct Case {
        double solid;
        double radius;
        QPointF centre;
        QPoint half; // the pixel at the half-transparent stop
        QPoint clear; // the first pixel beyond the rim
    };
    // The stop lies at 0.4375 of the radius for no solid centre, at 0.94375
    // for 0.9.
    const Case cases[] = {{0.0, 64.0, {128.5, 128.5}, {156, 128}, {193, 128}},
                          {0.9, 160.0, {0.5, 128.5}, {151, 128}, {161, 128}}};
    for (const Case& c : cases) {
        MapGlobeHeatmapScene scene(19);
        // The overlay only supplies the solid fraction; position, radius and colour come from the
        // handmade stamp.
        scene.setOverlay({marker(1, 0.0, 0.0)}, 100.0, c.solid);
        MapGlobeHeatmapStamp stamp;
        stamp.center = c.centre;
        stamp.radiusPx = c.radius;
        stamp.color = Qt::white;
        const QImage image = scene.renderStamps({stamp});
        ASSERT_EQ(image.size(), QSize(256, 256));
        const int centreX = int(c.centre.x());
        EXPECT_EQ(qAlpha(image.pixel(centreX, 128)), 255) << c.solid;
        EXPECT_NEAR(qAlpha(image.pixel(c.half)), 128, 2) << c.solid;
        // Row 128 has its middle at 128.5, level with the centre, so distances along it are purely
        // horizontal.
        for (int x = c.clear.x(); x < 256; ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, 128)), 0) << c.solid << " " << x;
    }
    // An empty list gives a null image rather than a transparent one of 256 x 256.
    EXPECT_TRUE(MapGlobeHeatmapScene(19).renderStamps({}).isNull());
}
