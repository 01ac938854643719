#include "app/main_window_right_dock.h"

#include "main_window_test_support.h"

#include "qstring_printer.h"

#include <QCoreApplication>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RightDockDivision, SharesTheHeightAsTheDocksAllow)
{
    const struct {
        int height;
        RightDockEligibility docks;
        int legendPreferred;
        QList<int> sizes;
    } cases[] = {
        {400, {true, false, true}, 0, {300, 100}},
        {7, {true, false, true}, 0, {6, 1}},
        {8, {true, false, true}, 0, {6, 2}},
        {1, {true, false, true}, 0, {1, 1}},
        // The legend's preferred height, a quarter of the rest for the guide.
        {400, {true, true, true}, 120, {210, 120, 70}},
        // A legend that wants everything leaves a pixel to each other dock.
        {400, {true, true, true}, 1000, {1, 398, 1}},
        {400, {true, true, false}, 1000, {1, 399}},
        {400, {false, true, true}, 150, {150, 250}},
        {400, {false, true, false}, 0, {1}},
        {400, {true, false, false}, 0, {400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(divideRightDockHeight(c.height, c.docks, c.legendPreferred), c.sizes)
            << c.height << " " << c.docks.inspector << c.docks.legend << c.docks.guide;
}

// Counts the queued calls the window receives: each height division is one.
class QueuedCallCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++calls;
        return false;
    }
    int calls = 0;
};

class MainWindowRightDockTest : public RecordedMainWindowTest {
protected:
    MainWindowRightDockTest() { showWindow(); }

    void selectJunction()
    {
        HydraulicData* model = parts().model();
        model->setSelectedUuid(InfrastructureEntity::Junction, model->addJunction({8.25, 47.5, std::nullopt}));
    }

    // The map editor page with the guide and the inspector showing.
    void showEditorWithGuide()
    {
        parts().navigation()->setCurrentIndex(1);
        selectJunction();
        QCoreApplication::processEvents();
        ASSERT_TRUE(parts().guide()->isVisible());
        ASSERT_TRUE(parts().inspector()->isVisible());
    }
};

TEST_F(MainWindowRightDockTest, CollapseThenExpandShowsTheSameDocks)
{
    showEditorWithGuide();
    window->toggleRightDockArea();
    EXPECT_FALSE(parts().guide()->isVisible());
    EXPECT_FALSE(parts().inspector()->isVisible());
    window->toggleRightDockArea();
    EXPECT_TRUE(parts().guide()->isVisible());
    EXPECT_TRUE(parts().inspector()->isVisible());
    EXPECT_FALSE(parts().legend()->isVisible());

    // Collapsed on the editor, expanded on the monitor: the guide belongs to
    // the editor only.
    window->toggleRightDockArea();
    parts().navigation()->setCurrentIndex(2);
    window->toggleRightDockArea();
    EXPECT_FALSE(parts().guide()->isVisible());
    EXPECT_TRUE(parts().inspector()->isVisible());
}

TEST_F(MainWindowRightDockTest, AFloatingDockStaysWhenTheAreaCollapses)
{
    selectJunction();
    parts().inspector()->setFloating(true);
    window->toggleRightDockArea();
    EXPECT_TRUE(parts().inspector()->isVisible());
}

TEST_F(MainWindowRightDockTest, AMonitorLegendOpensACollapsedAreaOnlyOnTheMonitor)
{
    MapMonitorContainer* monitor = parts().monitor();
    window->toggleRightDockArea();
    parts().navigation()->setCurrentIndex(0);
    emit monitor->signalShowMapLegendNode(VisualNode::Pressure);
    EXPECT_FALSE(parts().legend()->isVisible()) << "not on the monitor: the area stays collapsed";

    // On the monitor the legend wants to show; the collapsed area hides it
    // at once and shows it on expansion.
    parts().navigation()->setCurrentIndex(2);
    EXPECT_FALSE(parts().legend()->isVisible());
    window->toggleRightDockArea();
    EXPECT_TRUE(parts().legend()->isVisible());

    window->toggleRightDockArea();
    emit monitor->signalShowMapLegendNode(VisualNode::None);
    EXPECT_FALSE(parts().legend()->isVisible()) << "None never opens the area";
    emit monitor->signalShowMapLegendLink(VisualLink::FlowRate);
    EXPECT_TRUE(parts().legend()->isVisible());
}

TEST_F(MainWindowRightDockTest, ManyResizesInOneTurnDivideTheHeightOnce)
{
    showEditorWithGuide();
    MapEditorGuideDock* guide = parts().guide();
    EntityInspectorDock* inspector = parts().inspector();
    window->resizeDocks({inspector, guide}, {100, 300}, Qt::Vertical);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_LT(inspector->height(), guide->height());

    QueuedCallCounter counter;
    window->installEventFilter(&counter);
    for (int i = 0; i < 10; ++i) {
        QResizeEvent resize(window->size(), window->size());
        QCoreApplication::sendEvent(window.get(), &resize);
    }
    QCoreApplication::processEvents();
    window->removeEventFilter(&counter);

    EXPECT_EQ(counter.calls, 1);
    QCoreApplication::processEvents(); // the layout takes the new sizes
    // Three quarters of the height for the inspector, less the separators.
    const int height = window->centralWidget()->height();
    EXPECT_LE(std::abs(inspector->height() - (height - height / 4)), 6);
    EXPECT_LE(std::abs(guide->height() - height / 4), 6);
}

} // namespace
