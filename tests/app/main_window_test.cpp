/*
 * Builds the real main window on recorded back ends and checks that its parts work together:
 * pages, docks, tool bar, status bar, simulation run, shortcuts and full screen. A test acts
 * through a child widget, an emitted signal or the model, and then reads the effect in another
 * part of the window. Some effects are immediate and others need a turn of the event loop, so it
 * matters where processEvents, qWaitFor and spinUntil stand. Moving one of them can hide a late
 * effect or turn a check of order into one that proves nothing.
 */
#include "main_window_test_support.h"

#include "config/gui_shortcut_registry.h"
#include "map/gps_provider.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "qstring_printer.h"
#include "spin_until.h"
#include "top_control_bar_test_support.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QStatusBar>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Adds two helpers to the recorded window. The window is built but not shown, so a test that reads
// geometry, visibility or tooltips calls showWindow first.
class MainWindowTest : public RecordedMainWindowTest {
protected:
    // Titles of the navigation entries from top to bottom, read from their
    // tooltips, and whether the last one reaches the bottom of the bar.
    QStringList navigationTitles(bool* lastAtBottom) const
    {
        // The child is found by position, 10 px in from the top left corner, and used unchecked.
        // The window has to be shown and laid out before the call.
        QWidget* bar = parts().navigation()->childAt(QPoint(10, 10));
        QStringList titles;
        QString last;
        // Sweeps down the bar in steps of 2 px with one tooltip event per step. An entry is hit
        // several times in a row, so a title is added when it differs from the step before:
        // "Alarms", "Alarms", "Logs" gives two titles.
        for (int y = 0; y < bar->height(); y += 2) {
            QHelpEvent event(QEvent::ToolTip, QPoint(28, y), bar->mapToGlobal(QPoint(28, y)));
            QCoreApplication::sendEvent(bar, &event);
            const QString title = event.isAccepted() ? QToolTip::text() : QString();
            if (!title.isEmpty() && title != last)
                titles.append(title);
            // An empty title is stored too. After the loop this tells whether the lowest point
            // probed still belonged to an entry, which is what lastAtBottom reports.
            last = title;
        }
        *lastAtBottom = !last.isEmpty();
        // The tooltip is shared by the whole application, so the last one shown would stay up
        // after the sweep.
        QToolTip::hideText();
        return titles;
    }

    // Builds the smallest network these tests simulate: a reservoir with a head of 50 m, a
    // junction and one pipe between them. Both nodes must exist before the pipe, which refers to
    // them by uuid. The checks are EXPECT because gtest's ASSERT needs a function that returns
    // void. In an empty model the new pipe is afterwards pipes.first().
    QUuid addJunctionReservoirPipe()
    {
        HydraulicData* model = parts().model();
        const QUuid reservoir = model->addReservoir({8.25, 47.5, std::nullopt});
        const QUuid junction = model->addJunction({8.26, 47.5, std::nullopt});
        EXPECT_TRUE(model->setReservoirHeadM(reservoir, 50.0));
        EXPECT_FALSE(model->addPipe(reservoir, junction, {}).isNull());
        return junction;
    }
};

