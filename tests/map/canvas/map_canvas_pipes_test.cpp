/*
 * Exercises a pipe layer through its public calls: adding, bending, splitting, hit testing,
 * context menus, vertex drags, placement and selection. Pipes store references to their end nodes
 * plus their own bend coordinates, so the hit tests on segments also take the marker layer that
 * knows where the nodes are. Inputs are mostly given in screen pixels and turned into coordinates
 * with at(), which lets distances be read straight from the numbers. Edits change the layer
 * directly, while menu choices are only observed as request signals through QSignalSpy. Pipe
 * order, selection and the node lookup have to stay in step through all of these edits.
 */
#include "canvas_fixture.h"

#include "map/canvas/map_canvas_pipes.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Metres per degree of longitude on the WGS 84 equator: a · π / 180.
constexpr double kEquatorMetresPerDegree = 6378137.0 * 3.141592653589793 / 180.0;

// The layer is a member of the derived class, so it is destroyed before the model and canvas of
// the base fixture, to which it holds pointers.
class PipesTest : public CanvasFixture {
protected:
    // A pipe between two new junctions at the given pixels, bends at pixels.
    InfrastructureEntityReference addPipe(QPoint from, QPoint to, QList<QPoint> bends = {})
    {
        // Both ends become real markers, because segment and position hits find the end points of
        // a pipe through the marker layer. Tests that need an end without a marker call
        // pipes.addPipe directly.
        const MapEntityMarker start = addNode(InfrastructureEntity::Junction, from);
        const MapEntityMarker end = addNode(InfrastructureEntity::Junction, to);
        QList<CoordinateWGS84> vertices;
        for (QPoint bend : bends)
            vertices.append(at(bend));
        const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
        // EXPECT rather than ASSERT: the fatal form returns without a value and does not compile
        // in a function that returns something.
        EXPECT_TRUE(pipes.addPipe(pipe, start.reference, end.reference, vertices));
        return pipe;
    }

    // Dereferences the optional unchecked, so the pipe and the index must exist. Reading the
    // position back through the layer's projection gives the exact point from which hit distances
    // are measured.
    QPointF bendOnScreen(const QUuid& pipe, int index) const
    {
        return pipes.screenFromWgs84(*pipes.pipeVertexCoordinate(pipe, index));
    }

    // Objects released with deleteLater() live until an event loop handles the DeferredDelete
    // event. No loop runs between the steps of a test, so the pending deletions are carried out
    // here, for all receivers.
    static void deleteClosedWindows()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MapCanvasPipes pipes{&model, &canvas};
};

// Each row breaks one rule for the pipe reference or its ends: two different nodes, no null id,
// the right kind of entity. The name of the row is printed on failure.
TEST_F(PipesTest, AddPipeRefusals)
{
    const auto junction = [] { return reference(InfrastructureEntity::Junction); };
    const InfrastructureEntityReference shared = junction();
    const struct {
        const char* name;
        InfrastructureEntityReference pipe, start, end;
    } refused[] = {
        {"same node", reference(InfrastructureEntity::Pipe), shared, shared},
        {"null start", reference(InfrastructureEntity::Pipe), {InfrastructureEntity::Junction, {}},
         junction()},
        {"pump end", reference(InfrastructureEntity::Pipe), junction(),
         reference(InfrastructureEntity::Pump)},
        {"demand point start", reference(InfrastructureEntity::Pipe),
         reference(InfrastructureEntity::DemandPoint), junction()},
        {"pipe start", reference(InfrastructureEntity::Pipe), reference(InfrastructureEntity::Pipe),
         junction()},
        {"pump as pipe", reference(InfrastructureEntity::Pump), junction(), junction()},
        {"null pipe", {InfrastructureEntity::Pipe, {}}, junction(), junction()},
    };
    // Set up before the refused calls, so a count of 0 proves that a refusal does not even ask for
    // a repaint.
    QSignalSpy updates(&pipes, &MapCanvasPipes::signalCanvasUpdateRequested);
    for (const auto& c : refused)
        EXPECT_FALSE(pipes.addPipe(c.pipe, c.start, c.end, {})) << c.name;
    EXPECT_EQ(updates.count(), 0);
    EXPECT_TRUE(pipes.items().isEmpty());

    const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
    // Neither end has a marker here: adding a pipe checks the kind and id of its references, not
    // whether the nodes are on the canvas. A tank is a valid end as well as a junction.
    EXPECT_TRUE(pipes.addPipe(pipe, junction(), reference(InfrastructureEntity::Tank), {}));
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(pipes.pipeIndexByUuid(pipe.uuid), 0);
}

