/*
 * Checks the legend dock by driving it through its setters and the model's signals, then reading
 * its three collapsible groups and the ramp widget in each. Layers are addressed by index
 * throughout: 0 is the node legend, 1 the link legend, 2 the heat map. Refreshes are detected by
 * planting a value in a ramp and seeing whether it survives, emissions by signal spies. The
 * preferred height is announced from deferred work, so those checks must let the event loop run
 * first.
 */
#include "ui/entity_map_legend_dock.h"

#include "config/unit_profile_manager.h"
#include "model/hydraulic_data.h"
#include "ui/group_box_collapsible.h"
#include "ui/map_symbology_ramp_widget.h"
#include "widget_test_support.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <functional>

namespace {

using P = NetworkSymbologyPalette;
// Written into a ramp's minimum as a marker. It lies far outside the values these tests set, so a
// minimum that differs from it afterwards means the legend was refreshed.
constexpr double sentinel = 4242.0;

// Runs the zero-delay single shots posted before this call.
void runPendingSingleShots()
{
    // Zero-delay timers fire in the order they were posted, so once this marker has run, those
    // posted earlier have run too. The ASSERT leaves only this helper: a timeout is recorded as a
    // failure, but the calling test goes on.
    bool reached = false;
    QTimer::singleShot(0, [&reached] { reached = true; });
    ASSERT_TRUE(QTest::qWaitFor([&reached] { return reached; }));
}

class LegendDockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zarvo::test::usePrivateConfigurationFolder();
        // Fixes the default locale, so texts formatted through it do not depend on the machine
        // running the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The elevation range is 10 to 20 m and is set before the dock exists. The ramp checks use
        // these numbers, converted where another unit is active.
        model.setNodeElevationMMinimum(10.0);
        model.setNodeElevationMMaximum(20.0);
        dock = std::make_unique<EntityMapLegendDock>(&model);
    }

    // Depends on the groups being found in the order node, link, heat map. There is no lookup by
    // title, because the titles change with the quantity shown.
    GroupBoxCollapsible* group(int layer) const
    {
        return dock->findChildren<GroupBoxCollapsible*>().at(layer);
    }

    // The ramp must be the first item in its group's layout. With another widget there the cast
    // gives null.
    MapSymbologyRampWidget* ramp(int layer) const
    {
        return dynamic_cast<MapSymbologyRampWidget*>(group(layer)->layout()->itemAt(0)->widget());
    }

    // Declared before the dock and so destroyed after it, because the dock is given a pointer to
    // the model.
    HydraulicData model;
    std::unique_ptr<EntityMapLegendDock> dock;
};

TEST_F(LegendDockTest, StartsHiddenCollapsedIdleWithTheConfiguredPalettes)
{
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Map Symbology Legend"));
    EXPECT_FALSE(dock->isVisible());
    const char* idleTitles[] = {"Node Legend", "Link Legend", "Heatmap Overlay"};
    const P palettes[] = {P::CoolWarm, P::Batlow, P::Viridis};
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(group(layer)->title(), QString::fromUtf8(idleTitles[layer]));
        EXPECT_TRUE(group(layer)->isCollapsed());
        EXPECT_EQ(ramp(layer)->selectedPalette, palettes[layer]);
        EXPECT_EQ(ramp(layer)->defaultPalette, palettes[layer]);
    }
}

