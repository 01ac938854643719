/*
 * Exercises the commands a user gives on the canvas (clicks, rectangle selection, context menus
 * and bend edits) and checks that the canvas layers, the selection and the hydraulic model agree
 * afterwards. In the network used here p1 joins j1 and j2, p2 joins j2 and j3, and p3 and the pump
 * also end at j3, so removing one node reaches several links. Commands go in through the entities
 * object, menus are answered by the text of an entry, and signal spies count what is announced. A
 * spy sees only what happens after its construction, so its place among the steps is part of each
 * check.
 */
#include "entities_fixture.h"

#include <QTest>

namespace {

class EntitiesCommandsTest : public EntitiesFixture {
protected:
    // The application's modifier state, as a held key leaves it.
    struct ShiftHeld {
        // selectMarkerAt and selectPipeAt take no modifier argument, so the key has to be really
        // pressed for a click to count as a Shift-click. The lifetime of this object is the span
        // in which clicks toggle.
        explicit ShiftHeld(QWidget& widget) : widget(widget)
        {
            QTest::keyPress(&widget, Qt::Key_Shift, Qt::ShiftModifier);
        }
        // Releasing in the destructor also covers a failed ASSERT, which returns from the test
        // early; otherwise Shift would stay down for the tests that follow.
        ~ShiftHeld() { QTest::keyRelease(&widget, Qt::Key_Shift, Qt::NoModifier); }
        // Kept by reference, so the widget must outlive this object: the destructor still sends it
        // the release.
        QWidget& widget;
    };
};

TEST_F(EntitiesCommandsTest, ShiftClickTogglesAndReportsTheSelection)
{
    QSignalSpy selected(entities, &MapCanvasEntities::signalEntityMarkerSelected);
    QSignalSpy inspected(&data, &HydraulicData::signalSelectedJunction);
    ASSERT_TRUE(entities->selectMarkerAt({300, 300}));
    EXPECT_EQ(inspected.count(), 1);
    {
        ShiftHeld shift(canvas);
        ASSERT_TRUE(entities->selectMarkerAt({500, 300}));
        EXPECT_EQ(selection().selectedMarkerUuids(), QList<QUuid>({j1, j2}));
        // j1 is already selected, so this click takes it out and leaves j2. The next one takes out
        // j2 as well and empties the selection.
        ASSERT_TRUE(entities->selectMarkerAt({300, 300}));
        ASSERT_TRUE(entities->selectMarkerAt({500, 300}));
        // (400, 250) lies on p1 halfway between its bends (350, 250) and (450, 250), away from
        // both end markers. The first click adds the pipe, the second removes it.
        ASSERT_TRUE(entities->selectPipeAt({400, 250}));
        ASSERT_TRUE(entities->selectPipeAt({400, 250}));
    }
    // Still the one report from the plain click: toggling with Shift announces no junction to the
    // model's listeners.
    EXPECT_EQ(inspected.count(), 1);
    QList<bool> reported;
    // The flag tells whether anything is selected after the change. Traced: plain click true
    // twice, j2 added true, j1 removed true because j2 remains, j2 removed false, pipe added true,
    // pipe removed false.
    for (const QList<QVariant>& call : selected)
        reported.append(call.at(0).toBool());
    // The plain click is reported twice: here and back from the model.
    EXPECT_EQ(reported, QList<bool>({true, true, true, true, false, true, false}));
}

TEST_F(EntitiesCommandsTest, SteadyRectangleEmitsNothingMore)
{
    QSignalSpy selected(entities, &MapCanvasEntities::signalEntityMarkerSelected);
    QSignalSpy visual(entities, &MapCanvasEntities::signalVisualStateChanged);
    // The rectangle covers x 290 to 509 and y 290 to 309, which holds both junctions but not the
    // bends of p1 at y = 250. The pipe is selected all the same, because both of its ends are.
    entities->onRectangleSelect(QRect(290, 290, 220, 20), RectangleSelectMode::Replace);
    EXPECT_EQ(selection().selectedMarkerUuids(), QList<QUuid>({j1, j2}));
    EXPECT_EQ(pipes().selectedPipeUuids(), QList<QUuid>{p1});
    // The same rectangle gives the same selection, so both counts stay at one from the first call.
    entities->onRectangleSelect(QRect(290, 290, 220, 20), RectangleSelectMode::Replace);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(visual.count(), 1);
}

TEST_F(EntitiesCommandsTest, DeletingAJunctionTakesItsLinksAndFreesItsDemandPoints)
{
    // Selecting j3 first gives the last check something to prove: the deletion must also drop the
    // entity from the selection.
    entities->selectMarker(j3);
    const int junctions = int(data.networkHydraulic().junctions.size());
    entities->showMarkerContextMenu(j3, {0, 0});
    EXPECT_EQ(entries(openMenu()), QStringList({"Move", "-", "Delete"}));
    // Answering No must leave both the record and the marker, so the menu can be opened on j3
    // again below.
    confirmEntry("Delete", QMessageBox::No);
    EXPECT_TRUE(data.junction(j3));
    EXPECT_TRUE(entities->markerByUuid(j3));

    entities->showMarkerContextMenu(j3, {0, 0});
    confirmEntry("Delete", QMessageBox::Yes);
    EXPECT_EQ(data.networkHydraulic().junctions.size(), junctions - 1);
    // Both pipes end at j3 and cannot exist without it, so they must go from the model and from
    // the canvas layer alike.
    for (const QUuid& link : {p2, p3}) {
        EXPECT_FALSE(data.pipe(link));
        EXPECT_FALSE(pipes().geometryByUuid(link));
    }
    EXPECT_FALSE(data.pump(pump));
    EXPECT_FALSE(entities->markerByUuid(pump));
    EXPECT_FALSE(entities->markerByUuid(j3));
    EXPECT_TRUE(pipes().geometryByUuid(p1));
    // A demand point outlives the node it was attached to: its record and marker stay, and only
    // the attachment is reset.
    EXPECT_EQ(data.demandPoint(dp2)->attachmentType, HydraulicDemandPointAttachmentType::None);
    EXPECT_TRUE(entities->markerByUuid(dp2));
    EXPECT_FALSE(selection().hasSelection());
}

TEST_F(EntitiesCommandsTest, MultipleSelectionMenuDeletesTheSelectionAndItsPipes)
{
    entities->onRectangleSelect(QRect(290, 290, 220, 20), RectangleSelectMode::Replace);
    entities->showMarkerContextMenu(j1, {0, 0});
    EXPECT_EQ(entries(openMenu()),
              QStringList({"Move this entity", "Move selected entities", "-", "Delete this entity",
                           "Delete selected entities"}));
    // Only dp1 and dp2 count here, since dp3 is attached to nothing and is not listed.
    ASSERT_EQ(entities->visualState().demandPointAttachments.size(), 2);
    // Created after the rectangle selection so that the count of one below belongs to the deletion
    // alone.
    QSignalSpy selected(entities, &MapCanvasEntities::signalEntityMarkerSelected);
    confirmEntry("Delete selected entities", QMessageBox::Yes);
    EXPECT_FALSE(data.junction(j1));
    EXPECT_FALSE(data.junction(j2));
    EXPECT_FALSE(data.pipe(p1));
    // p2 was not selected, but it loses its end j2 and so goes with it.
    EXPECT_FALSE(pipes().geometryByUuid(p2));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_FALSE(selected.at(0).at(0).toBool());
    // DP1 lost its pipe; DP2 still hangs on J3.
    const QList<MapEditorDemandPointAttachmentVisualState> attachments =
        entities->visualState().demandPointAttachments;
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments.first().demandPointUuid, dp2);
    EXPECT_EQ(attachments.first().attachmentCoordinate, at({400, 420}));
}