TEST_F(PipesTest, VertexInsertionAndDeletionBounds)
{
    const InfrastructureEntityReference pipe = addPipe({300, 300}, {500, 300}, {{400, 300}});
    // An insertion index may equal the number of bends, which appends: with one bend, 1 is the end
    // of the list. Afterwards there are two, so 3 is out of range for inserting and 2 is already
    // out of range for deleting.
    EXPECT_TRUE(pipes.addPipeVertex(pipe.uuid, 1, at({450, 300})));
    EXPECT_EQ(pipes.intermediateVertices(pipe.uuid).last(), at({450, 300}));
    EXPECT_FALSE(pipes.addPipeVertex(pipe.uuid, 3, at({460, 300})));
    EXPECT_FALSE(pipes.addPipeVertex(pipe.uuid, -1, at({460, 300})));
    EXPECT_FALSE(pipes.deletePipeVertex(pipe.uuid, 2));
    // Deleting index 0 removes the bend from addPipe at x = 400; the inserted one at 450 moves
    // down to index 0.
    EXPECT_TRUE(pipes.deletePipeVertex(pipe.uuid, 0));
    EXPECT_EQ(pipes.intermediateVertices(pipe.uuid), QList<CoordinateWGS84>{at({450, 300})});
}

TEST_F(PipesTest, SplitAtFirstAndLastVertex)
{
    const InfrastructureEntityReference pipe =
        addPipe({300, 300}, {500, 300}, {{350, 300}, {400, 300}, {450, 300}});
    // A copy taken before the split, since the original pipe is shortened in place and its old end
    // node must be compared with that of the tail.
    const PipeGeometry original = *pipes.geometryByUuid(pipe.uuid);
    pipes.selectPipe(pipe.uuid);
    // Selection and an active drag are set up on purpose: a split renumbers the bends, so both
    // have to be gone afterwards.
    ASSERT_TRUE(pipes.startPipeVertexMove(pipe.uuid, 1));

    const InfrastructureEntityReference first = reference(InfrastructureEntity::Junction);
    const InfrastructureEntityReference tail = reference(InfrastructureEntity::Pipe);
    ASSERT_TRUE(pipes.splitPipeAtVertex(pipe.uuid, 0, first, tail));
    // The pipe keeps its uuid and start node, the tail gets the old end node. The bend that is
    // split becomes the junction and appears in neither list: of 350, 400, 450 split at 0, nothing
    // stays before and 400, 450 go to the tail.
    EXPECT_EQ(*pipes.geometryByUuid(pipe.uuid), (PipeGeometry{original.startNode, first, {}}));
    EXPECT_EQ(*pipes.geometryByUuid(tail.uuid),
              (PipeGeometry{first, original.endNode, {at({400, 300}), at({450, 300})}}));
    EXPECT_EQ(pipes.pipeIndexByUuid(tail.uuid), 1);
    EXPECT_FALSE(pipes.hasSelection());
    EXPECT_FALSE(pipes.isPipeVertexMoveActive());

    const InfrastructureEntityReference last = reference(InfrastructureEntity::Junction);
    const InfrastructureEntityReference end = reference(InfrastructureEntity::Pipe);
    // The tail has two bends left, so index 1 is its last. This is the mirror case: the bend
    // before it stays and the new pipe has none.
    ASSERT_TRUE(pipes.splitPipeAtVertex(tail.uuid, 1, last, end));
    EXPECT_EQ(*pipes.geometryByUuid(tail.uuid), (PipeGeometry{first, last, {at({400, 300})}}));
    EXPECT_EQ(*pipes.geometryByUuid(end.uuid), (PipeGeometry{last, original.endNode, {}}));

    // The last piece has no bends, so index 0 is out of range.
    EXPECT_FALSE(pipes.splitPipeAtVertex(end.uuid, 0, reference(InfrastructureEntity::Junction),
                                         reference(InfrastructureEntity::Pipe)));
    // This pipe still has a bend at 0, so the valve given as the new pipe is the only reason for
    // the refusal.
    EXPECT_FALSE(pipes.splitPipeAtVertex(tail.uuid, 0, reference(InfrastructureEntity::Junction),
                                         reference(InfrastructureEntity::Valve)));
    EXPECT_EQ(pipes.items().size(), 3);
}