TEST_F(LegendDockTest, VisibleOnlyWhileMonitorIsCurrentAndSomeLayerShowsAQuantity)
{
    // Two conditions must hold together: the monitor is current and at least one layer shows a
    // quantity. Here only the first holds.
    dock->setMapMonitorActive(true);
    EXPECT_FALSE(dock->isVisible()) << "all quantities None";
    dock->showMapLegendHeatmap(VisualHeatmap::Pressure);
    EXPECT_TRUE(dock->isVisible());
    dock->showMapLegendHeatmap(VisualHeatmap::None);
    EXPECT_FALSE(dock->isVisible());

    dock->setMapMonitorActive(false);
    // The layer is set while the dock is hidden. Its title, range and collapse state must still be
    // up to date, so nothing is left to do when the monitor becomes current.
    dock->showMapLegendNode(VisualNode::Elevation);
    EXPECT_FALSE(dock->isVisible()) << "monitor not current";
    EXPECT_EQ(group(0)->title(), QStringLiteral("Node \u00B7 Elevation [m]"));
    EXPECT_EQ(ramp(0)->minimum, 10.0);
    EXPECT_EQ(ramp(0)->maximum, 20.0);
    EXPECT_EQ(ramp(0)->unitText, QStringLiteral("m"));
    EXPECT_FALSE(group(0)->isCollapsed());
    dock->setMapMonitorActive(true);
    EXPECT_TRUE(dock->isVisible());

    // close() hides the dock without changing either condition. The next call passes the value
    // already set, so the setter must apply the rule again even when nothing changed.
    dock->close();
    dock->setMapMonitorActive(true);
    EXPECT_TRUE(dock->isVisible()) << "a closed dock returns when the rule holds";
}

TEST_F(LegendDockTest, NoneRestoresTheIdleTitleAndCollapsesButKeepsTheRange)
{
    dock->showMapLegendNode(VisualNode::Elevation);
    dock->showMapLegendNode(VisualNode::None);
    EXPECT_EQ(group(0)->title(), QStringLiteral("Node Legend"));
    EXPECT_TRUE(group(0)->isCollapsed());
    // Only the title and the collapse state go back to idle. The maximum of 20 from the elevation
    // legend stays in the ramp.
    EXPECT_EQ(ramp(0)->maximum, 20.0);
}

struct RoughnessCase {
    HydraulicHeadlossFormula formula;
    const char* title;
};

TEST_F(LegendDockTest, LinkRoughnessTitleFollowsTheHeadlossFormula)
{
    const RoughnessCase cases[] = {
        {HydraulicHeadlossFormula::HazenWilliams, "Link \u00B7 Hazen-Williams C"},
        {HydraulicHeadlossFormula::DarcyWeisbach, "Link \u00B7 Absolute Roughness \u03B5 [mm]"},
        {HydraulicHeadlossFormula::ChezyManning, "Link \u00B7 Manning Roughness n"},
    };
    for (const RoughnessCase& c : cases) {
        model.setSimulationHeadlossFormula(c.formula);
        // The quantity is the same in each round and only the formula differs, so asking for the
        // shown quantity again must still rebuild the title. In these cases only Darcy-Weisbach
        // expects a unit.
        dock->showMapLegendLink(VisualLink::Roughness);
        EXPECT_EQ(group(1)->title(), QString::fromUtf8(c.title));
    }
}

// One way to trigger a refresh, with the layers expected to react. The flags follow the layer
// order: node, link, heat map.
struct TriggerCase {
    const char* name;
    std::function<void(HydraulicData&)> emitSignal;
    bool nodeRefreshed;
    bool linkRefreshed;
    bool heatmapRefreshed;
};