// Checks the window as constructed, before and after it is first shown. The order counts: the
// network announcement has to be absent before the first event loop turn and present after it.
TEST_F(MainWindowTest, StartsWithFifteenPagesThreeHiddenDocksAndTheBar)
{
    // Connected before anything turns the event loop, so the model's first announcement cannot
    // slip past the spy.
    QSignalSpy loaded(parts().model(), &HydraulicData::signalNetworkLoaded);
    EXPECT_EQ(window->windowTitle(), "ZARVO Controller [Standalone]");
    EXPECT_EQ(window->minimumSize(), QSize(1222, 700));

    MainNavigationWidget* navigation = parts().navigation();
    EXPECT_EQ(window->centralWidget(), navigation);
    ASSERT_EQ(navigation->count(), 15);
    EXPECT_EQ(navigation->currentIndex(), 2);
    const QStringList pageClasses = {"QWidget", "MapEditorContainer", "MapMonitorContainer",
        "EnergyWidget", "ReservoirsWidget", "TanksWidget", "PumpsWidget", "ValvesWidget",
        "JunctionsWidget", "PipesWidget", "DemandPointsWidget", "CustomersWidget", "AlarmsWidget",
        "LogsWidget", "SettingsWidget"};
    for (int index = 0; index < navigation->count(); ++index) {
        navigation->setCurrentIndex(index);
        // The name comes from the meta object, so a page reports its own class if it declares
        // Q_OBJECT. The first page is a plain QWidget and reports just that.
        EXPECT_EQ(navigation->currentWidget()->metaObject()->className(), pageClasses[index]);
    }
    // Back to the start page before the docks are looked at, because the guide dock's visibility
    // depends on the page.
    navigation->setCurrentIndex(2);

    const QList<QDockWidget*> docks = {parts().inspector(), parts().legend(), parts().guide()};
    // Comparing whole lists checks the number of docks and their order among the window's children
    // at once: a fourth dock would fail here as well as a missing one.
    EXPECT_EQ(window->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly), docks);
    for (QDockWidget* dock : docks) {
        EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
        // isHidden is used because the window itself is not shown yet. isVisible would be false
        // here for a dock that is due to appear with the window; that check follows after
        // showWindow.
        EXPECT_TRUE(dock->isHidden()) << dock->windowTitle().toStdString();
    }
    EntityInspectorDock* inspector = parts().inspector();
    EXPECT_EQ(inspector->widget(), nullptr);
    EXPECT_EQ(inspector->width(), 380);
    EXPECT_EQ(inspector->windowTitle(), "Entity Inspector  |  [Win+Tab] Toggle sidebar");

    EXPECT_EQ(window->toolBarArea(parts().bar()), Qt::TopToolBarArea);
    QStringList statusTexts;
    for (QLabel* label : window->statusBar()->findChildren<QLabel*>())
        statusTexts.append(label->text());
    EXPECT_TRUE(statusTexts.contains("[ZARVO Controller Standalone Build]")) << statusTexts.join('|').toStdString();
    EXPECT_EQ(itemTexts(*parts().comboStartingWith("Select project")),
              QStringList({"Select project", "Examples"}));

    // Nothing so far has turned the event loop. A count above zero would mean that the model
    // announces its network while the window is still being built, before others can connect.
    EXPECT_TRUE(loaded.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.size(), 1) << "the model announces its empty network after one turn";

    showWindow();
    for (QDockWidget* dock : docks)
        EXPECT_FALSE(dock->isVisible()) << dock->windowTitle().toStdString();
    bool lastAtBottom = false;
    EXPECT_EQ(navigationTitles(&lastAtBottom),
              QStringList({"Dashboard", "Map Editor", "Map Monitor", "Energy", "Reservoirs", "Tanks",
                           "Pumps", "Valves", "Junctions", "Pipes", "Demand Points", "Customers",
                           "Alarms", "Logs", "Settings"}));
    EXPECT_TRUE(lastAtBottom) << "Alarms, Logs and Settings sit at the bottom of the bar";
}

// A formula picked in the bar has to reach the inspector before the model reports the change, so
// that a listener to the model finds the inspector already switched. The slot below looks at the
// inspector in the middle of the model's signal to prove that order.
TEST_F(MainWindowTest, TheInspectorHearsAFormulaChangeBeforeTheModelChanges)
{
    showWindow();
    HydraulicData* model = parts().model();
    const QUuid junction = addJunctionReservoirPipe();
    model->setSelectedUuid(InfrastructureEntity::Pipe, model->networkHydraulic().pipes.first().uuid);
    // The lambda below searches the inspector's widgets. Without an open inspector its false
    // answer would say nothing about the formula.
    ASSERT_TRUE(parts().inspector()->isVisible());
    ASSERT_FALSE(junction.isNull());

    // Reads the inspector's state from a tooltip: the phrase is missing under Hazen-Williams and
    // present once the inspector has taken up Darcy-Weisbach.
    const auto darcyWeisbachEditable = [&] {
        for (QWidget* widget : parts().inspector()->findChildren<QWidget*>())
            if (widget->toolTip().contains("Used by the <b>Darcy-Weisbach</b> formula."))
                return true;
        return false;
    };
    // One entry per emission. The comparison with {true} therefore fails for a wrong order, which
    // gives {false}, and also for a second emission, which gives two entries.
    QList<bool> editableWhenModelChanged;
    QObject::connect(model, &HydraulicData::signalSimulationHeadlossFormulaChanged, window.get(),
                     [&] { editableWhenModelChanged.append(darcyWeisbachEditable()); });
    ASSERT_FALSE(darcyWeisbachEditable());
    QComboBox* formula = parts().comboStartingWith("Hazen-Williams");
    ASSERT_NE(formula, nullptr);
    // Changing the index in code emits currentIndexChanged, so the bar reacts as it does to a
    // user's choice. A missing text would give index -1 and clear the box.
    formula->setCurrentIndex(formula->findText("Darcy-Weisbach"));

    EXPECT_EQ(editableWhenModelChanged, QList<bool>({true}));
    EXPECT_EQ(model->networkHydraulic().headlossFormula, HydraulicHeadlossFormula::DarcyWeisbach);
}

