/*
 * Checks the flat icons, the 3D tank and reservoir models that can replace them, the junction
 * instances and the demand points that follow the surface. The icon and model tests share one
 * network, a tank and a reservoir joined by a pump, and vary the symbology, the selection and the
 * model switch on it. Model sizes are in metres, so icons sized in pixels give no models until the
 * scene knows its screen scale. The demand point test moves a simulated surface and checks that
 * the parts drawn from one position move together.
 */
#include "map_globe_network_scene_fixture.h"

#include "map/globe/map_icon_atlas.h"

#include <gtest/gtest.h>

using namespace globe_scene_test;

namespace {

// A tank and a reservoir joined by a pump.
NetworkRenderSnapshot tankPumpReservoir()
{
    const CoordinateWGS84 a = at(8.0, 47.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, InfrastructureEntity::Tank, a, 20.0),
               node(2, InfrastructureEntity::Reservoir, along(a, 90.0, 300.0), 20.0)};
    // The pump gets render index 1, the same as the tank, so icons have to be told apart by kind.
    s.links = {link(1, InfrastructureEntity::Pump, 1, 2,
                    {s.nodes.at(0).coordinate, s.nodes.at(1).coordinate})};
    return s;
}

// Returns one colour per vertex, so six for each icon. When the kind has no icon, value(0) on the
// result is a transparent zero vector, which matches none of the opaque colours tested here.
QList<QVector4D> iconColours(const MapGlobeNetworkScene& scene, InfrastructureEntity kind)
{
    QList<QVector4D> colours;
    for (const MapNetworkIconVertex& v : scene.iconVertices()) {
        if (v.entityKind == quint8(kind))
            colours.append(v.color);
    }
    return colours;
}

} // namespace

TEST(MapGlobeNetworkSceneIcons, IconColourFollowsTheSymbologyAndTheSelection)
{
    const NetworkRenderSnapshot s = tankPumpReservoir();
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);
    // Three icons of six vertices each.
    ASSERT_EQ(scene.iconVertices().size(), 18);
    EXPECT_EQ(iconColours(scene, InfrastructureEntity::Pump).value(0), mapVertexColor(0xff464646));

    MapNetworkRenderSymbology symbology;
    symbology.linkVisual = VisualLink::FlowRate;
    symbology.nodeVisual = VisualNode::Pressure;
    // The pump has render index 1 as well but no entry in linkColors. It must take the neutral
    // grey and not the tank's 0xff112233, so node and link colours are looked up separately.
    symbology.nodeColors = {{1, 0xff112233}, {2, 0xff000000}};
    scene.setSymbology(symbology);
    EXPECT_EQ(iconColours(scene, InfrastructureEntity::Pump).value(0), mapVertexColor(0xff70787e));
    EXPECT_EQ(iconColours(scene, InfrastructureEntity::Tank).value(0), mapVertexColor(0xff112233));
    // Opaque black means "no colour".
    EXPECT_EQ(iconColours(scene, InfrastructureEntity::Reservoir).value(0),
              mapVertexColor(0xff70787e));

    scene.setSelectedEntity(InfrastructureEntity::Pump, s.links.at(0).uuid);
    for (const QVector4D& colour : iconColours(scene, InfrastructureEntity::Pump))
        EXPECT_EQ(colour, mapVertexColor(0xff00beff));
    EXPECT_EQ(iconColours(scene, InfrastructureEntity::Tank).value(0), mapVertexColor(0xff112233));
}

TEST(MapGlobeNetworkSceneIcons, IconCornersSpanTheAtlasRectangle)
{
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(tankPumpReservoir());
    const MapIconAtlasEntry entry = mapIconAtlasEntry(InfrastructureEntity::Tank);
    const auto& v = scene.iconVertices();
    ASSERT_EQ(v.at(0).entityKind, quint8(InfrastructureEntity::Tank));
    // Corner (-1, -1) is the bottom left of the icon, (1, 1) the top right.
    EXPECT_EQ(v.at(0).cornerOffset, QVector2D(-entry.aspectX / 2, -entry.aspectY / 2));
    EXPECT_FLOAT_EQ(v.at(0).texCoord.x(), float(entry.x));
    EXPECT_FLOAT_EQ(v.at(0).texCoord.y(), float(entry.y + entry.height));
    EXPECT_FLOAT_EQ(v.at(2).texCoord.x(), float(entry.x + entry.width));
    EXPECT_FLOAT_EQ(v.at(2).texCoord.y(), float(entry.y));
}

