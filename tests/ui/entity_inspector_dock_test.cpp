/*
 * Checks how the inspector dock reacts to the model's selection, the headloss formula and the
 * sidebar shortcut. Setting the selected UUID on the model makes the dock show an inspector for
 * that entity kind, and the tests identify it by casting the dock's widget. The open tab and the
 * formula have to outlive the individual inspectors, and a replaced inspector is deleted only when
 * the event loop gets to it.
 */
#include "config/gui_shortcut_registry.h"
#include "inspector_groups_test_support.h"
#include "qstring_printer.h"
#include "scoped_environment.h"
#include "test_support.h"
#include "ui/entity_inspector_dock.h"
#include "ui/entity_inspector_junction.h"
#include "ui/entity_inspector_demand_point.h"
#include "ui/entity_inspector_pipe.h"
#include "ui/entity_inspector_pump.h"
#include "ui/entity_inspector_reservoir.h"
#include "ui/entity_inspector_tank.h"
#include "ui/entity_inspector_valve.h"
#include "ui/numeric_spin_box.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A junction-to-junction pipe and a dock listening to the model; shortcuts
// saved meanwhile go to a private configuration folder.
struct DockFixture {
    // The dock is a member and thus already exists when the entities are added here, so adding
    // them must not open it.
    DockFixture()
    {
        junction = data.addJunction({8.25, 47.5, std::nullopt});
        const QUuid other = data.addJunction({8.26, 47.5, std::nullopt});
        pipe = data.addPipe(junction, other, {});
    }

    // Runs the deletes the dock left to the event loop.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Looked up through the dock each time, because a new selection can replace the inspector
    // along with its tabs. Something must be selected first, since the inspector is dereferenced.
    QTabWidget* tabs() const { return dock.inspector()->findChild<QTabWidget*>(); }

    zarvo::test::TemporaryDirectory directory;
    // Must come after the directory, whose path it reads. Members are destroyed in reverse order,
    // so the variable is released before the directory goes.
    zarvo::test::ScopedEnvironment appData {"APPDATA", directory.path().string().c_str()};
    ui_test::ScopedUnits units;
    ui_test::RecordedTerrainServer terrain;
    HydraulicData data;
    // Declared after the model so that it is destroyed first and does not outlive the data it
    // listens to.
    EntityInspectorDock dock {&data};
    QUuid junction;
    QUuid pipe;
};

// The edits start at grid row 2, so formula 0 is in row 2 and formula 1, Darcy-Weisbach, in row 3.
UnitNumericSpinBox* roughnessEdit(EntityInspectorWidget* inspector, int formula)
{
    auto* group = ui_test::groupTitled(inspector->layoutConfiguration(), "Roughness");
    return ui_test::gridCell<UnitNumericSpinBox>(group, formula + 2, 1);
}

} // namespace

TEST(EntityInspectorDockTest, StaysHiddenAndEmptyUntilTheFirstSelection)
{
    DockFixture f;
    EXPECT_TRUE(f.dock.isHidden());
    EXPECT_EQ(f.dock.widget(), nullptr);
    // Equal minimum and maximum fix the width at 380, which the shown dock must then really have.
    EXPECT_EQ(f.dock.minimumWidth(), 380);
    EXPECT_EQ(f.dock.maximumWidth(), 380);
    EXPECT_EQ(f.dock.allowedAreas(), Qt::RightDockWidgetArea);

    f.data.setSelectedUuid(InfrastructureEntity::Junction, f.junction);
    EXPECT_FALSE(f.dock.isHidden());
    EXPECT_NE(qobject_cast<EntityInspectorJunction*>(f.dock.widget()), nullptr);
    EXPECT_EQ(f.dock.width(), 380);
}

TEST(EntityInspectorDockTest, EveryKindGetsItsOwnInspector)
{
    DockFixture f;
    const CoordinateWGS84 at {8.3, 47.5, std::nullopt};
    const QUuid other = f.data.addJunction(at);
    const std::vector<std::pair<InfrastructureEntity, QUuid>> selections {
        {InfrastructureEntity::Reservoir, f.data.addReservoir(at)},
        {InfrastructureEntity::Tank, f.data.addTank(at)},
        {InfrastructureEntity::Pump, f.data.addPump(f.junction, other, at)},
        {InfrastructureEntity::Valve, f.data.addValve(f.junction, other, at)},
        {InfrastructureEntity::DemandPoint, f.data.addDemandPoint(at)},
    };
    // Runs parallel to the selections above and is read with the same index, so both lists need
    // the same order and length. Functions are used because the target type of qobject_cast has to
    // be known when compiling.
    const std::vector<std::function<bool(QWidget*)>> expected {
        [](QWidget* w) { return qobject_cast<EntityInspectorReservoir*>(w) != nullptr; },
        [](QWidget* w) { return qobject_cast<EntityInspectorTank*>(w) != nullptr; },
        [](QWidget* w) { return qobject_cast<EntityInspectorPump*>(w) != nullptr; },
        [](QWidget* w) { return qobject_cast<EntityInspectorValve*>(w) != nullptr; },
        [](QWidget* w) { return qobject_cast<EntityInspectorDemandPoint*>(w) != nullptr; },
    };
    for (std::size_t i = 0; i < selections.size(); ++i) {
        SCOPED_TRACE(i);
        f.data.setSelectedUuid(selections[i].first, selections[i].second);
        EXPECT_TRUE(expected[i](f.dock.widget()));
    }
}

