#include "entities_fixture.h"

#include "config/geo_web_mercator.h"
#include "map/canvas/map_editor_controller.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// The editor canvas with its controller over a shown map widget.
class CanvasWidgetTest : public EntitiesFixture {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    CanvasWidgetTest()
    {
        editorCanvas->setEditorController(controller);
        canvas.show();
    }

    void mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(point), QPointF(editorCanvas->mapToGlobal(point)), button,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(editorCanvas, &event);
    }
    void hover(QPoint point) { mouse(QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton); }
    void press(QPoint point, Qt::MouseButton button)
    {
        mouse(QEvent::MouseButtonPress, point, button, button);
    }
    void drag(QPoint point, Qt::MouseButton button)
    {
        mouse(QEvent::MouseMove, point, Qt::NoButton, button);
    }
    void release(QPoint point, Qt::MouseButton button)
    {
        mouse(QEvent::MouseButtonRelease, point, button, Qt::NoButton);
    }
    void key(QEvent::Type type, int code, const QString& text)
    {
        QKeyEvent event(type, code, Qt::NoModifier, text);
        QApplication::sendEvent(editorCanvas, &event);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            mapWidget->advanceNavigationFrame(kFrame);
    }

    // Tile (101, 200.5) of zoom 16 at the view centre (400, 300).
    void viewTiles(double zoom)
    {
        model.setView(101.0 / 65536 * 360 - 180, GeoWebMercator::tileYToLat(200.5, 16), zoom,
                      canvas.size());
    }

    static void expectSameCoordinate(const CoordinateWGS84& a, const CoordinateWGS84& b)
    {
        EXPECT_NEAR(a.longitude, b.longitude, 1e-9);
        EXPECT_NEAR(a.latitude, b.latitude, 1e-9);
    }

    MapEditorController* controller = new MapEditorController(&model, entities, &canvas);
};

TEST_F(CanvasWidgetTest, LeftDragOnEmptyMapPansWithoutHoverAndTheReleaseCatchesUp)
{
    hover({150, 500});
    EXPECT_EQ(placement().mousePosition(), QPointF(150, 500));
    const CoordinateWGS84 grabbed = at({150, 500});
    press({150, 500}, Qt::LeftButton);
    drag({180, 520}, Qt::LeftButton);
    // The map moved with the pointer, and the controller saw the move only
    // as a pan: no hover update.
    expectSameCoordinate(at({180, 520}), grabbed);
    EXPECT_EQ(placement().mousePosition(), QPointF(150, 500));
    release({180, 520}, Qt::LeftButton);

    controller->startEntityPositioning(InfrastructureEntity::Junction);
    hover({200, 450});
    press({200, 450}, Qt::LeftButton);
    drag({230, 470}, Qt::LeftButton);
    EXPECT_EQ(placement().mousePosition(), QPointF(230, 470));
    release({240, 480}, Qt::LeftButton);
    EXPECT_EQ(placement().mousePosition(), QPointF(240, 480));
    EXPECT_EQ(placement().mouseCoordinate(), at({240, 480}));
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 3);
}

// A click on J1 selects it and leaves the map; a press on J1 that goes a
// drag distance away selects nothing and pans the map from the press, as a
// press on empty map does, also while it comes back.
TEST_F(CanvasWidgetTest, ALeftClickOnAMarkerSelectsAndAPressThatWentAwayPans)
{
    const QPoint marker(300, 300);
    const CoordinateWGS84 grabbed = at(marker);
    const int distance = QApplication::startDragDistance();
    press(marker, Qt::LeftButton);
    drag(marker + QPoint(distance - 1, 0), Qt::LeftButton);
    release(marker + QPoint(distance - 1, 0), Qt::LeftButton);
    EXPECT_TRUE(selection().isMarkerSelected(j1));
    expectSameCoordinate(at(marker), grabbed);

    selection().clear();
    press(marker, Qt::LeftButton);
    drag(marker + QPoint(0, distance), Qt::LeftButton);
    expectSameCoordinate(at(marker + QPoint(0, distance)), grabbed);
    drag(marker + QPoint(60, 40), Qt::LeftButton);
    expectSameCoordinate(at(marker + QPoint(60, 40)), grabbed);
    drag(marker, Qt::LeftButton);
    expectSameCoordinate(at(marker), grabbed);
    release(marker, Qt::LeftButton);
    EXPECT_FALSE(selection().hasSelection());
}