// Loading a network passes its specific gravity to the shared unit context and its formula to the
// bar. The inspector then shows a pressure that depends on the gravity.
TEST_F(MainWindowTest, ALoadedNetworkSetsTheSpecificGravityOfPressuresAndItsFormula)
{
    // The GPM profile shows pressures in psi, which the text checks on the valve's setting rely
    // on.
    ActiveUnitProfile us("GPM");
    auto& context = testUnitProfiles().context;
    // The context is shared and outlives this test. Restoring 1.0 in a destructor also covers the
    // early return of a failed ASSERT, after which other tests would otherwise convert pressures
    // with 1.02.
    struct RestoreGravity {
        zarvo::units::UnitPresentationContext& context;
        ~RestoreGravity() { context.setSpecificGravity(1.0); }
    } restore{context};

    HydraulicData* model = parts().model();
    const QUuid a = model->addJunction({8.25, 47.5, std::nullopt});
    const QUuid b = model->addJunction({8.26, 47.5, std::nullopt});
    const QUuid valve = model->addValve(a, b, {8.255, 47.5, std::nullopt});
    // A copy: the edits below reach the model when replaceNetworkHydraulic is called, not before.
    NetworkHydraulic network = model->networkHydraulic();
    network.specificGravity = 1.02;
    network.headlossFormula = HydraulicHeadlossFormula::ChezyManning;
    network.valves.first().valveType = HydraulicLinkValveType::PRV;
    // The model holds the setting as a head in metres. Gravity enters when the head is turned into
    // a pressure for display, so the stored 10.0 stays the same.
    network.valves.first().settingPressureHeadM = 10.0;
    model->replaceNetworkHydraulic(network, {});
    EXPECT_DOUBLE_EQ(context.specificGravity(), 1.02);
    EXPECT_EQ(parts().bar()->selectedSimulationHeadlossFormula(), HydraulicHeadlossFormula::ChezyManning);

    model->setSelectedUuid(InfrastructureEntity::Valve, valve);
    // This row holds a stack of editors, and the current page is the one the user sees. A search
    // for a spin box in the whole stack could return a hidden one.
    auto* settings = besideLabel<QStackedWidget>(*parts().inspector(), "Pressure Setting");
    ASSERT_NE(settings, nullptr);
    auto* setting = qobject_cast<QAbstractSpinBox*>(settings->currentWidget());
    ASSERT_NE(setting, nullptr);
    // 10 m x 1.02 x 1.4219 psi per metre of water = 14.50 psi.
    EXPECT_TRUE(setting->text().startsWith("14.5")) << setting->text().toStdString();
    EXPECT_TRUE(setting->text().contains("psi")) << setting->text().toStdString();

    // The context still holds 1.02 from the first load, so reading 1.0 afterwards proves that the
    // fallback was written and the old value was not simply kept.
    network.specificGravity = std::nan("");
    model->replaceNetworkHydraulic(network, {});
    EXPECT_DOUBLE_EQ(context.specificGravity(), 1.0) << "no usable gravity counts as water";
}

