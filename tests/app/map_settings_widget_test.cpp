/*
 * Operates the map settings page through its controls and compares three places: what the page
 * shows, the configuration in memory and the values in the settings store. A test stores its
 * starting values first and then calls buildPage, since the page shows what was stored when it was
 * built. The sections save differently: map navigation applies at once but is written after a
 * pause, map performance does both after the pause, server settings wait for the Save button, and
 * GPS applies and writes as soon as an entry is accepted. Pauses are ended by firing the save
 * timer by hand.
 */
#include "app/map_settings_widget.h"

#include "config/gui_configuration.h"
#include "config/map_server_client_configuration.h"
#include "qstring_printer.h"
#include "settings_test_support.h"
#include "ui/slider_number_control.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The timers are children of page and die with it, so the pointers hold until the page is replaced
// or destroyed.
class MapSettingsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder must be switched before the saves, or they would go to another settings
        // store. Empty braces store the defaults, so a test starts from known values.
        zarvo::test::usePrivateConfigurationFolder();
        ASSERT_TRUE(saveGuiMapNavigationConfiguration({}));
        ASSERT_TRUE(saveGuiMapPerformanceConfiguration({}));
        ASSERT_TRUE(saveMapServerClientConfiguration({}));
        ASSERT_TRUE(saveGuiGpsConfiguration({}));
    }
    // Windows built by later tests start the stored source: leave GPS off.
    void TearDown() override { EXPECT_TRUE(saveGuiGpsConfiguration({})); }

    // Kept apart from SetUp so that a test can store its own values before the page reads them.
    void buildPage()
    {
        page = std::make_unique<MapSettingsWidget>();
        navigationTimer = page->findChild<QTimer*>("navigationSaveTimer");
        performanceTimer = page->findChild<QTimer*>("performanceSaveTimer");
        ASSERT_TRUE(navigationTimer && performanceTimer);
    }

    SliderNumberControl* control(const QString& label) const
    {
        return app_test::formField<SliderNumberControl>(*page, label);
    }

    // One arrow-key step on the control's slider, as the user makes it.
    static void stepUp(SliderNumberControl* control)
    {
        // The key goes to the slider inside the control, so the change takes the same path as a
        // user's and not that of a value set from code. One step on a navigation speed is 0.01.
        QTest::keyClick(control->findChild<QSlider*>(), Qt::Key_Right);
    }

    QGroupBox* section(const QString& title) const
    {
        for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
            if (box->title() == title)
                return box;
        }
        return nullptr;
    }

    // The section must exist, as its pointer is used unchecked. Searching within one section
    // matters because "Restore Defaults" appears in more than one.
    QPushButton* button(const QString& sectionTitle, const QString& text) const
    {
        for (QPushButton* b : section(sectionTitle)->findChildren<QPushButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }

    // Status labels carry no name, so they are told apart by their traits: a form label has a
    // buddy, and italic text is left out. Of the wrapped labels that remain, the last one is
    // taken, so a plain wrapped label added after the status would be returned instead.
    QLabel* status(const QString& sectionTitle) const
    {
        QLabel* last = nullptr;
        for (QLabel* label : section(sectionTitle)->findChildren<QLabel*>()) {
            if (label->buddy() == nullptr && label->wordWrap() && !label->font().italic())
                last = label;
        }
        return last;
    }

    static double stored(const char* key) { return app_test::storedValue(key).toDouble(); }

    std::unique_ptr<MapSettingsWidget> page;
    QTimer* navigationTimer = nullptr;
    QTimer* performanceTimer = nullptr;
};

