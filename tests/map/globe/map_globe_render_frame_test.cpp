/*
 * Feeds mapGlobeBuildRenderFrame a camera, a network scene, a symbology record and two sizes, then
 * checks the frame that comes back. The camera supplies the orbit distance and the view, while the
 * scene supplies the applied sizes, the vertex and instance streams, the revision and the render
 * origin. The frame points into the scene's own lists, so a scene has to outlive the frames built
 * from it. Nothing is drawn: the matrix is checked by projecting a known point by hand.
 */
#include "map/globe/map_globe_render_frame.h"

#include "map/globe/map_globe_network_scene.h"
#include "map/map_model.h"
#include "map_globe_network_scene_fixture.h"

#include <gtest/gtest.h>

#include <limits>

using namespace globe_scene_test;

namespace {

// A camera 2 km from (8, 47), looking down at 60 degrees.
MapGlobeCamera cameraAt(double longitude, double latitude, QSize viewport)
{
    // The camera is returned after this local model is gone, so the tests rely on it needing
    // nothing from the model once synced. The render origin is updated last, when the synced view
    // is in place.
    MapModel model;
    model.setViewMode(MapViewMode::Globe, viewport);
    model.setViewGlobeFocusAnchor(longitude, latitude, 0.0, 30.0, 60.0, 2000.0, 0.0, viewport);
    MapGlobeCamera camera;
    camera.setViewportSize(viewport);
    camera.syncFromMapModel(model);
    camera.updateRenderOrigin();
    return camera;
}

} // namespace

TEST(MapGlobeRenderFrame, PixelRatioIsNeverBelowOne)
{
    const MapGlobeCamera camera = cameraAt(8.0, 47.0, QSize(800, 600));
    const MapGlobeNetworkScene scene;
    struct Case {
        QSize viewport;
        QSize framebuffer;
        QVector2D ratio;
    };
    // Each axis is framebuffer over viewport, raised to 1 when smaller: 400 / 800 = 0.5 becomes 1,
    // while 1200 / 800 = 1.5 beside 600 / 600 = 1 shows that the axes are independent. An empty
    // viewport has no ratio to take and gives 1 as well.
    const Case cases[] = {{{800, 600}, {1600, 1200}, {2, 2}},
                          {{800, 600}, {400, 300}, {1, 1}},
                          {{800, 600}, {1200, 600}, {1.5f, 1}},
                          {{0, 0}, {0, 0}, {1, 1}}};
    for (const Case& c : cases) {
        const MapGlobeRenderFrame frame =
            mapGlobeBuildRenderFrame(camera, scene, {}, c.viewport, c.framebuffer);
        EXPECT_EQ(frame.pixelRatio, c.ratio) << c.viewport.width() << " " << c.framebuffer.width();
        EXPECT_EQ(frame.viewportSize, c.viewport);
        EXPECT_EQ(frame.framebufferSize, c.framebuffer);
        // Even the 0 by 0 case counts as valid, unlike the negative sizes in the next test.
        EXPECT_TRUE(frame.isValid());
    }
}

TEST(MapGlobeRenderFrame, ValidityNeedsSizesADistanceAndEveryStream)
{
    const MapGlobeNetworkScene scene;
    const MapGlobeRenderFrame good = mapGlobeBuildRenderFrame(
        cameraAt(8.0, 47.0, QSize(800, 600)), scene, {}, QSize(800, 600), QSize(800, 600));
    ASSERT_TRUE(good.isValid());
    EXPECT_DOUBLE_EQ(good.orbitDistanceM, 2000.0);

    // Each check starts from a fresh copy of the good frame, so the one broken field alone decides
    // the result.
    MapGlobeRenderFrame frame = good;
    frame.viewportSize = QSize(-1, -1);
    EXPECT_FALSE(frame.isValid());
    frame = good;
    frame.framebufferSize = QSize(10, -1);
    EXPECT_FALSE(frame.isValid());
    // NaN fails every ordered comparison, so the check has to ask whether the distance is above 0;
    // asking whether it is 0 or less would let NaN through.
    for (double distance : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        frame = good;
        frame.orbitDistanceM = distance;
        EXPECT_FALSE(frame.isValid()) << distance;
    }
    frame = good;
    // One missing stream is enough to spoil both the resources and the frame that holds them.
    frame.resources.reservoirInstances = nullptr;
    EXPECT_FALSE(frame.isValid());
    EXPECT_FALSE(frame.resources.isValid());
    EXPECT_FALSE(MapGlobeRenderResources {}.isValid());
}