// Loading an example has to update the bar's analyses before signalShowNetworkOnMap goes out. The
// slot records the choice at the moment of the signal, because a look afterwards could not tell
// the order.
TEST_F(MainWindowTest, ImportingAnExampleCopiesItsAnalysesBeforeTheMapsAreShownTheNetwork)
{
    TopControlBar* bar = parts().bar();
    // The bar must start with some analyses chosen. If it started with none, the empty list
    // expected later would pass without anything having been copied.
    ASSERT_FALSE(bar->selectedSimulationQualityAnalyses().isEmpty()) << "the bar's own start choice";
    QList<QList<WaterQualityAnalysisType>> analysesWhenShown;
    QObject::connect(bar, &TopControlBar::signalShowNetworkOnMap, window.get(),
                     [&] { analysesWhenShown.append(bar->selectedSimulationQualityAnalyses()); });

    showWindow();
    // Moves both maps far from the example first, so that the centre checks below cannot pass on a
    // position the maps already had.
    for (MapWidget* map : {parts().monitor()->getMap(), parts().editor()->getMap()})
        map->model()->setCenter(-60.0, -30.0, map->size());
    parts().chooseExample("ZARVO 4 Tanks");

    HydraulicData* model = parts().model();
    EXPECT_EQ(model->networkHydraulic().tanks.size(), 4);
    // Asserted because first() on an empty list is not allowed. It also catches a second showing
    // of the network.
    ASSERT_EQ(analysesWhenShown.size(), 1);
    EXPECT_TRUE(analysesWhenShown.first().isEmpty()) << "the example asks for no quality analysis";
    // Both maps look at the network, each fitted in its own viewport.
    const CoordinateWGS84 low = model->boundingBoxWgs84Minimum();
    const CoordinateWGS84 high = model->boundingBoxWgs84Maximum();
    for (MapWidget* map : {parts().monitor()->getMap(), parts().editor()->getMap()}) {
        // The tolerance of 1e-3 degrees is about 111 m of latitude.
        EXPECT_NEAR(map->model()->centerLon(), (low.longitude + high.longitude) / 2, 1e-3);
        EXPECT_NEAR(map->model()->centerLat(), (low.latitude + high.latitude) / 2, 1e-3);
    }
}

// The zoom box works in both directions: it shows the zoom reported by either map, and a value
// typed into it goes to the map on the current page.
TEST_F(MainWindowTest, TheStatusBarFollowsBothMapsAndATypedZoomMovesTheMapShown)
{
    showWindow();
    QDoubleSpinBox* zoom = window->statusBar()->findChild<QDoubleSpinBox*>();
    ASSERT_NE(zoom, nullptr);
    MapWidget* monitor = parts().monitor()->getMap();
    MapWidget* editor = parts().editor()->getMap();
    // The maps' own updates at showing have had their quiet period.
    const auto* display = window->findChild<QTimer*>(QStringLiteral("displayTimer"));
    // While this timer runs, an update may be held back. The test waits until it is idle so that
    // the next signal counts as a first update and shows at once.
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !display->isActive(); }));

    // The monitor is the page shown, yet the signal comes from the editor's map: the status bar
    // listens to both.
    emit editor->signalZoomLevelChanged(7.5);
    EXPECT_DOUBLE_EQ(zoom->value(), 7.5) << "the first update shows at once";

    // The value has to differ from the 7.5 already shown, since setValue emits valueChanged on a
    // real change and not otherwise.
    zoom->setValue(12.0);
    EXPECT_NEAR(monitor->model()->view2dContinuousZoom(), 12.0, 1e-9) << "the monitor is shown";
    // The same box now addresses the editor's map, because the page decides where a typed value
    // goes.
    parts().navigation()->setCurrentIndex(1);
    zoom->setValue(9.0);
    EXPECT_NEAR(editor->model()->view2dContinuousZoom(), 9.0, 1e-9);
}

