/*
 * Drives the editor menu through live neighbours: the fixture puts a one-junction network, map,
 * canvas, controller and menu under one host widget. The tests act by button clicks, synthetic key
 * events or hand-emitted signals, then read the effect from the canvas state, the controller or
 * the widgets. Widgets are looked up by visible text, type or position, so a changed label or
 * order breaks the lookup rather than the behaviour. Shortcuts live in a registry outside the
 * fixture, so a change made in one test would otherwise reach the next.
 */
#include "app/map_editor_menu_widget.h"

#include "config/gui_shortcut_registry.h"
#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_widget.h"
#include "map/canvas/map_editor_controller.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "model/hydraulic_data.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBox>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The editor page's parts around the menu: map, editing layer over one
// junction, and the controller.
class MapEditorMenuTest : public ::testing::Test {
protected:
    // The order matters: the host gets its size first, the model's view is set from that size, and
    // the junction's coordinate is computed from that view. Screen point (400, 300) is the middle
    // of 800 x 600, so the junction sits at the centre of the map.
    MapEditorMenuTest()
    {
        host.resize(800, 600);
        model.setView(0.0, 0.0, 17.0, host.size());
        NetworkHydraulic network;
        HydraulicNodeJunction node;
        node.id = "J1";
        node.uuid = junction;
        node.coordinate = model.wgs84FromScreen(QPoint(400, 300), host.size());
        network.junctions = {node};
        data.replaceNetworkHydraulic(network, {});
        mapWidget = new MapWidget(&model, nullptr, nullptr, &host);
        canvas = new MapCanvasWidget(&model, mapWidget, &data, &host);
        canvas->resize(host.size());
        // The controller needs the canvas's entity layer, so the canvas must exist first; the
        // canvas then gets the controller back before the menu is given both.
        controller = new MapEditorController(&model, canvas->mapCanvasEntities(), &host);
        canvas->setEditorController(controller);
        menu = new MapEditorMenuWidget(mapWidget, canvas, controller, CanvasMode::Editor, &host);
        host.show();
    }
    ~MapEditorMenuTest() override
    {
        // Shortcut changes are saved: leave the defaults for the next test.
        guiShortcutRegistry()->resetAllShortcuts();
    }

    // Matching on the text after the bracket finds a button whatever its key: "Junction" finds
    // both "[2] Junction" and "[J] Junction". Returns null when no label fits, and most callers
    // use the result unchecked.
    QAbstractButton* button(const QString& label) const
    {
        for (QAbstractButton* candidate : menu->findChildren<QAbstractButton*>())
            if (candidate->text().endsWith("] " + label))
                return candidate;
        return nullptr;
    }
    // Depends on the order in which the spin boxes became children: 0 is the lower zoom, 1 the
    // upper. An index out of range gives null.
    QSpinBox* spinBox(int index) const { return menu->findChildren<QSpinBox*>().value(index); }
    QToolBox* toolBox() const { return menu->findChild<QToolBox*>(); }
    // This button has no "[key] " prefix, so button() cannot find it. Searching tool buttons alone
    // also keeps out the message box's choice of the same text, which is a push button.
    QToolButton* deleteTilesButton() const
    {
        for (QToolButton* candidate : menu->findChildren<QToolButton*>())
            if (candidate->text() == "Delete Tiles")
                return candidate;
        return nullptr;
    }
    // Hands the event straight to the menu, so neither focus nor window activation plays a part.
    // The result tells whether the menu took the key.
    bool pressKey(int key, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        return menu->triggerButtonShortcut(&event);
    }
    QMessageBox* openBox() const { return menu->findChild<QMessageBox*>(); }
    // Read from the canvas, not from the menu, so a test sees that the choice really arrived
    // there.
    InfrastructureEntity placing() const { return canvas->visualState().placementEntity; }

    QWidget host;
    MapModel model;
    HydraulicData data;
    QUuid junction = QUuid::createUuid();
    MapWidget* mapWidget = nullptr;
    MapCanvasWidget* canvas = nullptr;
    MapEditorController* controller = nullptr;
    MapEditorMenuWidget* menu = nullptr;
};

