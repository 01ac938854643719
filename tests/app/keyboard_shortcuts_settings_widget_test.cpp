/*
 * Drives the shortcut settings page through its own widgets and checks that its tree rows, its
 * status label and the shared shortcut registry agree. Each test starts from a freshly reset
 * registry and a new page, finds rows by their label, and then types keys, sends focus events or
 * clicks buttons. An edit passes through two stages: while keys are captured the page only reports
 * what would happen, and the registry changes when the capture ends. The registry is shared state
 * that survives the page, so it is reset both before and after a test.
 */
#include "app/keyboard_shortcuts_settings_widget.h"

#include "config/gui_shortcut_registry.h"
#include "qstring_printer.h"
#include "settings_test_support.h"

#include <QFocusEvent>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class KeyboardShortcutsPageTest : public ::testing::Test {
protected:
    // The configuration folder is switched before the registry is touched, because shortcut
    // changes are also written to stored settings. The page is built after the reset so that its
    // rows start from the defaults.
    void SetUp() override
    {
        zarvo::test::usePrivateConfigurationFolder();
        registry = guiShortcutRegistry();
        registry->resetAllShortcuts();
        registry->setShortcutCaptureActive(false);
        page = std::make_unique<KeyboardShortcutsSettingsWidget>();
        tree = page->findChild<QTreeWidget*>();
        // Only direct children are searched: each QKeySequenceEdit in the tree contains a
        // QLineEdit of its own, which a recursive search could return instead.
        search = page->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        // The status label is recognised by being empty, so it has to be found before any action
        // writes a message to it.
        for (QLabel* label : page->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->text().isEmpty())
                status = label;
        }
        ASSERT_TRUE(tree && search && status);
    }

    // The registry outlives the test: other tests expect its defaults.
    void TearDown() override { registry->resetAllShortcuts(); }

    // Rows are children of the group items, hence the recursive match. It compares column 0 and
    // gives null when no label is equal.
    QTreeWidgetItem* row(const QString& label) const
    {
        const QList<QTreeWidgetItem*> found
            = tree->findItems(label, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    QKeySequenceEdit* editor(const QString& label) const
    {
        return qobject_cast<QKeySequenceEdit*>(tree->itemWidget(row(label), 1));
    }

    // Labels come in tree order, group by group. Hiding a group does not set the hidden flag of
    // its children, so both flags are tested.
    QStringList visibleRows() const
    {
        QStringList labels;
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = tree->topLevelItem(g);
            for (int r = 0; r < group->childCount(); ++r) {
                if (!group->isHidden() && !group->child(r)->isHidden())
                    labels << group->child(r)->text(0);
            }
        }
        return labels;
    }

    // The event is delivered directly and handled before this returns, so the tests need neither a
    // shown page nor an active window.
    static void sendFocus(QWidget* widget, QEvent::Type type)
    {
        QFocusEvent event(type, Qt::TabFocusReason);
        QApplication::sendEvent(widget, &event);
    }

    GuiShortcutRegistry* registry = nullptr;
    // Owns the tree, search and status widgets below. It is destroyed after TearDown, so the page
    // still exists while the registry is being reset.
    std::unique_ptr<KeyboardShortcutsSettingsWidget> page;
    QTreeWidget* tree = nullptr;
    QLineEdit* search = nullptr;
    QLabel* status = nullptr;
};

TEST_F(KeyboardShortcutsPageTest, GroupsFollowTheFirstRowOfEachGroup)
{
    QStringList groups;
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
        groups << tree->topLevelItem(g)->text(0);
    EXPECT_EQ(groups, (QStringList{"Application", "Map Navigation", "Simulation", "Map Providers",
                                   "Map Editor"}));
    EXPECT_EQ(tree->topLevelItem(1)->childCount(), 7);
    const QTreeWidgetItem* run = row("Run simulation");
    EXPECT_EQ(run->text(2), "Application");
    EXPECT_EQ(run->text(3), "Ctrl+R");
    EXPECT_EQ(editor("Run simulation")->keySequence(), QKeySequence("Ctrl+R"));
}

