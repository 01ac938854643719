/*
 * Checks how the camera follows the terrain under the view centre and what a screen pixel hits.
 * syncCameraHeight is called once per frame; it compares the model's height offsets with the
 * terrain in memory and eases them by the time since the previous frame. When idle it moves the
 * target, while rotating it lifts just the eye. The tests compare these steps with the exponential
 * formula, using a clock they advance themselves.
 */
#include "map/globe/map_globe_terrain_navigation.h"

#include "config/geo_web_mercator.h"
#include "globe_surface_test_support.h"
#include "map/map_model.h"
#include "map_performance_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The point lies near the middle of its zoom-14 tile, at about x = 8647.57 and y = 8191.54, so no
// neighbouring tile is needed. The terrain is below the eye; the rotation test loads 600 m instead
// to put the eye underground.
constexpr double kLon = 10.01;
constexpr double kLat = 0.01;
constexpr double kTerrainM = 300.0;
constexpr double kEyeM = 500.0;

class MapGlobeTerrainNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Looking straight down, so the bare eye is 500 m above the centre.
        placeGlobeCamera(model, kLon, kLat, 0.0, 90.0, kEyeM);
        navigation.setViewportSize(QSize(1000, 1000));
        navigation.setTerrainRepository(&terrain.repository());
        navigation.setMonotonicClock([this] { return nowMs; });
    }

    void loadTerrainUnderCentre(float height)
    {
        // The casts drop the fraction of the tile position, which gives the tile containing the
        // point, as both coordinates are positive.
        const int x = int(GeoWebMercator::lonToTileX(kLon, 14));
        const int y = int(GeoWebMercator::latToTileY(kLat, 14));
        ASSERT_TRUE(loadPlane(terrain, 14, unsigned(x), unsigned(y), height));
    }

    ScopedMapPerformance defaults;
    MapModel model;
    MemoryTerrainRepository terrain;
    MapGlobeTerrainNavigation navigation{&model};
    qint64 nowMs = 5000;
};

TEST_F(MapGlobeTerrainNavigationTest, FarViewsFollowTheEllipsoidWithoutAskingForTerrain)
{
    placeGlobeCamera(model, kLon, kLat, 0.0, 90.0, 5.0e6);
    // Starts at -1, so the 0 expected below must have been written by the call.
    double elevation = -1.0;
    ASSERT_TRUE(navigation.cameraTerrainElevationAtCoordinate({kLon, kLat, {}}, &elevation, true));
    EXPECT_EQ(elevation, 0.0);
    EXPECT_TRUE(terrain.backEndCalls().isEmpty());

    placeGlobeCamera(model, kLon, kLat, 0.0, 90.0, kEyeM);
    // Close up the answer depends on terrain. None is in memory yet, so the query fails, but it
    // starts one request.
    EXPECT_FALSE(navigation.cameraTerrainElevationAtCoordinate({kLon, kLat, {}}, &elevation, true));
    EXPECT_EQ(terrain.backEndCalls().size(), 1); // only the finest tile is asked for
}

TEST_F(MapGlobeTerrainNavigationTest, IdleFollowingEasesTheTargetTowardsTheTerrain)
{
    loadTerrainUnderCentre(float(kTerrainM));
    double elevation = 0.0;
    double resolution = 0.0;
    ASSERT_TRUE(navigation.terrainElevationAtCoordinate({kLon, kLat, {}}, &elevation, &resolution));
    EXPECT_NEAR(elevation, kTerrainM, 1e-9);
    // At the equator a zoom-14 tile is 40075017 / 16384 = 2446 m wide, and a 64th of that is 38.22
    // m. The coarser of the two resolutions is reported.
    EXPECT_NEAR(resolution, 38.22, 0.05); // the 64th of the tile beats the nominal 30 m

    // Following is off before the sync, so its being on afterwards is the work of
    // syncCameraHeight.
    navigation.stopFollowing();
    navigation.syncCameraHeight(false);
    // With no previous frame to measure from, the step counts as 1/60 s. The time constant is 0.22
    // s, and 0.22 * 60 = 13.2, so the target rises by 7.3 % of 300 m, about 21.9 m.
    const double first = kTerrainM * (1.0 - std::exp(-1.0 / 13.2));
    EXPECT_NEAR(model.viewGlobeVerticalOffsetM(), first, 1e-6);
    EXPECT_NEAR(first / kTerrainM, 0.07296, 1e-5);
    EXPECT_TRUE(navigation.following());

    nowMs += 500; // a long frame advances only 1/30 s
    navigation.syncCameraHeight(false);
    // The capped step leads to about 61 m. Half a second taken in full would make the camera jump
    // to about 271 m.
    const double second = first + (kTerrainM - first) * (1.0 - std::exp(-1.0 / 30.0 / 0.22));
    EXPECT_NEAR(model.viewGlobeVerticalOffsetM(), second, 1e-6);

    // Within a quarter pixel the offset snaps and following ends.
    model.setViewGlobeTerrainHeightOffsetsM(kTerrainM - 0.05, 0.0);
    nowMs += 16;
    navigation.syncCameraHeight(false);
    // An exact comparison, as the last step assigns the terrain height instead of approaching it.
    EXPECT_EQ(model.viewGlobeVerticalOffsetM(), kTerrainM);
    EXPECT_FALSE(navigation.following());
}