TEST_F(MapSettingsPageTest, NavigationChangesApplyAtOnceAndSaveOnceAfterThePause)
{
    buildPage();
    SliderNumberControl* wheel = control("Mouse wheel zoom speed");
    SliderNumberControl* orbit = control("3D orbit speed");
    ASSERT_TRUE(wheel && orbit);
    EXPECT_EQ(wheel->value(), 0.5);

    for (int i = 0; i < 3; ++i)
        stepUp(wheel);
    stepUp(orbit);
    // Three steps of 0.01 from 0.5 need not add up to exactly 0.53 in binary, hence the tolerance.
    EXPECT_NEAR(wheel->value(), 0.53, 1e-12);
    EXPECT_NEAR(guiConfiguration().mapNavigation.scrollZoomSensitivity, 0.53, 1e-12);
    EXPECT_NEAR(guiConfiguration().mapNavigation.orbit3dSensitivity, 0.81, 1e-12);
    // Memory already holds 0.53 while the store still has the old value: the pause delays the
    // write, not the effect.
    EXPECT_EQ(stored("map_navigation/scroll_zoom_sensitivity"), 0.5);
    EXPECT_TRUE(navigationTimer->isActive());
    EXPECT_EQ(navigationTimer->interval(), 400);
    EXPECT_FALSE(performanceTimer->isActive());

    // A single firing writes both changed speeds, and the timer is idle afterwards, so a burst of
    // steps costs one save.
    app_test::fireTimer(navigationTimer);
    EXPECT_FALSE(navigationTimer->isActive());
    EXPECT_NEAR(stored("map_navigation/scroll_zoom_sensitivity"), 0.53, 1e-12);
    EXPECT_NEAR(stored("map_navigation/orbit_3d_sensitivity"), 0.81, 1e-12);
    // The speed nobody touched is still at its default after the save.
    EXPECT_EQ(stored("map_navigation/mouse_3d_pan_sensitivity"), 0.8);
    EXPECT_EQ(status("Map Controls")->text(), "Saved.");
}

TEST_F(MapSettingsPageTest, RestoreDefaultsSavesAtOnce)
{
    // The values are in member order: wheel zoom, 3D pan and orbit here; target size, max detail
    // zoom and full detail zoom in the next line. None equals its default, so a restored value
    // cannot be mistaken for one that was there before.
    ASSERT_TRUE(saveGuiMapNavigationConfiguration({1.2, 0.3, 1.4}));
    ASSERT_TRUE(saveGuiMapPerformanceConfiguration({64, 16, 12}));
    buildPage();
    EXPECT_EQ(control("3D mouse pan speed")->value(), 0.3);
    EXPECT_EQ(control("Terrain detail target size")->value(), 64);

    button("Map Controls", "Restore Defaults")->click();
    EXPECT_EQ(stored("map_navigation/scroll_zoom_sensitivity"), 0.5);
    EXPECT_EQ(stored("map_navigation/mouse_3d_pan_sensitivity"), 0.8);
    EXPECT_EQ(stored("map_navigation/orbit_3d_sensitivity"), 0.8);
    EXPECT_EQ(control("Mouse wheel zoom speed")->value(), 0.5);
    EXPECT_EQ(status("Map Controls")->text(), "Saved.");

    button("Map Performance", "Restore Defaults")->click();
    EXPECT_EQ(stored("map_performance/terrain_lod_target_cell_size_px"), 32);
    EXPECT_EQ(app_test::storedValue("map_performance/terrain_max_detail_zoom").toInt(), 14);
    EXPECT_EQ(app_test::storedValue("map_performance/terrain_full_detail_zoom").toInt(), 19);
    EXPECT_EQ(guiConfiguration().mapPerformance, GuiMapPerformanceConfiguration{});
    EXPECT_EQ(status("Map Performance")->text(), "Saved.");
    // Nothing may be left waiting: the buttons write directly and do not go through the pause.
    EXPECT_FALSE(navigationTimer->isActive());
    EXPECT_FALSE(performanceTimer->isActive());
}

