/*
 * Checks which entity a screen point resolves to, and that the index of hit shapes agrees with a
 * plain scan. The fixture tests load a snapshot through start, project scene positions with the
 * camera they hit with, and probe just inside and just outside the expected reach. A test that
 * wants another snapshot must replace the member before start hands it to the renderer, while the
 * camera goes along with each hit and may change later. The last test drives the hit layer
 * directly with random shapes and needs no renderer.
 */
#include "map_bgfx_globe_network_fixture.h"

#include "map/render/map_bgfx_screen_hit_layer.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace globe_network_test;
using Network = MapBgfxGlobeNetwork;

namespace {

MapBgfxEntityHit hitOf(InfrastructureEntity kind, int index, const NetworkRenderSnapshot& s)
{
    // The uuid comes from the snapshot and not from the renderer, so the expected value does not
    // depend on the code being tested.
    return {quint32(index), kind, uuidOf(s, kind, index)};
}

// The test network seen from straight above, hit-tested without any GPU.
class GlobeNetworkHitTest : public ::testing::Test {
public:
    void start(const std::function<void(MapNetworkRenderSymbology&)>& style = {},
               bool models = false)
    {
        network->setTerrainElevationResolver(flatTerrain);
        network->setNetworkSnapshot(snapshot);
        MapNetworkRenderSymbology symbology = testSymbology();
        // At 4 px the icon is far smaller than the 18 px reach measured in
        // SmallIconIsHitInsideAnEighteenPixelBox, so that reach cannot come from its drawn size.
        // The style callback runs after this and may override it.
        symbology.iconSizePx = 4;
        if (style)
            style(symbology);
        network->setSymbology(symbology);
        network->setUse3dIconModels(models);
        // Brings the scene up to date, as the first hit test would.
        network->hitTest(QPointF(), camera, kViewport);
    }

    const MapGlobeNetworkScene& scene() const { return NetworkAccess::scene(*network); }

    // Uses the position in the built scene, so start must have run. An unknown index records a
    // failure but still returns (0, 0), and the test goes on.
    QPointF junctionOnScreen(int index) const
    {
        for (const MapGlobeJunctionInstance& j : scene().junctionInstances()) {
            if (j.entityIndex == quint32(index))
                return screenPoint(camera, scene(), j.position, kViewport);
        }
        ADD_FAILURE() << "no junction " << index;
        return {};
    }

    // The first vertex with the index will do, because a vertex position is the node's anchor and
    // the corner is a field of its own.
    QPointF nodeOnScreen(int index) const
    {
        for (const MapNetworkNodeVertex& v : scene().nodeVertices()) {
            if (v.renderIndex == quint32(index))
                return screenPoint(camera, scene(), v.position, kViewport);
        }
        ADD_FAILURE() << "no node " << index;
        return {};
    }

    // Pixels per metre across the view at a junction.
    double pixelsPerMetreAt(int index) const
    {
        // Steps 10 m along the camera's right vector and divides the pixels covered by 10. From
        // 2000 m up with a 45 degree field of view, 600 px span 2 * 2000 * tan(22.5) = 1657 m, or
        // about 0.36 px per metre. An unknown index gives 0 without a failure.
        MapGlobeCameraBasis basis;
        camera.viewProjectionMatrixForOrigin(scene().renderOriginEcef(), &basis);
        for (const MapGlobeJunctionInstance& j : scene().junctionInstances()) {
            if (j.entityIndex == quint32(index)) {
                const QPointF a = screenPoint(camera, scene(), j.position, kViewport);
                const QPointF b = screenPoint(camera, scene(), j.position + basis.right * 10.0f, kViewport);
                return std::hypot(b.x() - a.x(), b.y() - a.y()) / 10.0;
            }
        }
        return 0.0;
    }

    // Reads the camera member at the time of the call, so a test can assign a new camera and hit
    // again without another start.
    MapBgfxEntityHit hit(const QPointF& point) { return network->hitTest(point, camera, kViewport); }