TEST_F(MapGlobeTerrainNavigationTest, RotatingLiftsTheEyeAndKeepsTheTarget)
{
    loadTerrainUnderCentre(600.0F);
    model.beginView3dRotateInteraction();
    navigation.syncCameraHeight(false);
    // The eye has to stay 2 m above the terrain: 602 - 500 = 102 m of lift. The first 1/60 s at a
    // time constant of 0.16 s yields about 10.1 m of it.
    const double wantedLift = 2.0 + 600.0 - kEyeM;
    EXPECT_EQ(model.viewGlobeVerticalOffsetM(), 0.0);
    EXPECT_NEAR(model.viewGlobeCameraCollisionLiftM(),
                wantedLift * (1.0 - std::exp(-1.0 / 60.0 / 0.16)), 0.01);
    EXPECT_TRUE(navigation.following());

    // Idle again: the lift decays into the target offset.
    model.endView3dRotateInteraction();
    const double lift = model.viewGlobeCameraCollisionLiftM();
    nowMs += 16;
    navigation.syncCameraHeight(false);
    EXPECT_NEAR(model.viewGlobeCameraCollisionLiftM(), lift * std::exp(-0.016 / 0.16), 1e-9);
    // The 16 ms step takes away about a tenth of the lift. The target offset must gain more than
    // that, or the eye would sink while still below the terrain.
    EXPECT_GT(model.viewGlobeVerticalOffsetM(), lift - model.viewGlobeCameraCollisionLiftM());
}

// A NaN coordinate, a null result pointer and a surface not drawn yet all make the query return
// false, and value keeps its 0.
TEST_F(MapGlobeTerrainNavigationTest, QueriesFailOnUnusableInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double value = 0.0;
    double resolution = 0.0;
    EXPECT_FALSE(navigation.terrainElevationAtCoordinate({nan, kLat, {}}, &value, &resolution));
    EXPECT_FALSE(navigation.cachedTerrainElevationAtCoordinate({kLon, kLat, {}}, nullptr));
    EXPECT_FALSE(navigation.drawnSurfaceHeightAtCoordinate({kLon, kLat, {}}, &value));
    EXPECT_EQ(value, 0.0);

    // Without drawn terrain the pixel hits the bare ellipsoid: no altitude.
    CoordinateWGS84 under;
    ASSERT_TRUE(navigation.terrainCoordinateAtScreen(QPointF(500, 500), &under));
    EXPECT_NEAR(under.longitude, kLon, 1e-6);
    EXPECT_NEAR(under.latitude, kLat, 1e-6);
    EXPECT_FALSE(under.altitude.has_value());
    MapGlobeSurfaceHit hit;
    ASSERT_TRUE(navigation.surfaceRayHitAtScreen(QPointF(500, 500), &hit));
    EXPECT_EQ(hit.kind, MapGlobeSurfaceHitKind::Ellipsoid);
    // Pixel (500, 500) is the middle of the viewport and the camera looks straight down, so the
    // distance is the eye height.
    EXPECT_NEAR(hit.distanceM, kEyeM, 0.01);
}

TEST_F(MapGlobeTerrainNavigationTest, InTheMapThePixelCarriesTheCachedElevation)
{
    loadTerrainUnderCentre(float(kTerrainM));
    model.setViewMode(MapViewMode::Map2d, QSize(1000, 1000));
    model.setView2dContinuousZoom(16.0, QSize(1000, 1000));
    model.setCenter(kLon, kLat, QSize(1000, 1000));
    CoordinateWGS84 under;
    // The pixel is 0.4 px off the centre both ways, so the coordinate is close to the centre but
    // not equal to it. The altitude comes from the terrain in memory, as the flat map has no drawn
    // globe surface to hit.
    ASSERT_TRUE(navigation.terrainCoordinateAtScreen(QPointF(499.6, 500.4), &under));
    EXPECT_NEAR(under.longitude, kLon, 1e-4);
    EXPECT_NEAR(under.latitude, kLat, 1e-4);
    ASSERT_TRUE(under.altitude.has_value());
    EXPECT_NEAR(*under.altitude, kTerrainM, 1e-9);

    // Following stops outside the globe.
    navigation.syncCameraHeight(false);
    EXPECT_FALSE(navigation.following());
}

} // namespace
