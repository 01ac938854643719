/*
 * Places a monitor menu beside a real map widget and drives its controls as a user would, judging
 * the outcome by signals, slider positions, tooltips and button texts. The fixture first picks the
 * controls out of the menu; the tests then move a slider, switch a unit box or click a button and
 * compare what the menu emitted. Results are read right after the action without waiting, so the
 * menu has to react synchronously. Unit profiles sit in a shared manager that outlasts a test, so
 * the fixture resets them before it builds the widgets.
 */
#include "app/map_monitor_menu_widget.h"

#include "app/map_monitor_sliders.h"
#include "config/unit_profile_manager.h"
#include "map/map_model.h"
#include "map/map_symbology_slider.h"
#include "map/map_widget.h"
#include "settings_test_support.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Unit = NetworkSymbologySizeUnit;
using zarvo::units::UnitProfileManager;

// Members are destroyed in reverse order, so page deletes its child widgets while model, which the
// map was given by pointer, still exists. Keep model declared before page.
class MapMonitorMenuTest : public ::testing::Test {
protected:
    MapMonitorMenuTest()
    {
        zarvo::test::usePrivateConfigurationFolder();
        app_test::resetToBuiltInUnitProfiles();
        map = new MapWidget(&model, nullptr, nullptr, &page);
        menu = new MapMonitorMenuWidget(map, &page);
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(menu);
        layout->addWidget(map);
        junction = menu->findChild<JunctionSizeSlider*>();
        flow = menu->findChild<FlowDirectionSizeSlider*>();
        const auto combos = menu->findChildren<QComboBox*>();
        // The unit boxes share one type, so a word in the tooltip tells them apart. A reworded
        // tooltip leaves the pointer null.
        for (QComboBox* combo : combos) {
            if (combo->toolTip().contains("junction"))
                junctionUnit = combo;
            if (combo->toolTip().contains("pipe"))
                pipeUnit = combo;
        }
        for (MapSymbologySlider* slider : menu->findChildren<MapSymbologySlider*>())
            if (slider->description().contains("pipe thickness"))
                pipe = slider;
    }

    // Matches by prefix because the unit behind the name follows the profile: "Water Age" finds
    // "Water Age [h]" as well as "Water Age [min]". Without a match the result is an empty string.
    QString buttonText(const QString& prefix) const
    {
        for (const QRadioButton* button : menu->findChildren<QRadioButton*>())
            if (button->text().startsWith(prefix))
                return button->text();
        return {};
    }

    MapModel model;
    QWidget page;
    MapWidget* map = nullptr;
    MapMonitorMenuWidget* menu = nullptr;
    JunctionSizeSlider* junction = nullptr;
    FlowDirectionSizeSlider* flow = nullptr;
    QComboBox* junctionUnit = nullptr;
    QComboBox* pipeUnit = nullptr;
    MapSymbologySlider* pipe = nullptr;
};

TEST_F(MapMonitorMenuTest, JunctionPositionsMapToSizesPerUnit)
{
    ASSERT_TRUE(junction && junctionUnit && flow && pipe && pipeUnit);
    EXPECT_TRUE(junction->toolTip().contains("Current: 12 px\nActive range: 4 px to 64 px\nDefault: 12 px"));
    QSignalSpy sizes(menu, &MapMonitorMenuWidget::signalNodeSizeChanged);
    struct Case {
        int unitIndex;
        int position;
        Unit unit;
        double size;
        int shownPosition;
    };
    // In pixels the position is the size, and 2 and 3 fall short of the 4 px minimum, so they mean
    // Off. In metres a position is worth 0.1 m and 54 is the smallest size, so size = (position -
    // 53) / 10: 303 gives 25.0 and 1053 gives 100.0. Position 20 is below that range, so the size
    // is 0 and the handle drops to 0.
    const Case cases[] = {
        {1, 2, Unit::Pixels, 0.0, 0},    {1, 3, Unit::Pixels, 0.0, 0},
        {1, 4, Unit::Pixels, 4.0, 4},    {1, 64, Unit::Pixels, 64.0, 64},
        {0, 54, Unit::Metres, 0.1, 54},  {0, 303, Unit::Metres, 25.0, 303},
        {0, 1053, Unit::Metres, 100.0, 1053}, {0, 20, Unit::Metres, 0.0, 0},
    };
    for (const Case& c : cases) {
        junctionUnit->setCurrentIndex(c.unitIndex);
        junction->setValue(55); // a size in both units, so every case moves
        sizes.clear();
        junction->setValue(c.position);
        ASSERT_FALSE(sizes.isEmpty()) << c.position;
        // The last emission is compared and the number is left open, since pulling the handle back
        // to 0 may emit again.
        EXPECT_EQ(sizes.last().at(0).value<Unit>(), c.unit) << c.position;
        EXPECT_NEAR(sizes.last().at(1).toDouble(), c.size, 1e-9) << c.position;
        EXPECT_EQ(junction->value(), c.shownPosition) << c.position;
        if (c.size == 0.0) {
            EXPECT_TRUE(junction->toolTip().contains("Current: Off"));
        }
    }
}