TEST(MapGlobeNetworkSceneIcons, ModelsReplaceTankAndReservoirIcons)
{
    const NetworkRenderSnapshot s = tankPumpReservoir();
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);
    MapNetworkRenderSymbology symbology;
    // A size in metres lets the models be built without a screen scale, which this test never
    // sets.
    symbology.iconSizeUnit = NetworkSymbologySizeUnit::Metres;
    symbology.iconSizeM = 100.0;
    scene.setSymbology(symbology);
    scene.setSelectedEntity(InfrastructureEntity::Tank, s.nodes.at(0).uuid);

    EXPECT_TRUE(scene.setUse3dIconModels(true));
    EXPECT_FALSE(scene.setUse3dIconModels(true));
    EXPECT_TRUE(iconColours(scene, InfrastructureEntity::Tank).isEmpty());
    EXPECT_TRUE(iconColours(scene, InfrastructureEntity::Reservoir).isEmpty());
    EXPECT_EQ(iconColours(scene, InfrastructureEntity::Pump).size(), 6);
    ASSERT_EQ(scene.tankInstances().size(), 1);
    ASSERT_EQ(scene.reservoirInstances().size(), 1);
    const MapGlobeTankInstance& tank = scene.tankInstances().at(0);
    // The dimensions are fixed shares of the 100 m icon size: 0.44 for the radius, 0.20 for the
    // base, 0.78 for the shell and 0.26 for the roof.
    EXPECT_FLOAT_EQ(tank.radius, 44.0f);
    EXPECT_FLOAT_EQ(tank.baseHeight, 20.0f);
    EXPECT_FLOAT_EQ(tank.shellHeight, 78.0f);
    EXPECT_FLOAT_EQ(tank.roofHeight, 26.0f);
    EXPECT_EQ(tank.selected, 1.0f);
    // 20 m of elevation plus the scene's 2 m lift makes 22, and the model stands another 0.02 m
    // above that.
    EXPECT_NEAR(heightOf(scene, tank.position), 22.02, 1e-3);
    EXPECT_FLOAT_EQ(scene.reservoirInstances().at(0).radius, 48.0f);
    EXPECT_FLOAT_EQ(scene.reservoirInstances().at(0).height, 34.0f);
    EXPECT_EQ(scene.reservoirInstances().at(0).selected, 0.0f);
    // The selection sits on the model, not on a billboard copy.
    EXPECT_TRUE(scene.selectedNodeVertices().isEmpty());

    // Hiding icons hides the models too, although the model switch is still on.
    symbology.iconsVisible = false;
    scene.setSymbology(symbology);
    EXPECT_TRUE(scene.tankInstances().isEmpty());
    EXPECT_TRUE(scene.iconVertices().isEmpty());
}

TEST(MapGlobeNetworkSceneIcons, PixelSizedModelsWaitForTheScreenScale)
{
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(tankPumpReservoir());
    scene.setUse3dIconModels(true); // icons 20 px by default
    EXPECT_TRUE(scene.tankInstances().isEmpty());
    // At 0.5 px per metre a 20 px icon covers 40 m, which gives a tank radius of 0.44 * 40 = 17.6
    // m. The models flag tells the caller that the instances changed.
    EXPECT_TRUE(scene.setFlowDirectionPixelsPerMeter(0.5).models);
    ASSERT_EQ(scene.tankInstances().size(), 1);
    EXPECT_FLOAT_EQ(scene.tankInstances().at(0).radius, 0.44f * 40.0f);
    EXPECT_FLOAT_EQ(scene.reservoirInstances().at(0).height, 0.34f * 40.0f);
}