TEST_F(PipesTest, VertexHitRadiusAndTies)
{
    const InfrastructureEntityReference first = addPipe({300, 300}, {500, 300}, {{400, 400}});
    const QPointF bend = bendOnScreen(first.uuid, 0);
    // The vertex radius is 9 px and includes its edge: 9.0 hits, 9.01 does not.
    EXPECT_EQ(pipes.pipeVertexAt(bend + QPointF(0.0, 9.0)).pipeUuid, first.uuid);
    EXPECT_FALSE(pipes.pipeVertexAt(bend + QPointF(0.0, 9.01)).isValid());

    // Its bend lies on the same coordinate as that of the first pipe, so both are equally near.
    // The tie goes to the pipe added later.
    const InfrastructureEntityReference second = addPipe({300, 450}, {500, 450}, {{400, 400}});
    const MapCanvasPipes::PipeVertexHit hit = pipes.pipeVertexAt(bend);
    EXPECT_EQ(hit.pipeUuid, second.uuid);
    EXPECT_EQ(hit.vertexIndex, 0);
}

TEST_F(PipesTest, SegmentHitRadiusAndNumbering)
{
    const InfrastructureEntityReference pipe = addPipe({300, 300}, {500, 300}, {{400, 300}});
    // The segment radius is 7 px, edge included: the line is at y = 300, so 307 and 293 hit and
    // 307.01 misses. The hit carries the foot of the perpendicular on the line, (350, 300), not
    // the pointer position.
    const MapCanvasPipes::PipeSegmentHit hit = pipes.pipeSegmentAt({350, 307}, markers);
    EXPECT_EQ(hit.pipeUuid, pipe.uuid);
    EXPECT_EQ(hit.segmentIndex, 0);
    EXPECT_NEAR(hit.point.x(), 350.0, 1e-9);
    EXPECT_EQ(hit.point.y(), 300.0);
    // Segments count from the start node: 0 runs from the start to the first bend, 1 from that
    // bend to the end. x = 450 lies beyond the bend at 400.
    EXPECT_EQ(pipes.pipeSegmentAt({450, 293}, markers).segmentIndex, 1);
    EXPECT_FALSE(pipes.pipeSegmentAt({350, 307.01}, markers).isValid());
    EXPECT_EQ(pipes.pipeAt({450, 300}, markers), pipe);
}

TEST_F(PipesTest, PipeWithoutEndMarkerOnlyHitsByVertex)
{
    const MapEntityMarker start = addNode(InfrastructureEntity::Junction, {300, 300});
    const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
    // The end junction is valid as a reference but is never added to the markers, so its position
    // is unknown.
    ASSERT_TRUE(pipes.addPipe(pipe, start.reference, reference(InfrastructureEntity::Junction),
                              {at({400, 300})}));
    // The point lies between the start marker and the bend, both known, yet it does not hit: one
    // missing end takes the whole pipe out of segment and position lookups.
    EXPECT_FALSE(pipes.pipeSegmentAt({350, 300}, markers).isValid());
    EXPECT_FALSE(pipes.pipePositionAt({350, 300}, markers).isValid());
    EXPECT_FALSE(pipes.coordinateAtPosition(pipe.uuid, 0.5, markers));
    // Bends are stored with the pipe itself, so they can be hit without any marker.
    EXPECT_EQ(pipes.pipeVertexAt({400, 300}).pipeUuid, pipe.uuid);
}

