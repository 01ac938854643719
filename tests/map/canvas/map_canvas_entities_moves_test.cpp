/*
 * Checks the life of a move: it is started on a marker, a selection, a bend or a demand point's
 * target, followed by floatEntity, and ended by anchorMarker or cancelActiveMove. While it floats,
 * only the canvas layers change; anchoring writes the result to the model, and cancelling puts
 * back the places held at the start. A selection is written as one batch, so it arrives in the
 * model complete or not at all. The visual state describes the same move for drawing.
 */
#include "entities_fixture.h"

#include "map/canvas/map_canvas_geometry.h"

namespace {

class EntitiesMovesTest : public EntitiesFixture {
protected:
    // J1 and J2 by rectangle, which also selects P1 between them.
    void selectBothEndsOfP1() { entities->onRectangleSelect(QRect(290, 290, 220, 20), RectangleSelectMode::Replace); }

    // The pointer is placed before the move starts because the offset of a selection move is
    // counted from there. A failed ASSERT leaves only this helper, and the calling test goes on.
    void startSelectionMoveAt(QPoint pixel)
    {
        pointerTo(pixel);
        entities->startSelectedMarkerMove(j1);
        ASSERT_TRUE(entities->isMoveActive());
    }

    // Turns two pixels into a difference in degrees and applies that to the coordinate. Adding
    // pixels would give another result for points at other latitudes, since a pixel does not span
    // the same latitude everywhere in the projection.
    CoordinateWGS84 shiftedBy(const CoordinateWGS84& c, QPoint from, QPoint to) const
    {
        return MapCanvasGeometry::shifted(c, at(to).longitude - at(from).longitude,
                                          at(to).latitude - at(from).latitude);
    }
};

TEST_F(EntitiesMovesTest, EscapeRestoresMarkersCentresAndBends)
{
    selectBothEndsOfP1();
    // The rectangle ends at y = 309 and misses the pump at y = 420, so the pump is added by hand
    // to bring a device centre into the move.
    selection().addMarker(*entities->markerByUuid(pump));
    // A copy taken before the move; the list must later match it marker by marker, in the same
    // order.
    const QList<MapEntityMarker> before = entities->markersLayer()->markers();
    startSelectionMoveAt({300, 300});
    entities->floatEntity({340, 330});
    // The second step makes sure that cancelling returns to the start of the move and not to the
    // step before.
    entities->floatEntity({360, 350});
    EXPECT_NE(markerAt(j2), at({500, 300}));
    EXPECT_NE(markerAt(pump), at({480, 420}));
    EXPECT_NE(pipes().intermediateVertices(p1), coordinates({{350, 250}, {450, 250}}));

    ASSERT_TRUE(entities->cancelActiveMove());
    EXPECT_EQ(entities->markersLayer()->markers(), before);
    EXPECT_EQ(markerAt(pump), at({480, 420}));
    EXPECT_EQ(pipes().intermediateVertices(p1), coordinates({{350, 250}, {450, 250}}));
    EXPECT_FALSE(entities->isMoveActive());
    // With no move left there is nothing to cancel, which the false result tells the caller.
    EXPECT_FALSE(entities->cancelActiveMove());
}

TEST_F(EntitiesMovesTest, SelectionMoveIsOneBatchMovingBendsOfFullySelectedPipes)
{
    selectBothEndsOfP1();
    startSelectionMoveAt({300, 300});
    QSignalSpy geometry(&data, &HydraulicData::signalNetworkGeometryChanged);
    entities->floatEntity({310, 320});
    // Floating does not touch the model, so nothing is announced until the anchor.
    EXPECT_EQ(geometry.count(), 0);
    ASSERT_TRUE(entities->anchorMarker({320, 340}));

    // Two junctions and the bends of p1 are written, yet listeners hear of one change.
    EXPECT_EQ(geometry.count(), 1);
    const QPoint from(300, 300);
    const QPoint to(320, 340);
    EXPECT_EQ(data.junction(j2)->coordinate, shiftedBy(at({500, 300}), from, to));
    EXPECT_EQ(markerAt(j2), data.junction(j2)->coordinate);
    const QList<CoordinateWGS84> bends = vertexCoordinates(data.pipe(p1)->vertices);
    ASSERT_EQ(bends.size(), 2);
    // Each bend gets the same shift in degrees as the junctions, here the one from (300, 300) to
    // (320, 340).
    EXPECT_EQ(bends[1], shiftedBy(at({450, 250}), from, to));
    EXPECT_EQ(pipes().intermediateVertices(p1), bends);
    // P2 has one selected end only: its bend stays.
    EXPECT_EQ(vertexCoordinates(data.pipe(p2)->vertices), coordinates({{470, 380}}));
    EXPECT_FALSE(entities->isMoveActive());
}

TEST_F(EntitiesMovesTest, RefusedBatchRestoresEverything)
{
    selectBothEndsOfP1();
    startSelectionMoveAt({300, 300});
    entities->floatEntity({330, 330});
    // Takes one of the moved nodes from the model in mid-move, so that the batch contains a node
    // the model does not know.
    ASSERT_TRUE(data.deleteJunction(j1));
    // True although the write is refused: the click was used up by the move.
    ASSERT_TRUE(entities->anchorMarker({340, 340}));

    EXPECT_EQ(markerAt(j2), at({500, 300}));
    // j2 still exists and could have been written alone, but a refused batch changes none of its
    // members.
    EXPECT_EQ(data.junction(j2)->coordinate, at({500, 300}));
    EXPECT_EQ(markerAt(j1), at({300, 300}));
    EXPECT_EQ(pipes().intermediateVertices(p1), coordinates({{350, 250}, {450, 250}}));
}

TEST_F(EntitiesMovesTest, SingleMarkerMoveWritesItsPlace)
{
    pointerTo({480, 420});
    entities->startMarkerMove(pump);
    entities->floatEntity({490, 440});
    EXPECT_EQ(markerAt(pump), at({490, 440}));
    ASSERT_TRUE(entities->anchorMarker({495, 445}));
    // A pump has no coordinate of its own; its place is stored as its single vertex.
    EXPECT_EQ(vertexCoordinates(data.pump(pump)->vertices), coordinates({{495, 445}}));
}

TEST_F(EntitiesMovesTest, VertexDragWritesOnlyItsPipe)
{
    QSignalSpy links(&data, &HydraulicData::signalLinkChanged);
    QSignalSpy nodes(&data, &HydraulicData::signalNodeChanged);
    // Starting to drag a bend also selects its pipe, without an earlier click.
    entities->startPipeVertexMove(p1, 0);
    EXPECT_EQ(pipes().selectedPipeUuids(), QList<QUuid>{p1});
    entities->floatEntity({340, 240});
    EXPECT_EQ(pipes().intermediateVertices(p1), coordinates({{340, 240}, {450, 250}}));
    ASSERT_TRUE(entities->anchorMarker({345, 235}));

    EXPECT_EQ(vertexCoordinates(data.pipe(p1)->vertices), coordinates({{345, 235}, {450, 250}}));
    ASSERT_EQ(links.count(), 1);
    EXPECT_EQ(links.at(0).at(1).toUuid(), p1);
    EXPECT_EQ(nodes.count(), 0);
    // The anchor above ended the drag, so there is no bend left to place.
    EXPECT_FALSE(entities->anchorPipeVertexMove({345, 235}));
}

TEST_F(EntitiesMovesTest, MovingLinksLeaveOutWhatCannotBeDrawn)
{
    pointerTo({400, 420});
    entities->startMarkerMove(j3);
    entities->floatEntity({410, 430});
    MapEditorVisualState state = entities->visualState();
    ASSERT_TRUE(state.moving);
    ASSERT_EQ(state.movingMarkers.size(), 1);
    EXPECT_EQ(state.movingMarkers[0].coordinate, at({410, 430}));
    // p2, p3 and the pump end at j3, and all three are drawn along with it.
    EXPECT_EQ(state.movingLinks.size(), 3);

    // Without J2's marker P2 cannot be drawn; P3 and the pump still can.
    entities->markersLayer()->removeMarker(j2);
    state = entities->visualState();
    ASSERT_EQ(state.movingLinks.size(), 2);
    EXPECT_EQ(state.movingLinks[0].uuid, p3);
    // p3 has no bends, so its line is just the fixed end and the floating position of j3.
    EXPECT_EQ(state.movingLinks[0].vertices, QList<CoordinateWGS84>({at({250, 420}), at({410, 430})}));
    EXPECT_EQ(state.movingLinks[1].entity, InfrastructureEntity::Pump);
    // The line of a pump runs from one end through its centre to the other. Moving only j3 leaves
    // the centre at (480, 420).
    EXPECT_EQ(state.movingLinks[1].vertices,
              QList<CoordinateWGS84>({at({410, 430}), at({480, 420}), at({560, 420})}));

    entities->cancelActiveMove();
    state = entities->visualState();
    EXPECT_TRUE(state.movingMarkers.isEmpty());
    EXPECT_TRUE(state.movingLinks.isEmpty());
}

TEST_F(EntitiesMovesTest, UnattachedDemandPointIsListedOnlyWhileItsTargetIsChosen)
{
    // Asks for a new visual state on each call, so results before, during and after the selection
    // can be compared.
    const auto listed = [this](const QUuid& uuid) -> std::optional<MapEditorDemandPointAttachmentVisualState> {
        for (const auto& attachment : entities->visualState().demandPointAttachments) {
            if (attachment.demandPointUuid == uuid)
                return attachment;
        }
        return std::nullopt;
    };
    EXPECT_TRUE(listed(dp1));
    EXPECT_EQ(listed(dp2)->attachmentCoordinate, at({400, 420}));
    EXPECT_FALSE(listed(dp3));

    entities->startDemandPointAttachmentSelection(dp3);
    ASSERT_TRUE(listed(dp3));
    EXPECT_TRUE(listed(dp3)->selectingTarget);
    EXPECT_TRUE(listed(dp3)->selected);
    // Until the pointer has found a target there is no place to draw the connection to.
    EXPECT_FALSE(listed(dp3)->attachmentCoordinate);
    // Within 3 px of j1, so the attachment snaps to the junction at (300, 300) and not to the
    // pointer.
    entities->floatEntity({302, 302});
    EXPECT_EQ(listed(dp3)->attachmentCoordinate, at({300, 300}));

    ASSERT_TRUE(entities->cancelActiveMove());
    EXPECT_FALSE(listed(dp3));
}

} // namespace
