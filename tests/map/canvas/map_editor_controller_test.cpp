#include "entities_fixture.h"

#include "config/geo_web_mercator.h"
#include "map/canvas/map_editor_controller.h"

#include <QPushButton>

namespace {

class EditorControllerTest : public EntitiesFixture {
protected:
    bool press(QPointF point, Qt::MouseButton button)
    {
        return controller.mousePress(point, canvas.mapToGlobal(point.toPoint()), button,
                                     canvas.size());
    }
    bool move(QPointF point) { return controller.mouseMove(point, canvas.size(), true); }
    bool release(QPointF point, Qt::MouseButton button = Qt::RightButton)
    {
        return controller.mouseRelease(point, button, canvas.size());
    }

    // A right-drag with the tool armed for tiles, released where it ends.
    void dragTiles(QPoint from, QPoint to)
    {
        controller.startRectangleSelection(false, false);
        ASSERT_TRUE(press(from, Qt::RightButton));
        ASSERT_TRUE(release(to));
    }

    MapEditorController controller{&model, entities};
};

// The press on an entity is taken, and its release within the platform's
// drag distance selects it; everything else is left to the pan.
TEST_F(EditorControllerTest, ALeftClickOnAnEntitySelectsItAtItsReleaseAndLeavesEverythingElseToThePan)
{
    EXPECT_FALSE(press({150, 100}, Qt::LeftButton));
    EXPECT_FALSE(release({150, 100}, Qt::LeftButton));

    QSignalSpy state(&controller, &MapEditorController::signalStateChanged);
    QSignalSpy selected(&controller, &MapEditorController::signalEntitySelectionChanged);
    EXPECT_TRUE(press({300, 300}, Qt::LeftButton));
    const QPointF near(300 + QApplication::startDragDistance() - 1, 300);
    EXPECT_FALSE(controller.leftPressBecomesDrag(near));
    EXPECT_FALSE(selection().isMarkerSelected(j1)) << "selected at the release";
    EXPECT_TRUE(release(near, Qt::LeftButton));
    EXPECT_TRUE(selection().isMarkerSelected(j1));
    EXPECT_EQ(state.count(), 1);
    ASSERT_FALSE(selected.isEmpty());
    EXPECT_TRUE(selected.last().first().toBool());
    EXPECT_FALSE(release(near, Qt::LeftButton)) << "one release per press";

    controller.startRectangleSelection(false, false);
    EXPECT_FALSE(press({500, 300}, Qt::LeftButton));
    EXPECT_FALSE(release({500, 300}, Qt::LeftButton));
    EXPECT_FALSE(selection().isMarkerSelected(j2));
    EXPECT_FALSE(press({300, 300}, Qt::MiddleButton));
}

// A drag distance away from the press the click is gone, even when the
// pointer comes back: the pan takes the drag from where the press went down,
// and its release.
TEST_F(EditorControllerTest, APressOnAnEntityThatGoesADragDistanceAwayIsNoClick)
{
    const QPointF pipe(400, 250);
    ASSERT_TRUE(entities->isPipeAt(pipe));
    EXPECT_TRUE(press(pipe, Qt::LeftButton));
    const QPointF away = pipe + QPointF(0, QApplication::startDragDistance());
    EXPECT_EQ(controller.leftPressBecomesDrag(away), pipe);
    EXPECT_FALSE(controller.leftPressBecomesDrag(pipe)) << "once";
    EXPECT_FALSE(release(pipe, Qt::LeftButton));
    EXPECT_FALSE(selection().hasSelection());
}

TEST_F(EditorControllerTest, RightPressOnEmptyMapDragsOnlyWhenArmed)
{
    EXPECT_FALSE(press({150, 100}, Qt::RightButton));
    EXPECT_FALSE(controller.rectangleDragging());

    controller.startRectangleSelection(false, true);
    EXPECT_TRUE(press({150, 100}, Qt::RightButton));
    EXPECT_TRUE(controller.rectangleDragging());
    EXPECT_EQ(controller.cursorShape(), Qt::CrossCursor);
    // A left press during the drag neither selects nor pans.
    EXPECT_FALSE(press({300, 300}, Qt::LeftButton));
    EXPECT_FALSE(selection().isMarkerSelected(j1));

    // Tile mode drags even on a marker, and opens no menu.
    controller.startRectangleSelection(false, false);
    EXPECT_TRUE(press({300, 300}, Qt::RightButton));
    EXPECT_TRUE(controller.rectangleDragging());
    EXPECT_FALSE(openMenu());
}

TEST_F(EditorControllerTest, RightPressOnAnAttachmentHandleOverAMarkerGoesToTheAttachment)
{
    // DP2's handle lies on J3's marker.
    controller.startRectangleSelection(false, true);
    EXPECT_TRUE(press({400, 420}, Qt::RightButton));
    EXPECT_FALSE(controller.rectangleDragging());
    EXPECT_TRUE(selection().isMarkerSelected(dp2));
    QMenu* menu = openMenu();
    ASSERT_TRUE(menu);
    EXPECT_EQ(entries(menu), QStringList({"Reattach", "Detach"}));
}

TEST_F(EditorControllerTest, SelectionFollowsTheDragAndTheReleaseEmitsTheRectangle)
{
    controller.startRectangleSelection(false, true);
    QSignalSpy rectangles(&controller, &MapEditorController::signalRectangleSelected);
    ASSERT_TRUE(press({270, 240}, Qt::RightButton));

    EXPECT_TRUE(move({520, 320}));
    EXPECT_TRUE(selection().isMarkerSelected(j1));
    EXPECT_TRUE(selection().isMarkerSelected(j2));
    EXPECT_TRUE(move({320, 320}));
    EXPECT_TRUE(selection().isMarkerSelected(j1));
    EXPECT_FALSE(selection().isMarkerSelected(j2));
    EXPECT_EQ(controller.currentSelectionRect(canvas.size()),
              QRect(QPoint(270, 240), QPoint(320, 320)));
    EXPECT_TRUE(rectangles.isEmpty());

    EXPECT_TRUE(release({520, 320}));
    EXPECT_TRUE(selection().isMarkerSelected(j2));
    ASSERT_EQ(rectangles.count(), 1);
    const auto rect = rectangles.first().first().value<CoordinateWGS84Rect>();
    EXPECT_EQ(rect.northWest, at({270, 240}));
    EXPECT_EQ(rect.southEast, at({520, 320}));
    // A persistent tool stays armed for the next rectangle.
    EXPECT_TRUE(controller.rectangleSelectionActive());
    EXPECT_FALSE(controller.rectangleDragging());
    EXPECT_EQ(controller.cursorShape(), std::nullopt);
    EXPECT_FALSE(release({520, 320}));
}

TEST_F(EditorControllerTest, EscapeCancelsTheMoveFirstAndTheRectangleSecond)
{
    EXPECT_FALSE(controller.keyPress(Qt::Key_Escape));

    controller.startRectangleSelection(false, true);
    QSignalSpy canceled(&controller, &MapEditorController::signalRectangleSelectionCanceled);
    pointerTo({300, 300});
    entities->startMarkerMove(j1);
    ASSERT_TRUE(entities->isMoveActive());
    EXPECT_TRUE(controller.keyPress(Qt::Key_Escape));
    EXPECT_FALSE(entities->isMoveActive());
    EXPECT_TRUE(controller.rectangleSelectionActive());
    EXPECT_TRUE(canceled.isEmpty());

    EXPECT_TRUE(controller.keyPress(Qt::Key_Escape));
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_TRUE(controller.rectangleSelectionActive());
    EXPECT_FALSE(controller.keyPress(Qt::Key_A));

    controller.startRectangleSelection(true, true);
    EXPECT_TRUE(controller.keyPress(Qt::Key_Escape));
    EXPECT_FALSE(controller.rectangleSelectionActive());
    EXPECT_FALSE(controller.keyPress(Qt::Key_Escape));
}

TEST_F(EditorControllerTest, TileRangesAtOtherZoomsCoverChildrenOrParents)
{
    // Tile (101, 200.5) of zoom 16 at the view centre (400, 300): the tiles
    // x 100..101, y 200 span the pixels 144..655 and 172..427.
    model.setView(101.0 / 65536 * 360 - 180, GeoWebMercator::tileYToLat(200.5, 16), 16.0,
                  canvas.size());
    QSignalSpy rectangles(&controller, &MapEditorController::signalRectangleSelected);
    dragTiles({200, 200}, {600, 400});
    const MapEditorController::TileSelection overlay = controller.tileSelectionOverlay();
    EXPECT_TRUE(overlay.valid);
    EXPECT_EQ(overlay.zoom, 16);
    EXPECT_EQ(QList<int>({overlay.xMin, overlay.xMax, overlay.yMin, overlay.yMax}),
              QList<int>({100, 101, 200, 200}));
    ASSERT_EQ(rectangles.count(), 1);
    const auto rect = rectangles.first().first().value<CoordinateWGS84Rect>();
    EXPECT_DOUBLE_EQ(rect.northWest.longitude, 100.0 / 65536 * 360 - 180);
    EXPECT_DOUBLE_EQ(rect.southEast.longitude, 102.0 / 65536 * 360 - 180);
    EXPECT_DOUBLE_EQ(rect.northWest.latitude, GeoWebMercator::tileYToLat(200, 16));
    EXPECT_DOUBLE_EQ(rect.southEast.latitude, GeoWebMercator::tileYToLat(201, 16));

    struct Case {
        int zoom;
        bool valid;
        QList<int> bounds;
    };
    for (const Case& c : {Case{17, true, {200, 203, 400, 401}}, Case{15, true, {50, 50, 100, 100}},
                          Case{0, false, {0, -1, 0, -1}}, Case{20, false, {0, -1, 0, -1}}}) {
        const MapEditorController::TileSelection range = controller.tileSelectionRange(c.zoom);
        EXPECT_EQ(range.valid, c.valid) << c.zoom;
        EXPECT_EQ(range.zoom, c.zoom);
        EXPECT_EQ(QList<int>({range.xMin, range.xMax, range.yMin, range.yMax}), c.bounds)
            << c.zoom;
    }

    // Entering entity mode drops the tiles.
    controller.startRectangleSelection(false, true);
    EXPECT_FALSE(controller.tileSelectionOverlay().valid);
}

TEST_F(EditorControllerTest, OverlayTakesTheRoundedViewZoomAndNothingOffTheMap)
{
    for (const double zoom : {18.5, 19.4}) {
        model.setView(0.0, 0.0, zoom, canvas.size());
        dragTiles({390, 290}, {410, 310});
        EXPECT_EQ(controller.tileSelectionOverlay().zoom, 19) << zoom;
    }

    // At zoom 1 the 512-pixel world leaves 44 pixels above and below it.
    model.setView(0.0, 0.0, 1.0, canvas.size());
    for (const QRect& offMap : {QRect(QPoint(100, 5), QPoint(200, 40)),
                                QRect(QPoint(100, 560), QPoint(200, 595))}) {
        controller.updateTileSelectionOverlay(QRect(QPoint(100, 100), QPoint(200, 200)),
                                              canvas.size());
        ASSERT_TRUE(controller.tileSelectionOverlay().valid);
        controller.updateTileSelectionOverlay(offMap, canvas.size());
        EXPECT_FALSE(controller.tileSelectionOverlay().valid);
        EXPECT_FALSE(controller.tileSelectionRange(1).valid);
    }
}

TEST_F(EditorControllerTest, RectangleStaysOnTheMapWhileTheViewPans)
{
    controller.startRectangleSelection(false, true);
    ASSERT_TRUE(press({280, 260}, Qt::RightButton));
    ASSERT_TRUE(move({320, 320}));
    const CoordinateWGS84 start = at({280, 260});

    // The map moves 30 px right and 20 px down under the unmoved pointer.
    const CoordinateWGS84 centre = at({370, 280});
    model.setCenter(centre.longitude, centre.latitude, canvas.size());
    EXPECT_TRUE(controller.mouseMove({320, 320}, canvas.size(), false));
    EXPECT_EQ(controller.currentSelectionRect(canvas.size()),
              QRect(QPoint(310, 280), QPoint(320, 320)));
    const CoordinateWGS84 startNow = model.wgs84FromScreen({310, 280}, canvas.size());
    EXPECT_NEAR(startNow.longitude, start.longitude, 1e-9);
    EXPECT_NEAR(startNow.latitude, start.latitude, 1e-9);
}

TEST_F(EditorControllerTest, DeleteSelectedAsksFirstAndDeletesOnlyOnYes)
{
    // J1 and J2, and P1 between them.
    entities->onRectangleSelect(QRect(290, 290, 220, 20), RectangleSelectMode::Replace);
    const auto answer = [this](QMessageBox::StandardButton button) {
        controller.deleteSelectedEntities();
        auto* box = canvas.findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), "Delete selected entities");
        EXPECT_EQ(box->text(), "Do you really want to delete all selected entities?");
        EXPECT_EQ(box->parentWidget(), editorCanvas);
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()),
                  box->button(QMessageBox::No));
        box->button(button)->click();
        deleteClosedWindows();
    };

    answer(QMessageBox::No);
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 3);
    EXPECT_EQ(data.networkHydraulic().pipes.size(), 3);
    EXPECT_TRUE(selection().isMarkerSelected(j1));

    // The two junctions go, and with them every pipe at them.
    answer(QMessageBox::Yes);
    ASSERT_EQ(data.networkHydraulic().junctions.size(), 1);
    EXPECT_EQ(data.networkHydraulic().junctions.first().uuid, j3);
    ASSERT_EQ(data.networkHydraulic().pipes.size(), 1);
    EXPECT_EQ(data.networkHydraulic().pipes.first().uuid, p3);
    EXPECT_FALSE(entities->markerByUuid(j1));
    EXPECT_FALSE(canvas.findChild<QMessageBox*>());
}

} // namespace
