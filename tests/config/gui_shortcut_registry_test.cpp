/*
 * Exercises the shortcut registry, which ties a fixed table of shortcut ids to the texts in the
 * configuration file and reports changes by signals. An assignment passes a conflict check, then
 * is saved, and only then becomes visible and is announced; the tests follow that chain through
 * the registry, the file and signal spies. The last two tests use the shared registry behind
 * guiShortcutRegistry() to check the text shown for a shortcut and the context menu that asks for
 * its editor.
 */
#include "config/gui_configuration.h"
#include "config/gui_shortcut_edit_menu.h"
#include "config/gui_shortcut_registry.h"
#include "configuration_file_fixture.h"

#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

using zarvo::test::ConfigurationFileTest;
using Id = GuiShortcutId;

namespace {

// Has to lie outside the table. If the table grows beyond 26 rows, this becomes a real id and the
// tests for unknown ids lose their meaning.
const Id unknownId = static_cast<Id>(26);

class GuiShortcutRegistryTest : public ConfigurationFileTest {
protected:
    // An empty list means that no row failed to save. Tests rely on the defaults being in the file
    // afterwards, such as the one that expects "Ctrl+R" there without having assigned it.
    void SetUp() override { ASSERT_TRUE(registry.resetAllShortcuts().isEmpty()); }

    QString storedText(Id id) const
    {
        // Reads the file directly, so a test can tell a saved value from one held only in memory.
        // The id must be in the table, since definition() returns null for others.
        QSettings settings(configurationPath(), QSettings::IniFormat);
        return settings.value("shortcuts/" + registry.definition(id)->settingKey).toString();
    }
    void assign(Id id, const char* text)
    {
        // The text is in Qt's own spelling, "Meta+" and not "Win+". A failed assertion leaves only
        // this helper; the calling test goes on.
        ASSERT_TRUE(registry.setShortcut(id, QKeySequence::fromString(text), nullptr)) << text;
    }

    GuiShortcutRegistry registry;
    // Declared after the registry, because members are built in that order and the spies connect
    // to it.
    QSignalSpy changed{&registry, &GuiShortcutRegistry::shortcutChanged};
    QSignalSpy reset{&registry, &GuiShortcutRegistry::shortcutsReset};
};

} // namespace

TEST_F(GuiShortcutRegistryTest, TableRowsFollowTheIdsAndTheirDefaults)
{
    ASSERT_EQ(registry.definitions().size(), guiShortcutCount);
    const GuiShortcutConfiguration defaults;
    // An id's number is its row in the table. The default text of each row is also compared with a
    // default-built configuration, so the two places that hold defaults cannot drift apart.
    for (int index = 0; index < guiShortcutCount; ++index) {
        const auto id = static_cast<Id>(index);
        EXPECT_EQ(registry.indexForId(id), index);
        EXPECT_EQ(registry.definitions()[index].defaultText, guiShortcutText(defaults, id));
    }
    EXPECT_EQ(registry.definition(Id::MapEditorAddPipe)->label, "Add pipe / cable");
    EXPECT_EQ(registry.definition(Id::MapMonitorFullscreen)->scope, "Map Monitor");
    EXPECT_EQ(registry.indexForId(unknownId), -1);
    EXPECT_EQ(registry.definition(unknownId), nullptr);
    EXPECT_EQ(registry.shortcut(unknownId), "");
    EXPECT_EQ(registry.keySequence(Id::SidebarToggle), QKeySequence(Qt::META | Qt::Key_Tab));
}

TEST_F(GuiShortcutRegistryTest, ConflictRuleKeepsTheShiftVariantsOfNavigationFree)
{
    struct Case {
        Id id;
        const char* candidate;
        QString conflict;
    };
    // Navigation keys also reserve their Shift variant: E zooms in, so Shift+E is taken for any
    // other row. Shift+1 is free although 1 is in use, because adding a pipe is not navigation. A
    // row does not conflict with itself, and an empty sequence conflicts with nothing.
    const Case atDefaults[] = {
        {Id::SimulationRun, "Shift+E", "Zoom in"},     // E zooms in
        {Id::SimulationRun, "Shift+1", ""},            // Add pipe is no navigation id
        {Id::SimulationRun, "F11", "Toggle fullscreen"},
        {Id::SimulationRun, "Ctrl+R", ""},             // its own row
        {Id::SimulationRun, "", ""},
        {Id::SimulationRun, "Ctrl+Shift+E", ""},       // Shift added to Ctrl+E, not to E
        {Id::MapZoomIn, "Shift+Q", "Zoom out"},
        {Id::MapZoomIn, "Shift+Enter", "Run simulation (alternate)"},
    };
    for (const Case& c : atDefaults) {
        SCOPED_TRACE(c.candidate);
        EXPECT_EQ(registry.conflictDisplayName(c.id, QKeySequence::fromString(c.candidate)), c.conflict);
    }

    // Needed first: while E still zooms in, the next assignment of Shift+E would be refused.
    assign(Id::MapZoomIn, "Z");
    assign(Id::SimulationRun, "Shift+E");
    // The rule also works the other way round. Panning left is navigation and would claim Shift+E
    // along with E, but Shift+E now runs the simulation. The note below is no navigation id, so it
    // may have plain E.
    EXPECT_EQ(registry.conflictDisplayName(Id::MapPanLeft, QKeySequence::fromString("E")),
              "Run simulation");
    EXPECT_EQ(registry.conflictDisplayName(Id::MapEditorAddNote, QKeySequence::fromString("E")), "");

    // A switched-off shortcut gives its key free.
    assign(Id::Fullscreen, "");
    EXPECT_EQ(registry.conflictDisplayName(Id::SimulationRun, QKeySequence::fromString("F11")), "");
}

