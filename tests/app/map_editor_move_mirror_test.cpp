/*
 * Feeds the mirror a series of editor states, as successive frames would, and checks what it
 * reports for the drawn network: which entities to hide and how far to shift the whole. The mirror
 * keeps state between calls, so the order of the sync calls within a test is part of the test. A
 * move is told from the next by its revision, and its shift is measured from the mouse position of
 * its first frame.
 */
#include "app/map_editor_move_mirror.h"

#include "map/canvas/map_editor_visual_state.h"
#include "model/network_render_snapshot.h"

#include <gtest/gtest.h>

namespace {

// Two nodes joined by one link.
class MapEditorMoveMirrorTest : public ::testing::Test {
protected:
    MapEditorMoveMirrorTest()
    {
        NetworkRenderNode first;
        first.uuid = nodeA;
        NetworkRenderNode second;
        second.uuid = nodeB;
        NetworkRenderLink pipe;
        pipe.uuid = link;
        snapshot.nodes = {first, second};
        snapshot.links = {pipe};
    }

    // Builds the state of one frame during a move. Frames of the same move share a revision and
    // differ in the mouse position; the entity kinds are fixed, since the tests tell entities
    // apart by uuid.
    MapEditorVisualState moving(quint64 revision, QPointF mouse, QList<QUuid> markers,
                                QList<QUuid> links)
    {
        MapEditorVisualState state;
        state.moving = true;
        state.moveRevision = revision;
        state.mousePosition = mouse;
        for (const QUuid& uuid : markers)
            state.movingMarkers.append({InfrastructureEntity::Junction, uuid, {}, {}});
        for (const QUuid& uuid : links)
            state.movingLinks.append({InfrastructureEntity::Pipe, uuid, {}});
        return state;
    }

    QUuid nodeA = QUuid::createUuid();
    QUuid nodeB = QUuid::createUuid();
    QUuid link = QUuid::createUuid();
    NetworkRenderSnapshot snapshot;
    MapEditorMoveMirror mirror;
};

TEST_F(MapEditorMoveMirrorTest, MovingTheWholeNetworkShiftsItWithNothingHidden)
{
    auto start = mirror.sync(true, moving(1, {100, 100}, {nodeA, nodeB}, {link}), snapshot);
    ASSERT_TRUE(start && start->hidden);
    EXPECT_TRUE(start->hidden->isEmpty());
    EXPECT_EQ(start->translation, QPointF(0, 0));

    auto dragged = mirror.sync(true, moving(1, {130, 80}, {nodeA, nodeB}, {link}), snapshot);
    ASSERT_TRUE(dragged);
    // The hidden set is reported on the first frame and then left out while it stays the same. The
    // shift is (130 - 100, 80 - 100) = (30, -20).
    EXPECT_FALSE(dragged->hidden);
    EXPECT_EQ(dragged->translation, QPointF(30, -20));
    EXPECT_TRUE(mirror.networkTranslationActive());
}

TEST_F(MapEditorMoveMirrorTest, MovingASubsetHidesItUntilTheMoveEnds)
{
    auto start = mirror.sync(true, moving(4, {10, 10}, {nodeA}, {link}), snapshot);
    ASSERT_TRUE(start && start->hidden);
    // nodeB stays behind, so shifting the network would carry it along; the moved entities are
    // hidden instead and the translation stays at zero.
    EXPECT_EQ(*start->hidden, (QSet<QUuid>{nodeA, link}));
    auto dragged = mirror.sync(true, moving(4, {50, 10}, {nodeA}, {link}), snapshot);
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->translation, QPointF(0, 0));

    MapEditorVisualState ended;
    auto end = mirror.sync(false, ended, snapshot);
    ASSERT_TRUE(end && end->hidden);
    EXPECT_TRUE(end->hidden->isEmpty());
    EXPECT_EQ(end->translation, QPointF(0, 0));
    // Once cleared, idle frames change nothing.
    EXPECT_FALSE(mirror.sync(false, ended, snapshot));
}

TEST_F(MapEditorMoveMirrorTest, EmptyMovingSetHidesNothingAndDoesNotTranslate)
{
    auto start = mirror.sync(true, moving(2, {0, 0}, {}, {}), snapshot);
    ASSERT_TRUE(start && start->hidden);
    EXPECT_TRUE(start->hidden->isEmpty());
    // With nothing in the moving set, a mouse path of (40, 40) must not be taken for a move of the
    // whole network.
    auto dragged = mirror.sync(true, moving(2, {40, 40}, {}, {}), snapshot);
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->translation, QPointF(0, 0));
    EXPECT_FALSE(mirror.networkTranslationActive());
}

TEST_F(MapEditorMoveMirrorTest, ANewMoveRestartsFromItsOwnMousePosition)
{
    mirror.sync(true, moving(1, {0, 0}, {nodeA, nodeB}, {link}), snapshot);
    mirror.sync(true, moving(1, {25, 0}, {nodeA, nodeB}, {link}), snapshot);
    // Revision 2 follows without an idle frame in between. Measured from the old start the shift
    // would be (300, 300); the new start makes it zero.
    auto next = mirror.sync(true, moving(2, {300, 300}, {nodeA}, {}), snapshot);
    ASSERT_TRUE(next && next->hidden);
    EXPECT_EQ(*next->hidden, QSet<QUuid>{nodeA});
    EXPECT_EQ(next->translation, QPointF(0, 0));
}

} // namespace
