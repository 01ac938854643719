/*
 * Checks where the scene puts points and how it colours and indexes the vertices it builds. The
 * first two tests need no network: they set the render origin by hand and call the position and
 * width functions directly. The others load a snapshot and read the vertex lists, including the
 * fallback colours for entities the symbology does not mention. Lookups go by kind as well as
 * render index, because nodes, links and attachment lines may share a number.
 */
#include "map_globe_network_scene_fixture.h"

#include <gtest/gtest.h>

using namespace globe_scene_test;

namespace {

// A scene anchored at (0, 0) with no network, so positions are exact near
// the origin.
void anchorAtNullIsland(MapGlobeNetworkScene& scene)
{
    ASSERT_TRUE(scene.setRenderOriginEcef(GeoWgs84Ellipsoid::geodeticToEcefD(0.0, 0.0, 0.0)));
}

} // namespace

TEST(MapGlobeNetworkScenePlacement, ExaggerationScalesTheElevationAndNotTheLift)
{
    struct Case {
        double elevation;
        double exaggeration;
        double groundOffset;
        double expectedHeight;
    };
    // Height is elevation times exaggeration plus a lift: 100 * 2 + 2 = 202. A NaN elevation
    // counts as 0. A ground offset takes the place of the 2 m lift, so 100 with offset 10 gives
    // 110 and not 112, and it is not exaggerated: 100 * 3 + 10 = 310.
    const Case cases[] = {
        {100.0, 2.0, 0.0, 202.0},
        {kNaN, 1.0, 0.0, 2.0},
        {100.0, 1.0, 10.0, 110.0},
        {100.0, 3.0, 10.0, 310.0},
    };
    for (const Case& c : cases) {
        MapGlobeNetworkScene scene;
        anchorAtNullIsland(scene);
        scene.setVerticalExaggeration(c.exaggeration);
        scene.setGroundOffsetM(c.groundOffset);
        const QVector3D p = scene.ecefPosition(at(0.0, 0.0), c.elevation);
        EXPECT_NEAR(heightOf(scene, p), c.expectedHeight, 1e-3) << c.elevation << " x " << c.exaggeration;
        // This function takes a final height, so neither the exaggeration nor the offset set above
        // may change it.
        EXPECT_NEAR(heightOf(scene, scene.ecefPositionAtHeight(at(0.0, 0.0), 7.0)), 7.0, 1e-3);
    }
}

TEST(MapGlobeNetworkScenePlacement, WidthDirectionIsHorizontalAcrossTheSegment)
{
    MapGlobeNetworkScene scene;
    anchorAtNullIsland(scene);
    const QVector3D start = scene.ecefPosition(at(0.0, 0.0), 0.0);
    const QVector3D east = scene.ecefPosition(at(0.001, 0.0), 0.0);
    // For a segment running east the width points north, as up (x) crossed with east (y) gives z.
    const QVector3D north = scene.linkWidthDirection(start, east);
    EXPECT_NEAR(north.x(), 0.0f, 1e-4f);
    EXPECT_NEAR(north.y(), 0.0f, 1e-4f);
    EXPECT_NEAR(north.z(), 1.0f, 1e-4f);

    const QVector3D up = GeoWgs84Ellipsoid::localFrameAtGeodetic(0.0, 0.0, 0.0).up;
    // A vertical segment, like one of zero length, has no horizontal direction across it. The
    // result is a plain zero vector, not NaN from normalising nothing.
    EXPECT_EQ(scene.linkWidthDirection(start, start + 50.0f * up), QVector3D());
    EXPECT_EQ(scene.linkWidthDirection(start, start), QVector3D());
}