TEST_F(PipesTest, PipeAcrossTheAntimeridianStaysShort)
{
    setView(180.0, 0.0, 10.0);
    // Longitudes are drawn in the turn nearest to the reference: with 179, the east end at -179.9
    // is placed at 180.1, just right of 179.9. Without this the pipe would span 359.8° of the map.
    pipes.setWrapReferenceLongitude(179.0);
    const InfrastructureEntityReference west{InfrastructureEntity::Junction, QUuid::createUuid()};
    const InfrastructureEntityReference east{InfrastructureEntity::Junction, QUuid::createUuid()};
    markers.addMarker(west, {179.9, 0.0, std::nullopt}, QString(), 10);
    markers.addMarker(east, {-179.9, 0.0, std::nullopt}, QString(), 10);
    const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
    ASSERT_TRUE(pipes.addPipe(pipe, west, east, {}));

    const double westX = pipes.screenFromWgs84(markers.findMarker(west.uuid)->coordinate).x();
    const double eastX = pipes.screenFromWgs84(markers.findMarker(east.uuid)->coordinate).x();
    // 0.2° at zoom 10 is 145.6 px.
    EXPECT_NEAR(eastX - westX, 0.2 * 256.0 * 1024.0 / 360.0, 1e-6);
    // The middle of the pipe is the view centre at 180°, and the pointer is 3 px below it, within
    // the segment radius.
    EXPECT_EQ(pipes.pipeSegmentAt({400, 303}, markers).pipeUuid, pipe.uuid);
}

TEST_F(PipesTest, CoordinateAtPositionAlongGeodesicLengths)
{
    const InfrastructureEntityReference start{InfrastructureEntity::Junction, QUuid::createUuid()};
    const InfrastructureEntityReference end{InfrastructureEntity::Junction, QUuid::createUuid()};
    // On the equator the geodesic length is proportional to the difference in longitude, so metres
    // convert exactly: the bend is 100 m from the start and the end 400 m, giving segments of 100
    // m and 300 m.
    const double bendLon = 100.0 / kEquatorMetresPerDegree;
    markers.addMarker(start, {0.0, 0.0, std::nullopt}, QString(), 10);
    markers.addMarker(end, {400.0 / kEquatorMetresPerDegree, 0.0, std::nullopt}, QString(), 10);
    const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
    ASSERT_TRUE(pipes.addPipe(pipe, start, end, {{bendLon, 0.0, std::nullopt}}));

    // 200 m along: a third of the way along the 300 m second segment.
    EXPECT_NEAR(pipes.coordinateAtPosition(pipe.uuid, 0.5, markers)->longitude, 0.00179663,
                1e-8);
    // 0.25 of 400 m is 100 m, which is the bend itself, the border between two segments.
    EXPECT_NEAR(pipes.coordinateAtPosition(pipe.uuid, 0.25, markers)->longitude, bendLon, 1e-12);
    EXPECT_EQ(pipes.coordinateAtPosition(pipe.uuid, 0.0, markers)->longitude, 0.0);
    // NaN has its own entry because every ordered comparison with it is false, so a check for
    // below 0 or above 1 would let it pass.
    for (double outside : {-0.1, 1.1, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(pipes.coordinateAtPosition(pipe.uuid, outside, markers)) << outside;
}

TEST_F(PipesTest, PositionHitsNearAndFar)
{
    const InfrastructureEntityReference pipe = addPipe({300, 300}, {500, 300});
    // The pointer is 5 px off the line. Its foot at x = 350 is 50 px along a pipe of 200 px, hence
    // 0.25.
    const MapCanvasPipes::PipePositionHit near = pipes.pipePositionAt({350, 305}, markers);
    ASSERT_TRUE(near.isValid());
    EXPECT_NEAR(near.position, 0.25, 1e-6);
    EXPECT_NEAR(near.coordinate.longitude, at({350, 300}).longitude, 1e-9);

    EXPECT_FALSE(pipes.pipePositionAt({350, 400}, markers).isValid());
    // Unlike pipePositionAt, this lookup names its pipe and has no distance limit. The pointer
    // lies beyond the end at x = 500, so the position is held at exactly 1.0.
    const MapCanvasPipes::PipePositionHit far =
        pipes.nearestPositionOnPipe(pipe.uuid, {600, 400}, markers);
    ASSERT_TRUE(far.isValid());
    EXPECT_EQ(far.position, 1.0);

    // Both ends on one coordinate: no length, no position.
    const InfrastructureEntityReference zero = addPipe({350, 350}, {350, 350});
    EXPECT_FALSE(pipes.nearestPositionOnPipe(zero.uuid, {350, 350}, markers).isValid());
    EXPECT_FALSE(pipes.coordinateAtPosition(zero.uuid, 0.5, markers));
}

TEST_F(PipesTest, VertexMenuWinsOverNearerSegment)
{
    const InfrastructureEntityReference bent = addPipe({300, 250}, {500, 250}, {{408, 300}});
    const InfrastructureEntityReference straight = addPipe({300, 302}, {500, 302});
    QSignalSpy selection(&pipes, &MapCanvasPipes::pipeSelectionRequested);
    QSignalSpy added(&pipes, &MapCanvasPipes::pipeVertexAddRequested);
    QSignalSpy moved(&pipes, &MapCanvasPipes::pipeVertexMoveRequested);

    // The pointer is 8 px from the bend at (408, 300), inside the 9 px vertex radius, and only 2
    // px from the straight pipe at y = 302. The bend still wins, otherwise bends close to another
    // pipe could not be reached.
    ASSERT_TRUE(pipes.showContextMenuAt({400, 300}, {0, 0}, markers));
    // takeFirst() also empties the spy, so the later checks see only the requests made after this
    // point.
    EXPECT_EQ(selection.takeFirst().at(0).toUuid(), bent.uuid);
    QMenu* menu = canvas.findChild<QMenu*>();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Move vertex"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Delete vertex"));
    // The call above returned with the menu still open, which is why the action can be triggered
    // here. The layer only emits a request with the pipe and the bend index; the move itself is
    // not started.
    menu->actions()[0]->trigger();
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(1).toInt(), 0);
    menu->close();
    // Closing the menu only schedules its deletion. Without this step findChild would still return
    // it here and after the next click.
    deleteClosedWindows();
    EXPECT_FALSE(canvas.findChild<QMenu*>());
    EXPECT_EQ(added.count(), 0);

    // Away from every bend a right-click inserts a bend on the segment.
    ASSERT_TRUE(pipes.showContextMenuAt({460, 304}, {0, 0}, markers));
    EXPECT_FALSE(canvas.findChild<QMenu*>());
    EXPECT_EQ(selection.takeFirst().at(0).toUuid(), straight.uuid);
    ASSERT_EQ(added.count(), 1);
    // The index is where the new bend goes in the list of bends. On segment 0 that is 0, and the
    // coordinate is the foot on the line at y = 302, not the pointer at 304.
    EXPECT_EQ(added.at(0).at(1).toInt(), 0);
    EXPECT_EQ(added.at(0).at(2).value<CoordinateWGS84>(), at({460, 302}));

    // A miss returns false and asks for no selection.
    EXPECT_FALSE(pipes.showContextMenuAt({400, 500}, {0, 0}, markers));
    EXPECT_EQ(selection.count(), 0);
}