TEST_F(MapMonitorMenuTest, UnitSwitchRestoresSizesAndEmitsOnlyTheUnit)
{
    junction->setValue(20);
    QSignalSpy sizes(menu, &MapMonitorMenuWidget::signalNodeSizeChanged);
    QSignalSpy units(menu, &MapMonitorMenuWidget::signalNodeSizeUnitChanged);
    // The box starts on pixels, so this is a real change. Metres have no size chosen yet and show
    // their default, 25.0 m at position 303, while the 20 px are kept for the way back.
    junctionUnit->setCurrentIndex(0);
    EXPECT_EQ(junction->value(), 303);
    EXPECT_TRUE(junction->toolTip().contains("Active range: 0.1 m to 100.0 m\nDefault: 25.0 m"));
    junctionUnit->setCurrentIndex(1);
    EXPECT_EQ(junction->value(), 20);
    // The handle moved on both switches, but the user chose no new size, so listeners hear of the
    // unit alone.
    EXPECT_TRUE(sizes.isEmpty());
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[0][0].value<Unit>(), Unit::Metres);
    EXPECT_EQ(units[1][0].value<Unit>(), Unit::Pixels);

    junction->setValue(0);
    junctionUnit->setCurrentIndex(0);
    EXPECT_EQ(junction->value(), 0); // Off stays Off
    units.clear();
    // Choosing the index that is already current is no change and must not be reported.
    junctionUnit->setCurrentIndex(0);
    EXPECT_TRUE(units.isEmpty());
}

TEST_F(MapMonitorMenuTest, FlowArrowsAndRightClickResets)
{
    QSignalSpy arrows(menu, &MapMonitorMenuWidget::signalFlowDirectionSizeChanged);
    // Beyond Off at 0 the size is position + 5, so 1 gives 6 and 19 gives 24. The first step must
    // emit too, so the slider may not start at 0.
    for (const auto& [position, size] : {std::pair{0, 0}, {1, 6}, {19, 24}}) {
        flow->setValue(position);
        ASSERT_FALSE(arrows.isEmpty());
        EXPECT_EQ(arrows.last().at(0).toInt(), size);
    }
    EXPECT_TRUE(flow->toolTip().contains("Current: 24 px"));

    const auto rightClick = [](QWidget* slider) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), slider->mapToGlobal(QPoint(2, 2)));
        // sendEvent delivers the event directly, so the reset is complete when the lambda returns.
        QCoreApplication::sendEvent(slider, &event);
    };
    rightClick(flow);
    EXPECT_EQ(arrows.last().at(0).toInt(), 10);

    junctionUnit->setCurrentIndex(0);
    junction->setValue(1053);
    // Attached after the move to 1053, so the single entry expected below comes from the reset.
    QSignalSpy sizes(menu, &MapMonitorMenuWidget::signalNodeSizeChanged);
    rightClick(junction);
    EXPECT_EQ(junction->value(), 303);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_DOUBLE_EQ(sizes[0][1].toDouble(), 25.0);

    QSignalSpy thickness(menu, &MapMonitorMenuWidget::signalLinkThicknessChanged);
    pipeUnit->setCurrentIndex(0);
    // Pipe thickness has a hundred positions per unit, so 1250 stands for 12.5.
    EXPECT_EQ(pipe->value(), 1250);
    pipe->setValue(1);
    rightClick(pipe);
    EXPECT_EQ(pipe->value(), 1250);
    EXPECT_DOUBLE_EQ(thickness.last().at(1).toDouble(), 12.5);
}

TEST_F(MapMonitorMenuTest, VisualButtonsEmitIdsAndCarryUnits)
{
    page.show();
    EXPECT_EQ(buttonText("Water Age"), "Water Age [h]");
    EXPECT_EQ(buttonText("Cl₂"), "Cl₂ [mg/L]");
    EXPECT_EQ(buttonText("River Water"), "River Water [%]");

    QSignalSpy nodes(menu, &MapMonitorMenuWidget::signalNodeVisualClicked);
    QSignalSpy links(menu, &MapMonitorMenuWidget::signalLinkVisualClicked);
    // A selection made from code stays silent; a click is what emits.
    menu->setNodeVisualSelection(VisualNode::Pressure);
    EXPECT_TRUE(nodes.isEmpty());
    for (QRadioButton* button : menu->findChildren<QRadioButton*>()) {
        if (button->text() == "Pressure" && button->isChecked())
            button->click(); // the checked one clicked again still emits
        if (button->text() == "Flow Rate")
            button->click();
    }
    ASSERT_EQ(nodes.size(), 1);
    EXPECT_EQ(nodes[0][0].value<VisualNode>(), VisualNode::Pressure);
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0][0].value<VisualLink>(), VisualLink::FlowRate);

    UnitProfileManager::instance().createFromUnits("Minutes", QJsonObject{{"water_age", "min"}},
                                                   true, nullptr);
    // The new profile reaches the button texts through this notification, so it has to come before
    // the text is read.
    UnitProfileManager::instance().notify(nullptr);
    EXPECT_EQ(buttonText("Water Age"), "Water Age [min]");
    app_test::resetToBuiltInUnitProfiles();
}

// The menu's width is fixed, so a text drawn past the room beside its
// indicator is cut off.
TEST_F(MapMonitorMenuTest, EveryChoiceShowsItsWholeText)
{
    page.resize(800, 900);
    page.show();
    // Lets the layout settle, so that the widths measured below are the ones on screen.
    QCoreApplication::processEvents();
    for (const QAbstractButton* button : menu->findChildren<QAbstractButton*>()) {
        const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
        if (!button->isVisible() || (!radio && !qobject_cast<const QCheckBox*>(button)))
            continue;
        const QStyle* style = button->style();
        const int indicator = style->pixelMetric(
            radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
        const int spacing = style->pixelMetric(
            radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
        // QRect::right() is left + width - 1, so adding 1 gives the first column past the ink,
        // counted from the text origin. A left of 1 and a width of 40 give 41.
        const int ink = button->fontMetrics().tightBoundingRect(button->text()).right() + 1;
        EXPECT_GE(button->width(), indicator + spacing + ink) << button->text().toStdString();
    }
}

} // namespace