TEST_F(EntitiesCommandsTest, DemandPointMenuOffersWhatItsAttachmentAllows)
{
    // The entries around the attachment commands are the same for all three demand points; only
    // the middle part depends on the attachment.
    const QStringList head{"Move", "-"};
    const QStringList tail{"-", "Delete"};
    entities->showMarkerContextMenu(dp1, {0, 0});
    // dp1 sits on a pipe, so its attachment can slide along it or become a junction. dp2 is
    // attached to a node and gets neither entry, and dp3, which is unattached, can only be
    // attached.
    EXPECT_EQ(entries(openMenu()), head + QStringList({"Reattach to network", "Move attachment",
                                                       "Convert attachment to junction",
                                                       "Detach from network"}) + tail);
    pickEntry("Detach from network");
    EXPECT_EQ(data.demandPoint(dp1)->attachmentType, HydraulicDemandPointAttachmentType::None);
    entities->showMarkerContextMenu(dp2, {0, 0});
    EXPECT_EQ(entries(openMenu()),
              head + QStringList({"Reattach to network", "Detach from network"}) + tail);
    pickEntry("Reattach to network");
    EXPECT_TRUE(entities->positioningActive());
    // Reattaching leaves target selection running, so it is ended before the next menu is opened.
    entities->cancelActiveMove();
    entities->showMarkerContextMenu(dp3, {0, 0});
    EXPECT_EQ(entries(openMenu()), head + QStringList({"Attach to network"}) + tail);
    pickEntry("Attach to network");
    // While a target is chosen the other pointer commands stay away.
    EXPECT_FALSE(entities->selectMarkerAt({300, 300}));
    EXPECT_FALSE(entities->showMarkerContextMenuAt({300, 300}, {0, 0}));
}