TEST_F(PipesTest, ConvertToJunctionRunsOnlyOnYes)
{
    const InfrastructureEntityReference pipe = addPipe({300, 300}, {500, 300}, {{400, 350}});
    QSignalSpy conversions(&pipes, &MapCanvasPipes::pipeVertexConversionRequested);
    // No comes first, so the check for 0 conversions in the second round also proves that No
    // emitted nothing. The single conversion after the loop then comes from Yes.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        ASSERT_TRUE(pipes.showContextMenuAt({400, 350}, {0, 0}, markers));
        QMenu* menu = canvas.findChild<QMenu*>();
        ASSERT_TRUE(menu);
        menu->actions()[2]->trigger();
        menu->close();
        // The box does not block either: trigger() has returned and the box waits as a child of
        // the canvas.
        auto* box = canvas.findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Convert pipe vertex"));
        EXPECT_EQ(box->text(),
                  QStringLiteral("Do you really want to convert this pipe vertex to a junction?"));
        // With No as the default, pressing Enter by accident does not convert. The cast is needed
        // because defaultButton() and button() return different pointer types.
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::No));
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(conversions.count(), 0);
        box->button(answer)->click();
        // Menu and box of this round must be destroyed before the next one, or findChild could
        // return the old ones.
        deleteClosedWindows();
        EXPECT_FALSE(canvas.findChild<QMessageBox*>());
    }
    ASSERT_EQ(conversions.count(), 1);
    EXPECT_EQ(conversions.at(0).at(0).toUuid(), pipe.uuid);
    EXPECT_EQ(conversions.at(0).at(1).toInt(), 0);
}

