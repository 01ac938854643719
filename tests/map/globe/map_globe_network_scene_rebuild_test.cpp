/*
 * Feeds small snapshots to MapGlobeNetworkScene and checks the geometry it builds: ribbons cut
 * into chords, node and demand point heights, decluttering, icons, hidden entities and the render
 * origin. The usual path is a snapshot from the fixture's builders, then setNetworkSnapshot, then
 * the vertex streams or the Access view of internal state. The streams hold six vertices per
 * segment or billboard, so vertex i * 6 opens item i. Positions are relative to the scene's render
 * origin, which is why they are compared through fixture helpers or with each other. Setters are
 * also checked for their return value, which is true when the call changed something.
 */
#include "map_globe_network_scene_fixture.h"
#include "warning_catcher.h"

#include <gtest/gtest.h>

using namespace globe_scene_test;

TEST(MapGlobeNetworkSceneRebuild, LongStepsAreCutIntoChordsOfAtMostHalfAMetreSagitta)
{
    struct Case {
        double lengthM;
        int segments;
    };
    for (const Case& c : {Case {10000.0, 2}, Case {5042.0, 1}, Case {5043.0, 2},
                          Case {15000000.0, 2975}}) {
        // Each case needs its own scene: straightLink gives its snapshots the same geometry
        // revision, and a scene ignores a revision it already holds.
        MapGlobeNetworkScene scene;
        scene.setNetworkSnapshot(straightLink(InfrastructureEntity::Pipe, c.lengthM));
        EXPECT_EQ(segmentCount(scene.linkVertices()), c.segments) << c.lengthM;
    }
}

TEST(MapGlobeNetworkSceneRebuild, FarApartVerticesCannotCutANetworkIntoMorePiecesThanItsLimit)
{
    // Each step between the two points goes over a pole and wants 3968
    // pieces; two links of 201 vertices want 1.6 million in all.
    const auto zigzag = [](int index) {
        QList<CoordinateWGS84> vertices;
        // 201 vertices make 200 steps, and the longitude flips by 180 degrees at each one, so the
        // shortest path runs over a pole.
        for (int i = 0; i <= 200; ++i)
            vertices.append(at(i % 2 == 0 ? 0.0 : 180.0, 0.0));
        return link(index, InfrastructureEntity::Pipe, 1, 1, vertices);
    };
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, InfrastructureEntity::Junction, at(0.0, 0.0))};
    // The first pipe is about 7.6 km long and wants two pieces, so it takes one extra piece from
    // the shared limit. The second link is then the first to be cut short.
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 1, {at(8.0, 47.0), at(8.1, 47.0)}), zigzag(2),
               zigzag(3)};
    MapGlobeNetworkScene scene;
    // The limit has to be in place before the snapshot, because setNetworkSnapshot does the
    // cutting.
    Access::setExtraChordPieceLimit(scene, 5000);
    zarvo::test::WarningCatcher warnings;
    scene.setNetworkSnapshot(s);

    // One piece per step at least, and the extra pieces of the limit.
    EXPECT_EQ(segmentCount(scene.linkVertices()), 1 + 2 * 200 + 5000);
    // Two links are cut short, but only the first is reported. The space after L2 in the text
    // keeps an index such as 21 from matching.
    ASSERT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.at(0).contains(QStringLiteral("link L2 ")));

    // The x-ray layer keeps its own account, bounded the same way.
    scene.setTerrainElevationResolver([](const CoordinateWGS84&, double* elevation, double* spacing) {
        *elevation = 1000.0;
        *spacing = 0.0;
        return true;
    });
    // The nodes lie at height 0 under 1000 m of terrain, so the whole network counts as
    // underground and the total is again 1 + 400 + 5000 = 5401.
    scene.setUndergroundXRayEnabled(true);
    EXPECT_EQ(segmentCount(scene.undergroundLinkVertices()), 1 + 2 * 200 + 5000);
}