TEST_F(MapSettingsPageTest, AZoomOutsideTheControlRangeIsKeptUntilThatControlMoves)
{
    // Zoom 5 is below the 8 at which the control's range begins. The control still reports 5,
    // although its handle cannot show it.
    ASSERT_TRUE(saveGuiMapPerformanceConfiguration({32, 5, 19}));
    buildPage();
    SliderNumberControl* maxDetail = control("Max terrain detail down to zoom");
    EXPECT_EQ(maxDetail->value(), 5);

    stepUp(control("Terrain detail target size"));
    EXPECT_EQ(guiConfiguration().mapPerformance.terrainLodTargetCellSizePx, 32);  // not before the save
    app_test::fireTimer(performanceTimer);
    // Saving one control writes the whole group. If the page took the zoom from the handle, this
    // unrelated step would turn the stored 5 into 8.
    EXPECT_EQ(stored("map_performance/terrain_lod_target_cell_size_px"), 33);
    EXPECT_EQ(app_test::storedValue("map_performance/terrain_max_detail_zoom").toInt(), 5);

    // The handle sits at 8, the low end; one step of 91 positions is 9.
    stepUp(maxDetail);
    app_test::fireTimer(performanceTimer);
    // Once the user moves this control, the kept value gives way. The step counts from the handle
    // at 8 and gives 9, not 6 from the stored 5.
    EXPECT_EQ(app_test::storedValue("map_performance/terrain_max_detail_zoom").toInt(), 9);
    EXPECT_EQ(guiConfiguration().mapPerformance.terrainMaxDetailZoom, 9);
}

TEST_F(MapSettingsPageTest, ServerSettingsAreStoredTrimmedAndKeysStayHidden)
{
    buildPage();
    auto* baseUrl = app_test::formField<QLineEdit>(*page, "Base URL");
    auto* apiKey = app_test::formField<QLineEdit>(*page, "API key");
    auto* deleteKey = app_test::formField<QLineEdit>(*page, "Delete API key");
    ASSERT_TRUE(baseUrl && apiKey && deleteKey);
    for (QLineEdit* key : {apiKey, deleteKey}) {
        EXPECT_EQ(key->echoMode(), QLineEdit::Password);
        EXPECT_EQ(key->placeholderText(), "(none)");
    }

    baseUrl->setText("  http://127.0.0.1:9000/ ");
    apiKey->setText(" s3cret ");
    button("Map Server Settings", "Save")->click();
    // Spaces around the value are removed, while the slash at the end stays as typed.
    EXPECT_EQ(app_test::storedValue("map_server/base_url").toString(), "http://127.0.0.1:9000/");
    EXPECT_EQ(app_test::storedValue("map_server/api_key").toString(), "s3cret");
    EXPECT_EQ(app_test::storedValue("map_server/delete_api_key").toString(), "");
    // Trimming concerns what is stored; the field keeps the user's own text.
    EXPECT_EQ(baseUrl->text(), "  http://127.0.0.1:9000/ ");
    const QString shown = status("Map Server Settings")->text();
    EXPECT_EQ(shown,
              "Saved. Restart the application for the new map server settings to take effect.");
    // The key is masked in its field, so it must not come out through a tooltip either.
    for (const QWidget* widget : page->findChildren<QWidget*>())
        EXPECT_FALSE(widget->toolTip().contains("s3cret"));
}