TEST_F(KeyboardShortcutsPageTest, SearchMatchesTextsInAnyCaseAndHidesEmptyGroups)
{
    const QStringList all = visibleRows();
    // The full list is the expected result for blank needles, so it must be known to be complete
    // before the cases use it.
    ASSERT_EQ(all.size(), 26);
    struct Case {
        QString needle;
        QStringList visible;
    };
    // Blank needles follow narrower ones, so rows hidden by the previous search have to come back.
    // "map providers" appears in none of the four labels it finds, which shows that more than the
    // label is searched.
    const QList<Case> cases{
        {"CtRl", {"Toggle map fullscreen", "Run simulation"}},
        {"  ", all},
        {"map providers", {"ArcGIS SAT", "OpenStreetMap", "OpenTopoMap", "CycloOSM"}},
        {"win+", {"Toggle right sidebar"}},
        {"", all},
    };
    for (const Case& c : cases) {
        search->setText(c.needle);
        EXPECT_EQ(visibleRows(), c.visible) << c.needle.toStdString();
    }
    // visibleRows() skips hidden groups and would not notice an empty one still on display, so the
    // group items are checked directly.
    search->setText("ctrl");
    EXPECT_TRUE(tree->topLevelItem(0)->isHidden());
    EXPECT_FALSE(tree->topLevelItem(2)->isHidden());
    search->clear();
    EXPECT_FALSE(tree->topLevelItem(0)->isHidden());
}