TEST_F(GuiShortcutRegistryTest, RefusedAssignmentWritesNothing)
{
    QString error;
    EXPECT_FALSE(registry.setShortcut(Id::SimulationRun, QKeySequence::fromString("Shift+E"), &error));
    EXPECT_EQ(error, "This shortcut is already assigned to \"Zoom in\".");
    EXPECT_EQ(registry.shortcut(Id::SimulationRun), "Ctrl+R");
    EXPECT_EQ(storedText(Id::SimulationRun), "Ctrl+R");
    EXPECT_EQ(changed.count(), 0);

    EXPECT_FALSE(registry.setShortcut(unknownId, QKeySequence::fromString("F9"), &error));
    EXPECT_EQ(error, "Unknown keyboard shortcut.");
    // Unlike setShortcut(), resetShortcut() leaves the error text alone for an unknown id, so a
    // caller must go by the return value.
    error = "untouched";
    EXPECT_FALSE(registry.resetShortcut(unknownId, &error));
    EXPECT_EQ(error, "untouched");
}

TEST_F(GuiShortcutRegistryTest, AssignmentSavesThenAnnouncesAChange)
{
    assign(Id::SimulationRun, "Meta+Ctrl+G");
    EXPECT_EQ(registry.shortcut(Id::SimulationRun), "Win+Ctrl+G");
    EXPECT_EQ(storedText(Id::SimulationRun), "Win+Ctrl+G");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<Id>(), Id::SimulationRun);

    // Changes the file behind the registry's back; the temporary settings object writes when it is
    // destroyed at the end of the statement. Assigning the value the registry already holds must
    // still write the file, but it is no change and sends no signal.
    QSettings(configurationPath(), QSettings::IniFormat).setValue("shortcuts/simulation_run", "F9");
    assign(Id::SimulationRun, "Meta+Ctrl+G");
    EXPECT_EQ(storedText(Id::SimulationRun), "Win+Ctrl+G");
    EXPECT_EQ(changed.count(), 1);

    // Switching a shortcut off is an ordinary change: an empty text is stored and announced.
    assign(Id::SimulationRun, "");
    EXPECT_EQ(registry.shortcut(Id::SimulationRun), "");
    EXPECT_EQ(storedText(Id::SimulationRun), "");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(GuiShortcutRegistryTest, ResetOneIsRefusedWhileAnotherRowHoldsTheDefault)
{
    // Z goes to zoom in first to free E, which the next line gives to another row.
    assign(Id::MapZoomIn, "Z");
    assign(Id::SimulationRun, "E");
    QString error;
    EXPECT_FALSE(registry.resetShortcut(Id::MapZoomIn, &error));
    EXPECT_EQ(error, "This shortcut is already assigned to \"Run simulation\".");
    // The order matters: this reset returns the row to Ctrl+R and releases E, and only then can
    // zoom in take its default back.
    EXPECT_TRUE(registry.resetShortcut(Id::SimulationRun, &error));
    EXPECT_TRUE(registry.resetShortcut(Id::MapZoomIn, &error));
    EXPECT_EQ(registry.shortcut(Id::MapZoomIn), "E");
}

