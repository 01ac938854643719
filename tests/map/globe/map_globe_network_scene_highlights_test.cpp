/*
 * Checks the copies of link and node vertices that are drawn to show the selection and simulation
 * errors. The copies live in lists of their own and differ from the vertices they follow in colour
 * and in a pixel adjustment that widens them. The two kinds depend on each other: a selected
 * entity gets a wider halo when it is also in error, so changing the errors has to rebuild the
 * selection as well. Hiding entities or switching to 3D models must also bring the copies up to
 * date.
 */
#include "map_globe_network_scene_fixture.h"

#include <gtest/gtest.h>

using namespace globe_scene_test;

namespace {

// Selection, error, and error on an entity edited since the run. The numbers are QRgb, with alpha
// in the top byte.
const QVector4D kBlue = mapVertexColor(0xff00beff);
const QVector4D kRed = mapVertexColor(0xffff0000);
const QVector4D kGrey = mapVertexColor(0xff808080);

// Junction 1 - pipe - tank 2.
NetworkRenderSnapshot pipeToTank()
{
    NetworkRenderSnapshot s = straightLink(InfrastructureEntity::Pipe, 200.0);
    // straightLink gives both ends the same kind, so the far end is changed afterwards. Its render
    // index stays 2 and the pipe still refers to it.
    s.nodes[1].entityType = InfrastructureEntity::Tank;
    return s;
}

// Floats are compared exactly because a copy has to lie precisely on the vertices it follows. A
// size mismatch ends only this helper, and the calling test carries on.
void expectCopies(const QList<MapNetworkLinkVertex>& copies,
                  const QList<MapNetworkLinkVertex>& originals, const QVector4D& colour,
                  float adjustment)
{
    ASSERT_EQ(copies.size(), originals.size());
    for (qsizetype i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies.at(i).color, colour);
        EXPECT_EQ(copies.at(i).halfWidthAdjustmentPx, adjustment);
        EXPECT_EQ(copies.at(i).position, originals.at(i).position);
        EXPECT_EQ(copies.at(i).corner, originals.at(i).corner);
    }
}

} // namespace

TEST(MapGlobeNetworkSceneHighlights, SelectedPipeInErrorGetsBothCopies)
{
    const NetworkRenderSnapshot s = pipeToTank();
    const QUuid pipe = s.links.at(0).uuid;
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);
    scene.setSimulationErrorEntities({{pipe, InfrastructureEntity::Pipe}}, {});
    scene.setSelectedEntity(InfrastructureEntity::Pipe, pipe);

    // The adjustment applies to the half width, so the blue copy at 3 px shows 2 px on either side
    // of the red one at 1 px.
    expectCopies(scene.selectedLinkVertices(), scene.linkVertices(), kBlue, 3.0f);
    expectCopies(scene.diagnosticLinkVertices(), scene.linkVertices(), kRed, 1.0f);
    EXPECT_TRUE(scene.selectedNodeVertices().isEmpty());

    // Edited since the run: grey, and the same tables still rebuild.
    scene.setSimulationErrorEntities({{pipe, InfrastructureEntity::Pipe}}, {pipe});
    expectCopies(scene.diagnosticLinkVertices(), scene.linkVertices(), kGrey, 1.0f);
    // Without the error the selection is thinner.
    scene.setSimulationErrorEntities({}, {});
    expectCopies(scene.selectedLinkVertices(), scene.linkVertices(), kBlue, 1.0f);
    EXPECT_TRUE(scene.diagnosticLinkVertices().isEmpty());
}

TEST(MapGlobeNetworkSceneHighlights, NodeHighlightsCopyBillboardsWithAHalo)
{
    const NetworkRenderSnapshot s = pipeToTank();
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);

    // A junction has no billboard, so there is nothing to copy and the selection leaves both lists
    // empty.
    scene.setSelectedEntity(InfrastructureEntity::Junction, s.nodes.at(0).uuid);
    EXPECT_TRUE(scene.selectedNodeVertices().isEmpty());
    EXPECT_TRUE(scene.selectedLinkVertices().isEmpty());

    scene.setSelectedEntity(InfrastructureEntity::Tank, s.nodes.at(1).uuid);
    ASSERT_EQ(scene.selectedNodeVertices().size(), 6);
    EXPECT_EQ(scene.selectedNodeVertices().at(0).radiusAdjustmentPx, 2.0f);
    EXPECT_EQ(scene.selectedNodeVertices().at(0).color, kBlue);

    // An error on a tank drawn as a model keeps its diagnostic copy.
    scene.setSimulationErrorEntities({{s.nodes.at(1).uuid, InfrastructureEntity::Tank},
                                      {QUuid::createUuid(), InfrastructureEntity::Pipe},
                                      {s.links.at(0).uuid, InfrastructureEntity::Valve}},
                                     {});
    // Selected and in error: a wider halo over the red copy.
    ASSERT_EQ(scene.selectedNodeVertices().size(), 6);
    EXPECT_EQ(scene.selectedNodeVertices().at(0).radiusAdjustmentPx, 5.0f);
    EXPECT_EQ(scene.diagnosticNodeVertices().value(0).radiusAdjustmentPx, 2.0f);
    // With models on, the selection is carried by the tank instance itself, so the blue copy goes
    // while the red one remains.
    scene.setUse3dIconModels(true);
    EXPECT_TRUE(scene.selectedNodeVertices().isEmpty());
    ASSERT_EQ(scene.diagnosticNodeVertices().size(), 6);
    EXPECT_EQ(scene.diagnosticNodeVertices().at(0).color, kRed);
    // Unknown UUIDs and changed kinds add nothing.
    EXPECT_TRUE(scene.diagnosticLinkVertices().isEmpty());
}

TEST(MapGlobeNetworkSceneHighlights, HighlightsFollowANewGeometry)
{
    NetworkRenderSnapshot s = pipeToTank();
    MapGlobeNetworkScene scene;
    scene.setNetworkSnapshot(s);
    scene.setSelectedEntity(InfrastructureEntity::Pipe, s.links.at(0).uuid);
    ASSERT_EQ(scene.selectedLinkVertices().size(), 6);
    // The selection is never cleared here. Its copy has to go because the rebuilt geometry no
    // longer holds the pipe it was taken from.
    EXPECT_TRUE(scene.setHiddenEntityUuids({s.links.at(0).uuid}));
    EXPECT_TRUE(scene.selectedLinkVertices().isEmpty());
}