// At the window's default width a long GPS message gives way: the pointer
// read-outs and the build label keep the room their texts need.
TEST_F(MainWindowTest, TheGpsStatusLeavesThePointerReadOutsTheirRoom)
{
    // Shown without showWindow, which would widen the window to 1400 px. The labels compete for
    // room at the default 1222 px, and that is the case tested.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->width(), 1222);
    MapWidget* monitor = parts().monitor()->getMap();
    // Longitude comes before latitude in this struct: the second value, -39.41540, is the one
    // expected behind "Lat:" below.
    emit monitor->signalCoordsChangedWgs84(CoordinateWGS84{-98.6074, -39.41540, 1234.5});
    emit monitor->signalCoordsChangedUTM(CoordinateUTM{533796.30, 5637050.81, 14, false});
    const QString message = "GPS receiver found on ttyACM0, but could not open it: Permission denied";
    // The provider's signal is emitted directly, so the test needs no GPS receiver.
    emit window->findChild<GpsProvider*>()->statusMessage(message);

    QLabel* gps = window->statusBar()->findChild<QLabel*>("gpsStatus");
    ASSERT_TRUE(gps && gps->isVisible());
    EXPECT_EQ(gps->toolTip(), message) << "the whole message stays at hand";
    QList<QLabel*> readOuts = window->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Without the GPS label the list holds the labels that must keep their full width. The GPS
    // label itself is the one allowed to shrink.
    readOuts.removeOne(gps);
    EXPECT_EQ(readOuts.size(), 6) << "five read-outs and the build label";
    // The read-outs show the position once the maps' own updates at showing
    // have had their quiet period, and the bar lays them out after that.
    const auto shown = [&] {
        QStringList texts;
        for (const QLabel* label : readOuts)
            texts.append(label->text());
        // One text comes from each of the two signals above, so both must have arrived before the
        // widths mean anything.
        return texts.contains("WGS 84 Lat: -39.41540") && texts.contains("N: 5637050.81 m");
    };
    ASSERT_TRUE(QTest::qWaitFor(shown));
    // A label has its room when its width reaches its size hint. The hint grows with the text
    // while the width follows at the next layout, hence the wait.
    const auto roomy = [&] {
        return std::all_of(readOuts.cbegin(), readOuts.cend(),
                           [](const QLabel* label) { return label->width() >= label->sizeHint().width(); });
    };
    EXPECT_TRUE(QTest::qWaitFor(roomy));
    // Repeats the check label by label, so that a failure names the text that was cut off.
    for (const QLabel* label : readOuts)
        EXPECT_GE(label->width(), label->sizeHint().width()) << qPrintable(label->text());
}

// Starts a real simulation with the bar's button and follows it through the button's icon to the
// list of time points.
TEST_F(MainWindowTest, ARunFromTheBarShowsTheRunAndItsOneTimePoint)
{
    showWindow();
    addJunctionReservoirPipe();
    TopControlBar* bar = parts().bar();
    QPushButton* run = nullptr;
    for (QPushButton* button : bar->findChildren<QPushButton*>())
        if (button->toolTip().startsWith("Run Configured Simulations"))
            run = button;
    ASSERT_NE(run, nullptr);
    QComboBox* timePoints = comboWithTooltip(*bar, "Select simulation time point");
    ASSERT_NE(timePoints, nullptr);
    // The bar starts with quality analyses chosen. They are cleared so that the run yields the
    // single time point 00:00 expected at the end.
    bar->setSelectedSimulationQualityAnalyses({});
    QSignalSpy starts(bar, &TopControlBar::signalSimulationStart);

    run->click();
    ASSERT_EQ(starts.size(), 1);
    // Read straight after the click, while the result is still to come. After the wait below the
    // icon already shows success.
    EXPECT_TRUE(showsIcon(run->icon(), QIcon(":/icon/simulation_stop.png"))) << "running";
    // Waits up to 60 s for the model to hold a result. The extra turn after it lets the bar take
    // the result up.
    ASSERT_TRUE(spinUntil([&] { return parts().model()->simulationResultTimeline().has_value(); }, 60000));
    QCoreApplication::processEvents();

    EXPECT_TRUE(showsIcon(run->icon(), QIcon(":/icon/simulation_success.png")));
    EXPECT_EQ(itemTexts(*timePoints), QStringList({"00:00"}));
}

// Selecting an entity opens a collapsed dock area by itself, without a toggle.
TEST_F(MainWindowTest, ASelectionWhileCollapsedExpandsTheAreaAndShowsTheInspector)
{
    showWindow();
    const QUuid junction = addJunctionReservoirPipe();
    window->toggleRightDockArea();
    EXPECT_FALSE(parts().inspector()->isVisible());

    parts().model()->setSelectedUuid(InfrastructureEntity::Junction, junction);
    EXPECT_TRUE(parts().inspector()->isVisible());
    EXPECT_NE(parts().inspector()->widget(), nullptr);
    // The area's own state must have changed with the selection. If just the dock had been shown,
    // this toggle would count as an expansion and the inspector would stay visible.
    window->toggleRightDockArea();
    EXPECT_FALSE(parts().inspector()->isVisible()) << "the area was expanded, so this collapses it";
}

