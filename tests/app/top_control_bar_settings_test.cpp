/*
 * Drives a top control bar through its combo boxes, its unit menu and its buttons, and checks what
 * it shows, stores and announces. The analyses and the headloss formula exist twice, in the bar
 * and in the settings dialog, and the tests change one side and read the other. Unit profiles live
 * in a process-wide manager instead, so the fixture puts the canonical one back after each test.
 * Text that the bar updates late is read only after events have been processed.
 */
#include "top_control_bar_test_support.h"

#include "config/unit_profile_manager.h"
#include "qstring_printer.h"
#include "ui/combo_checkboxes.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Analysis = WaterQualityAnalysisType;
using zarvo::units::UnitProfileManager;

// Reads the boxes in item order, which for the analyses is chemical, water age, source trace;
// {false, true, false} therefore means water age alone.
QList<bool> checkStates(const ComboCheckboxes& box)
{
    QList<bool> states;
    for (int i = 0; i < box.count(); ++i)
        states.append(box.isItemChecked(i));
    return states;
}

// Matches the start of the text only, so a name such as LPS is found whatever the entry says after
// it. The first match wins and nullptr means none, which callers assert before triggering.
QAction* actionNamed(const QMenu& menu, const QString& prefix)
{
    for (QAction* action : menu.findChildren<QAction*>())
        if (action->text().startsWith(prefix))
            return action;
    return nullptr;
}

class TopControlBarSettingsTest : public TopControlBarFixture, public ::testing::Test {
protected:
    // The manager outlives the fixture, so a profile selected by one test would still be active in
    // the next. This body runs before the base fixture is torn down, hence with the bar still
    // there when the notification goes out.
    ~TopControlBarSettingsTest() override
    {
        UnitProfileManager& manager = UnitProfileManager::instance();
        manager.collection.select("canonical");
        manager.persist();
        manager.notify(nullptr);
    }

    // Returns nullptr for several dialogs as well as for none, so a second click that opened
    // another one would fail the caller's check.
    QDialog* openDialog()
    {
        buttonWithTooltip<QToolButton>(*bar, "Simulation settings")->click();
        const QList<QDialog*> dialogs = window.findChildren<QDialog*>();
        return dialogs.size() == 1 ? dialogs.first() : nullptr;
    }

    // Its text changes with the active profile, so the button is known by the fixed ending alone,
    // two spaces and a small triangle.
    QToolButton* unitButton() const
    {
        for (QToolButton* button : bar->findChildren<QToolButton*>())
            if (button->text().endsWith(QStringLiteral("  \u25BE")))
                return button;
        return nullptr;
    }

    // These initialisers run after the base classes are built, so the bar can already be searched,
    // and the spy misses whatever was emitted during its construction.
    ComboCheckboxes* analyses = bar->findChild<ComboCheckboxes*>();
    QComboBox* formula = comboStartingWith(*bar, "Hazen-Williams");
    QSignalSpy formulaChanges{bar, &TopControlBar::signalHeadlossFormulaChanged};
};

// The signal carries a flags value, not the formula's own enum: Darcy-Weisbach arrives as 2 and
// Chezy-Manning as 4.
int flagOf(const QList<QVariant>& signal)
{
    return signal.at(0).value<HeadlossFormulas>().toInt();
}

} // namespace

TEST_F(TopControlBarSettingsTest, AllAnalysesAndHazenWilliamsAtStart)
{
    ASSERT_NE(analyses, nullptr);
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(bar->selectedSimulationQualityAnalyses(),
              QList<Analysis>({Analysis::Chemical, Analysis::WaterAge, Analysis::SourceTrace}));
    EXPECT_EQ(bar->selectedSimulationHeadlossFormula(), HydraulicHeadlossFormula::HazenWilliams);
    EXPECT_EQ(itemTexts(*formula), QStringList({"Hazen-Williams", "Darcy-Weisbach", "Chezy-Manning"}));
    bar->setSelectedSimulationQualityAnalyses({});
    EXPECT_TRUE(bar->selectedSimulationQualityAnalyses().isEmpty());
    EXPECT_TRUE(formulaChanges.isEmpty());
}

