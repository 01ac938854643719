#include "map_globe_network_scene_fixture.h"
#include "warning_catcher.h"

#include <gtest/gtest.h>

using namespace globe_scene_test;

namespace {

// Terrain at a fixed height, with the given sample spacing; counts calls.
struct FlatTerrain {
    double heightM = 100.0;
    double spacingM = 0.0;
    int calls = 0;

    MapGlobeNetworkScene::TerrainElevationResolver resolver()
    {
        return [this](const CoordinateWGS84&, double* elevation, double* spacing) {
            ++calls;
            *elevation = heightM;
            *spacing = spacingM;
            return true;
        };
    }
};

} // namespace

TEST(MapGlobeNetworkSceneXRay, PiecesMoreThanTheMarginBelowTheTerrainAreCollected)
{
    struct Case {
        double exaggeration;
        double depthM; // of the nodes below the terrain
        bool underground;
    };
    // The lift of 2 m is never exaggerated, the 0.1 m margin always is.
    const Case cases[] = {{1.0, 1.0, false}, {1.0, 3.0, true}, {3.0, 1.0, true}, {3.0, 0.75, false}};
    for (const Case& c : cases) {
        FlatTerrain terrain;
        MapGlobeNetworkScene scene;
        scene.setTerrainElevationResolver(terrain.resolver());
        scene.setVerticalExaggeration(c.exaggeration);
        scene.setNetworkSnapshot(straightLink(InfrastructureEntity::Pipe, 200.0,
                                              terrain.heightM - c.depthM));
        EXPECT_TRUE(scene.undergroundLinkVertices().isEmpty());
        EXPECT_TRUE(scene.setUndergroundXRayEnabled(true));
        EXPECT_FALSE(scene.setUndergroundXRayEnabled(true));
        const auto& vertices = scene.undergroundLinkVertices();
        if (!c.underground) {
            EXPECT_TRUE(vertices.isEmpty()) << c.exaggeration << " " << c.depthM;
            EXPECT_TRUE(scene.undergroundJunctionInstances().isEmpty());
            continue;
        }
        ASSERT_EQ(segmentCount(vertices), 1) << c.exaggeration << " " << c.depthM;
        EXPECT_EQ(vertices.at(0).position, scene.linkVertices().at(0).position);
        EXPECT_EQ(vertices.at(0).segmentEnd, scene.linkVertices().at(0).segmentEnd);
        EXPECT_EQ(vertices.at(0).widthDirection, scene.linkVertices().at(0).widthDirection);
        EXPECT_EQ(scene.undergroundJunctionInstances().size(), 2);

        EXPECT_TRUE(scene.setUndergroundXRayEnabled(false));
        EXPECT_TRUE(scene.undergroundLinkVertices().isEmpty());
        EXPECT_TRUE(scene.undergroundJunctionInstances().isEmpty());
    }
}

TEST(MapGlobeNetworkSceneXRay, SamplingFollowsTheTerrainSpacing)
{
    struct Case {
        double spacingM;
        int intervals;
    };
    for (const Case& c : {Case {30.0, 7}, Case {0.0, 5}, Case {0.1, 128}}) {
        FlatTerrain terrain;
        terrain.spacingM = c.spacingM;
        MapGlobeNetworkScene scene;
        scene.setTerrainElevationResolver(terrain.resolver());
        // Reservoir ends: no junction tests, only the pipe's samples.
        scene.setNetworkSnapshot(
            straightLink(InfrastructureEntity::Pipe, 100.0, 0.0, InfrastructureEntity::Reservoir));
        scene.setUndergroundXRayEnabled(true);
        terrain.calls = 0;
        EXPECT_TRUE(scene.refreshUndergroundXRayGeometry());
        // Three spacing queries, then one per sample.
        EXPECT_EQ(terrain.calls, 3 + c.intervals + 1) << c.spacingM;
    }
}