TEST(MapGlobeNetworkScenePlacement, ColoursComeFromTheSymbologyWithFallbacks)
{
    MapGlobeNetworkScene scene;
    NetworkRenderSnapshot s = straightLink(InfrastructureEntity::Pipe, 100.0, 0.0,
                                           InfrastructureEntity::Tank);
    s.nodes.append(node(3, InfrastructureEntity::DemandPoint, along(at(8.0, 47.0), 0.0, 30.0), kNaN));
    s.demandPointAttachments = {{3, s.nodes.at(2).uuid, s.nodes.at(2).coordinate,
                                 s.nodes.at(0).coordinate, 0.0}};
    s.links.append(link(2, InfrastructureEntity::Pipe, 1, 2,
                        {s.nodes.at(0).coordinate, along(at(8.0, 47.0), 180.0, 50.0)}));
    scene.setNetworkSnapshot(s);

    MapNetworkRenderSymbology symbology;
    // Node 2 and link 2 are left out on purpose, to reach the fallback colours.
    symbology.nodeColors = {{1, 0x80ff0000}, {3, 0xff00ff00}};
    symbology.linkColors = {{1, 0xff0000ff}};
    scene.setSymbology(symbology);

    // The attachment line sits in the same list as the pipes, under its demand point's index and
    // kind, so both are compared. If nothing matches, the negative colour returned equals no
    // expected value and the check fails.
    auto linkColour = [&](int renderIndex, InfrastructureEntity kind) {
        for (const MapNetworkLinkVertex& v : scene.linkVertices()) {
            if (v.renderIndex == quint32(renderIndex) && v.entityKind == quint8(kind))
                return v.color;
        }
        return QVector4D(-1, -1, -1, -1);
    };
    EXPECT_EQ(linkColour(1, InfrastructureEntity::Pipe), QVector4D(0, 0, 1, 1));
    EXPECT_EQ(linkColour(2, InfrastructureEntity::Pipe), QVector4D(0, 0, 0, 1)); // no entry
    // The attachment line wears its demand point's colour.
    EXPECT_EQ(linkColour(3, InfrastructureEntity::DemandPoint), QVector4D(0, 1, 0, 1));

    auto nodeColour = [&](int renderIndex) {
        for (const MapNetworkNodeVertex& v : scene.nodeVertices()) {
            if (v.renderIndex == quint32(renderIndex))
                return v.color;
        }
        return QVector4D(-1, -1, -1, -1);
    };
    // Icons shown: billboards of icon kinds are invisible.
    EXPECT_FLOAT_EQ(nodeColour(1).w(), 0.0f);
    EXPECT_FLOAT_EQ(nodeColour(3).w(), 0.0f);
    symbology.iconsVisible = false;
    scene.setSymbology(symbology);
    EXPECT_NEAR(nodeColour(1).w(), 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(nodeColour(1).x(), 1.0f);
    EXPECT_EQ(nodeColour(2), QVector4D(0, 0, 0, 1)); // no entry: opaque black
}

TEST(MapGlobeNetworkScenePlacement, NodesAreIndexedByEntityKeyAndJunctionsHaveNoBillboard)
{
    MapGlobeNetworkScene scene;
    NetworkRenderSnapshot s = straightLink(InfrastructureEntity::Pipe, 100.0);
    s.nodes[1].entityType = InfrastructureEntity::Tank;
    scene.setNetworkSnapshot(s);

    ASSERT_EQ(scene.nodeVertices().size(), 6);
    const auto& indices = Access::nodeVertexIndices(scene);
    EXPECT_FALSE(indices.contains(MapGlobeNetworkScene::entityKey(InfrastructureEntity::Junction, 1)));
    // The key holds the kind in its upper 32 bits and the render index in the lower 32. Kind 3 is
    // the tank, as the vertices below confirm, and 2 is its render index.
    const auto tankVertices = indices.value((quint64(3) << 32) | 2);
    // The tank is the second node but its run starts at 0, because the junction before it added no
    // vertices.
    EXPECT_EQ(tankVertices.first, 0);
    EXPECT_EQ(tankVertices.count, 6);
    const QList<QVector2D> corners = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(scene.nodeVertices().at(i).corner, corners.at(i));
        EXPECT_EQ(scene.nodeVertices().at(i).radiusAxisMode, 1.0f);
        EXPECT_EQ(scene.nodeVertices().at(i).entityKind, 3);
    }
}