    NetworkRenderSnapshot snapshot = testNetwork(false);
    std::unique_ptr<Network> network = std::make_unique<Network>();
    MapGlobeCamera camera = cameraAbove(kViewport);
};

TEST_F(GlobeNetworkHitTest, JunctionWinsOverThePipesUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The first pipe ends at this junction and the pump starts here, so both links are in reach
    // and the junction has to take precedence.
    EXPECT_EQ(hit(junctionOnScreen(kJunction2)), hitOf(InfrastructureEntity::Junction, kJunction2, snapshot));
    // On the buried pipe, away from its junctions.
    const QPointF middle = (junctionOnScreen(kJunction1) + junctionOnScreen(kJunction2)) / 2;
    // The pipe runs east to west, so a step down the screen is square to it, and the two probes
    // place the edge of its reach near 12 px. The middle is about 27 px from either junction,
    // beyond their tolerance.
    EXPECT_EQ(hit(middle + QPointF(0, 11.5)), hitOf(InfrastructureEntity::Pipe, kPipe1, snapshot));
    EXPECT_FALSE(hit(middle + QPointF(0, 12.5)).isHit());
}

// The hit areas measured for one camera are measured again when the camera
// or a drawn size changes, even one that uploads nothing.
TEST_F(GlobeNetworkHitTest, AreasFollowTheCameraAndThePixelSizes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QPointF middle = (junctionOnScreen(kJunction1) + junctionOnScreen(kJunction2)) / 2;
    EXPECT_FALSE(hit(middle + QPointF(0, 12.5)).isHit());
    MapNetworkRenderSymbology wider = testSymbology();
    // The same icon size as in start, which leaves the thickness as the one value that changes.
    wider.iconSizePx = 4;
    wider.linkThicknessPx += 10;
    network->setSymbology(wider);
    EXPECT_EQ(hit(middle + QPointF(0, 12.5)), hitOf(InfrastructureEntity::Pipe, kPipe1, snapshot));
    const QPointF before = junctionOnScreen(kJunction1);
    // Four times the distance shrinks the picture to about a quarter: the first junction goes from
    // some 54 px left of the middle to some 13 px.
    camera = cameraAbove(kViewport, 8000.0);
    const QPointF after = junctionOnScreen(kJunction1);
    // Farther than any junction tolerance from where it was.
    EXPECT_GT(std::hypot(after.x() - before.x(), after.y() - before.y()), 30.0);
    // The second junction is now only about 13 px to the side, so the nearer one has to win where
    // both are in reach.
    EXPECT_EQ(hit(after), hitOf(InfrastructureEntity::Junction, kJunction1, snapshot));
}

TEST_F(GlobeNetworkHitTest, JunctionToleranceFollowsItsProjectedRadius)
{
    struct Case {
        const char* name;
        NetworkSymbologySizeUnit unit;
        double sizeM;
        // From the projected radius r: the tolerance in pixels.
        std::function<double(double)> tolerance;
    };
    // For a size in metres the rows amount to max(16, r + 9), and the two branches meet at r = 7.
    // The 100 m row has r near 18 px and so a tolerance near 27 px. A size of 0 has no radius to
    // measure and falls back to 25 px.
    const Case cases[] = {
        {"pixels", NetworkSymbologySizeUnit::Pixels, 25.0, [](double) { return 16.0; }},
        {"radius up to 7 px", NetworkSymbologySizeUnit::Metres, 30.0, [](double) { return 16.0; }},
        {"radius beyond 7 px", NetworkSymbologySizeUnit::Metres, 100.0, [](double r) { return r + 9.0; }},
        {"unmeasurable radius", NetworkSymbologySizeUnit::Metres, 0.0, [](double) { return 25.0; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh renderer for each row, so no sizes or hit areas carry over from the row before.
        network = std::make_unique<Network>();
        ASSERT_NO_FATAL_FAILURE(start([&](MapNetworkRenderSymbology& s) {
            s.nodeSizeUnit = c.unit;
            s.nodeSizeM = c.sizeM;
        }));
        // The size is a diameter, hence the half.
        const double radiusPx = c.unit == NetworkSymbologySizeUnit::Metres
            ? pixelsPerMetreAt(kJunction1) * c.sizeM * 0.5
            : 0.0;
        const double tolerance = c.tolerance(radiusPx);
        // Guards the table itself: if another camera pushed this radius past 7 px, the row would
        // no longer test the branch it is named after.
        if (c.sizeM == 30.0) {
            EXPECT_LT(radiusPx, 7.0);
        }
        if (c.sizeM == 100.0) {
            EXPECT_GT(radiusPx, 7.0);
        }
        // North of the junction, away from its pipe.
        const QPointF centre = junctionOnScreen(kJunction1);
        // Half a pixel either side of the edge. Even the shortest step, 15.5 px, is past the 12 px
        // reach of the pipe that starts at this junction, so the pipe cannot answer instead.
        EXPECT_EQ(hit(centre - QPointF(0, tolerance - 0.5)),
                  hitOf(InfrastructureEntity::Junction, kJunction1, snapshot));
        EXPECT_FALSE(hit(centre - QPointF(0, tolerance + 0.5)).isHit());
    }
}

TEST_F(GlobeNetworkHitTest, SmallIconIsHitInsideAnEighteenPixelBox)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QPointF anchor = nodeOnScreen(kDemandPoint);
    const MapBgfxEntityHit demandPoint = hitOf(InfrastructureEntity::DemandPoint, kDemandPoint, snapshot);
    // Beyond the 16 px of the node billboard: only the icon takes these.
    EXPECT_EQ(hit(anchor + QPointF(17.5, 17.5)), demandPoint);
    // A corner probe is 17.5 * 1.414 = 24.7 px from the anchor, so a round area of 18 px would
    // miss it. Only a box with a half side of 18 px fits these hits and the two misses below.
    EXPECT_EQ(hit(anchor + QPointF(-17.5, -17.5)), demandPoint);
    EXPECT_FALSE(hit(anchor + QPointF(18.5, 0)).isHit());
    EXPECT_FALSE(hit(anchor + QPointF(0, -18.5)).isHit());
}

TEST_F(GlobeNetworkHitTest, TankWithAModelIsFoundOnlyByItsTriangles)
{
    // At about 0.36 px per metre 40 m is some 14 px, so a step of 11 px both ways leaves a model
    // of that size. The step is 15.6 px long, still within the 16 px of the node billboard.
    const auto metreIcons = [](MapNetworkRenderSymbology& s) {
        s.iconSizeUnit = NetworkSymbologySizeUnit::Metres;
        s.iconSizeM = 40.0;
    };
    ASSERT_NO_FATAL_FAILURE(start(metreIcons, true));
    // Shows that the tank did become a model instance; without one, the miss below would say
    // nothing about models.
    ASSERT_FALSE(NetworkAccess::scene(*network).tankInstances().isEmpty());
    const QPointF tank = nodeOnScreen(kTank);
    const MapBgfxEntityHit tankHit = hitOf(InfrastructureEntity::Tank, kTank, snapshot);
    EXPECT_EQ(hit(tank), tankHit);
    // Off the model, but where its billboard or icon would take the point.
    EXPECT_FALSE(hit(tank + QPointF(11, 11)).isHit());

    // The next hit must pick up the switch by itself, with no new snapshot or symbology.
    network->setUse3dIconModels(false);
    EXPECT_EQ(hit(tank + QPointF(11, 11)), tankHit);
}

TEST_F(GlobeNetworkHitTest, WithoutAScreenRayJunctionsAndLinksAreStillFound)
{
    camera = cameraAbove(QSize(600, 600));
    // The scene is built here, while the camera still has a valid viewport.
    ASSERT_NO_FATAL_FAILURE(start({}, true));
    // No ray can be formed for a camera without a viewport.
    camera.setViewportSize(QSize(-1, -1));
    MapGlobeScreenRay ray;
    // Confirms the condition under test: if a ray could be formed, the hits below would not show
    // that junctions and links do without one.
    ASSERT_FALSE(camera.screenRay(QPointF(300, 300), &ray));
    const QSize square(600, 600);
    // Relies on the instances keeping the order of the snapshot's nodes, which makes entry 1 the
    // second junction.
    const QPointF j2 = screenPoint(camera, scene(), scene().junctionInstances().at(1).position, square);
    EXPECT_EQ(network->hitTest(j2, camera, square), hitOf(InfrastructureEntity::Junction, kJunction2, snapshot));
    // The first pipe is about 54 px long on screen, so 27 px to the left is its middle, out of
    // reach of both junctions, and 3 px down is within its own reach.
    EXPECT_EQ(network->hitTest(j2 + QPointF(-27, 3), camera, square),
              hitOf(InfrastructureEntity::Pipe, kPipe1, snapshot));
}

TEST_F(GlobeNetworkHitTest, BadInputGivesTheEmptyAnswer)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QPointF j2 = junctionOnScreen(kJunction2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The point is on a junction and would hit with good input, so a miss comes from the bad size
    // alone.
    EXPECT_FALSE(network->hitTest(j2, camera, QSize(-1, 600)).isHit());
    EXPECT_FALSE(network->hitTest(j2, camera, QSize(800, -1)).isHit());
    EXPECT_FALSE(hit(QPointF(nan, j2.y())).isHit());
    EXPECT_FALSE(hit(QPointF(j2.x(), std::numeric_limits<double>::infinity())).isHit());
    // Compares the whole result with a default one, so no index or uuid may be left behind in a
    // miss.
    EXPECT_EQ(hit(QPointF(nan, nan)), MapBgfxEntityHit());
}

// A pipe running on from the bottom of the view to behind the eye is hit
// there, where it shows.
TEST_F(GlobeNetworkHitTest, APipeRunningBehindTheEyeIsHitAtTheBottomEdge)
{
    snapshot = longPipeNorth();
    camera = cameraLowOverPipe(kViewport);
    ASSERT_NO_FATAL_FAILURE(start());
    // The camera looks along the pipe, so it fills the middle column down to the edge. Its south
    // end lies behind the eye, where the division by w would mirror it, so that end cannot simply
    // be projected.
    EXPECT_EQ(hit(QPointF(kViewport.width() / 2.0, kViewport.height() - 5.0)),
              hitOf(InfrastructureEntity::Pipe, 1, snapshot));
    EXPECT_FALSE(hit(QPointF(kViewport.width() / 2.0 + 40.0, kViewport.height() - 5.0)).isHit());
}

// Two parallel pipes 20 m apart between junctions far away.
NetworkRenderSnapshot parallelPipes(bool firstHasUuid)
{
    // At 0.36 px per metre 400 m is about 145 px, which keeps the junctions away from the probes
    // at x = 400.
    const CoordinateWGS84 a = along(kCentre, 270.0, 400.0);
    const CoordinateWGS84 b = along(kCentre, 90.0, 400.0);
    const CoordinateWGS84 c = along(a, 0.0, 20.0);
    const CoordinateWGS84 d = along(b, 0.0, 20.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, InfrastructureEntity::Junction, a), node(2, InfrastructureEntity::Junction, b),
               node(3, InfrastructureEntity::Junction, c), node(4, InfrastructureEntity::Junction, d)};
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 2, {a, b}), link(2, InfrastructureEntity::Pipe, 3, 4, {c, d})};
    // The pipe keeps its geometry and its place in the scene but has no identity to report.
    if (!firstHasUuid)
        s.links[0].uuid = QUuid();
    return s;
}