// While the user records a new shortcut, the window's shortcuts must not fire, or the keys pressed
// would trigger their old actions.
TEST_F(MainWindowTest, ShortcutsRestWhileAShortcutIsCapturedAndEditRequestsOpenSettings)
{
    showWindow();
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    // Takes the first shortcut found in the window; the key check below confirms that it is the
    // sidebar's.
    QShortcut* sidebar = window->findChild<QShortcut*>();
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->key(), QKeySequence("Meta+Tab"));
    // Sent directly to the window, the key bypasses Qt's shortcut handling and reaches the
    // window's own event handling. A plain widget ignores a key it does not use, so isAccepted
    // tells whether the window acted on it.
    const auto pressF11 = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
        return press.isAccepted();
    };

    registry->setShortcutCaptureActive(true);
    EXPECT_FALSE(sidebar->isEnabled());
    pressF11();
    EXPECT_FALSE(window->isFullScreen());
    // The registry is not owned by the window, so capture is switched off again before the test
    // goes on.
    registry->setShortcutCaptureActive(false);
    EXPECT_TRUE(sidebar->isEnabled());

    EXPECT_TRUE(pressF11());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(pressF11());
    EXPECT_FALSE(window->isFullScreen());

    // A request to edit a shortcut leads to the Settings page, which is index 14, the last of the
    // fifteen.
    registry->requestEdit(GuiShortcutId::MapZoomIn);
    EXPECT_EQ(parts().navigation()->currentIndex(), 14);
}

// Full screen can start outside the window's own toggle. The bar's button has to follow in both
// cases, and leaving full screen has to bring back the maximised state.
TEST_F(MainWindowTest, FullScreenFromTheWindowSystemShowsInTheBarAndLeavesToMaximised)
{
    showWindow();
    // The button's tooltip names the action it offers, "Enter" or "Leave", and so shows what the
    // bar believes the current state to be.
    const auto fullScreenTooltip = [&] {
        for (QToolButton* button : parts().bar()->findChildren<QToolButton*>())
            if (button->toolTip().contains("fullscreen"))
                return button->toolTip();
        return QString();
    };
    ASSERT_TRUE(fullScreenTooltip().startsWith("Enter fullscreen"));

    // Sets the state without fullScreenToggle, as a window manager would. The bar catches up in a
    // later turn of the event loop, so the check before processEvents still finds the old text.
    window->setWindowState(Qt::WindowFullScreen);
    EXPECT_TRUE(fullScreenTooltip().startsWith("Enter fullscreen")) << "followed up after the event";
    QCoreApplication::processEvents();
    EXPECT_TRUE(fullScreenTooltip().startsWith("Leave fullscreen"));
    window->setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fullScreenTooltip().startsWith("Enter fullscreen"));

    window->showMaximized();
    // Through the window's own toggle the bar is updated at once: no event loop turn stands
    // between this call and the checks.
    window->fullScreenToggle();
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(fullScreenTooltip().startsWith("Leave fullscreen"));
    window->fullScreenToggle();
    EXPECT_FALSE(window->isFullScreen());
    // The toggle must remember the state it left. Ending as a normal window would also satisfy the
    // check before this one.
    EXPECT_TRUE(window->isMaximized());
}

// A changed shortcut reaches the window's QShortcut inside the setShortcut call, so no event loop
// turn stands between the change and the check.
TEST_F(MainWindowTest, ChangingTheSidebarShortcutTakesEffectAtOnce)
{
    QShortcut* sidebar = window->findChild<QShortcut*>();
    ASSERT_NE(sidebar, nullptr);
    // Both guards stand before the first change, because the registry is shared and not part of
    // the window.
    RestoredShortcut restoreSidebar{GuiShortcutId::SidebarToggle};
    RestoredShortcut restoreZoom{GuiShortcutId::MapZoomIn};
    ASSERT_TRUE(guiShortcutRegistry()->setShortcut(GuiShortcutId::MapZoomIn, QKeySequence("Ctrl+Alt+Z"), nullptr));
    // Changing another action's keys must leave the sidebar's alone.
    EXPECT_EQ(sidebar->key(), QKeySequence("Meta+Tab"));
    ASSERT_TRUE(guiShortcutRegistry()->setShortcut(GuiShortcutId::SidebarToggle, QKeySequence("Ctrl+B"), nullptr));
    EXPECT_EQ(sidebar->key(), QKeySequence("Ctrl+B"));
}

} // namespace