TEST(MapGlobeRenderFrame, CarriesTheScenesStreamsSizesAndRevision)
{
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(straightLink(InfrastructureEntity::Pipe, 100.0));
    // iconSizeUnit stays at its default here, which is why the frame has to report Pixels for
    // icons beside Metres for nodes and links.
    MapNetworkRenderSymbology applied;
    applied.nodeSizeUnit = NetworkSymbologySizeUnit::Metres;
    applied.nodeSizePx = 14;
    applied.nodeSizeM = 31.0;
    applied.iconSizePx = 22;
    applied.iconSizeM = 120.0;
    applied.linkThicknessUnit = NetworkSymbologySizeUnit::Metres;
    applied.linkThicknessPx = 5;
    applied.linkThicknessM = 9.5;
    scene.setSymbology(applied);
    // The record handed in later only decides whether junctions are drawn.
    MapNetworkRenderSymbology current;
    current.nodesVisible = false;
    // This 99 must not reach the frame, whose node size stays at the scene's 14.
    current.nodeSizePx = 99;

    const MapGlobeRenderFrame frame = mapGlobeBuildRenderFrame(
        cameraAt(8.0, 47.0, QSize(800, 600)), scene, current, QSize(800, 600), QSize(800, 600));
    EXPECT_EQ(frame.nodeSizeUnit, NetworkSymbologySizeUnit::Metres);
    EXPECT_EQ(frame.nodeSizePx, 14);
    EXPECT_EQ(frame.nodeSizeM, 31.0);
    EXPECT_EQ(frame.iconSizeUnit, NetworkSymbologySizeUnit::Pixels);
    EXPECT_EQ(frame.iconSizePx, 22);
    EXPECT_EQ(frame.iconSizeM, 120.0);
    EXPECT_EQ(frame.linkThicknessUnit, NetworkSymbologySizeUnit::Metres);
    EXPECT_EQ(frame.linkThicknessPx, 5);
    EXPECT_EQ(frame.linkThicknessM, 9.5);
    EXPECT_FALSE(frame.nodesVisible);
    EXPECT_EQ(frame.geometryRevision, 1u);
    // Addresses are compared, not contents, so a frame holding an equal copy of a list would fail.
    EXPECT_EQ(frame.resources.linkVertices, &scene.linkVertices());
    EXPECT_EQ(frame.resources.junctionInstances, &scene.junctionInstances());
    EXPECT_EQ(frame.resources.undergroundJunctionInstances,
              &scene.undergroundJunctionInstances());
    EXPECT_EQ(frame.resources.reservoirInstances, &scene.reservoirInstances());
    EXPECT_TRUE(frame.isValid());
}

TEST(MapGlobeRenderFrame, TheOrbitTargetProjectsToTheCentre)
{
    // The scene's origin lies away from the target, so the matrix must be
    // built for the scene's origin, not the camera's.
    MapGlobeNetworkScene scene;
    // The offsets of 0.01 and 0.02 degrees put the origin roughly 2.3 km from the target, so a
    // matrix built for another origin would miss the centre by far.
    const GeoWgs84Ellipsoid::EcefPositionD origin =
        GeoWgs84Ellipsoid::geodeticToEcefD(8.01, 47.02, 0.0);
    scene.setRenderOriginEcef(origin);
    const MapGlobeRenderFrame frame = mapGlobeBuildRenderFrame(
        cameraAt(8.0, 47.0, QSize(800, 600)), scene, {}, QSize(800, 600), QSize(800, 600));
    EXPECT_EQ(frame.renderOriginEcef.x, origin.x);
    EXPECT_EQ(frame.renderOriginEcef.y, origin.y);
    EXPECT_EQ(frame.renderOriginEcef.z, origin.z);

    const GeoWgs84Ellipsoid::EcefPositionD target =
        GeoWgs84Ellipsoid::geodeticToEcefD(8.0, 47.0, 0.0);
    // Subtract in double and narrow afterwards: beyond about 4.2 million metres, where some of
    // these coordinates lie, a float resolves only half a metre.
    const QVector4D clip = frame.viewProjection
        * QVector4D(float(target.x - origin.x), float(target.y - origin.y),
                    float(target.z - origin.z), 1.0f);
    // A point behind the camera could also divide to the centre, so the sign of w is settled
    // before the divisions.
    ASSERT_GT(clip.w(), 0.0f);
    // The visible range is 2 units wide, so 1e-4 is 0.04 of a pixel across 800.
    EXPECT_NEAR(clip.x() / clip.w(), 0.0f, 1e-4f);
    EXPECT_NEAR(clip.y() / clip.w(), 0.0f, 1e-4f);
    // At 60 degrees a 2000 m orbit puts the eye about 1732 m up, hence more than 1000 m from an
    // origin on the ground.
    EXPECT_GT(frame.cameraBasis.eye.length(), 1000.0f);
}