TEST_F(GlobeNetworkHitTest, NearestLinkWithoutAnEntityHidesTheOthers)
{
    snapshot = parallelPipes(false);
    ASSERT_NO_FATAL_FAILURE(start());
    // One segment per pipe and six vertices per segment, so vertex 0 belongs to the first pipe and
    // vertex 6 to the second.
    ASSERT_EQ(scene().linkVertices().size(), 12);
    const QPointF first = screenPoint(camera, scene(), scene().linkVertices().at(0).position, kViewport);
    const QPointF second = screenPoint(camera, scene(), scene().linkVertices().at(6).position, kViewport);
    // The second pipe lies north and so higher up, where y is smaller. 20 m come to about 7 px,
    // less than the 12 px reach, so a point on one pipe is in reach of both.
    const double gap = first.y() - second.y();
    ASSERT_GT(gap, 5.0);
    ASSERT_LT(gap, 10.0);
    // On the first pipe: the second is in reach, but the nearest decides.
    EXPECT_FALSE(hit(QPointF(400, first.y())).isHit());
    // Here the second pipe is at distance 0 and the one without a uuid about 7 px away, so the
    // second answers.
    EXPECT_EQ(hit(QPointF(400, second.y())), hitOf(InfrastructureEntity::Pipe, 2, snapshot));
}