// 12,000 m divided by about 5042.5 m gives 2.4, so the pipe is cut into three pieces of 4000 m.
// Their ends lie at 202, 302 and 402 m: the linear height between 100 and 400 m plus the 2 m lift.
TEST(MapGlobeNetworkSceneRebuild, EveryPieceEndLiesOnTheGeodesicAtTheInterpolatedHeight)
{
    const CoordinateWGS84 start = at(8.0, 47.0);
    const double length = 12000.0;
    const double azimuth = 30.0;
    NetworkRenderSnapshot s;
    s.geometryRevision = 4;
    s.nodes = {node(1, InfrastructureEntity::Junction, start, 100.0),
               node(2, InfrastructureEntity::Junction, along(start, azimuth, length), 400.0)};
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 2,
                    {s.nodes.at(0).coordinate, s.nodes.at(1).coordinate}, {100.0, 400.0})};
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);

    const auto& vertices = scene.linkVertices();
    ASSERT_EQ(segmentCount(vertices), 3);
    for (int k = 1; k <= 3; ++k) {
        const CoordinateWGS84 c = along(start, azimuth, length * k / 3.0);
        const double height = 100.0 + 300.0 * k / 3.0 + 2.0;
        const auto expected = GeoWgs84Ellipsoid::geodeticToEcefD(c.longitude, c.latitude, height);
        const MapNetworkLinkVertex& v = vertices.at((k - 1) * 6);
        EXPECT_LT(distanceTo(scene, v.segmentEnd, expected), 1e-3) << k;
        if (k < 3) { // chords join end to start
            // Compared exactly, not within a tolerance: a joint computed twice with different
            // rounding could show a gap.
            EXPECT_EQ(vertices.at(k * 6).position, v.segmentEnd);
        }
    }
    const auto& paths = Access::linkPaths(scene);
    ASSERT_EQ(paths.size(), 1);
    EXPECT_EQ(paths.at(0).segments.size(), 3);
    // The path length includes the climb: hypot(12000, 300) is about 12,003.75 m. A length that
    // ignored height would miss by more than the 1 m tolerance.
    EXPECT_NEAR(paths.at(0).totalLength, std::hypot(length, 300.0), 1.0);
    EXPECT_EQ(scene.geometryRevision(), 4u);
}

TEST(MapGlobeNetworkSceneRebuild, InvalidVerticesBreakTheRibbonButTheLinkStaysKeyed)
{
    const CoordinateWGS84 a = at(8.0, 47.0);
    const CoordinateWGS84 nan = at(kNaN, 47.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, InfrastructureEntity::Junction, a)};
    // A segment needs two valid neighbours. The first link has none and draws nothing, while the
    // second keeps the 10 m piece after its NaN vertex.
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 1, {a, nan, along(a, 90, 10)}),
               link(2, InfrastructureEntity::Pipe, 1, 1,
                    {a, nan, along(a, 90, 10), along(a, 90, 20)})};
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);

    ASSERT_EQ(segmentCount(scene.linkVertices()), 1);
    EXPECT_EQ(scene.linkVertices().at(0).renderIndex, 2u);
    // The link without a ribbon still has its uuid in the key map, but it gets no entry in the
    // link paths.
    EXPECT_EQ(Access::entityKeys(scene).value(s.links.at(0).uuid),
              MapGlobeNetworkScene::entityKey(InfrastructureEntity::Pipe, 1));
    EXPECT_EQ(Access::linkPaths(scene).size(), 1);
}