TEST(EntityInspectorDockTest, OpenTabAndFormulaCarryToTheNextInspector)
{
    DockFixture f;
    f.data.setSelectedUuid(InfrastructureEntity::Junction, f.junction);
    f.tabs()->setCurrentIndex(3);
    // Called while a junction is shown, before any pipe inspector exists. The dock has to remember
    // the formula and apply it to the pipe inspector created next, where the edit for formula 1 is
    // enabled and the one for formula 0 is not.
    f.dock.onHeadlossFormulaChanged(HeadlossFormula::DarcyWeisbach);

    f.data.setSelectedUuid(InfrastructureEntity::Pipe, f.pipe);
    ASSERT_NE(qobject_cast<EntityInspectorPipe*>(f.dock.widget()), nullptr);
    EXPECT_EQ(f.tabs()->currentIndex(), 3);
    EXPECT_FALSE(roughnessEdit(f.dock.inspector(), 0)->isEnabled());
    EXPECT_TRUE(roughnessEdit(f.dock.inspector(), 1)->isEnabled());

    f.tabs()->setCurrentIndex(1);
    // Selecting the same pipe again must lose neither the tab changed just before nor the formula.
    f.data.setSelectedUuid(InfrastructureEntity::Pipe, f.pipe);
    EXPECT_EQ(f.tabs()->currentIndex(), 1);
    EXPECT_TRUE(roughnessEdit(f.dock.inspector(), 1)->isEnabled());
}

TEST(EntityInspectorDockTest, ShowInInspectorReplacesThePipeInspectorFromItsOwnHandler)
{
    DockFixture f;
    f.data.setSelectedUuid(InfrastructureEntity::Pipe, f.pipe);
    QPointer<EntityInspectorWidget> pipeInspector = f.dock.inspector();
    QPushButton* show = nullptr;
    // Picks the first matching button. Both ends of the pipe are junctions, so whichever end it
    // belongs to, a junction inspector is expected next.
    for (QPushButton* button : pipeInspector->findChildren<QPushButton*>())
        if (button->toolTip() == "Show in Inspector" && !show)
            show = button;
    ASSERT_NE(show, nullptr);

    // The clicked button belongs to the inspector that its handler replaces. Deleting that
    // inspector at once would destroy the button while its click is still being processed, so it
    // must still exist here and go only with the deferred deletes.
    show->click();
    EXPECT_NE(qobject_cast<EntityInspectorJunction*>(f.dock.widget()), nullptr);
    EXPECT_FALSE(pipeInspector.isNull());
    f.flushDeletes();
    EXPECT_TRUE(pipeInspector.isNull());
}

TEST(EntityInspectorDockTest, TitleAndToolTipFollowTheSidebarShortcut)
{
    DockFixture f;
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    // An empty key sequence means no shortcut, which the title and tooltip show as a dash instead
    // of leaving a gap.
    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::SidebarToggle, QKeySequence(), nullptr));
    EXPECT_EQ(f.dock.windowTitle(), "Entity Inspector  |  [\u2014] Toggle sidebar");
    EXPECT_EQ(f.dock.toolTip(), "Press \u2014 to show or hide the right sidebar.");

    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::SidebarToggle, QKeySequence(Qt::Key_F8), nullptr));
    EXPECT_EQ(f.dock.windowTitle(), "Entity Inspector  |  [F8] Toggle sidebar");
    EXPECT_EQ(f.dock.toolTip(), "Press F8 to show or hide the right sidebar.");
    // Changing a different shortcut must leave the sidebar key in the title as it was.
    ASSERT_TRUE(registry->setShortcut(GuiShortcutId::Fullscreen, QKeySequence(), nullptr));
    EXPECT_EQ(f.dock.windowTitle(), "Entity Inspector  |  [F8] Toggle sidebar");

    // The registry is reached through a global function and not owned by the fixture, so both
    // shortcuts are reset to keep these changes from reaching later tests.
    registry->resetShortcut(GuiShortcutId::SidebarToggle, nullptr);
    registry->resetShortcut(GuiShortcutId::Fullscreen, nullptr);
}
