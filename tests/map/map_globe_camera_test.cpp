/*
 * Checks the globe camera against geometry worked out separately: when its render origin moves,
 * where its near plane lies and whether its screen rays agree with its matrix. The tests that need
 * a view place a MapModel in globe mode and copy it into the camera with syncFromMapModel. When
 * they change the model afterwards, they sync the camera again before asking it anything new.
 */
#include "map/map_globe_camera.h"

#include "map/map_model.h"
#include "test_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using GeoWgs84Ellipsoid::EcefPositionD;

using zarvo::test::kPi;
constexpr double kEquatorialRadiusM = 6378137.0;

// Compares without tolerance: the origin test has to tell a kept origin from a recomputed one, and
// expects either to be reproduced exactly.
bool operator==(const EcefPositionD& a, const EcefPositionD& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The longitude on the equator whose straight-line distance from (0, 0) is
// the given chord.
double equatorLongitudeAtChord(double chordM)
{
    // A chord c spans the angle 2 asin(c / 2R) at the Earth's centre; 300 km gives about 2.695
    // degrees. The chord must not exceed the diameter, or asin returns NaN.
    return 2.0 * std::asin(chordM / (2.0 * kEquatorialRadiusM)) * 180.0 / kPi;
}

MapGlobeCamera cameraLookingAt(MapModel& model, double lon, double lat, double pitch,
                               double distance, QSize viewport)
{
    model.setViewMode(MapViewMode::Globe, viewport);
    model.setViewGlobeFocusAnchor(lon, lat, 0.0, 0.0, pitch, distance, 0.0, viewport);
    MapGlobeCamera camera;
    camera.setViewportSize(viewport);
    camera.syncFromMapModel(model);
    return camera;
}

struct OriginCase {
    double distanceM;
    int heightPx;
    double moveKm;
    bool originMoves;
};

// The limit is 0.05 x 2^23 ground pixels at the target, at least 50 km:
// 347.47 km at 1000 m over 1000 px, the floor at 360.42 m over 3000 px.
TEST(MapGlobeCamera, RenderOriginMovesOnlyBeyondItsLimit)
{
    // 347 and 348 km bracket the limit of 347.47 km. In the last two rows the pixel rule alone
    // would give about 41.7 km, so an origin that stays put at 49 km shows the floor at work.
    const std::vector<OriginCase> cases = {
        {1000.0, 1000, 300.0, false}, {1000.0, 1000, 347.0, false},
        {1000.0, 1000, 348.0, true},  {1000.0, 1000, 400.0, true},
        {360.42, 3000, 49.0, false},  {360.42, 3000, 51.0, true},
    };
    for (const OriginCase& c : cases) {
        MapModel model;
        const QSize viewport(800, c.heightPx);
        MapGlobeCamera camera = cameraLookingAt(model, 0.0, 0.0, 90.0, c.distanceM, viewport);
        camera.updateRenderOrigin();
        const EcefPositionD first = camera.renderOriginEcef();
        EXPECT_NEAR(first.x, kEquatorialRadiusM, 1e-6);

        model.setCenter(equatorLongitudeAtChord(c.moveKm * 1000.0), 0.0, viewport);
        camera.syncFromMapModel(model);
        camera.updateRenderOrigin();
        // Built from the longitude the model holds, not the one passed in, so that rounding in
        // setCenter cannot upset the exact comparison.
        const EcefPositionD target =
            GeoWgs84Ellipsoid::geodeticToEcefD(model.centerLon(), 0.0, 0.0);
        EXPECT_TRUE(camera.renderOriginEcef() == (c.originMoves ? target : first))
            << c.distanceM << " m, " << c.moveKm << " km";
    }
}

// Depth in normalised device coordinates of the point `depth` metres in front
// of the eye.
double ndcDepthAhead(const MapGlobeCamera& camera, double depth)
{
    MapGlobeCameraBasis basis;
    const QMatrix4x4 matrix = camera.viewProjectionMatrix(&basis);
    // Up cross right, in this order, points away from the viewer; the reverse order would put the
    // measured point behind the eye.
    const QVector3D forward = QVector3D::crossProduct(basis.up, basis.right);
    const QVector4D clip = matrix * QVector4D(basis.eye + float(depth) * forward, 1.0f);
    return clip.z() / clip.w();
}

TEST(MapGlobeCamera, NearPlaneFollowsTheOrbitDistance)
{
    // Both pairs put the near plane at a thousandth of the distance: 50 m is first raised to the
    // 360.42 m minimum, which gives 0.36042 m.
    for (const auto& [distance, nearPlane] : {std::pair{1000.0, 1.0}, std::pair{50.0, 0.36042}}) {
        MapModel model;
        MapGlobeCamera camera = cameraLookingAt(model, 8.5, 47.3, 60.0, distance, {800, 600});
        camera.setViewportSize({800, 600});
        camera.updateRenderOrigin();
        EXPECT_NEAR(ndcDepthAhead(camera, nearPlane), -1.0, 1e-3) << distance;
        EXPECT_GT(ndcDepthAhead(camera, 2.0 * nearPlane), -0.9) << distance;
    }
}

TEST(MapGlobeCamera, CentrePixelLooksAlongTheForwardAxis)
{
    MapModel model;
    const QSize viewport(800, 600);
    MapGlobeCamera camera = cameraLookingAt(model, 8.5, 47.3, 60.0, 2000.0, viewport);
    camera.updateRenderOrigin();
    MapGlobeCameraBasis basis;
    camera.viewProjectionMatrix(&basis);
    MapGlobeScreenRay ray;
    ASSERT_TRUE(camera.screenRay(QPointF(400, 300), &ray));
    const QVector3D forward = QVector3D::crossProduct(basis.up, basis.right);
    EXPECT_NEAR(QVector3D::dotProduct(ray.direction, forward), 1.0, 1e-6);

    // Straight down: from 2000 m above the target along the normal there.
    model.setViewGlobePitchDeg(90.0);
    camera.syncFromMapModel(model);
    ASSERT_TRUE(camera.screenRay(QPointF(400, 300), &ray));
    const GeoWgs84Ellipsoid::LocalFrame frame =
        GeoWgs84Ellipsoid::localFrameAtGeodetic(8.5, 47.3, 0.0);
    // The ray's origin is compared in Earth-centred coordinates, not relative to the render
    // origin. The tolerance of a millimetre leaves room for frame.up, whose components are floats.
    const EcefPositionD target = GeoWgs84Ellipsoid::geodeticToEcefD(8.5, 47.3, 0.0);
    EXPECT_NEAR(QVector3D::dotProduct(ray.direction, -frame.up), 1.0, 1e-6);
    EXPECT_NEAR(ray.origin.x, target.x + 2000.0 * frame.up.x(), 1e-3);
    EXPECT_NEAR(ray.origin.y, target.y + 2000.0 * frame.up.y(), 1e-3);
    EXPECT_NEAR(ray.origin.z, target.z + 2000.0 * frame.up.z(), 1e-3);
}

TEST(MapGlobeCamera, OrbitDistanceIsRaisedToTheMinimum)
{
    MapGlobeCamera camera;
    // Nothing has been synced into this camera, so this is the distance a new one starts with.
    EXPECT_EQ(camera.orbitDistanceM(), 360.42);
    MapGlobeScreenRay ray;
    EXPECT_FALSE(camera.screenRay(QPointF(0, 0), &ray)) << "the viewport starts invalid";
}

} // namespace