TEST_F(MapEditorMenuTest, ButtonsShowTheirKeysAndFollowAChangedShortcut)
{
    const QStringList expected = {"[Esc] Select", "[Del] Delete Selected", "[1] Pipe / Cable",
                                  "[2] Junction", "[3] Valve / Switch", "[4] Demand Point",
                                  "[5] Pump", "[6] Tank", "[7] Power Source", "[8] Reservoir",
                                  "[9] Note"};
    for (const QString& text : expected) {
        // For "[Del] Delete Selected" the "] " is at index 4, so the label starts at 6.
        const QString label = text.mid(text.indexOf("] ") + 2);
        QAbstractButton* found = button(label);
        ASSERT_TRUE(found) << text.toStdString();
        EXPECT_EQ(found->text(), text);
    }
    EXPECT_FALSE(button("Power Source")->isEnabled());
    EXPECT_FALSE(button("Note")->isEnabled());
    // Key 7 belongs to the disabled Power Source button; a disabled button must not take its key.
    EXPECT_FALSE(pressKey(Qt::Key_7));

    QString error;
    ASSERT_TRUE(guiShortcutRegistry()->setShortcut(GuiShortcutId::MapEditorAddJunction,
                                                   QKeySequence(Qt::Key_J), &error))
        << error.toStdString();
    EXPECT_EQ(button("Junction")->text(), "[J] Junction");
    EXPECT_EQ(button("Junction")->shortcut(), QKeySequence(Qt::Key_J));
    // The old key has to be given up as well, or two keys would start the same tool.
    EXPECT_FALSE(pressKey(Qt::Key_2));
    EXPECT_TRUE(pressKey(Qt::Key_J));
    EXPECT_EQ(placing(), InfrastructureEntity::Junction);

    // A shortcut without key reads as the registry presents it.
    ASSERT_TRUE(guiShortcutRegistry()->setShortcut(GuiShortcutId::MapEditorSelect,
                                                   QKeySequence(), &error))
        << error.toStdString();
    EXPECT_EQ(button("Select")->text(), "[\u2014] Select");
    EXPECT_TRUE(button("Select")->shortcut().isEmpty());
    EXPECT_FALSE(pressKey(Qt::Key_Escape));
}

TEST_F(MapEditorMenuTest, KeyClicksItsButtonOnceAndARepeatDoesNothing)
{
    // The repeat is sent before a first real press; had it been taken, the placement entity would
    // no longer be None.
    EXPECT_FALSE(pressKey(Qt::Key_2, true));
    EXPECT_EQ(placing(), InfrastructureEntity::None);
    EXPECT_TRUE(pressKey(Qt::Key_2));
    EXPECT_TRUE(button("Junction")->isChecked());
    EXPECT_EQ(placing(), InfrastructureEntity::Junction);
    EXPECT_TRUE(pressKey(Qt::Key_5));
    EXPECT_EQ(placing(), InfrastructureEntity::Pump);
}

TEST_F(MapEditorMenuTest, DeleteSelectedIsEnabledByASelectionAndAsksFirst)
{
    QAbstractButton* deleteButton = button("Delete Selected");
    EXPECT_FALSE(deleteButton->isEnabled());
    EXPECT_FALSE(pressKey(Qt::Key_Delete));
    // The selection is made on the canvas layer, and the button has to follow at once, without a
    // turn of the event loop.
    canvas->mapCanvasEntities()->selectMarker(junction);
    ASSERT_TRUE(deleteButton->isEnabled());

    EXPECT_TRUE(pressKey(Qt::Key_Delete));
    // Searched from the host, so the box is found whichever child widget it belongs to.
    QMessageBox* box = host.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    box->button(QMessageBox::No)->click();
    // Deferred deletions wait for an event loop that does not run here, so they are flushed by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(data.networkHydraulic().junctions.size(), 1);
}