TEST_F(TopControlBarSettingsTest, ChosenAnalysesShowInTheBarAndAnOpenDialog)
{
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    const auto* copy = dialog->findChild<ComboCheckboxes*>();
    ASSERT_NE(copy, nullptr);
    bar->setSelectedSimulationQualityAnalyses({Analysis::WaterAge});
    EXPECT_EQ(checkStates(*analyses), QList<bool>({false, true, false}));
    EXPECT_EQ(checkStates(*copy), QList<bool>({false, true, false}));
    EXPECT_EQ(bar->selectedSimulationQualityAnalyses(), QList<Analysis>({Analysis::WaterAge}));

    // The other direction: item 2 is the source trace, ticked in the dialog and added to the water
    // age the bar already had.
    dialog->findChild<ComboCheckboxes*>()->setItemChecked(2, true);
    EXPECT_EQ(bar->selectedSimulationQualityAnalyses(),
              QList<Analysis>({Analysis::WaterAge, Analysis::SourceTrace}));
}

TEST_F(TopControlBarSettingsTest, AFormulaChangeIsAnnouncedOnceWithItsFlag)
{
    bar->setSelectedSimulationHeadlossFormula(HydraulicHeadlossFormula::ChezyManning);
    EXPECT_EQ(formula->currentText(), "Chezy-Manning");
    ASSERT_EQ(formulaChanges.size(), 1);
    EXPECT_EQ(flagOf(formulaChanges.takeFirst()), 4);
    bar->setSelectedSimulationHeadlossFormula(HydraulicHeadlossFormula::ChezyManning);
    EXPECT_TRUE(formulaChanges.isEmpty());
    EXPECT_EQ(bar->selectedSimulationHeadlossFormula(), HydraulicHeadlossFormula::ChezyManning);

    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto* copy = dialog->findChild<QComboBox*>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->currentText(), "Chezy-Manning");
    copy->setCurrentIndex(copy->findText("Darcy-Weisbach"));
    EXPECT_EQ(formula->currentText(), "Darcy-Weisbach");
    ASSERT_EQ(formulaChanges.size(), 1);
    EXPECT_EQ(flagOf(formulaChanges.takeFirst()), 2);
    EXPECT_EQ(bar->selectedSimulationHeadlossFormula(), HydraulicHeadlossFormula::DarcyWeisbach);
    formula->setCurrentIndex(0);
    EXPECT_EQ(copy->currentText(), "Hazen-Williams");
}

TEST_F(TopControlBarSettingsTest, OneDialogAtATimeAndAFreshOneAfterClosing)
{
    // A QPointer turns null once the dialog is deleted, which is how the test sees that closing
    // destroys it and does not merely hide it.
    QPointer<QDialog> first = openDialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Simulation Settings");
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(openDialog(), first.data()) << "a second click brings the same dialog forward";

    first->close();
    // A deferred delete waits for an event loop, and none runs here, so it is delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Changed while no dialog exists, so the second one can only show these values by taking up
    // the current state when it is built.
    bar->setSelectedSimulationQualityAnalyses({Analysis::Chemical});
    bar->setSelectedSimulationHeadlossFormula(HydraulicHeadlossFormula::DarcyWeisbach);
    QDialog* second = openDialog();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(checkStates(*second->findChild<ComboCheckboxes*>()), QList<bool>({true, false, false}));
    EXPECT_EQ(second->findChild<QComboBox*>()->currentText(), "Darcy-Weisbach");
}