TEST(MapGlobeNetworkSceneXRay, RunsStartOneSampleEarlyAndEndAtTheLastSampleInside)
{
    // 100 m east, sampled every 20 m; the hill covers (hillFrom, hillTo) m.
    struct Case {
        double hillFromM;
        double hillToM;
        double runFromM;
        double runToM;
    };
    const CoordinateWGS84 start = at(8.0, 47.0);
    for (const Case& c : {Case {50.0, 70.0, 40.0, 60.0}, Case {50.0, 1000.0, 40.0, 100.0}}) {
        MapGlobeNetworkScene scene;
        scene.setTerrainElevationResolver(
            [&](const CoordinateWGS84& p, double* elevation, double* spacing) {
                double distance = 0.0;
                GeographicLib::Geodesic::WGS84().Inverse(start.latitude, start.longitude,
                                                         p.latitude, p.longitude, distance);
                *elevation = distance > c.hillFromM && distance < c.hillToM ? 100.0 : 0.0;
                *spacing = 0.0;
                return true;
            });
        scene.setUndergroundXRayEnabled(true);
        scene.setNetworkSnapshot(
            straightLink(InfrastructureEntity::Pipe, 100.0, 0.0, InfrastructureEntity::Tank));
        const auto& vertices = scene.undergroundLinkVertices();
        ASSERT_EQ(segmentCount(vertices), 1) << c.hillToM;
        EXPECT_LT((vertices.at(0).position - scene.ecefPosition(along(start, 90.0, c.runFromM), 0.0))
                      .length(),
                  1e-3f);
        EXPECT_LT((vertices.at(0).segmentEnd - scene.ecefPosition(along(start, 90.0, c.runToM), 0.0))
                      .length(),
                  1e-3f);
    }
}

TEST(MapGlobeNetworkSceneXRay, NothingWithoutTerrainOrNetwork)
{
    FlatTerrain terrain;
    MapGlobeNetworkScene scene;
    scene.setUndergroundXRayEnabled(true);
    EXPECT_FALSE(scene.refreshUndergroundXRayGeometry()); // no resolver
    scene.setTerrainElevationResolver(terrain.resolver());
    EXPECT_FALSE(scene.refreshUndergroundXRayGeometry()); // no network
    NetworkRenderSnapshot s = straightLink(InfrastructureEntity::Pipe, 200.0, 50.0);
    scene.setNetworkSnapshot(s);
    ASSERT_EQ(scene.undergroundJunctionInstances().size(), 2);
    scene.setHiddenEntityUuids({s.nodes.at(0).uuid});
    ASSERT_EQ(scene.undergroundJunctionInstances().size(), 1);
    EXPECT_EQ(scene.undergroundJunctionInstances().at(0).entityIndex, 2u);
    scene.setTerrainElevationResolver([](const CoordinateWGS84&, double*, double*) { return false; });
    EXPECT_TRUE(scene.refreshUndergroundXRayGeometry());
    EXPECT_TRUE(scene.undergroundLinkVertices().isEmpty());
    EXPECT_TRUE(scene.undergroundJunctionInstances().isEmpty());
}