TEST(MapGlobeNetworkSceneIcons, ModelBasisPointsWestNorthUpAndFallsBackAtThePole)
{
    MapGlobeNetworkScene scene;
    QVector3D first, second, up;
    // At longitude 0 and latitude 0 the ECEF axes are up (x), east (y) and north (z), so west is
    // -y.
    ASSERT_TRUE(scene.modelBasisAt(GeoWgs84Ellipsoid::geodeticToEcef(0.0, 0.0, 0.0), &first,
                                   &second, &up));
    EXPECT_LT((first - QVector3D(0, -1, 0)).length(), 1e-6f);
    EXPECT_LT((second - QVector3D(0, 0, 1)).length(), 1e-6f);
    EXPECT_LT((up - QVector3D(1, 0, 0)).length(), 1e-6f);

    // At the pole west and north are undefined, so fixed axes are used. They keep the handedness
    // of the ordinary case, where the cross product of first and second points down; a flip would
    // mirror the models.
    ASSERT_TRUE(scene.modelBasisAt(GeoWgs84Ellipsoid::geodeticToEcef(0.0, 90.0, 0.0), &first,
                                   &second, &up));
    EXPECT_LT((first - QVector3D(-1, 0, 0)).length(), 1e-6f);
    EXPECT_LT((second - QVector3D(0, 1, 0)).length(), 1e-6f);

    // The zero vector has no up direction. The next call has a usable position and is refused for
    // its null output pointer.
    EXPECT_FALSE(scene.modelBasisAt(QVector3D(), &first, &second, &up));
    EXPECT_FALSE(scene.modelBasisAt(QVector3D(1e6f, 0, 0), &first, nullptr, &up));
}

TEST(MapGlobeNetworkSceneIcons, JunctionInstancesCarryTheirSize)
{
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(straightLink(InfrastructureEntity::Pipe, 100.0));
    ASSERT_EQ(scene.junctionInstances().size(), 2);
    EXPECT_EQ(scene.junctionInstances().at(1).entityIndex, 2u);
    EXPECT_EQ(scene.junctionInstances().at(1).size, 1.0f);
    MapNetworkRenderSymbology symbology;
    symbology.nodeSizeUnit = NetworkSymbologySizeUnit::Metres;
    symbology.nodeSizeM = 30.0;
    scene.setSymbology(symbology);
    // Size is half the width: 30 m gives 15.
    EXPECT_EQ(scene.junctionInstances().at(0).size, 15.0f);
}

TEST(MapGlobeNetworkSceneIcons, DemandPointsFollowTheSurfaceBeyondFiveCentimetres)
{
    const CoordinateWGS84 a = at(8.0, 47.0);
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, InfrastructureEntity::Junction, a, 5.0),
               node(2, InfrastructureEntity::DemandPoint, along(a, 45.0, 30.0), kNaN)};
    s.demandPointAttachments = {{2, s.nodes.at(1).uuid, s.nodes.at(1).coordinate, a, 5.0}};
    // The resolver captures this by reference, so it is declared before the scene and outlives it.
    double surface = 100.0;
    MapGlobeNetworkScene scene;
    scene.setSurfaceHeightResolver([&surface](const CoordinateWGS84&, double* height) {
        *height = surface;
        return true;
    });
    scene.setNetworkSnapshot(s);
    scene.setSelectedEntity(InfrastructureEntity::DemandPoint, s.nodes.at(1).uuid);
    ASSERT_EQ(scene.nodeVertices().size(), 6);
    EXPECT_NEAR(heightOf(scene, scene.nodeVertices().at(0).position), 102.0, 1e-3);
    // The far end of the attachment line lies at the junction and must stay put when the demand
    // point moves.
    const QVector3D lineEnd = scene.linkVertices().at(0).segmentEnd;

    surface = 100.04;
    EXPECT_FALSE(scene.refreshDemandPointHeights());
    EXPECT_NEAR(heightOf(scene, scene.nodeVertices().at(0).position), 102.0, 1e-3);

    // Measured against the drawn surface of 100.00 this is 0.06 m and counts. Against the ignored
    // 100.04 it would be only 0.02 m, so a refused refresh must not update the stored height, or
    // slow drift would never be followed.
    surface = 100.06;
    EXPECT_TRUE(scene.refreshDemandPointHeights());
    const QVector3D moved = scene.nodeVertices().at(0).position;
    EXPECT_NEAR(heightOf(scene, moved), 102.06, 1e-3);
    for (const MapNetworkLinkVertex& v : scene.linkVertices()) {
        EXPECT_EQ(v.position, moved);
        EXPECT_EQ(v.segmentEnd, lineEnd);
        // The width direction depends on both ends, so it has to be worked out again when one of
        // them moves.
        EXPECT_EQ(v.widthDirection, scene.linkWidthDirection(moved, lineEnd));
    }
    EXPECT_EQ(scene.iconVertices().at(0).position, moved);
    EXPECT_EQ(scene.selectedNodeVertices().at(0).position, moved);
    EXPECT_FALSE(scene.refreshDemandPointHeights());
}
