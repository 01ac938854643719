/*
 * Checks the state behind placing or moving a marker with the pointer: what is being placed, the
 * floating marker, the last two mouse coordinates and the override cursor. A create can be
 * consumed and armed again for the next marker, which then stays hidden until the pointer has
 * moved away. Starting a new action replaces the running one, and its cursor must go with it.
 */
#include "map/canvas/map_canvas_placement.h"

#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

const QString kJunctionIcon = QStringLiteral(":/icon/junction.png");

class PlacementTest : public ::testing::Test {
protected:
    // Override cursors form a stack shared by the whole application, so a test that ends during a
    // move would pass its cursor on to the next one.
    ~PlacementTest() override
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // Declared before the placement, which keeps its address and is therefore destroyed first.
    QWidget canvas;
    MapCanvasPlacement placement{&canvas};
};

TEST_F(PlacementTest, RearmedMarkerWaitsUntilThePointerLeaves)
{
    placement.startCreate(InfrastructureEntity::Junction, kJunctionIcon, 20);
    EXPECT_TRUE(placement.isCreating());
    EXPECT_TRUE(placement.floatingMarkerVisible());
    EXPECT_EQ(canvas.focusPolicy(), Qt::StrongFocus);
    // Arming again is refused as long as the current marker has not been consumed.
    EXPECT_FALSE(placement.rearmCreate(kJunctionIcon, 20));

    placement.updateMousePosition({100, 100}, {1.0, 2.0, std::nullopt});
    placement.setFloatingHiddenUntil({100, 100});
    // Drops the floating marker but keeps the kind of entity, which rearmCreate needs.
    placement.consumeCreatedMarker();
    EXPECT_FALSE(placement.hasFloatingMarker());
    EXPECT_EQ(placement.entity(), InfrastructureEntity::Junction);
    ASSERT_TRUE(placement.rearmCreate(kJunctionIcon, 20));
    EXPECT_FALSE(placement.floatingMarkerVisible());

    // 5 + 5 = 10 px from the hiding point is not yet far enough; horizontal and vertical distance
    // are added.
    placement.updateMousePosition({105, 105}, {1.1, 2.0, std::nullopt});
    EXPECT_FALSE(placement.revealFloatingMarkerIfReady());
    // 5.5 rounds away from zero to 6: 6 + 5 px.
    placement.updateMousePosition({105.5, 105}, {1.2, 2.0, std::nullopt});
    EXPECT_TRUE(placement.revealFloatingMarkerIfReady());
    EXPECT_TRUE(placement.floatingMarkerVisible());
    EXPECT_EQ(placement.previousMouseCoordinate().longitude, 1.1);
}

TEST_F(PlacementTest, OneCursorLevelPerMove)
{
    ASSERT_TRUE(placement.startMove(InfrastructureEntity::Tank, QUuid::createUuid(), kJunctionIcon,
                                    20, {10, 10}, {5.0, 6.0, std::nullopt}));
    // The second start replaces the first move. If it pushed another cursor without removing the
    // old one, completeMove would leave one behind.
    ASSERT_TRUE(placement.startMove(InfrastructureEntity::Tank, QUuid::createUuid(), kJunctionIcon,
                                    20, {10, 10}, {5.0, 6.0, std::nullopt}));
    ASSERT_TRUE(QGuiApplication::overrideCursor());
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
    // Both coordinates start equal, so the first step of a move has no jump.
    EXPECT_EQ(placement.previousMouseCoordinate(), placement.mouseCoordinate());
    placement.completeMove();
    EXPECT_FALSE(QGuiApplication::overrideCursor());
    EXPECT_TRUE(placement.isIdle());
    EXPECT_FALSE(placement.mouseCoordinateValid());
    EXPECT_EQ(placement.entity(), InfrastructureEntity::None);

    placement.startVirtualMove(InfrastructureEntity::Pipe, {1, 1}, {});
    EXPECT_FALSE(placement.hasFloatingMarker());
    placement.startCreate(InfrastructureEntity::Junction, kJunctionIcon, 20);
    EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_F(PlacementTest, RefusalsLeaveTheStateAlone)
{
    // A move needs the uuid of an existing entity, so a null one is refused.
    EXPECT_FALSE(placement.startMove(InfrastructureEntity::Tank, QUuid(), kJunctionIcon, 20,
                                     {10, 10}, {}));
    EXPECT_TRUE(placement.isIdle());
    EXPECT_FALSE(placement.rearmCreate(kJunctionIcon, 20));

    const QUuid moved = QUuid::createUuid();
    ASSERT_TRUE(placement.startMove(InfrastructureEntity::Tank, moved, kJunctionIcon, 20, {10, 10},
                                    {}));
    // Consuming applies to creation only; the marker of a move stays.
    placement.consumeCreatedMarker();
    EXPECT_EQ(placement.floatingUuid(), moved);

    placement.stop();
    placement.scaleFloatingMarker(kJunctionIcon, 30);
    EXPECT_FALSE(placement.hasFloatingMarker());
}

TEST_F(PlacementTest, FirstPointerUpdateHasNoDifference)
{
    placement.startCreate(InfrastructureEntity::Junction, kJunctionIcon, 20);
    // The first position is also stored as the previous one, otherwise the difference would be
    // measured from a default coordinate.
    placement.updateMousePosition({3, 4}, {7.0, 8.0, std::nullopt});
    EXPECT_EQ(placement.previousMouseCoordinate(), (CoordinateWGS84{7.0, 8.0, std::nullopt}));
    EXPECT_TRUE(placement.mouseCoordinateValid());
}

} // namespace