// Decluttering moves the two tanks from 0.4 m to 1 m apart. The pipe between them has to end at
// the moved positions, or it would come loose from its nodes.
TEST(MapGlobeNetworkSceneRebuild, CloseNodesAreSpreadAndTheirLinksFollow)
{
    const CoordinateWGS84 a = at(8.0, 47.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    // Two tanks 0.4 m apart in a network two kilometres across.
    s.nodes = {node(1, InfrastructureEntity::Tank, a, 10.0),
               node(2, InfrastructureEntity::Tank, along(a, 90.0, 0.4), 10.0),
               node(3, InfrastructureEntity::Junction, along(a, 0.0, 2000.0), 10.0)};
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 2,
                    {s.nodes.at(0).coordinate, s.nodes.at(1).coordinate}, {10.0, 10.0})};
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);

    // Reads the stream again at each call, so the same lambda also sees the positions rebuilt
    // after decluttering is switched off.
    auto tankPosition = [&](int index) { return scene.nodeVertices().at(index * 6).position; };
    EXPECT_NEAR((tankPosition(1) - tankPosition(0)).length(), 1.0f, 0.01f);
    ASSERT_EQ(segmentCount(scene.linkVertices()), 1);
    EXPECT_LT((scene.linkVertices().at(0).position - tankPosition(0)).length(), 1e-3f);
    EXPECT_LT((scene.linkVertices().at(0).segmentEnd - tankPosition(1)).length(), 1e-3f);

    EXPECT_TRUE(scene.setNodeDeclutteringEnabled(false));
    // Setting the value it already has reports no change.
    EXPECT_FALSE(scene.setNodeDeclutteringEnabled(false));
    EXPECT_NEAR((tankPosition(1) - tankPosition(0)).length(), 0.4f, 0.01f);
}

namespace {

// Two junctions, a pump between them and a demand point attached to the
// first junction.
NetworkRenderSnapshot pumpWithDemandPoint()
{
    const CoordinateWGS84 a = at(8.0, 47.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 7;
    // The elevations are chosen to tell the sources apart: 30 m is the lowest, 50 m belongs to the
    // attached junction, and the demand point has none of its own.
    s.nodes = {node(1, InfrastructureEntity::Junction, a, 50.0),
               node(2, InfrastructureEntity::Junction, along(a, 90.0, 200.0), 30.0),
               node(3, InfrastructureEntity::DemandPoint, along(a, 0.0, 40.0), kNaN)};
    // Three vertices give the pump two segments, so vertices 0 to 11 are the pump and 12 to 17 the
    // attachment line.
    s.links = {link(1, InfrastructureEntity::Pump, 1, 2,
                    {a, along(a, 90.0, 50.0), s.nodes.at(1).coordinate}, {50.0, 45.0, 30.0})};
    s.demandPointAttachments = {{3, s.nodes.at(2).uuid, s.nodes.at(2).coordinate, a, 50.0}};
    return s;
}

} // namespace

// All ribbons share one width, so the attachment line carries a correction per side: (1.5 - 3) / 2
// = -0.75 and (1.5 - 10) / 2 = -4.25.
TEST(MapGlobeNetworkSceneRebuild, AttachmentLinesAreDrawnOnePointFiveMetresWide)
{
    struct Case {
        NetworkSymbologySizeUnit unit;
        int thicknessPx;
        float adjustment;
    };
    for (const Case& c : {Case {NetworkSymbologySizeUnit::Pixels, 3, -0.75f},
                          Case {NetworkSymbologySizeUnit::Pixels, 10, -4.25f},
                          Case {NetworkSymbologySizeUnit::Metres, 3, -0.75f}}) {
        MapGlobeNetworkScene scene;
        scene.setNetworkSnapshot(pumpWithDemandPoint());
        MapNetworkRenderSymbology symbology;
        symbology.linkThicknessUnit = c.unit;
        symbology.linkThicknessPx = c.thicknessPx;
        // Set after the snapshot, so the correction has to reach geometry that is already built.
        scene.setSymbology(symbology);
        // Link ribbons first, then the attachment line.
        const auto& vertices = scene.linkVertices();
        ASSERT_EQ(segmentCount(vertices), 3);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(vertices.at(i).halfWidthAdjustmentPx, 0.0f);
        for (int i = 12; i < 18; ++i) {
            EXPECT_EQ(vertices.at(i).halfWidthAdjustmentPx, c.adjustment);
            // The line carries the kind of the demand point, not that of a link.
            EXPECT_EQ(vertices.at(i).entityKind, quint8(InfrastructureEntity::DemandPoint));
        }
    }
}

TEST(MapGlobeNetworkSceneRebuild, DemandPointsDrapeOnTheSurfaceOrTakeTheLowestElevation)
{
    // The demand point's NaN elevation must not take part in the minimum, which is 30 m here. The
    // line rises from 30 * 2 + 2 = 62 m at the demand point to 50 * 2 + 2 = 102 m at the junction.
    const NetworkRenderSnapshot s = pumpWithDemandPoint();
    MapGlobeNetworkScene scene;
    scene.setVerticalExaggeration(2.0);
    scene.setNetworkSnapshot(s);
    // No resolver: the lowest node elevation, exaggerated, plus the lift.
    EXPECT_NEAR(heightOf(scene, scene.nodeVertices().at(0).position), 30.0 * 2 + 2, 1e-2);
    EXPECT_NEAR(heightOf(scene, scene.linkVertices().at(12).position), 30.0 * 2 + 2, 1e-2);
    EXPECT_NEAR(heightOf(scene, scene.linkVertices().at(12).segmentEnd), 50.0 * 2 + 2, 1e-2);

    // A resolver that knows nothing: the lift above height 0, not exaggerated.
    scene.setSurfaceHeightResolver([](const CoordinateWGS84&, double*) { return false; });
    // Rebuilt explicitly, since passing the same snapshot again would be ignored for its unchanged
    // revision.
    scene.rebuildNetworkGeometry();
    EXPECT_NEAR(heightOf(scene, scene.nodeVertices().at(0).position), 2.0, 1e-2);
    EXPECT_EQ(scene.linkVertices().at(12).position, scene.nodeVertices().at(0).position);
}

TEST(MapGlobeNetworkSceneRebuild, HiddenEntitiesLoseTheirGeometry)
{
    NetworkRenderSnapshot s = pumpWithDemandPoint();
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);
    // Six vertices are one billboard, the demand point's; the junctions are drawn as instances
    // instead.
    ASSERT_EQ(scene.nodeVertices().size(), 6);
    ASSERT_EQ(Access::iconMarkers(scene).size(), 2); // demand point, then pump

