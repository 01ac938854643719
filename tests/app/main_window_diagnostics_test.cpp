/*
 * Imports a generated network into the main window, runs the simulation and follows one
 * unconnected junction from the results dialog to the map. The import, the run and the map
 * movement finish at their own pace, so each is awaited by polling before the next step uses its
 * result. The junction's identifier and coordinates, copied after the import, are what the later
 * selection and map centre are compared with.
 */
#include "main_window_test_support.h"

#include "dialog_finder.h"
#include "map/map_model.h"
#include "map/map_widget.h"
#include "spin_until.h"
#include "test_support.h"
#include "top_control_bar_test_support.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// A town of 8 x 8 junctions 300 m apart, fed from one reservoir, and J99
// beside it with no link at all, in longitudes and latitudes.
std::string townWithALooseJunction()
{
    // J99 is written ahead of the grid because the test expects it as the first junction of the
    // model.
    std::string junctions = "[JUNCTIONS]\nJ99 0 10\n";
    std::string pipes = "[PIPES]\nP0 R1 J0_0 300 300 100 0 Open\n";
    std::string coordinates = "[COORDINATES]\nR1 8.5000 47.3700\nJ99 8.5300 47.3880\n";
    const auto name = [](int row, int column) { return "J" + std::to_string(row) + "_" + std::to_string(column); };
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            junctions += name(row, column) + " 0 10\n";
            // At this latitude 0.004 degrees of longitude and 0.0027 of latitude are both about
            // 300 m, in line with the pipes. J99 at 8.5300, 47.3880 lies between columns 6 and 7
            // and rows 6 and 7.
            coordinates += name(row, column) + " " + std::to_string(8.5040 + 0.004 * column) + " "
                           + std::to_string(47.3700 + 0.0027 * row) + "\n";
            // Each junction is joined to its neighbours in the previous column and row, where they
            // exist. The prefixes E and N keep the two pipe names apart, as in EJ2_3 and NJ2_3.
            if (column > 0)
                pipes += "E" + name(row, column) + " " + name(row, column - 1) + " " + name(row, column)
                         + " 300 200 100 0 Open\n";
            if (row > 0)
                pipes += "N" + name(row, column) + " " + name(row - 1, column) + " " + name(row, column)
                         + " 300 200 100 0 Open\n";
        }
    }
    return junctions + "[RESERVOIRS]\nR1 80\n" + pipes + coordinates
           + "[BACKDROP]\nUNITS DEGREES\n[OPTIONS]\nUnits LPS\n[END]\n";
}

// Gives null while no shown button has exactly this text, so callers can poll it.
QPushButton* visibleButton(const QWidget& root, const QString& text)
{
    for (QPushButton* button : root.findChildren<QPushButton*>())
        if (button->text() == text && button->isVisible())
            return button;
    return nullptr;
}

} // namespace

// The run refuses a junction that no link reaches; its entry in the
// diagnostics selects it when clicked, and "Find on Map" then centres the
// map on it at the zoom the map had.
TEST_F(RecordedMainWindowTest, AJunctionWithNoLinkHasAnEntryThatFindsItOnTheMap)
{
    showWindow();
    const zarvo::test::TemporaryDirectory folder;
    zarvo::test::writeTextFile(folder.file("town.inp"), townWithALooseJunction());
    QTest::mouseClick(buttonWithTooltip(*parts().bar(), "Import project"), Qt::LeftButton);
    ASSERT_TRUE(pickInFileDialog(QString::fromStdString(folder.file("town.inp").string())));
    HydraulicData* model = parts().model();
    // 8 x 8 grid junctions plus J99 make 65.
    ASSERT_TRUE(spinUntil([&] { return model->networkHydraulic().junctions.size() == 65; }));
    takeMessageBoxes();
    const HydraulicNodeJunction loose = model->networkHydraulic().junctions.first();
    ASSERT_EQ(loose.id, "J99");

    parts().bar()->setSelectedSimulationQualityAnalyses({});
    for (QPushButton* button : parts().bar()->findChildren<QPushButton*>())
        if (button->toolTip().startsWith("Run Configured Simulations"))
            QTest::mouseClick(button, Qt::LeftButton);
    QListWidget* list = nullptr;
    QListWidgetItem* entry = nullptr;
    // Dialog, list and entry are looked up afresh on each pass, as the dialog may not exist yet.
    // The list must also be visible, because the click below needs its layout.
    ASSERT_TRUE(spinUntil([&] {
        QDialog* results = openWindow<QDialog>("Simulation Results");
        list = results ? results->findChild<QListWidget*>() : nullptr;
        const QList<QListWidgetItem*> items = list ? list->findItems("Junction J99", Qt::MatchContains) : QList<QListWidgetItem*>();
        entry = items.isEmpty() ? nullptr : items.first();
        return entry && list->isVisible();
    }, 60000));

    QList<QUuid> selected;
    // Connected just before the click, so selections made earlier are not recorded.
    QObject::connect(model, &HydraulicData::signalSelectedJunction,
                     [&](const HydraulicNodeJunction& junction) { selected.append(junction.uuid); });
    // The item's rectangle is in viewport coordinates; without scrolling, its centre could lie
    // outside the visible area and the click would miss.
    list->scrollToItem(entry);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(entry).center());
    ASSERT_TRUE(spinUntil([&] { return !selected.isEmpty(); }));
    EXPECT_EQ(selected, QList<QUuid>({loose.uuid}));

    MapModel* monitor = parts().monitor()->getMap()->model();
    // Read before the click, to compare with the zoom after the map has moved.
    const double zoom = monitor->view2dContinuousZoom();
    QPushButton* find = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (find = visibleButton(*parts().inspector(), "Find on Map")) != nullptr; }));
    QTest::mouseClick(find, Qt::LeftButton);
    // The centre may take a while to arrive. The tolerance of 1e-9 degrees is about 0.1 mm on the
    // ground.
    ASSERT_TRUE(spinUntil([&] {
        return std::abs(monitor->centerLon() - loose.coordinate.longitude) < 1e-9
               && std::abs(monitor->centerLat() - loose.coordinate.latitude) < 1e-9;
    })) << monitor->centerLon() << ", " << monitor->centerLat();
    EXPECT_DOUBLE_EQ(monitor->view2dContinuousZoom(), zoom) << "the zoom shows the junction already";
}