TEST_F(TopControlBarSettingsTest, AProfileChosenInTheMenuBecomesActiveEverywhere)
{
    QToolButton* button = unitButton();
    ASSERT_NE(button, nullptr);
    UnitProfileManager& manager = UnitProfileManager::instance();
    const QString before = manager.profileList.at(manager.activeIndex()).name + "  \u25BE";
    EXPECT_EQ(button->text(), before);
    QAction* lps = actionNamed(*button->menu(), "LPS");
    ASSERT_NE(lps, nullptr);
    lps->trigger();
    const UnitProfileManager::Profile& active = manager.profileList.at(manager.activeIndex());
    EXPECT_EQ(active.id, "LPS");
    EXPECT_EQ(manager.context.units(), active.units) << "every unit-aware view reads these";
    // The manager has switched already, but the button keeps its old text until events are
    // processed, after the triggered action has returned.
    EXPECT_EQ(button->text(), before) << "rebuilt once the menu is done";
    QApplication::processEvents();
    EXPECT_EQ(button->text(), active.name + "  \u25BE");
    EXPECT_TRUE(actionNamed(*button->menu(), "LPS")->isChecked());

    manager.collection.select("GPM");
    manager.notify(&window);
    QApplication::processEvents();
    EXPECT_EQ(button->text(), manager.profileList.at(manager.activeIndex()).name + "  \u25BE")
        << "a change made elsewhere reaches the bar";
}

TEST_F(TopControlBarSettingsTest, ManageUnitsOnlyAsksForTheUnitsPage)
{
    QSignalSpy requests(bar, &TopControlBar::signalManageUnitsRequested);
    QToolButton* button = unitButton();
    ASSERT_NE(button, nullptr);
    const QString before = button->text();
    const std::string activeBefore = UnitProfileManager::instance().collection.activeId;
    QAction* manage = actionNamed(*button->menu(), "Manage Units\u2026");
    ASSERT_NE(manage, nullptr);
    manage->trigger();
    QApplication::processEvents();
    EXPECT_EQ(requests.size(), 1);
    EXPECT_EQ(button->text(), before);
    EXPECT_EQ(UnitProfileManager::instance().collection.activeId, activeBefore);
}

TEST_F(TopControlBarSettingsTest, TheFullscreenButtonNamesItsStateAndKey)
{
    QSignalSpy toggles(bar, &TopControlBar::signalFullScreenToggle);
    QSignalSpy exports(bar, &TopControlBar::signalExportEpanetNetwork);
    QToolButton* fullscreen = buttonWithTooltip<QToolButton>(*bar, "Enter fullscreen [F11]");
    ASSERT_NE(fullscreen, nullptr);
    EXPECT_TRUE(showsIcon(fullscreen->icon(), QIcon(":/icon/fullscreen.png")));
    bar->setFullScreenState(true);
    EXPECT_EQ(fullscreen->toolTip(), "Leave fullscreen [F11]");
    EXPECT_TRUE(showsIcon(fullscreen->icon(), QIcon(":/icon/fullscreen_undo.png")));
    fullscreen->click();
    EXPECT_EQ(toggles.size(), 1);

    const RestoredShortcut restored{GuiShortcutId::Fullscreen};
    ASSERT_TRUE(guiShortcutRegistry()->setShortcut(GuiShortcutId::Fullscreen, QKeySequence("F10"), nullptr));
    // The bar was told true above, yet the window itself was never put in fullscreen; the tooltip
    // rewritten for the new key goes by the window.
    EXPECT_EQ(fullscreen->toolTip(), "Enter fullscreen [F10]") << "the window is not in fullscreen";
    ASSERT_TRUE(guiShortcutRegistry()->setShortcut(GuiShortcutId::Fullscreen, QKeySequence(), nullptr));
    EXPECT_EQ(fullscreen->toolTip(), "Enter fullscreen ");

    QToolButton* exportButton = buttonWithTooltip<QToolButton>(*bar, "Export EPANET network");
    ASSERT_NE(exportButton, nullptr);
    EXPECT_TRUE(showsIcon(exportButton->icon(), QIcon(":/icon/save.png")));
    exportButton->click();
    EXPECT_EQ(exports.size(), 1);
}