    EXPECT_TRUE(scene.setHiddenEntityUuids({s.nodes.at(2).uuid, s.nodes.at(0).uuid}));
    // The same two uuids in the other order are the same set, so nothing changes.
    EXPECT_FALSE(scene.setHiddenEntityUuids({s.nodes.at(0).uuid, s.nodes.at(2).uuid}));
    EXPECT_TRUE(scene.nodeVertices().isEmpty());
    ASSERT_EQ(Access::iconMarkers(scene).size(), 1);
    EXPECT_EQ(Access::iconMarkers(scene).at(0).entityType, InfrastructureEntity::Pump);
    // The pump still runs to its hidden first junction; no attachment line.
    EXPECT_EQ(segmentCount(scene.linkVertices()), 2);
    EXPECT_EQ(scene.junctionInstances().size(), 1);
    EXPECT_FALSE(Access::entityKeys(scene).contains(s.nodes.at(2).uuid));
    // Hidden nodes still set the lowest elevation of the rest.
    EXPECT_NEAR(heightOf(scene, scene.junctionInstances().at(0).position), 32.0, 1e-2);
}

TEST(MapGlobeNetworkSceneRebuild, LinkIconsSitAtHalfTheDrawnLengthAfterTheNodeIcons)
{
    const CoordinateWGS84 a = at(8.0, 47.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, InfrastructureEntity::Reservoir, a),
               node(2, InfrastructureEntity::Junction, along(a, 90.0, 300.0))};
    // An L-shaped pump: 100 m east, then 200 m north; half is 50 m up the
    // second leg. The valve has zero length.
    const CoordinateWGS84 corner = along(a, 90.0, 100.0);
    // The drawn length is 100 + 200 = 300 m, so the middle is at 150 m along the link's own
    // vertices, not halfway between its end nodes. The valve has no length to halve and gets no
    // marker.
    s.links = {link(1, InfrastructureEntity::Pump, 1, 2, {a, corner, along(corner, 0.0, 200.0)}),
               link(2, InfrastructureEntity::Valve, 1, 1, {a, a})};
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);

    const auto& markers = Access::iconMarkers(scene);
    ASSERT_EQ(markers.size(), 2);
    EXPECT_EQ(markers.at(0).entityType, InfrastructureEntity::Reservoir);
    EXPECT_EQ(markers.at(1).entityType, InfrastructureEntity::Pump);
    const CoordinateWGS84 half = along(corner, 0.0, 50.0);
    EXPECT_LT(distanceTo(scene, markers.at(1).position,
                         GeoWgs84Ellipsoid::geodeticToEcefD(half.longitude, half.latitude, 2.0)),
              0.05);
}