TEST_F(GlobeNetworkHitTest, HiddenLinkIsNeverReturned)
{
    snapshot = parallelPipes(true);
    ASSERT_NO_FATAL_FAILURE(start());
    const double firstY = screenPoint(camera, scene(), scene().linkVertices().at(0).position, kViewport).y();
    ASSERT_EQ(hit(QPointF(400, firstY)), hitOf(InfrastructureEntity::Pipe, 1, snapshot));
    // Unlike the pipe without a uuid above, a hidden one must not block its neighbour, which takes
    // the point from 7 px away.
    network->setHiddenEntityUuids({uuidOf(snapshot, InfrastructureEntity::Pipe, 1)});
    EXPECT_EQ(hit(QPointF(400, firstY)), hitOf(InfrastructureEntity::Pipe, 2, snapshot));
}

// The cells hand a pointer exactly the shape a scan of all of them finds:
// points, segments and boxes, some reaching past the viewport, probed inside
// and outside it.
TEST(MapBgfxScreenHitLayerTest, CellsFindWhatAFullScanFinds)
{
    // A fixed seed gives the same shapes and probes on each run, so a failure can be repeated.
    QRandomGenerator random(5);
    // Spreads values 40 px past both ends: a span of 300 gives -40 to 340.
    const auto coordinate = [&](double span) { return -40.0 + (span + 80.0) * random.generateDouble(); };
    MapBgfxScreenHitLayer layer;
    layer.reset(QSize(300, 200));
    QList<MapBgfxScreenHitLayer::Shape> shapes;
    const double inf = std::numeric_limits<double>::infinity();
    // Indices start at 1 so that 0 can stand for no hit in the comparison below.
    for (quint32 i = 1; i <= 400; ++i) {
        // Infinite half sizes switch the box limit off, so points and segments are bound by their
        // tolerance alone.
        MapBgfxScreenHitLayer::Shape shape{QPointF(coordinate(300), coordinate(200)), {}, 8.0 + 20.0 * random.generateDouble(),
                                           inf, inf, i, InfrastructureEntity::Junction};
        shape.b = shape.a;
        if (i % 3 == 1)
            shape.b = QPointF(coordinate(300), coordinate(200));
        // A box is the reverse: its tolerance is infinite and the half sizes limit it, while the
        // distance to its centre still ranks it against other shapes.
        if (i % 3 == 2) {
            shape.tolerance = inf;
            shape.halfWidth = 18.0 + 10.0 * random.generateDouble();
            shape.halfHeight = 18.0;
        }
        // Some share a spot, so ties come up.
        if (i % 7 == 0)
            shape = shapes.last();
        // Set again because a copied shape brings the earlier index with it, and the two could not
        // be told apart in a tie.
        shape.index = i;
        shapes.append(shape);
        layer.append(shape);
    }
    for (int probe = 0; probe < 3000; ++probe) {
        const QPointF point(coordinate(300), coordinate(200));
        double best = inf;
        quint32 expected = 0;
        for (const MapBgfxScreenHitLayer::Shape& shape : shapes) {
            const QPointF ab = shape.b - shape.a;
            const double length = QPointF::dotProduct(ab, ab);
            // length is the squared length. For a = (0, 0), b = (10, 0) and point (4, 3), t is 40
            // / 100 = 0.4, the nearest point is (4, 0) and d is 3. Where a equals b, t stays 0 and
            // a division by zero is avoided.
            const double t = length > 0 ? std::clamp(QPointF::dotProduct(point - shape.a, ab) / length, 0.0, 1.0) : 0.0;
            const QPointF nearest = shape.a + ab * t;
            const double d = std::hypot(point.x() - nearest.x(), point.y() - nearest.y());
            // The strict comparison keeps the earlier shape when two are equally near, so the
            // layer has to settle ties in favour of the one appended first.
            if (std::abs(point.x() - shape.a.x()) <= shape.halfWidth && std::abs(point.y() - shape.a.y()) <= shape.halfHeight
                && d <= shape.tolerance && d < best) {
                best = d;
                expected = shape.index;
            }
        }
        const MapBgfxScreenHitLayer::Shape* found = layer.nearest(point);
        EXPECT_EQ(found ? found->index : 0u, expected) << point.x() << " " << point.y();
    }
}

} // namespace
