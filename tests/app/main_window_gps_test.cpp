/*
 * Runs the main window against a gpsd served by gpsfake and checks that its fix reaches the
 * position marker on the monitor and editor maps. One test turns the source on through the
 * controls of the settings page, the other stores the configuration first and builds a new window
 * on it. Both wait with spinUntil, because the fix arrives while events run. The stored GPS
 * configuration outlives a window, so it is reset after each test.
 */
#include "main_window_test_support.h"

#include "app/map_settings_widget.h"
#include "app/tab_settings_widget.h"
#include "config/gui_configuration.h"
#include "gpsfake_peer.h"
#include "map_bgfx_surface_fixture.h"
#include "nmea_sentence.h"
#include "settings_test_support.h"
#include "spin_until.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where nmeaFixLog's receiver stands.
constexpr double fixLatitude = 48.0 + 7.0381 / 60.0;
// Degrees plus minutes over 60, as NMEA counts them: 31.0002 minutes are 0.51667 degrees, which
// gives 11.51667 here and about 48.11730 for the latitude.
constexpr double fixLongitude = 11.0 + 31.0002 / 60.0;

class MainWindowGpsTest : public RecordedMainWindowTest {
protected:
    void SetUp() override
    {
        // The gpsd member is built with the fixture, before SetUp runs, so these checks report how
        // its start went. A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("gpsfake")).isEmpty())
            << "gpsfake is not installed (scripts/install-deps.sh)";
        ASSERT_TRUE(gpsd.started()) << gpsd.errorOutput().toStdString();
    }
    // The tests after these find GPS off again.
    void TearDown() override { EXPECT_TRUE(saveGuiGpsConfiguration({})); }

    static const MapBgfxHud& hudOf(QWidget* page)
    {
        auto* surface = page->findChild<MapBgfxSurface*>();
        EXPECT_NE(surface, nullptr);
        return MapBgfxSurfaceTestAccess(*surface).hud();
    }

    static bool markerAtFix(QWidget* page)
    {
        const MapBgfxHud& hud = hudOf(page);
        // The last digit of a four-decimal minute is worth about 1.7e-6 degrees, so 1e-7 tells the
        // fix from its nearest neighbour.
        return hud.gpsValid && std::abs(hud.gpsLatitude - fixLatitude) < 1e-7
            && std::abs(hud.gpsLongitude - fixLongitude) < 1e-7;
    }

    bool markerOnBothMaps() const
    {
        return markerAtFix(parts().monitor()) && markerAtFix(parts().editor());
    }

    // Looked up again on each call, since a test may replace the window and its status bar with
    // it.
    QLabel* gpsStatus() const { return window->statusBar()->findChild<QLabel*>("gpsStatus"); }

    // Goes to the Settings page and clicks "Map Settings" in its list.
    MapSettingsWidget* openMapSettings() const
    {
        MainNavigationWidget* navigation = parts().navigation();
        auto* settings = window->findChild<SettingsWidget*>();
        for (int index = 0; navigation->currentWidget() != settings && index < navigation->count(); ++index)
            navigation->setCurrentIndex(index);
        auto* list = settings->findChild<QListWidget*>();
        const QList<QListWidgetItem*> items = list->findItems("Map Settings", Qt::MatchExactly);
        EXPECT_EQ(items.size(), 1);
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        QCoreApplication::processEvents();
        auto* page = settings->findChild<MapSettingsWidget*>();
        EXPECT_TRUE(page->isVisible());
        return page;
    }

    GpsfakePeer gpsd{nmeaFixLog()};
};

TEST_F(MainWindowGpsTest, TurningGpsdOnInTheMapSettingsPutsThePositionMarkerOnBothMaps)
{
    showWindow();
    EXPECT_FALSE(gpsStatus()->isVisible()) << "off by default, so nothing to report";
    MapSettingsWidget* page = openMapSettings();
    auto* source = app_test::formField<QComboBox>(*page, "Source");
    auto* port = app_test::formField<QLineEdit>(*page, "gpsd port");
    ASSERT_TRUE(source && port);

    QTest::keyClick(source, Qt::Key_Down);
    ASSERT_EQ(source->currentText(), "gpsd");
    // Selects the old port so that the first digit typed replaces it.
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    for (const QChar digit : QString::number(gpsd.port())) {
        QTest::keyClick(port, digit.toLatin1());
        QCoreApplication::processEvents();
    }
    QTest::keyClick(port, Qt::Key_Return);

    ASSERT_TRUE(spinUntil([&] { return markerOnBothMaps(); }, 60000))
        << gpsStatus()->text().toStdString() << gpsd.errorOutput().toStdString();
    EXPECT_TRUE(gpsStatus()->isVisible());
    EXPECT_EQ(gpsStatus()->text(), QStringLiteral("Connected to gpsd at 127.0.0.1:%1").arg(gpsd.port()));

    // The checks after this key do not spin: the markers must be gone and the source stored by the
    // time the key press returns.
    QTest::keyClick(source, Qt::Key_Up);
    EXPECT_FALSE(hudOf(parts().monitor()).gpsValid);
    EXPECT_FALSE(hudOf(parts().editor()).gpsValid);
    EXPECT_EQ(gpsStatus()->text(), "GPS stopped");
    EXPECT_EQ(app_test::storedValue("gps/source").toString(), "off");
}

TEST_F(MainWindowGpsTest, AStoredGpsdSourceStartsWithTheWindow)
{
    ASSERT_TRUE(saveGuiGpsConfiguration({GuiGpsSource::Gpsd, "127.0.0.1", gpsd.port()}));
    // The old window goes first; assigning alone would build the new one while the old one still
    // existed.
    window.reset();
    window = std::make_unique<MainWindow>(nullptr, recordedMapServices());

    ASSERT_TRUE(spinUntil([&] { return markerOnBothMaps(); }, 60000))
        << gpsStatus()->text().toStdString() << gpsd.errorOutput().toStdString();
    auto* page = window->findChild<MapSettingsWidget*>();
    EXPECT_EQ(app_test::formField<QComboBox>(*page, "Source")->currentText(), "gpsd");
    EXPECT_EQ(app_test::formField<QLineEdit>(*page, "gpsd port")->text(), QString::number(gpsd.port()));
}

} // namespace