TEST_F(LegendDockTest, EachModelSignalRefreshesOnlyItsLegends)
{
    // Node shows a stored quantity, links and heat map show water age.
    dock->showMapLegendNode(VisualNode::Elevation);
    dock->showMapLegendLink(VisualLink::WaterAge);
    dock->showMapLegendHeatmap(VisualHeatmap::WaterAge);
    // This uuid belongs to nothing in the model. The refresh is expected to follow from the signal
    // alone, without the entity being found.
    const QUuid uuid = QUuid::createUuid();
    const TriggerCase cases[] = {
        {"network loaded", [](HydraulicData& m) { emit m.signalNetworkLoaded(); }, true, true, true},
        {"node changed",
            [&uuid](HydraulicData& m) { emit m.signalNodeChanged(InfrastructureEntity::Junction, uuid); },
            true, false, true},
        {"link changed",
            [&uuid](HydraulicData& m) { emit m.signalLinkChanged(InfrastructureEntity::Pipe, uuid); },
            false, true, false},
        {"result step",
            [](HydraulicData& m) { emit m.signalCurrentSimulationResultChanged(3); }, false, true,
            true},
        {"water quality timeline",
            [](HydraulicData& m) { emit m.signalWaterQualitySimulationResultTimelineChanged(true); },
            false, true, true},
    };
    for (const TriggerCase& c : cases) {
        // Planted again before every signal, otherwise a refresh from an earlier case would be
        // counted for this one.
        for (int layer = 0; layer < 3; ++layer)
            ramp(layer)->minimum = sentinel;
        c.emitSignal(model);
        EXPECT_EQ(ramp(0)->minimum != sentinel, c.nodeRefreshed) << c.name;
        EXPECT_EQ(ramp(1)->minimum != sentinel, c.linkRefreshed) << c.name;
        EXPECT_EQ(ramp(2)->minimum != sentinel, c.heatmapRefreshed) << c.name;
    }
    // A result step leaves legends of other quantities alone.
    dock->showMapLegendLink(VisualLink::Diameter);
    // Must come after the call above, because showing a quantity sets the ramp's range and would
    // overwrite the marker.
    ramp(1)->minimum = sentinel;
    emit model.signalCurrentSimulationResultChanged(4);
    EXPECT_EQ(ramp(1)->minimum, sentinel);
}

TEST_F(LegendDockTest, UnitProfileChangeRefreshesAtOnceWhenShownAndAtNextShowWhenHidden)
{
    zarvo::units::UnitPresentationContext& context =
        zarvo::units::UnitProfileManager::instance().context;
    // The unit context is shared through a singleton and outlives this test, so the original units
    // are kept and put back below. The ASSERT stands before the first change, so leaving there
    // alters nothing.
    const QJsonObject original = context.units();
    dock->setMapMonitorActive(true);
    dock->showMapLegendNode(VisualNode::Elevation);
    ASSERT_TRUE(dock->isVisible());

    context.setUnits(QJsonObject {{"elevation", "ft"}});
    EXPECT_EQ(group(0)->title(), QStringLiteral("Node \u00B7 Elevation [ft]"));
    // A foot is 0.3048 m, so 20 m becomes about 65.617 ft. The tolerance absorbs rounding in the
    // division.
    EXPECT_NEAR(ramp(0)->maximum, 20.0 / 0.3048, 1e-9);

    dock->setMapMonitorActive(false);
    context.setUnits(original);
    // The context is back to metres, but the hidden dock still shows feet.
    EXPECT_EQ(ramp(0)->unitText, QStringLiteral("ft")) << "hidden: waits for the next show";
    dock->setMapMonitorActive(true);
    EXPECT_EQ(group(0)->title(), QStringLiteral("Node \u00B7 Elevation [m]"));
    EXPECT_EQ(ramp(0)->maximum, 20.0);
}