TEST_F(MapEditorMenuTest, TileCacheSectionStopsPlacementAndEditNetworkReturnsToSelect)
{
    button("Junction")->click();
    ASSERT_EQ(placing(), InfrastructureEntity::Junction);
    // Created after the click on Junction, so it records just the two section changes below.
    QSignalSpy section(menu, &MapEditorMenuWidget::signalEditNetworkSectionActive);
    toolBox()->setCurrentIndex(1);
    EXPECT_EQ(placing(), InfrastructureEntity::None);
    EXPECT_FALSE(menu->isEditNetworkSectionActive());
    EXPECT_TRUE(controller->rectangleSelectionActive());
    toolBox()->setCurrentIndex(0);
    // Coming back does not resume the Junction tool that was active before the switch.
    EXPECT_TRUE(button("Select")->isChecked());
    EXPECT_FALSE(button("Junction")->isChecked());
    ASSERT_EQ(section.size(), 2);
    EXPECT_FALSE(section.at(0).at(0).toBool());
    EXPECT_TRUE(section.at(1).at(0).toBool());
}

TEST_F(MapEditorMenuTest, ZoomRangeFollowsThe2dViewAndToNeverGoesBelowFrom)
{
    QSpinBox* from = spinBox(0);
    QSpinBox* to = spinBox(1);
    // The signal is emitted by hand, so no real zooming is needed; 12.4 has to arrive as the whole
    // level 12.
    emit mapWidget->signalZoomLevelChanged(12.4);
    EXPECT_EQ(from->value(), 12);
    EXPECT_EQ(to->minimum(), 12);
    from->setValue(15);
    // The lower value 15 is now the minimum of the upper box, so 3 is raised to 15.
    to->setValue(3);
    EXPECT_EQ(to->value(), 15);
    // A zoom that is not a number falls back to level 1.
    emit mapWidget->signalZoomLevelChanged(std::nan(""));
    EXPECT_EQ(from->value(), 1);

    model.setViewMode(MapViewMode::Globe, host.size());
    // Followed, this would set 8; in the globe view the box keeps its 1.
    emit mapWidget->signalZoomLevelChanged(8.0);
    EXPECT_EQ(from->value(), 1);
}

TEST_F(MapEditorMenuTest, TileDeletionNeedsARegionAndAsksWithTheZoomRange)
{
    toolBox()->setCurrentIndex(1);
    QToolButton* deleteTiles = deleteTilesButton();
    ASSERT_TRUE(deleteTiles);
    EXPECT_FALSE(deleteTiles->isEnabled());
    // An empty region is enough: the button follows the signal, not the contents of the region.
    emit controller->signalRectangleSelected({});
    ASSERT_TRUE(deleteTiles->isEnabled());
    emit controller->signalRectangleSelectionCanceled();
    EXPECT_FALSE(deleteTiles->isEnabled());

    emit controller->signalRectangleSelected({});
    // The lower box goes first because it sets the minimum of the upper one.
    spinBox(0)->setValue(5);
    spinBox(1)->setValue(5);
    deleteTiles->click();
    EXPECT_FALSE(deleteTiles->isChecked());
    // The click has returned with the box still open, so the question does not block the caller.
    QMessageBox* box = openBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "This will permanently delete all cached map tiles in the selected "
                           "area for zoom levels 5 through 5.");
    // The two calls return different pointer types; the cast brings them to the common base for
    // the comparison.
    EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Cancel));
    box->button(QMessageBox::Cancel)->click();
    // Without this flush the second openBox() could still find the cancelled box. Cancelling keeps
    // the region, so the button stays enabled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(deleteTiles->isEnabled());

    deleteTiles->click();
    box = openBox();
    ASSERT_TRUE(box);
    // The confirming choice is a button of its own text, not a standard one, so it is searched by
    // that text.
    for (QAbstractButton* choice : box->buttons())
        if (choice->text() == "Delete Tiles")
            choice->click();
    // Confirming uses up the region; another deletion needs a new selection.
    EXPECT_FALSE(deleteTiles->isEnabled());
}

} // namespace
