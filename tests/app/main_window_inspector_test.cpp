/*
 * Checks that the inspector dock follows the life of the entity it shows: it lets go when that
 * entity is deleted or another network is loaded, and takes up a later selection. Selections go in
 * through the editor page's map, the deletion through the editor's button and its confirmation
 * box. Widgets may be deleted later than the action that drops them, so turn() runs between an
 * action and the checks on it.
 */
#include "main_window_test_support.h"

#include "map/canvas/map_canvas_entities.h"
#include "map/canvas/map_canvas_widget.h"
#include "qstring_printer.h"
#include "ui/entity_inspector_widget.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MainWindowInspectorTest : public RecordedMainWindowTest {
protected:
    static void turn()
    {
        QCoreApplication::processEvents();
        // processEvents leaves deleteLater() objects of this loop level alive, so their deletion
        // is forced here for all receivers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QUuid junctionNamed(const QString& id) const
    {
        for (const HydraulicNodeJunction& junction : parts().model()->networkHydraulic().junctions)
            if (junction.id == id)
                return junction.uuid;
        // The null id doubles as the sign that a junction is gone, which the deletion test relies
        // on.
        return {};
    }

    // Selects on the editor page's map as a click there does.
    void selectOnEditorMap(const QUuid& uuid) const
    {
        parts().navigation()->setCurrentIndex(1);
        parts().editor()->findChild<MapCanvasWidget*>()->mapCanvasEntities()->selectMarker(uuid);
        turn();
    }

    QAbstractButton* editorButton(const QString& label) const
    {
        for (QAbstractButton* button : parts().editor()->findChildren<QAbstractButton*>())
            if (button->text().endsWith("] " + label))
                return button;
        return nullptr;
    }
};

} // namespace

// The dock let go of nothing: after the entity went it still offered
// "Junction J2" with fields that wrote to nothing.
TEST_F(MainWindowInspectorTest, TheInspectorLetsGoOfADeletedEntity)
{
    showWindow();
    parts().chooseExample("ZARVO 4 Tanks");
    const QUuid j2 = junctionNamed("J2");
    selectOnEditorMap(j2);
    ASSERT_NE(parts().inspector()->inspector(), nullptr);
    ASSERT_EQ(parts().inspector()->inspector()->entityUuid(), j2);

    QTest::mouseClick(editorButton("Delete Selected"), Qt::LeftButton);
    QMessageBox* confirm = nullptr;
    // The click has returned with the box still open, so it is answered from here. Only a visible
    // box counts, as hidden ones can remain children of the window.
    for (QMessageBox* box : window->findChildren<QMessageBox*>())
        if (box->isVisible())
            confirm = box;
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->button(QMessageBox::Yes), Qt::LeftButton);
    turn();
    // Deletions in the first turn can post further events; the second turn runs those.
    turn();

    EXPECT_TRUE(junctionNamed("J2").isNull());
    EXPECT_EQ(parts().inspector()->inspector(), nullptr);
    // The dock must also have dropped the widget, not just its record of the inspector.
    EXPECT_EQ(parts().inspector()->widget(), nullptr);
}

TEST_F(MainWindowInspectorTest, TheInspectorLetsGoWhenAnotherNetworkIsLoaded)
{
    showWindow();
    parts().chooseExample("ZARVO 4 Tanks");
    selectOnEditorMap(junctionNamed("J3"));
    ASSERT_NE(parts().inspector()->inspector(), nullptr);

    parts().chooseExample("Tutorial - Extended Period");
    turn();
    turn();
    EXPECT_EQ(parts().inspector()->inspector(), nullptr);

    // A selection in the new network shows again.
    const QUuid first = parts().model()->networkHydraulic().junctions.first().uuid;
    selectOnEditorMap(first);
    ASSERT_NE(parts().inspector()->inspector(), nullptr);
    EXPECT_EQ(parts().inspector()->inspector()->entityUuid(), first);
}