TEST_F(GuiShortcutRegistryTest, ResetAllRestoresEveryDefaultAndAnnouncesOnce)
{
    assign(Id::MapZoomIn, "Z");
    assign(Id::Fullscreen, "");
    // Drops the two signals of the assignments above, so that the count below belongs to the reset
    // alone.
    changed.clear();

    EXPECT_TRUE(registry.resetAllShortcuts().isEmpty());
    // One signal for each row whose text really changed, not one for each row of the table.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(registry.shortcut(Id::Fullscreen), "F11");
    EXPECT_EQ(storedText(Id::MapZoomIn), "E");

    // With all rows at their defaults, a second reset still writes the complete file again but
    // announces nothing, so the count of resets stays at 1.
    std::filesystem::remove(configurationFile());
    EXPECT_TRUE(registry.resetAllShortcuts().isEmpty());
    EXPECT_EQ(reset.count(), 1);
    QSettings settings(configurationPath(), QSettings::IniFormat);
    EXPECT_EQ(settings.allKeys().size(), guiShortcutCount);
    EXPECT_EQ(settings.value("shortcuts/sidebar_toggle").toString(), "Win+Tab");
}

TEST_F(GuiShortcutRegistryTest, FailedSavesAreReportedAndChangeNothing)
{
    assign(Id::MapZoomIn, "Z");
    changed.clear();
    // Must follow the assignment of Z, which still needs a writable file.
    blockConfigurationDirectory();

    QString error;
    EXPECT_FALSE(registry.setShortcut(Id::MapZoomOut, QKeySequence::fromString("X"), &error));
    EXPECT_EQ(error, "Failed to save the keyboard shortcut configuration.");
    EXPECT_EQ(registry.shortcut(Id::MapZoomOut), "Q");

    const QList<GuiShortcutFailure> failures = registry.resetAllShortcuts();
    // Each row is saved and reported, also those already at their default. Failures come in table
    // order, which is why zoom in is found at index 5.
    ASSERT_EQ(failures.size(), guiShortcutCount);
    EXPECT_EQ(failures[5].id, Id::MapZoomIn);
    EXPECT_EQ(failures[5].error, "Failed to save the keyboard shortcut configuration.");
    EXPECT_EQ(registry.shortcut(Id::MapZoomIn), "Z");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(GuiShortcutRegistryTest, CaptureFlagAndEditRequests)
{
    QSignalSpy capture(&registry, &GuiShortcutRegistry::shortcutCaptureActiveChanged);
    QSignalSpy edit(&registry, &GuiShortcutRegistry::editShortcutRequested);
    registry.setShortcutCaptureActive(true);
    // Setting the same state again is silent: true, true, false gives two signals.
    registry.setShortcutCaptureActive(true);
    EXPECT_TRUE(registry.shortcutCaptureActive());
    registry.setShortcutCaptureActive(false);
    ASSERT_EQ(capture.count(), 2);
    EXPECT_EQ(capture.at(1).at(0).toBool(), false);

    registry.requestEdit(Id::MapPanUp);
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.at(0).at(0).value<Id>(), Id::MapPanUp);
}

// The functions tested from here on take no registry argument, so these tests work on the shared
// one and need only the base fixture.
TEST_F(ConfigurationFileTest, PresentationOfASwitchedOffShortcutIsADash)
{
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    ASSERT_TRUE(registry->setShortcut(Id::MapEditorAddNote, QKeySequence(), nullptr));
    EXPECT_EQ(guiShortcutPresentation(Id::MapEditorAddNote), QString(QChar(0x2014)));
    // An unknown id is shown like a shortcut that is switched off, with an em dash.
    EXPECT_EQ(guiShortcutPresentation(unknownId), QString(QChar(0x2014)));
    ASSERT_TRUE(registry->setShortcut(Id::MapEditorAddNote, QKeySequence(Qt::Key_9), nullptr));
    EXPECT_EQ(guiShortcutPresentation(Id::MapEditorAddNote), "9");
}

TEST_F(ConfigurationFileTest, EditContextMenuAsksForTheShortcutEditor)
{
    // A null widget has to be accepted without effect.
    installShortcutEditContextMenu(nullptr, Id::Fullscreen);
    QWidget widget;
    installShortcutEditContextMenu(&widget, Id::Fullscreen);
    EXPECT_EQ(widget.contextMenuPolicy(), Qt::CustomContextMenu);
    QSignalSpy edit(guiShortcutRegistry(), &GuiShortcutRegistry::editShortcutRequested);

    // Stands in for a right click. The call has to return while the menu still exists; a menu run
    // in a blocking loop would stop the test here.
    emit widget.customContextMenuRequested(QPoint(3, 4));

    auto* menu = widget.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("Edit keyboard shortcut\u2026"));
    // The menu is a child of the widget, so without this flag each right click would leave another
    // one behind until the widget goes.
    EXPECT_TRUE(menu->testAttribute(Qt::WA_DeleteOnClose));
    menu->actions()[0]->trigger();
    ASSERT_EQ(edit.count(), 1);
    EXPECT_EQ(edit.at(0).at(0).value<Id>(), Id::Fullscreen);
}