TEST_F(KeyboardShortcutsPageTest, AChordHeldElsewhereIsFlaggedAtOnceAndRefusedOnCommit)
{
    QKeySequenceEdit* fullscreen = editor("Toggle fullscreen");
    // Zoom in holds plain E by default, yet Shift+E already counts as taken by it.
    QTest::keyClick(fullscreen, Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(status->text(), "Conflict: this shortcut is already assigned to \"Zoom in\".");
    EXPECT_EQ(app_test::statusColor(status), app_test::errorColor(*page));
    EXPECT_EQ(registry->shortcut(GuiShortcutId::Fullscreen), "F11");

    sendFocus(fullscreen, QEvent::FocusOut);  // ends the capture
    EXPECT_EQ(status->text(), "This shortcut is already assigned to \"Zoom in\".");
    EXPECT_EQ(app_test::statusColor(status), app_test::errorColor(*page));
    // A refused chord does not stay in the field: the editor returns to the F11 that the registry
    // kept throughout.
    EXPECT_EQ(fullscreen->keySequence(), QKeySequence("F11"));
    EXPECT_EQ(registry->shortcut(GuiShortcutId::Fullscreen), "F11");
}

TEST_F(KeyboardShortcutsPageTest, ACaptureKeepsItsFirstChordAndIsSaved)
{
    QKeySequenceEdit* fullscreen = editor("Toggle fullscreen");
    QTest::keyClick(fullscreen, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(status->text(), "Toggle fullscreen \u2192 Ctrl+K");
    EXPECT_EQ(app_test::statusColor(status), page->palette().color(QPalette::Text));
    // A key sequence editor can hold several chords, so J could have extended the sequence to
    // "Ctrl+K, J". Only the first chord is kept, and it is saved by the time this key click
    // returns, with no focus event sent.
    QTest::keyClick(fullscreen, Qt::Key_J);

    EXPECT_EQ(fullscreen->keySequence(), QKeySequence("Ctrl+K"));
    EXPECT_EQ(registry->shortcut(GuiShortcutId::Fullscreen), "Ctrl+K");
    EXPECT_EQ(app_test::storedValue("shortcuts/fullscreen").toString(), "Ctrl+K");
    EXPECT_EQ(status->text(), "Toggle fullscreen set to Ctrl+K.");
}

TEST_F(KeyboardShortcutsPageTest, ClearingDisablesTheShortcutWhenTheFieldIsLeft)
{
    QKeySequenceEdit* zoomIn = editor("Zoom in");
    sendFocus(zoomIn, QEvent::FocusIn);
    zoomIn->clear();
    EXPECT_EQ(status->text(), "Zoom in will have no keyboard shortcut.");
    // Clearing the field is only a preview; E stays assigned until focus leaves.
    EXPECT_EQ(registry->shortcut(GuiShortcutId::MapZoomIn), "E");

    sendFocus(zoomIn, QEvent::FocusOut);
    EXPECT_EQ(status->text(), "Zoom in shortcut disabled.");
    EXPECT_EQ(registry->shortcut(GuiShortcutId::MapZoomIn), "");
    EXPECT_EQ(app_test::storedValue("shortcuts/map_zoom_in").toString(), "");
}

TEST_F(KeyboardShortcutsPageTest, FocusOnAKeyEditorHoldsTheCaptureFlag)
{
    QKeySequenceEdit* run = editor("Run simulation");
    sendFocus(run, QEvent::FocusIn);
    EXPECT_TRUE(registry->shortcutCaptureActive());
    sendFocus(run, QEvent::FocusOut);
    EXPECT_FALSE(registry->shortcutCaptureActive());
    // A capture that ends without a key leaves the shortcut as it was.
    EXPECT_EQ(registry->shortcut(GuiShortcutId::SimulationRun), "Ctrl+R");
}

TEST_F(KeyboardShortcutsPageTest, ResetAllAsksFirstAndFollowsTheRegistry)
{
    // Changed through the registry and not the page, so the editor has to pick up the new key by
    // itself.
    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::MapZoomIn, QKeySequence("R"), nullptr));
    EXPECT_EQ(editor("Zoom in")->keySequence(), QKeySequence("R"));
    // The rows have reset buttons too, but those sit inside the tree; a direct child is the one
    // for the whole page.
    auto* resetAll = page->findChild<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(resetAll->text(), "Reset All to Defaults");
    const QString before = status->text();

    // The answer is arranged before the click, since a modal box would keep click() from
    // returning.
    app_test::answerNextMessageBox(QMessageBox::Cancel);
    resetAll->click();
    EXPECT_EQ(registry->shortcut(GuiShortcutId::MapZoomIn), "R");
    EXPECT_EQ(status->text(), before);

    app_test::answerNextMessageBox(QMessageBox::Yes);
    resetAll->click();
    EXPECT_EQ(registry->shortcut(GuiShortcutId::MapZoomIn), "E");
    EXPECT_EQ(editor("Zoom in")->keySequence(), QKeySequence("E"));
    EXPECT_EQ(status->text(), "All keyboard shortcuts were reset to their advertised defaults.");
}

TEST_F(KeyboardShortcutsPageTest, ResetOfOneRowNeedsItsDefaultToBeFree)
{
    // Zoom in moves from E to R first, which frees E for Pan up. Resetting Zoom in then fails
    // until Pan up has gone back to W and released E.
    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::MapZoomIn, QKeySequence("R"), nullptr));
    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::MapPanUp, QKeySequence("E"), nullptr));
    auto* resetZoomIn = qobject_cast<QPushButton*>(tree->itemWidget(row("Zoom in"), 4));
    EXPECT_EQ(resetZoomIn->toolTip(), "Reset to E");

    resetZoomIn->click();
    EXPECT_EQ(status->text(), "This shortcut is already assigned to \"Pan up\".");
    EXPECT_EQ(editor("Zoom in")->keySequence(), QKeySequence("R"));

    qobject_cast<QPushButton*>(tree->itemWidget(row("Pan up"), 4))->click();
    EXPECT_EQ(status->text(), "Pan up reset to W.");
    resetZoomIn->click();
    EXPECT_EQ(status->text(), "Zoom in reset to E.");
    EXPECT_EQ(editor("Zoom in")->keySequence(), QKeySequence("E"));
}

} // namespace