TEST_F(EntitiesCommandsTest, ConvertingTheFirstBendSplitsThePipeThere)
{
    QSignalSpy selected(entities, &MapCanvasEntities::signalEntityMarkerSelected);
    // Index 0 is the bend at (350, 250). p1 keeps the part from j1 to the new junction without
    // bends, and a second pipe takes the part to j2 with the bend at (450, 250).
    entities->convertPipeVertexToJunction(p1, 0);

    ASSERT_EQ(data.networkHydraulic().junctions.size(), 4);
    const QUuid junction = data.networkHydraulic().junctions.last().uuid;
    EXPECT_EQ(data.junction(junction)->coordinate, at({350, 250}));
    EXPECT_EQ(markerAt(junction), at({350, 250}));
    EXPECT_EQ(data.pipe(p1)->node2Uuid, junction);
    EXPECT_TRUE(data.pipe(p1)->vertices.isEmpty());
    EXPECT_TRUE(pipes().intermediateVertices(p1).isEmpty());
    const HydraulicLinkPipe second = secondPart(junction);
    EXPECT_EQ(second.node2Uuid, j2);
    EXPECT_EQ(pipes().intermediateVertices(second.uuid), coordinates({{450, 250}}));
    EXPECT_EQ(selection().selectedMarkerUuids(), QList<QUuid>{junction});
    // One report for the whole conversion, although it adds a junction and a pipe and changes p1.
    ASSERT_EQ(selected.count(), 1);
}

TEST_F(EntitiesCommandsTest, ConversionOnAPipeTheModelLostLeavesNothing)
{
    // Deletes the pipe in the model only; the canvas still holds its geometry, as the last check
    // shows. The conversion thus starts on the canvas and is refused by the model.
    ASSERT_TRUE(data.deletePipe(p1));
    const qsizetype markers = entities->markersLayer()->markers().size();
    // A null UUID signals the refusal. Neither a junction nor a marker may be left behind from the
    // attempt.
    EXPECT_TRUE(entities->convertPipeVertexToJunctionInternal(p1, 0).isNull());
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 3);
    EXPECT_EQ(entities->markersLayer()->markers().size(), markers);
    EXPECT_EQ(pipes().intermediateVertices(p1).size(), 2);
}

TEST_F(EntitiesCommandsTest, BendEditsGoToTheModelOrAreUndone)
{
    // The new bend goes in at index 0, ahead of the existing one, which moves to index 1 and is
    // the one deleted next.
    entities->addPipeVertex(p2, 0, at({520, 350}));
    EXPECT_EQ(vertexCoordinates(data.pipe(p2)->vertices), coordinates({{520, 350}, {470, 380}}));
    entities->deletePipeVertex(p2, 1);
    EXPECT_EQ(pipes().intermediateVertices(p2), coordinates({{520, 350}}));

    // A pipe the model no longer has keeps its old bends on the canvas.
    ASSERT_TRUE(data.deletePipe(p1));
    entities->addPipeVertex(p1, 0, at({320, 280}));
    EXPECT_EQ(pipes().intermediateVertices(p1), coordinates({{350, 250}, {450, 250}}));
}

} // namespace
