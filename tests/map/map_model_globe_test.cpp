/*
 * Checks how MapModel behaves as a globe: switching to and from the flat map, turning and tilting,
 * panning by keys and by pointer, and answering which ground lies under a pixel. The tests drive a
 * fresh model through its setters and gestures, then compare its state with geometry worked out by
 * hand. Signal spies count the announcements as well, because a change must be announced and a
 * call that changes nothing must stay silent. One test also alters the shared GUI configuration
 * and puts it back at its end.
 */
#include "map/map_model.h"

#include "config/geo_metric_projection.h"
#include "config/gui_configuration.h"
#include "map_model_test_values.h"
#include "scoped_environment.h"
#include "test_numbers.h"
#include "test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Named: its helpers share their names with those of the flat-map tests,
// which a unity batch may put in the same translation unit.
namespace map_model_globe_test {

using GeoWgs84Ellipsoid::EcefPositionD;

using zarvo::test::kNaN;
using zarvo::test::kPi;
using map_model_test::kView;
using map_model_test::lonLat;

CoordinateWGS84 centreOf(const MapModel& model)
{
    return lonLat(model.centerLon(), model.centerLat());
}

// A globe model looking at (lon, lat) from the given camera.
void placeCamera(MapModel& model, double lon, double lat, double yaw, double pitch,
                 double distance, QSize size)
{
    // The two zeros passed to the anchor are the vertical offset and the camera's collision lift,
    // so the camera orbits a point on the ellipsoid itself.
    model.setViewMode(MapViewMode::Globe, size);
    model.setViewGlobeFocusAnchor(lon, lat, 0.0, yaw, pitch, distance, 0.0, size);
}

double angleBetweenDeg(double a, double b)
{
    // The remainder lies between -180 and 180, so headings on either side of a full turn compare
    // as neighbours: 359 and 1 give 2, and 180 and -180 give 0.
    return std::abs(std::remainder(a - b, 360.0));
}

TEST(MapModelGlobe, ViewModeSwitchConvertsZoomAndDistance)
{
    MapModel model;
    QSignalSpy modeSpy(&model, &MapModel::viewModeChanged);
    QSignalSpy cameraSpy(&model, &MapModel::viewGlobeCameraChanged);
    model.setViewMode(MapViewMode::Globe, kView);
    // Ground metres per 2D pixel at zoom 18 times the height, over 2 tan 22.5.
    const double expected = std::cos(11.98119 * kPi / 180.0) * 40075016.68557849
        / (std::exp2(18.0) * 256.0) * 600.0 / (2.0 * std::tan(kPi / 8.0));
    // In numbers: 0.584 m per pixel times 600 px is 350.5 m of ground, which a 45 degree view
    // takes in from 350.5 / 0.8284 = 423.08 m.
    EXPECT_NEAR(model.viewGlobeDistanceM(), expected, 1e-9);
    EXPECT_NEAR(model.viewGlobeDistanceM(), 423.0829, 1e-4);
    ASSERT_EQ(modeSpy.count(), 1);
    EXPECT_EQ(modeSpy.at(0).at(0).value<MapViewMode>(), MapViewMode::Globe);
    EXPECT_EQ(cameraSpy.count(), 1);

    // Setting the mode already held must not be announced again.
    model.setViewMode(MapViewMode::Globe, kView);
    EXPECT_EQ(modeSpy.count(), 1);

    model.setViewMode(MapViewMode::Map2d, kView);
    // Going back inverts the same conversion, so the round trip has to end at the zoom it began
    // with.
    EXPECT_NEAR(model.view2dContinuousZoom(), 18.0, 1e-9);
    EXPECT_NEAR(model.viewGlobeZoomLevel(kView), 18.0, 1e-9);
}

TEST(MapModelGlobe, LeavingTheGlobeNearAPoleBringsTheCentreIntoTheMap)
{
    MapModel model;
    model.setViewMode(MapViewMode::Globe, kView);
    model.setCenter(10.0, 88.0, kView);
    // The globe keeps 88 degrees, although the Mercator map ends at 85.05112878.
    EXPECT_EQ(model.centerLat(), 88.0);
    QSignalSpy centreSpy(&model, &MapModel::centerChangedWGS84);
    model.setViewMode(MapViewMode::Map2d, kView);
    EXPECT_LE(model.centerLat(), 85.05112878);
    // How many signals the switch takes is left open, but the last one must carry the centre the
    // model ends up with.
    ASSERT_GE(centreSpy.count(), 1);
    EXPECT_EQ(centreSpy.last().at(0).value<CoordinateWGS84>().latitude, model.centerLat());
}

TEST(MapModelGlobe, YawSetsTheNorthUpLockOnlyAtNorth)
{
    MapModel model;
    QSignalSpy cameraSpy(&model, &MapModel::viewGlobeCameraChanged);
    // Yaw is brought into 0 to 360 before it is compared with north: -90 becomes 270 and releases
    // the lock, 720 becomes 0 and sets it again.
    model.setViewGlobeYawDeg(-90.0);
    EXPECT_EQ(model.viewGlobeYawDeg(), 270.0);
    EXPECT_FALSE(model.viewGlobeNorthUpLocked());
    model.setViewGlobeYawDeg(720.0);
    EXPECT_EQ(model.viewGlobeYawDeg(), 0.0);
    EXPECT_TRUE(model.viewGlobeNorthUpLocked());
    EXPECT_EQ(cameraSpy.count(), 2);

    // A full turn changes nothing visible but still gives up north-up.
    model.orbitViewGlobe(360.0, 0.0);
    EXPECT_EQ(model.viewGlobeYawDeg(), 0.0);
    EXPECT_FALSE(model.viewGlobeNorthUpLocked());
    EXPECT_EQ(cameraSpy.count(), 2);

    // The pitch starts at 90, so a step of -100 would reach -10 and is held at 0. Yaw and pitch
    // change together and are announced by one signal.
    model.orbitViewGlobe(10.0, -100.0);
    EXPECT_NEAR(model.viewGlobeYawDeg(), 10.0, 1e-12);
    EXPECT_EQ(model.viewGlobePitchDeg(), 0.0);
    EXPECT_EQ(cameraSpy.count(), 3);
}

TEST(MapModelGlobe, PointerOrbitFollowsTheConfiguredSensitivity)
{
    // Declared before the environment override and so destroyed after it: the directory still
    // exists for as long as APPDATA points to it.
    zarvo::test::TemporaryDirectory directory;
    zarvo::test::ScopedEnvironment appData("APPDATA", directory.path().string().c_str());
    // A copy, not a reference, because the configuration is shared by the whole process and the
    // last line of the test has to restore the old values. The checks in between are EXPECT ones,
    // which do not return early and skip that line.
    const GuiMapNavigationConfiguration saved = guiConfiguration().mapNavigation;
    GuiMapNavigationConfiguration navigation = saved;
    navigation.orbit3dSensitivity = 2.0;
    applyGuiMapNavigationConfiguration(navigation);

    MapModel model;
    // At sensitivity 2 a pixel turns the yaw by 0.7 degrees and the pitch by 0.5: 10 px give 7
    // degrees, and 20 px lower the pitch from 90 to 80.
    model.orbitViewGlobeByPointerDelta(QPoint(10, 20), true);
    EXPECT_NEAR(model.viewGlobeYawDeg(), 7.0, 1e-12);
    EXPECT_NEAR(model.viewGlobePitchDeg(), 80.0, 1e-12);
    // With false the vertical part of the movement is ignored. The yaw goes from 7 to 7 - 14 = -7,
    // which reads as 353.
    model.orbitViewGlobeByPointerDelta(QPoint(-20, 20), false);
    EXPECT_NEAR(model.viewGlobeYawDeg(), 353.0, 1e-12);
    EXPECT_NEAR(model.viewGlobePitchDeg(), 80.0, 1e-12);
    applyGuiMapNavigationConfiguration(saved);
}

TEST(MapModelGlobe, RotateGesturesNestAndEndWithTheGlobe)
{
    MapModel model;
    QSignalSpy stateSpy(&model, &MapModel::view3dNavigationStateChanged);
    // The flat map has no 3D rotation, so a gesture begun there is neither counted nor announced.
    model.beginView3dRotateInteraction();
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
    EXPECT_EQ(stateSpy.count(), 0);

    model.setViewMode(MapViewMode::Globe, kView);
    model.beginView3dRotateInteraction();
    model.beginView3dRotateInteraction();
    // Two gestures are open and one ends, so the model must still be rotating; the state falls
    // back to idle when the count reaches 0.
    model.endView3dRotateInteraction();
    EXPECT_EQ(model.view3dNavigationState(), MapView3dNavigationState::Rotating);
    model.endView3dRotateInteraction();
    EXPECT_EQ(model.view3dNavigationState(), MapView3dNavigationState::Idle);
    // An end without a begin must not push the count below 0, or the next gesture would start from
    // a negative count.
    model.endView3dRotateInteraction();
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
    EXPECT_EQ(stateSpy.count(), 2);

    model.beginView3dRotateInteraction();
    // Leaving the globe with a gesture open drops the count to 0 and announces idle, which makes
    // two more signals: rotating and idle.
    model.setViewMode(MapViewMode::Map2d, kView);
    EXPECT_EQ(model.view3dNavigationState(), MapView3dNavigationState::Idle);
    EXPECT_EQ(model.view3dRotateInteractionCount(), 0);
    ASSERT_EQ(stateSpy.count(), 4);
    EXPECT_EQ(stateSpy.last().at(0).value<MapView3dNavigationState>(),
              MapView3dNavigationState::Idle);
}

// One key step: the camera's yaw, the pixels by which the content moves, and the azimuth in which
// the centre is then expected to travel.
struct KeyboardPanCase {
    double yaw;
    QPoint delta;
    double azimuthDeg;
};

// 100 px at 1000 m over a 1000 px high view is 100 x 2 tan 22.5 m.
TEST(MapModelGlobe, KeyboardPanMovesAConstantGroundDistance)
{
    const QSize view(1000, 1000);
    const double expected = 100.0 * 2.0 * std::tan(kPi / 8.0);
    // The centre moves against the content: content going down at yaw 0 takes it north, content
    // going right takes it west. Turning the camera turns the step with it, so the same downward
    // step goes west at yaw 90 and south at yaw 180.
    for (const KeyboardPanCase& c : {KeyboardPanCase{0.0, {0, 100}, 0.0},
                                     KeyboardPanCase{0.0, {100, 0}, -90.0},
                                     KeyboardPanCase{90.0, {0, 100}, -90.0},
                                     KeyboardPanCase{180.0, {0, 100}, 180.0}}) {
        MapModel model;
        placeCamera(model, 18.19331, 11.98119, c.yaw, 60.0, 1000.0, view);
        const CoordinateWGS84 before = centreOf(model);
        QSignalSpy cameraSpy(&model, &MapModel::viewGlobeCameraChanged);
        model.panByPixelsGlobeKeyboard(c.delta, view);
        const CoordinateWGS84 after = centreOf(model);
        // The step is about 82.84 m although the camera is tilted to 60 degrees, so the tilt
        // neither stretches nor shortens it.
        EXPECT_NEAR(GeoMetricProjection::distanceMeters(before, after), expected, 0.05) << c.yaw;
        EXPECT_LT(angleBetweenDeg(GeoMetricProjection::azimuthDegrees(before, after), c.azimuthDeg),
                  0.1)
            << c.yaw;
        EXPECT_EQ(cameraSpy.count(), 0) << "a pure pan keeps the heading";
    }
}

TEST(MapModelGlobe, PointerPanCarriesTheGrabbedPointToTheCentreKeepingNorthUp)
{
    MapModel model;
    placeCamera(model, 8.5, 47.3, 0.0, 60.0, 5000.0, kView);
    const QPoint delta(30, -40);
    CoordinateWGS84 grabbed;
    // The pixel (370, 340) is the one that the delta (30, -40) carries to the centre at (400,
    // 300). Its coordinate has to be read before the pan, while the old view still stands.
    ASSERT_TRUE(model.globeCoordinateAtScreen(QPoint(400, 300) - delta, kView, &grabbed));
    QSignalSpy centreSpy(&model, &MapModel::centerChangedWGS84);
    QSignalSpy cameraSpy(&model, &MapModel::viewGlobeCameraChanged);

    model.panByPixelsGlobe(delta, kView, 0.0);
    EXPECT_NEAR(model.centerLon(), grabbed.longitude, 1e-4);
    EXPECT_NEAR(model.centerLat(), grabbed.latitude, 1e-4);
    EXPECT_EQ(model.viewGlobeYawDeg(), 0.0);
    EXPECT_TRUE(model.viewGlobeNorthUpLocked());
    EXPECT_EQ(centreSpy.count(), 1);
    EXPECT_EQ(cameraSpy.count(), 0);
}

TEST(MapModelGlobe, DragFromBeyondTheHorizonStillPans)
{
    MapModel model;
    placeCamera(model, 8.5, 47.3, 0.0, 5.0, 20000.0, kView);
    // 4.4 degrees above the forward axis the ray points 0.6 degrees below the
    // horizontal, which passes the Earth seen from 1743 m (horizon dip about
    // 1.3 degrees).
    const QPointF beyondHorizon(400, 244);
    CoordinateWGS84 unused;
    EXPECT_FALSE(model.globeCoordinateAtScreen(beyondHorizon.toPoint(), kView, &unused));

    const EcefPositionD target = GeoWgs84Ellipsoid::geodeticToEcefD(8.5, 47.3, 0.0);
    // The sphere about the Earth's centre that passes through the camera's target; it takes the
    // place of the ground where a ray misses it.
    const double radius =
        std::sqrt(target.x * target.x + target.y * target.y + target.z * target.z);
    EcefPositionD onSphere;
    ASSERT_TRUE(model.globeSpherePointAtScreen(beyondHorizon, kView, radius, &onSphere));
    EXPECT_NEAR(std::sqrt(onSphere.x * onSphere.x + onSphere.y * onSphere.y
                          + onSphere.z * onSphere.z),
                radius, 1e-6);

    // A pull of 56 px moves the pixel at y = 244 to the centre row at 300, so the drag starts from
    // the very ray that found no ground. It must carry the centre more than 0.2 degrees north.
    model.panByPixelsGlobe(QPoint(0, 56), kView, 0.0);
    EXPECT_GT(model.centerLat(), 47.5) << "the far point comes to the centre";
}

TEST(MapModelGlobe, RotatingAcrossAPoleGivesUpNorthUp)
{
    MapModel model;
    placeCamera(model, 0.0, 85.0, 0.0, 60.0, 5000.0, kView);
    // About the -y axis the point at longitude 0 moves north, over the pole.
    model.rotateGlobe({0.0, -1.0, 0.0}, 10.0 * kPi / 180.0);
    // 85 + 10 = 95 degrees lies 5 degrees past the pole, which is latitude 85 on the opposite
    // meridian. That meridian may be given as 180 or -180, hence the absolute value.
    EXPECT_NEAR(std::abs(model.centerLon()), 180.0, 1e-9);
    EXPECT_GT(model.centerLat(), 84.0);
    EXPECT_FALSE(model.viewGlobeNorthUpLocked());
    // The camera goes on facing the same way, but beyond the pole that way leads south, so the yaw
    // becomes 180 and the north-up lock cannot hold.
    EXPECT_NEAR(model.viewGlobeYawDeg(), 180.0, 1e-6);
}

TEST(MapModelGlobe, FocusAnchorSetsTheWholeCameraAtOnce)
{
    MapModel model;
    model.setViewMode(MapViewMode::Globe, kView);
    QSignalSpy centreSpy(&model, &MapModel::centerChangedWGS84);
    QSignalSpy cameraSpy(&model, &MapModel::viewGlobeCameraChanged);
    QSignalSpy heightSpy(&model, &MapModel::viewGlobeTerrainHeightChanged);

    // Values out of range are wrapped or clamped rather than refused: longitude 190 wraps to -170
    // and yaw -30 to 330, latitude 95 and pitch 120 stop at 90, the distance stops at its maximum
    // and the negative lift at 0. The negative vertical offset is kept.
    model.setViewGlobeFocusAnchor(190.0, 95.0, -12.5, -30.0, 120.0, 1e9, -4.0, kView);
    EXPECT_EQ(model.centerLon(), -170.0);
    EXPECT_EQ(model.centerLat(), 90.0);
    EXPECT_EQ(model.viewGlobeVerticalOffsetM(), -12.5);
    EXPECT_EQ(model.viewGlobeYawDeg(), 330.0);
    EXPECT_EQ(model.viewGlobePitchDeg(), 90.0);
    EXPECT_EQ(model.viewGlobeDistanceM(), 11810260.0);
    EXPECT_EQ(model.viewGlobeCameraCollisionLiftM(), 0.0);
    // Unlike setViewGlobeYawDeg, the anchor leaves the lock as it was, even with a yaw of 330.
    EXPECT_TRUE(model.viewGlobeNorthUpLocked());
    EXPECT_EQ(centreSpy.count(), 1);
    EXPECT_EQ(cameraSpy.count(), 1);
    EXPECT_EQ(heightSpy.count(), 0);

    // One NaN refuses the whole call, so the valid longitude of 1 is not taken either.
    model.setViewGlobeFocusAnchor(1.0, 2.0, 3.0, 4.0, 5.0, kNaN, 6.0, kView);
    EXPECT_EQ(model.centerLon(), -170.0);
    EXPECT_EQ(centreSpy.count() + cameraSpy.count(), 2);
}

TEST(MapModelGlobe, TerrainHeightOffsetsAnnounceOnce)
{
    MapModel model;
    QSignalSpy heightSpy(&model, &MapModel::viewGlobeTerrainHeightChanged);
    // The offset may have either sign, but a negative lift becomes 0. Both values are set under
    // one signal.
    model.setViewGlobeTerrainHeightOffsetsM(420.0, -3.0);
    EXPECT_EQ(model.viewGlobeVerticalOffsetM(), 420.0);
    EXPECT_EQ(model.viewGlobeCameraCollisionLiftM(), 0.0);
    // The NaN offset also holds back the valid lift of 5. With the NaN lift on the next line
    // ignored too, the lift of 7 causes the second and last signal.
    model.setViewGlobeTerrainHeightOffsetsM(kNaN, 5.0);
    model.setViewGlobeCameraCollisionLiftM(kNaN);
    model.setViewGlobeCameraCollisionLiftM(7.0);
    EXPECT_EQ(model.viewGlobeCameraCollisionLiftM(), 7.0);
    EXPECT_EQ(heightSpy.count(), 2);
}

TEST(MapModelGlobe, ScreenQueriesHitTheGroundUnderTheCentre)
{
    MapModel model;
    placeCamera(model, 8.5, 47.3, 0.0, 90.0, 3000.0, kView);
    CoordinateWGS84 coordinate;
    // A ground query fills in longitude and latitude and must leave the caller's altitude alone.
    coordinate.altitude = 12.0;
    ASSERT_TRUE(model.globeCoordinateAtScreen(QPoint(400, 300), kView, &coordinate));
    EXPECT_NEAR(coordinate.longitude, 8.5, 1e-6);
    EXPECT_NEAR(coordinate.latitude, 47.3, 1e-6);
    EXPECT_EQ(coordinate.altitude, 12.0);

    MapGlobeScreenRay ray;
    ray.direction = QVector3D(1, 2, 3);
    // A negative viewport is refused, and the marker direction shows that the ray was not written
    // to.
    EXPECT_FALSE(model.globeScreenRay(QPointF(1, 1), QSize(-1, 600), &ray));
    EXPECT_EQ(ray.direction, QVector3D(1, 2, 3));
}

} // namespace map_model_globe_test
