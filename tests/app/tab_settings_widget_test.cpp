/*
 * Checks that the settings window keeps its page list and its page stack in step, and that its
 * focus calls lead to the right page and row. A fresh window is created for each test, and the
 * tests act on the list or on the focus calls and then read both widgets.
 */
#include "app/tab_settings_widget.h"

#include "app/keyboard_shortcuts_settings_widget.h"
#include "app/map_settings_widget.h"
#include "app/units_settings_widget.h"
#include "qstring_printer.h"
#include "settings_test_support.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SettingsContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the window is created, so its pages do not start from the user's own
        // configuration.
        zarvo::test::usePrivateConfigurationFolder();
        settings = std::make_unique<SettingsWidget>();
        list = settings->findChild<QListWidget*>();
        stack = settings->findChild<QStackedWidget*>();
        ASSERT_TRUE(list && stack);
    }

    std::unique_ptr<SettingsWidget> settings;
    QListWidget* list = nullptr;
    QStackedWidget* stack = nullptr;
};

TEST_F(SettingsContainerTest, ListAndStackNameTheSamePage)
{
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), "Keyboard Shortcuts");
    EXPECT_EQ(list->item(1)->text(), "Map Settings");
    EXPECT_EQ(list->item(2)->text(), "Units");
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(qobject_cast<KeyboardShortcutsSettingsWidget*>(stack->currentWidget()));
    list->setCurrentRow(1);
    EXPECT_TRUE(qobject_cast<MapSettingsWidget*>(stack->currentWidget()));
    // Read by index without selecting the row, so the type is checked at the position the list
    // calls Units.
    EXPECT_TRUE(dynamic_cast<UnitsSettingsWidget*>(stack->widget(2)));
}

TEST_F(SettingsContainerTest, FocusUnitsShowsTheUnitsPageOnce)
{
    // Starts from another page so that the first call has something to change; the second finds
    // Units already shown and must not emit a further row change.
    list->setCurrentRow(1);
    QSignalSpy rowChanges(list, &QListWidget::currentRowChanged);
    settings->focusUnits();
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(stack->currentIndex(), 2);
    settings->focusUnits();
    EXPECT_EQ(rowChanges.count(), 1);
    EXPECT_EQ(stack->currentIndex(), 2);
}

TEST_F(SettingsContainerTest, FocusShortcutShowsTheShortcutRowWithTheSearchCleared)
{
    auto* shortcuts = qobject_cast<KeyboardShortcutsSettingsWidget*>(stack->widget(0));
    auto* search = shortcuts->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    // A search without matches and a different page are the hard starting point: focusShortcut()
    // has to undo both before its row can be seen.
    search->setText("no such command");
    settings->focusUnits();

    settings->focusShortcut(GuiShortcutId::MapPanLeft);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(stack->currentWidget(), shortcuts);
    EXPECT_TRUE(search->text().isEmpty());
    const QTreeWidgetItem* current = shortcuts->findChild<QTreeWidget*>()->currentItem();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->text(0), "Pan left");
    EXPECT_FALSE(current->isHidden());
    bool statusShown = false;
    // The status label is recognised by its text alone, so every label of the page is looked at.
    for (const QLabel* label : shortcuts->findChildren<QLabel*>())
        statusShown = statusShown || label->text() == "Editing keyboard shortcut for Pan left.";
    EXPECT_TRUE(statusShown);
}

} // namespace