// Keys typed one by one into a field, the event loop turning between them.
void typeInto(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        // toLatin1 gives 0 for a character outside Latin-1, so the text must stay within that set.
        QTest::keyClick(field, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

// Clears and types with keys because setText does not emit textEdited. The field is empty for a
// moment on the way, as it is for a user.
void replaceText(QLineEdit* field, const QString& text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    typeInto(field, text);
}

TEST_F(MapSettingsPageTest, GpsSourceAppliesAndSavesAtOnceAndRefusedAddressesWriteNothing)
{
    buildPage();
    auto* source = app_test::formField<QComboBox>(*page, "Source");
    auto* host = app_test::formField<QLineEdit>(*page, "gpsd host");
    auto* port = app_test::formField<QLineEdit>(*page, "gpsd port");
    ASSERT_TRUE(source && host && port);
    ASSERT_TRUE(section("GPS"));
    EXPECT_EQ(source->currentText(), "Off");
    EXPECT_EQ(host->text(), "127.0.0.1");
    EXPECT_EQ(port->text(), "2947");
    EXPECT_FALSE(host->isEnabled() || port->isEnabled()) << "only gpsd needs an address";
    QSignalSpy applied(page.get(), &MapSettingsWidget::gpsConfigurationChanged);
    // Needs at least one signal, so the size is asserted before this is called.
    const auto lastApplied = [&] { return applied.last().at(0).value<GuiGpsConfiguration>(); };

    // The arrow key moves from Off to the next entry, gpsd. The stored address was valid, so the
    // source applies without further input.
    QTest::keyClick(source, Qt::Key_Down);
    ASSERT_EQ(applied.size(), 1);
    EXPECT_EQ(lastApplied(), (GuiGpsConfiguration{GuiGpsSource::Gpsd, "127.0.0.1", 2947}));
    EXPECT_EQ(app_test::storedValue("gps/source").toString(), "gpsd");
    EXPECT_EQ(guiConfiguration().gps.source, GuiGpsSource::Gpsd);
    EXPECT_EQ(status("GPS")->text(), "Saved.");
    ASSERT_TRUE(host->isEnabled() && port->isEnabled());

    // Past the range and empty: nothing applied or written, the text stays.
    replaceText(port, "70000");
    // Return submits the entry. 70000 is above 65535, so the whole address is refused and the text
    // is left for correction.
    QTest::keyClick(port, Qt::Key_Return);
    EXPECT_EQ(port->text(), "70000");
    EXPECT_EQ(status("GPS")->text(), "Enter a gpsd port from 1 to 65535.");
    EXPECT_EQ(app_test::statusColor(status("GPS")), app_test::errorColor(*page));
    replaceText(host, " ");
    QTest::keyClick(host, Qt::Key_Return);
    // Both fields are wrong now, and the message names the host: it is checked before the port. A
    // lone space counts as empty.
    EXPECT_EQ(status("GPS")->text(), "Enter the host name or address of gpsd.");
    EXPECT_EQ(applied.size(), 1);
    EXPECT_EQ(app_test::storedValue("gps/gpsd_port").toInt(), 2947);

    replaceText(host, " gps.local ");
    // The host is valid now, but the address is accepted as a whole, so the bad port still blocks
    // it and no signal follows.
    QTest::keyClick(host, Qt::Key_Return);
    EXPECT_EQ(status("GPS")->text(), "Enter a gpsd port from 1 to 65535.") << "the port still holds";
    // The cursor is behind the last digit, so this turns 70000 into 7000, which is in range.
    // Return then applies the host typed earlier as well, without its spaces.
    QTest::keyClick(port, Qt::Key_Backspace);
    QTest::keyClick(port, Qt::Key_Return);
    ASSERT_EQ(applied.size(), 2);
    EXPECT_EQ(lastApplied(), (GuiGpsConfiguration{GuiGpsSource::Gpsd, "gps.local", 7000}));
    EXPECT_EQ(app_test::storedValue("gps/gpsd_host").toString(), "gps.local");
    EXPECT_EQ(app_test::storedValue("gps/gpsd_port").toInt(), 7000);
    EXPECT_EQ(status("GPS")->text(), "Saved.");

    QTest::keyClick(port, Qt::Key_Return);
    EXPECT_EQ(applied.size(), 2) << "an unchanged address does not restart the connection";

    QTest::keyClick(source, Qt::Key_Up);
    ASSERT_EQ(applied.size(), 3);
    // Switching off keeps the address, so turning gpsd on again needs no retyping.
    EXPECT_EQ(lastApplied(), (GuiGpsConfiguration{GuiGpsSource::Off, "gps.local", 7000}));
    EXPECT_EQ(app_test::storedValue("gps/source").toString(), "off");
    EXPECT_FALSE(port->isEnabled());
}

TEST_F(MapSettingsPageTest, GpsGroupShowsTheStoredSource)
{
    // Saved before the page is built. Host and port differ from the defaults and must be shown
    // even though the serial source does not use them.
    ASSERT_TRUE(saveGuiGpsConfiguration({GuiGpsSource::SerialNmea, "10.0.0.2", 4000}));
    buildPage();
    EXPECT_EQ(app_test::formField<QComboBox>(*page, "Source")->currentText(), "Serial NMEA receiver");
    EXPECT_EQ(app_test::formField<QLineEdit>(*page, "gpsd host")->text(), "10.0.0.2");
    EXPECT_EQ(app_test::formField<QLineEdit>(*page, "gpsd port")->text(), "4000");
}

} // namespace