TEST(MapGlobeNetworkSceneRebuild, NewGeometryReanchorsTheOriginAndTheSettersClamp)
{
    MapGlobeNetworkScene scene;
    EXPECT_FALSE(scene.hasGeometry());
    // An origin with a non-finite component is refused. The first finite one is taken, and the
    // next call leaves it in place.
    EXPECT_FALSE(scene.setRenderOriginEcef({1.0, std::numeric_limits<double>::infinity(), 0.0}));
    EXPECT_TRUE(scene.setRenderOriginEcef({1.0, 2.0, 3.0}));
    EXPECT_FALSE(scene.setRenderOriginEcef({4.0, 5.0, 6.0}));
    EXPECT_EQ(scene.renderOriginEcef().x, 1.0);

    NetworkRenderSnapshot s = straightLink(InfrastructureEntity::Pipe, 100.0);
    // Only the node loses its longitude; the link's vertices stay valid. The origin therefore
    // comes from the first node with a usable coordinate, taken at height 0.
    s.nodes[0].coordinate.longitude = kNaN;
    scene.setNetworkSnapshot(s);
    const auto second = s.nodes.at(1).coordinate;
    const auto expected = GeoWgs84Ellipsoid::geodeticToEcefD(second.longitude, second.latitude, 0.0);
    EXPECT_EQ(scene.renderOriginEcef().x, expected.x);
    EXPECT_EQ(scene.renderOriginEcef().z, expected.z);
    EXPECT_TRUE(scene.hasGeometry());

    // The same geometry revision changes nothing, not even with moved nodes.
    NetworkRenderSnapshot moved = straightLink(InfrastructureEntity::Pipe, 500.0);
    // A copy, not a reference, which would follow the scene and compare the stream with itself.
    const QList<MapNetworkLinkVertex> before = scene.linkVertices();
    scene.setNetworkSnapshot(moved);
    EXPECT_EQ(scene.linkVertices().constFirst().segmentEnd, before.constFirst().segmentEnd);
    EXPECT_EQ(scene.renderOriginEcef().x, expected.x);

    // The offset is clamped to 0 to 50 m before it is compared with the current value: 60 is
    // stored as 50, so a following 50 is no change. NaN is refused and leaves the value alone.
    EXPECT_TRUE(scene.setGroundOffsetM(60.0));
    EXPECT_EQ(Access::groundOffsetM(scene), 50.0);
    EXPECT_FALSE(scene.setGroundOffsetM(50.0));
    EXPECT_FALSE(scene.setGroundOffsetM(kNaN));
    EXPECT_TRUE(scene.setGroundOffsetM(-5.0));
    EXPECT_EQ(Access::groundOffsetM(scene), 0.0);
    // The exaggeration is clamped to 0.5 to 5 in the same way, so 5.0 after 9.0 changes nothing.
    EXPECT_TRUE(scene.setVerticalExaggeration(0.1));
    EXPECT_EQ(Access::verticalExaggeration(scene), 0.5);
    EXPECT_TRUE(scene.setVerticalExaggeration(9.0));
    EXPECT_EQ(Access::verticalExaggeration(scene), 5.0);
    EXPECT_FALSE(scene.setVerticalExaggeration(5.0));

    // An empty network with a new revision clears the geometry, yet its revision is still taken
    // over.
    scene.setNetworkSnapshot(NetworkRenderSnapshot {9, 0, {}, {}, {}});
    EXPECT_FALSE(scene.hasGeometry());
    EXPECT_EQ(scene.geometryRevision(), 9u);
}