TEST_F(CanvasWidgetTest, WheelOverAMarkerZoomsAndNeverReachesTheController)
{
    QSignalSpy state(controller, &MapEditorController::signalStateChanged);
    const double zoom = model.view2dContinuousZoom();
    QWheelEvent event(QPointF(300, 300), QPointF(editorCanvas->mapToGlobal(QPoint(300, 300))),
                      QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(editorCanvas, &event);
    frames(64);
    EXPECT_GT(model.view2dContinuousZoom(), zoom);
    EXPECT_FALSE(selection().isMarkerSelected(j1));
    EXPECT_TRUE(state.isEmpty());
}

TEST_F(CanvasWidgetTest, BackgroundOpacityIsClampedAndAnnouncedOnChangeOnly)
{
    QSignalSpy updates(editorCanvas, &MapCanvasWidget::signalRenderUpdateRequested);
    editorCanvas->setBackgroundOpacity(150);
    EXPECT_EQ(editorCanvas->backgroundOpacity(), 100);
    EXPECT_EQ(updates.count(), 1);
    editorCanvas->setBackgroundOpacity(120);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(editorCanvas->viewportRenderState().backgroundOpacity, 100);
}

TEST_F(CanvasWidgetTest, EditsResizesAndControllerChangesAskForAFrame)
{
    QSignalSpy updates(editorCanvas, &MapCanvasWidget::signalRenderUpdateRequested);
    QSignalSpy visual(entities, &MapCanvasEntities::signalVisualStateChanged);
    ASSERT_TRUE(entities->selectMarkerAt({300, 300}));
    EXPECT_FALSE(updates.isEmpty());
    EXPECT_FALSE(visual.isEmpty());

    updates.clear();
    visual.clear();
    editorCanvas->resize(700, 500);
    EXPECT_FALSE(updates.isEmpty());
    EXPECT_TRUE(visual.isEmpty());

    updates.clear();
    controller->startRectangleSelection(false, true);
    EXPECT_EQ(updates.count(), 1);
}

TEST_F(CanvasWidgetTest, KeyboardZoomWhilePlacingKeepsTheFloatingMarkerUnderThePointer)
{
    controller->startEntityPositioning(InfrastructureEntity::Junction);
    hover({200, 450});
    const CoordinateWGS84 before = placement().mouseCoordinate();
    EXPECT_EQ(before, at({200, 450}));
    QSignalSpy camera(editorCanvas, &MapCanvasWidget::signalCameraChanged);

    key(QEvent::KeyPress, Qt::Key_E, "e");
    frames(16);
    key(QEvent::KeyRelease, Qt::Key_E, "e");
    frames(64);
    EXPECT_GT(model.view2dContinuousZoom(), kZoom);
    EXPECT_FALSE(camera.isEmpty());
    EXPECT_EQ(placement().mousePosition(), QPointF(200, 450));
    EXPECT_EQ(placement().mouseCoordinate(), at({200, 450}));
    EXPECT_NE(placement().mouseCoordinate(), before);
}

TEST_F(CanvasWidgetTest, RenderStateCarriesTheDragAndTheTilesAtTheShownZoom)
{
    viewTiles(16.0);
    controller->startRectangleSelection(false, false);
    press({200, 200}, Qt::RightButton);
    drag({600, 400}, Qt::RightButton);
    MapCanvasViewportRenderState state = editorCanvas->viewportRenderState();
    EXPECT_TRUE(state.rectangleDragging);
    EXPECT_EQ(state.rectangle, QRect(QPoint(200, 200), QPoint(600, 400)));
    EXPECT_TRUE(state.rectangleCoordinatesValid);
    EXPECT_EQ(state.rectangleTopLeft, at({200, 200}));
    EXPECT_EQ(state.rectangleBottomRight, at({600, 400}));
    EXPECT_EQ(editorCanvas->cursor().shape(), Qt::CrossCursor);

    release({600, 400}, Qt::RightButton);
    EXPECT_FALSE(editorCanvas->testAttribute(Qt::WA_SetCursor));
    viewTiles(17.6);
    state = editorCanvas->viewportRenderState();
    EXPECT_FALSE(state.rectangleDragging);
    EXPECT_FALSE(state.rectangleCoordinatesValid);
    EXPECT_TRUE(state.tileSelectionValid);
    EXPECT_EQ(state.tileZoom, 18);
    EXPECT_EQ(QList<int>({state.tileXMin, state.tileXMax, state.tileYMin, state.tileYMax}),
              QList<int>({400, 407, 800, 803}));
}

TEST_F(CanvasWidgetTest, DestroyedControllerLeavesEveryEventToTheMap)
{
    viewTiles(16.0);
    controller->startRectangleSelection(false, false);
    press({200, 200}, Qt::RightButton);
    release({600, 400}, Qt::RightButton);
    ASSERT_TRUE(editorCanvas->viewportRenderState().tileSelectionValid);
    delete controller;
    EXPECT_FALSE(editorCanvas->viewportRenderState().tileSelectionValid);

    setView(0.0, 0.0, kZoom);
    const CoordinateWGS84 grabbed = at({300, 300});
    press({300, 300}, Qt::LeftButton);
    drag({330, 320}, Qt::LeftButton);
    release({330, 320}, Qt::LeftButton);
    expectSameCoordinate(at({330, 320}), grabbed);
    EXPECT_FALSE(selection().isMarkerSelected(j1));
}

} // namespace