TEST_F(PipesTest, VertexDragEndsWhenThePipeGoes)
{
    const InfrastructureEntityReference pipe = addPipe({300, 300}, {500, 300}, {{400, 300}});
    // A pipe with one bend has index 0 only, and the refused start does not get in the way of the
    // valid one that follows.
    EXPECT_FALSE(pipes.startPipeVertexMove(pipe.uuid, 1));
    ASSERT_TRUE(pipes.startPipeVertexMove(pipe.uuid, 0));
    // The pointer is rounded to whole pixels before it becomes a coordinate: 410.4 gives 410 and
    // 320.5 gives 321.
    EXPECT_TRUE(pipes.updatePipeVertexMove({410.4, 320.5}));
    EXPECT_EQ(*pipes.pipeVertexCoordinate(pipe.uuid, 0), at({410, 321}));
    EXPECT_EQ(pipes.activePipeVertexMoveUuid(), pipe.uuid);

    // Removes the pipe while its bend is being dragged. Finishing must then fail rather than write
    // to a bend that is gone, and leave no active drag, shown by index -1.
    ASSERT_TRUE(pipes.removePipe(pipe.uuid));
    EXPECT_FALSE(pipes.finishPipeVertexMove({420, 320}));
    EXPECT_FALSE(pipes.isPipeVertexMoveActive());
    EXPECT_EQ(pipes.activePipeVertexMoveIndex(), -1);
}

TEST_F(PipesTest, PlacementAndNodeRemoval)
{
    const MapEntityMarker start = addNode(InfrastructureEntity::Junction, {300, 300});
    const MapEntityMarker end = addNode(InfrastructureEntity::Junction, {500, 300});
    pipes.startPipe(start.reference.uuid);
    pipes.appendIntermediateVertex(at({400, 320}));
    const InfrastructureEntityReference pipe = reference(InfrastructureEntity::Pipe);
    // The start passed in must be the node given to startPipe. The swapped ends are refused and
    // the draft keeps its bend, so the correct call can still complete it.
    EXPECT_FALSE(pipes.completePipe(pipe, end.reference, start.reference));
    EXPECT_EQ(pipes.intermediateVertices().size(), 1);
    ASSERT_TRUE(pipes.completePipe(pipe, start.reference, end.reference));
    EXPECT_FALSE(pipes.hasStartNode());
    EXPECT_EQ(pipes.intermediateVertices(pipe.uuid), QList<CoordinateWGS84>{at({400, 320})});

    QSignalSpy updates(&pipes, &MapCanvasPipes::signalCanvasUpdateRequested);
    // The uuid of a pipe is not that of an end node, so no pipe goes, although an update is still
    // requested.
    pipes.removeConnectedToUuid(pipe.uuid);
    EXPECT_EQ(pipes.items().size(), 1);
    EXPECT_EQ(updates.count(), 1);
    // Removing a node takes the pipes that end at it along, since a pipe cannot exist without both
    // ends.
    pipes.removeConnectedToUuid(end.reference.uuid);
    EXPECT_TRUE(pipes.items().isEmpty());
    EXPECT_EQ(pipes.pipeIndexByUuid(pipe.uuid), -1);
}

TEST_F(PipesTest, SelectionOfPipesBetweenSelectedNodes)
{
    const InfrastructureEntityReference pipe = addPipe({300, 300}, {500, 300});
    const PipeGeometry geometry = *pipes.geometryByUuid(pipe.uuid);
    // One selected end is not enough; a pipe is taken only when both of its nodes are in the list.
    pipes.selectPipesWithSelectedEndpoints({geometry.startNode.uuid});
    EXPECT_FALSE(pipes.hasSelection());
    // Lists taken from the layer are values that a later change does not reach.
    const RecordList<MapCanvasPipes::PipeCanvasItem> unselected = pipes.items();
    pipes.selectPipesWithSelectedEndpoints({geometry.endNode.uuid, geometry.startNode.uuid});
    EXPECT_EQ(pipes.selectedPipeUuids(), QList<QUuid>{pipe.uuid});
    const RecordList<MapCanvasPipes::PipeCanvasItem> selected = pipes.items();
    // Toggling returns the reference of the pipe even when it switches the selection off.
    EXPECT_EQ(pipes.togglePipe(pipe.uuid), pipe);
    EXPECT_FALSE(pipes.hasSelection());
    EXPECT_FALSE(unselected.at(0).selected);
    EXPECT_TRUE(selected.at(0).selected);
    EXPECT_FALSE(pipes.selectPipe(QUuid::createUuid()));
}

