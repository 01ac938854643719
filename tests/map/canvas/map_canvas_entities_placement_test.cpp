/*
 * Creates new nodes and links on the canvas, from startEntityPositioning through pairs of
 * floatEntity and anchorMarker to the record in the model. A node needs one click; a link needs a
 * start node, then an end node, and for a pipe the clicks in between on empty ground become bends.
 * Creation stays active after a success, so several entities can follow each other. The last test
 * repeats the steps on a canvas without a model, where nothing can be completed.
 */
#include "entities_fixture.h"

namespace {

class EntitiesPlacementTest : public EntitiesFixture {
protected:
    // A right-click where the pointer has just arrived.
    bool clickAt(QPointF point)
    {
        // The move comes first because, after a placement, the floating marker returns only once
        // the pointer has gone far enough from the last spot.
        entities->floatEntity(point);
        return entities->anchorMarker(point);
    }
};

TEST_F(EntitiesPlacementTest, JunctionsArePlacedOneRightClickEach)
{
    entities->startEntityPositioning(InfrastructureEntity::Junction);
    EXPECT_TRUE(entities->positioningActive());
    EXPECT_TRUE(entities->visualState().floatingMarkerVisible);
    ASSERT_TRUE(clickAt({200, 500}));

    // Taken as a copy, since the list grows with the next placement and a reference into it might
    // no longer be valid.
    const HydraulicNodeJunction added = data.networkHydraulic().junctions.last();
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 4);
    EXPECT_EQ(added.coordinate, at({200, 500}));
    EXPECT_EQ(markerAt(added.uuid), at({200, 500}));
    EXPECT_FALSE(selection().hasSelection());

    // The next marker waits until the pointer is more than 10 px away.
    EXPECT_FALSE(entities->floatEntity({205, 505}));
    EXPECT_FALSE(entities->visualState().floatingMarkerVisible);
    // The distance adds up both axes: (205, 505) is 5 + 5 = 10 px away, which is not more than 10,
    // while this point is 6 + 5 = 11. Measured in a straight line both would stay below 8.
    EXPECT_TRUE(entities->floatEntity({206, 505}));
    EXPECT_TRUE(entities->visualState().floatingMarkerVisible);
    ASSERT_TRUE(entities->anchorMarker({206, 505}));
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 5);

    entities->stopEntityPositioning();
    EXPECT_FALSE(entities->positioningActive());
}

TEST_F(EntitiesPlacementTest, PipeTakesItsBendsInClickOrder)
{
    entities->startEntityPositioning(InfrastructureEntity::Pipe);
    // Close enough to j1 to start the pipe there, though not exactly on it.
    ASSERT_TRUE(clickAt({302, 301}));
    EXPECT_EQ(pipes().startNodeUuid(), j1);
    // Back on the start node: consumed, nothing added.
    ASSERT_TRUE(clickAt({300, 300}));
    EXPECT_TRUE(pipes().intermediateVertices().isEmpty());

    ASSERT_TRUE(clickAt({200, 150}));
    ASSERT_TRUE(clickAt({600, 100}));
    EXPECT_EQ(entities->visualState().pipeIntermediateVertices,
              coordinates({{200, 150}, {600, 100}}));
    // Near the tank, which ends the pipe; a click on empty ground would have added a third bend.
    ASSERT_TRUE(clickAt({562, 418}));

    ASSERT_EQ(data.networkHydraulic().pipes.size(), 4);
    const HydraulicLinkPipe added = data.networkHydraulic().pipes.last();
    EXPECT_EQ(added.node1Uuid, j1);
    EXPECT_EQ(added.node2Uuid, tank);
    EXPECT_EQ(vertexCoordinates(added.vertices), coordinates({{200, 150}, {600, 100}}));
    EXPECT_EQ(pipes().intermediateVertices(added.uuid), coordinates({{200, 150}, {600, 100}}));
    // The start node is cleared, but creation goes on, so the next click on a node can begin
    // another pipe.
    EXPECT_FALSE(pipes().hasStartNode());
    EXPECT_TRUE(placement().isCreating());
}

TEST_F(EntitiesPlacementTest, NearestNodeWithinReachIsTheTarget)
{
    entities->startEntityPositioning(InfrastructureEntity::Junction);
    // Puts a second node 22 px below j1, so that both can be within reach of one pointer position.
    ASSERT_TRUE(clickAt({300, 322}));
    const QUuid twelve = data.networkHydraulic().junctions.last().uuid;

    entities->startEntityPositioning(InfrastructureEntity::Pump);
    // The pointer is 10 px from j1 and 12 px from the new junction. Both are in reach, and the
    // nearer one wins.
    entities->floatEntity({300, 310});
    EXPECT_EQ(entities->visualState().connectionTargetUuid, j1);
    // Once the pump starts there, its start node is no target any more.
    ASSERT_TRUE(entities->anchorMarker({300, 310}));
    EXPECT_EQ(entities->visualState().deviceLinkStartNodeUuid, j1);
    EXPECT_EQ(entities->visualState().connectionTargetUuid, twelve);

    ASSERT_TRUE(clickAt({500, 300}));
    const HydraulicLinkPump added = data.networkHydraulic().pumps.last();
    EXPECT_EQ(added.node1Uuid, j1);
    EXPECT_EQ(added.node2Uuid, j2);
    ASSERT_EQ(added.vertices.size(), 1);
    // The centre of a new pump is set halfway between its ends: (300, 300) and (500, 300) give
    // (400, 300).
    EXPECT_EQ(added.vertices.first().coordinate, at({400, 300}));
    EXPECT_EQ(markerAt(added.uuid), at({400, 300}));
}

TEST_F(EntitiesPlacementTest, WithoutAModelNothingIsCreated)
{
    MapCanvasWidget aloneCanvas(&model, nullptr, nullptr);
    // The same size as the other canvas, so that pixels here stand for the same coordinates.
    aloneCanvas.resize(canvas.size());
    MapCanvasEntities& alone = *aloneCanvas.mapCanvasEntities();
    // Called directly, because there is no model whose change would trigger the load.
    alone.loadNetwork(network());
    alone.startEntityPositioning(InfrastructureEntity::Junction);
    alone.floatEntity({200, 500});
    // The click fails and also ends the creation, and the marker count stays as loaded.
    EXPECT_FALSE(alone.anchorMarker({200, 500}));
    EXPECT_FALSE(alone.positioningActive());
    EXPECT_EQ(alone.markersLayer()->markers().size(), 8);

    // A pipe gets its start node and bends but is never completed.
    alone.startEntityPositioning(InfrastructureEntity::Pipe);
    // The three clicks give a start node, a bend and an end node. Each is consumed, even the last,
    // which cannot create the pipe.
    for (const QPointF click : {QPointF(300, 300), QPointF(200, 150), QPointF(500, 300)}) {
        alone.floatEntity(click);
        EXPECT_TRUE(alone.anchorMarker(click));
    }
    EXPECT_EQ(alone.pipesLayer()->startNodeUuid(), j1);
    EXPECT_EQ(alone.pipesLayer()->intermediateVertices(), coordinates({{200, 150}}));
    EXPECT_EQ(alone.pipesLayer()->items().size(), 3);
    EXPECT_FALSE(alone.synchronizeMarkerCoordinate(j1));
    // The loaded network has attached demand points, but without a model no attachments are
    // listed.
    EXPECT_TRUE(alone.visualState().demandPointAttachments.isEmpty());
}

} // namespace