// Terrain that arrives over one pipe is tested there only: the pipe and
// junctions elsewhere keep what they had until their own terrain arrives.
TEST(MapGlobeNetworkSceneXRay, RefreshTestsOnlyWhereTheTerrainChanged)
{
    NetworkRenderSnapshot s = straightLink(InfrastructureEntity::Pipe, 200.0);
    const CoordinateWGS84 west = at(9.0, 47.0);
    const CoordinateWGS84 east = along(west, 90.0, 200.0);
    s.nodes.append({node(3, InfrastructureEntity::Junction, west), node(4, InfrastructureEntity::Junction, east)});
    s.links.append(link(2, InfrastructureEntity::Pipe, 3, 4, {west, east}, {0.0, 0.0}));
    FlatTerrain terrain;
    terrain.heightM = 0.0;
    MapGlobeNetworkScene scene;
    scene.setTerrainElevationResolver(terrain.resolver());
    scene.setNetworkSnapshot(s);
    scene.setUndergroundXRayEnabled(true);
    EXPECT_TRUE(scene.undergroundLinkVertices().isEmpty());

    // Ten metres of terrain now cover both pipes, but it arrived around the
    // first one only.
    terrain.heightM = 10.0;
    terrain.calls = 0;
    EXPECT_TRUE(scene.refreshUndergroundXRayGeometry({QRectF(7.9, 46.9, 0.2, 0.2)}));
    EXPECT_GT(terrain.calls, 0);
    ASSERT_EQ(segmentCount(scene.undergroundLinkVertices()), 1);
    EXPECT_EQ(scene.undergroundLinkVertices().at(0).renderIndex, 1u);
    ASSERT_EQ(scene.undergroundJunctionInstances().size(), 2);
    EXPECT_EQ(scene.undergroundJunctionInstances().at(1).entityIndex, 2u);

    // Terrain arriving elsewhere samples nothing and keeps both layers.
    terrain.calls = 0;
    const QList<MapNetworkLinkVertex> before = scene.undergroundLinkVertices();
    EXPECT_TRUE(scene.refreshUndergroundXRayGeometry({QRectF(20.0, 10.0, 1.0, 1.0)}));
    EXPECT_EQ(terrain.calls, 0);
    EXPECT_EQ(segmentCount(scene.undergroundLinkVertices()), 1);
    EXPECT_EQ(scene.undergroundLinkVertices().at(0).position, before.at(0).position);
    EXPECT_EQ(scene.undergroundJunctionInstances().size(), 2);

    // Over the second pipe: both are in, in network order, as a full rebuild
    // has them.
    EXPECT_TRUE(scene.refreshUndergroundXRayGeometry({QRectF(8.95, 46.95, 0.1, 0.1)}));
    const QList<MapNetworkLinkVertex> refreshed = scene.undergroundLinkVertices();
    ASSERT_EQ(segmentCount(refreshed), 2);
    EXPECT_EQ(refreshed.at(6).renderIndex, 2u);
    EXPECT_EQ(scene.undergroundJunctionInstances().size(), 4);
    scene.rebuildUndergroundXRayGeometry();
    ASSERT_EQ(scene.undergroundLinkVertices().size(), refreshed.size());
    for (qsizetype i = 0; i < refreshed.size(); ++i)
        EXPECT_EQ(scene.undergroundLinkVertices().at(i).position, refreshed.at(i).position) << i;
}

// Terrain arriving after the build tests the links again: the x-ray runs of
// the whole network still share one limit of extra pieces, and the first
// link it cuts short is named once.
TEST(MapGlobeNetworkSceneXRay, TheExtraPieceLimitHoldsAcrossRefreshes)
{
    // Every step between the two points goes over a pole and wants about
    // 3500 to 4000 pieces; each zigzag has 200 steps.
    const auto zigzag = [](int index, double latitude) {
        QList<CoordinateWGS84> vertices;
        for (int i = 0; i <= 200; ++i)
            vertices.append(at(i % 2 == 0 ? 0.0 : 180.0, latitude));
        return link(index, InfrastructureEntity::Pipe, 1, 1, vertices);
    };
    NetworkRenderSnapshot s;
    s.geometryRevision = 1;
    s.nodes = {node(1, InfrastructureEntity::Junction, at(0.0, 0.0))};
    s.links = {link(1, InfrastructureEntity::Pipe, 1, 1, {at(8.0, 47.0), at(8.1, 47.0)}),
               zigzag(2, 0.0), zigzag(3, 10.0)};
    FlatTerrain terrain;
    terrain.heightM = 1000.0;
    MapGlobeNetworkScene scene;
    Access::setExtraChordPieceLimit(scene, 5000);
    scene.setTerrainElevationResolver(terrain.resolver());
    scene.setNetworkSnapshot(s);
    zarvo::test::WarningCatcher warnings;
    scene.setUndergroundXRayEnabled(true);
    constexpr int kLimited = 1 + 2 * 200 + 5000;
    EXPECT_EQ(segmentCount(scene.undergroundLinkVertices()), kLimited);
    EXPECT_EQ(warnings.lines.size(), 1);
    EXPECT_TRUE(warnings.lines.value(0).startsWith(QStringLiteral("Globe x-ray: link L2 ")))
        << warnings.lines.value(0).toStdString();

    // Terrain over the third link, over the second (which gives back what
    // it held before taking it again), then everywhere.
    for (const QRectF& area : {QRectF(-1.0, 9.0, 182.0, 2.0), QRectF(-1.0, -1.0, 182.0, 2.0),
                               MapGlobeNetworkScene::kEverywhere}) {
        EXPECT_TRUE(scene.refreshUndergroundXRayGeometry({area}));
        EXPECT_EQ(segmentCount(scene.undergroundLinkVertices()), kLimited) << area.y();
    }
    EXPECT_EQ(warnings.lines.size(), 1);
}