// Counts the paint events sent to the watched widget. The base class call returns false, so the
// event goes on and the widget still paints.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(LegendDockTest, PaletteSetterNeverEchoesAndRepaintsOnlyOnAChange)
{
    dock->setMapMonitorActive(true);
    dock->showMapLegendNode(VisualNode::Elevation);
    PaintCounter counter;
    ramp(0)->installEventFilter(&counter);
    // The first paint comes from showing the dock. Waiting for it keeps it out of the counts
    // below.
    ASSERT_TRUE(QTest::qWaitFor([&counter] { return counter.paints > 0; }));
    QSignalSpy echoes(dock.get(), &EntityMapLegendDock::signalNodePaletteSelected);
    // Drains what is already queued, resets the count, runs the step and counts its paints. A
    // repaint is only posted, and handling one event may post another, hence the two rounds after
    // the step.
    const auto paintsAfter = [&counter](const std::function<void()>& step) {
        QCoreApplication::processEvents();
        counter.paints = 0;
        step();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return counter.paints;
    };

    // CoolWarm unflipped is what the ramp starts with, so this call changes nothing and must not
    // repaint.
    EXPECT_EQ(paintsAfter([this] { dock->setNodePalette(P::CoolWarm, false); }), 0);
    EXPECT_GT(paintsAfter([this] { dock->setNodePalette(P::Turbo, true); }), 0);
    EXPECT_EQ(ramp(0)->selectedPalette, P::Turbo);
    EXPECT_TRUE(ramp(0)->toolTip().contains(QStringLiteral("Turbo \u00B7 flipped")));
    EXPECT_EQ(echoes.count(), 0);
}

TEST_F(LegendDockTest, PickInARampEmitsThatLayersSignalAndIsKept)
{
    QSignalSpy node(dock.get(), &EntityMapLegendDock::signalNodePaletteSelected);
    QSignalSpy link(dock.get(), &EntityMapLegendDock::signalLinkPaletteSelected);
    QSignalSpy heatmap(dock.get(), &EntityMapLegendDock::signalHeatmapPaletteSelected);
    dock->setMapMonitorActive(true);
    dock->showMapLegendLink(VisualLink::Length);
    ui_test::sendMouse(ramp(1), QEvent::MouseButtonPress, QPoint(20, 12));
    auto* menu = ramp(1)->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QPushButton* flipPlasma = nullptr;
    for (QAction* action : menu->actions()) {
        auto* row = qobject_cast<QWidgetAction*>(action);
        // Menu entries that are not widget rows give null and are skipped. In the Plasma row the
        // last button is the flipped variant, which the check on the signal's second argument
        // confirms.
        if (row != nullptr && row->defaultWidget()->findChild<QLabel*>()->text() == "Plasma")
            flipPlasma = row->defaultWidget()->findChildren<QPushButton*>().last();
    }
    ASSERT_NE(flipPlasma, nullptr);
    flipPlasma->click();

    ASSERT_EQ(link.count(), 1);
    EXPECT_EQ(link.at(0).at(0).value<P>(), P::Plasma);
    EXPECT_TRUE(link.at(0).at(1).toBool());
    EXPECT_EQ(node.count() + heatmap.count(), 0);

    emit model.signalLinkChanged(InfrastructureEntity::Pipe, QUuid());  // a refresh keeps it
    EXPECT_EQ(ramp(1)->selectedPalette, P::Plasma);
    EXPECT_TRUE(ramp(1)->selectedFlipped);
}

TEST_F(LegendDockTest, PreferredHeightIsAnnouncedOnlyWhenItChanges)
{
    QSignalSpy heights(dock.get(), &EntityMapLegendDock::signalDockHeightPreferredChanged);
    // Nothing has been computed yet: the height stays 0 until the deferred work has run.
    EXPECT_EQ(dock->dockHeightPreferred(), 0);
    runPendingSingleShots();
    ASSERT_EQ(heights.count(), 1);
    const int collapsed = dock->dockHeightPreferred();
    EXPECT_GT(collapsed, 0);
    EXPECT_EQ(heights.at(0).at(0).toInt(), collapsed);

    dock->showMapLegendLink(VisualLink::None);  // schedules, same height
    runPendingSingleShots();
    EXPECT_EQ(heights.count(), 1);

    dock->showMapLegendLink(VisualLink::Diameter);  // expands the link group
    runPendingSingleShots();
    ASSERT_EQ(heights.count(), 2);
    // The limit of 40 is below the ramp's 54 px, which leaves room for differences in spacing
    // while still requiring the ramp to count.
    EXPECT_GT(dock->dockHeightPreferred(), collapsed + 40) << "the 54 px ramp is now laid out";
}

} // namespace