// The selection finds the pipes of the selected nodes through an index kept
// with every add, split and removal; the selected list stays in list order.
TEST_F(PipesTest, NodeIndexFollowsAddSplitAndRemoval)
{
    // Used where a node has several pipes: pipesAt is compared without regard to order, unlike the
    // selected list.
    const auto sorted = [](QList<QUuid> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    const InfrastructureEntityReference left = addPipe({300, 300}, {400, 300}, {{350, 310}});
    const InfrastructureEntityReference right = addPipe({400, 350}, {500, 350});
    const PipeGeometry leftEnds = *pipes.geometryByUuid(left.uuid);
    const PipeGeometry rightEnds = *pipes.geometryByUuid(right.uuid);
    const InfrastructureEntityReference middle = reference(InfrastructureEntity::Pipe);
    // Joins the end of the left pipe to the start of the right one, so both of these nodes have
    // two pipes.
    ASSERT_TRUE(pipes.addPipe(middle, leftEnds.endNode, rightEnds.startNode, {}));
    // Pipes elsewhere, so that the few selected nodes find theirs by the index.
    for (int i = 0; i < 8; ++i)
        addPipe({100 + 20 * i, 500}, {110 + 20 * i, 520});
    EXPECT_EQ(sorted(pipes.pipesAt(leftEnds.endNode.uuid)), sorted({left.uuid, middle.uuid}));

    const InfrastructureEntityReference bend = reference(InfrastructureEntity::Junction);
    const InfrastructureEntityReference tail = reference(InfrastructureEntity::Pipe);
    // The split changes the end node of the left pipe. The index has to drop it from its old end
    // node, enter the tail there, and list both under the new junction.
    ASSERT_TRUE(pipes.splitPipeAtVertex(left.uuid, 0, bend, tail));
    EXPECT_EQ(pipes.pipesAt(leftEnds.startNode.uuid), QList<QUuid>{left.uuid});
    EXPECT_EQ(sorted(pipes.pipesAt(bend.uuid)), sorted({left.uuid, tail.uuid}));
    EXPECT_EQ(sorted(pipes.pipesAt(leftEnds.endNode.uuid)), sorted({tail.uuid, middle.uuid}));

    // Selected in the order of the list, whatever order the nodes come in.
    pipes.selectPipesWithSelectedEndpoints({rightEnds.endNode.uuid, rightEnds.startNode.uuid,
                                            leftEnds.endNode.uuid, bend.uuid,
                                            leftEnds.startNode.uuid});
    // The tail stands directly after the pipe it was split from, although it was created after all
    // the others. The eight pipes elsewhere stay unselected.
    EXPECT_EQ(pipes.selectedPipeUuids(), (QList<QUuid>{left.uuid, tail.uuid, right.uuid, middle.uuid}));

    // Removing a selected pipe takes it out of the node index and out of the selection, while the
    // others keep their order.
    pipes.removePipes({middle.uuid}, {});
    EXPECT_EQ(pipes.pipesAt(leftEnds.endNode.uuid), QList<QUuid>{tail.uuid});
    EXPECT_EQ(pipes.selectedPipeUuids(), (QList<QUuid>{left.uuid, tail.uuid, right.uuid}));
    // Both halves of the split pipe end at this junction, so both go, and the start node of the
    // left one has no pipes left.
    pipes.removeConnectedToUuid(bend.uuid);
    EXPECT_TRUE(pipes.pipesAt(bend.uuid).isEmpty());
    EXPECT_TRUE(pipes.pipesAt(leftEnds.startNode.uuid).isEmpty());
    pipes.clear();
    EXPECT_TRUE(pipes.pipesAt(rightEnds.startNode.uuid).isEmpty());
    // After clear() the same nodes find nothing; an entry left in the index would point to a pipe
    // that no longer exists.
    pipes.selectPipesWithSelectedEndpoints({rightEnds.startNode.uuid, rightEnds.endNode.uuid});
    EXPECT_FALSE(pipes.hasSelection());
}

} // namespace
