/*
 * These tests drive a FooterStatusBar inside a bare window and read the result from its labels and
 * zoom box, which are found as child widgets. Positions and zoom values go in through the setters:
 * the first after a quiet period shows at once, later ones wait for the display timer. The tests
 * fire that timer through app_test::fireTimer instead of waiting for it. The active unit profile
 * is shared by the whole process, so the fixture pins it and puts it back afterwards.
 */
#include "app/footer_statusbar.h"
#include "config/unit_profile_manager.h"
#include "private_configuration.h"
#include "settings_test_support.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

using zarvo::units::UnitProfileManager;

// What the height label shows when there is no position, or a position without an altitude.
const QString noValue = QStringLiteral("\u2014");

// Switches the active unit profile and puts the previous one back.
class ActiveUnitProfile {
public:
    // The old id is saved in the initialiser list, before select() replaces it. Instances may
    // nest, as the inner one puts back what the outer one chose.
    explicit ActiveUnitProfile(const char* id)
        : previous_(UnitProfileManager::instance().collection.activeId)
    {
        select(id);
    }
    ~ActiveUnitProfile() { select(previous_); }
    // A copy would put the previous profile back a second time, when it is destroyed.
    ActiveUnitProfile(const ActiveUnitProfile&) = delete;
    ActiveUnitProfile& operator=(const ActiveUnitProfile&) = delete;

    // The id changes before notify() runs, so listeners find the new profile. The height test
    // relies on this to see its label rewritten without a new position.
    static void select(const std::string& id)
    {
        UnitProfileManager& manager = UnitProfileManager::instance();
        manager.collection.select(id);
        manager.notify(nullptr);
    }

private:
    std::string previous_;
};

// Longitude comes first here, although the footer shows latitude first.
CoordinateWGS84 position(double lon, double lat, std::optional<double> altitude = std::nullopt)
{
    return CoordinateWGS84{lon, lat, altitude};
}

class FooterStatusBarTest : public ::testing::Test {
protected:
    FooterStatusBarTest()
    {
        footer = new FooterStatusBar(&window);
        timer = footer->findChild<QTimer*>(QStringLiteral("displayTimer"));
        zoomBox = footer->statusBar()->findChild<QDoubleSpinBox*>();
        // Labels nested deeper would shift the indexes below, so only direct children count.
        const QList<QLabel*> labels
            = footer->statusBar()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
        // The labels are told apart by their order alone. With any other number all seven pointers
        // stay null, and SetUp() stops the test.
        if (labels.size() == 7) {
            latitude = labels[0];
            longitude = labels[1];
            height = labels[2];
            easting = labels[3];
            northing = labels[4];
            gps = labels[5];
            build = labels[6];
        }
    }

    // Fatal assertions cannot be used in a constructor, so the lookups are checked here. Checking
    // build covers all seven labels, since they are assigned together.
    void SetUp() override
    {
        ASSERT_NE(timer, nullptr);
        ASSERT_NE(zoomBox, nullptr);
        ASSERT_NE(build, nullptr);
    }

    // A widget has keyboard focus only while its window is active, hence the wait before
    // setFocus().
    void focusZoomBox()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        zoomBox->setFocus();
        ASSERT_TRUE(zoomBox->hasFocus());
    }

    // Evaluated as the argument of metres, so the private folder is in place before this fixture
    // touches the UnitProfileManager.
    static const char* canonicalProfile()
    {
        zarvo::test::usePrivateConfigurationFolder();
        return "canonical";
    }

    // Declared before window, so the profile is set before the footer exists and restored only
    // after the window is destroyed.
    const ActiveUnitProfile metres{canonicalProfile()};
    QWidget window;
    FooterStatusBar* footer = nullptr;
    QTimer* timer = nullptr;
    QDoubleSpinBox* zoomBox = nullptr;
    QLabel* latitude = nullptr;
    QLabel* longitude = nullptr;
    QLabel* height = nullptr;
    QLabel* easting = nullptr;
    QLabel* northing = nullptr;
    QLabel* gps = nullptr;
    QLabel* build = nullptr;
};

TEST_F(FooterStatusBarTest, StartsWithTheBuildLabelAndNoHeight)
{
    EXPECT_EQ(build->text(), "[ZARVO Controller Standalone Build]");
    EXPECT_EQ(height->text(), "Height: " + noValue);
    EXPECT_EQ(zoomBox->prefix(), "Zoom: ");
    EXPECT_EQ(footer->statusBar()->parent(), footer);
}

TEST_F(FooterStatusBarTest, GpsStatusAppearsWithTheFirstMessageBesideTheBuildLabelAsPlainText)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(gps->isVisible());
    footer->setGpsStatus("gpsd error: <b>Connection refused</b>");
    EXPECT_TRUE(gps->isVisible());
    // The label takes the room the read-outs leave, as across a window.
    footer->resize(1600, footer->height());
    // Lets pending layout work run before the geometry is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(gps->textFormat(), Qt::PlainText);
    EXPECT_EQ(gps->text(), "gpsd error: <b>Connection refused</b>") << "whole where it fits";
    EXPECT_LT(gps->geometry().right(), build->geometry().left()) << "before the build label";
    footer->setMapCoordinatesWGS84(position(8.5, 47.25));
    EXPECT_TRUE(latitude->isVisible()) << "the read-outs stay";
}

TEST_F(FooterStatusBarTest, BurstShowsFirstAtOnceAndLastAtTimeout)
{
    QSignalSpy edits(footer, &FooterStatusBar::zoomEdited);
    footer->setMapCoordinatesWGS84(position(8.5, 47.25, 400.0));
    footer->setMapZoom(12.345);
    EXPECT_EQ(latitude->text(), "WGS 84 Lat: 47.25000");
    EXPECT_EQ(longitude->text(), "Lon: 8.50000");
    EXPECT_EQ(height->text(), "Height: 400.00\u00a0m");
    EXPECT_TRUE(timer->isActive());

    footer->setMapCoordinatesWGS84(position(8.6, 47.3, 410.0));
    footer->setMapZoom(13.0);
    // This position has no altitude, so the 410 m of the one before must not linger: the height
    // ends as a dash.
    footer->setMapCoordinatesWGS84(position(-8.123456, -47.987654));
    footer->setMapZoom(14.5);
    EXPECT_EQ(latitude->text(), "WGS 84 Lat: 47.25000");
    EXPECT_EQ(height->text(), "Height: 400.00\u00a0m");

    app_test::fireTimer(timer);
    EXPECT_EQ(latitude->text(), "WGS 84 Lat: -47.98765");
    EXPECT_EQ(longitude->text(), "Lon: -8.12346");
    EXPECT_EQ(height->text(), "Height: " + noValue);
    EXPECT_DOUBLE_EQ(zoomBox->value(), 14.5);
    EXPECT_FALSE(timer->isActive());

    // The next update after a quiet period is again shown at once.
    footer->setMapCoordinatesWGS84(position(1.0, 2.0));
    EXPECT_EQ(latitude->text(), "WGS 84 Lat: 2.00000");
    EXPECT_TRUE(timer->isActive());
    // Zoom set by the map is not reported as a user's edit.
    EXPECT_EQ(edits.count(), 0);
}

// Zone 0 selects the polar form, where the flag gives the hemisphere: true is "UPS N", false "UPS
// S". The northing 1999999.995 checks that rounding to two decimals carries over to 2000000.00.
TEST_F(FooterStatusBarTest, GridPositionNamesUtmZoneOrPolarHemisphere)
{
    struct Case {
        CoordinateUTM position;
        const char* easting;
        const char* northing;
    };
    const Case cases[] = {
        {{500000.0, 5234567.891, 33, true}, "UTM 33N E: 500000.00 m", "N: 5234567.89 m"},
        {{712345.678, 6543210.0, 19, false}, "UTM 19S E: 712345.68 m", "N: 6543210.00 m"},
        {{2000000.0, 1999999.995, 0, true}, "UPS N E: 2000000.00 m", "N: 2000000.00 m"},
        {{1500000.25, 2500000.0, 0, false}, "UPS S E: 1500000.25 m", "N: 2500000.00 m"},
    };
    for (const Case& c : cases) {
        footer->setMapCoordinatesUTM(c.position);
        // The first case starts the timer, so later ones would stay pending without this.
        app_test::fireTimer(timer);
        EXPECT_EQ(easting->text(), c.easting);
        EXPECT_EQ(northing->text(), c.northing);
    }
}

// 100 m / 0.3048 = 328.084, shown as 328.08 ft.
TEST_F(FooterStatusBarTest, HeightFollowsTheActiveUnitProfile)
{
    footer->setMapCoordinatesWGS84(position(8.5, 47.25, 100.0));
    EXPECT_EQ(height->text(), "Height: 100.00\u00a0m");
    {
        const ActiveUnitProfile feet("GPM");
        // The profile switch alone rewrites the label.
        EXPECT_EQ(height->text(), "Height: 328.08\u00a0ft");
    }
    EXPECT_EQ(height->text(), "Height: 100.00\u00a0m");
}

TEST_F(FooterStatusBarTest, ClearingDropsThePositionButKeepsTheZoom)
{
    footer->setMapZoom(9.25);
    footer->setMapCoordinatesWGS84(position(8.5, 47.25, 100.0));
    footer->setMapCoordinatesUTM({500000.0, 5234567.0, 32, true});
    // A position still pending when the pointer leaves is never shown.
    footer->setMapCoordinatesWGS84(position(9.0, 48.0, 120.0));
    footer->clearMapCoordinates();
    for (QLabel* label : {latitude, longitude, easting, northing})
        EXPECT_TRUE(label->text().isEmpty()) << label->text().toStdString();
    EXPECT_EQ(height->text(), "Height: " + noValue);

    // Shows that the pending 48.0, 9.0 was discarded and does not come back with the timer.
    app_test::fireTimer(timer);
    EXPECT_TRUE(latitude->text().isEmpty());
    EXPECT_DOUBLE_EQ(zoomBox->value(), 9.25);
}

TEST_F(FooterStatusBarTest, TypedZoomIsEmittedAndNotOverwrittenByTheMap)
{
    QSignalSpy edits(footer, &FooterStatusBar::zoomEdited);
    footer->setMapZoom(5.0);
    focusZoomBox();
    // The box has focus, so 11.0 must not replace the user's 5.0, not even when the timer fires.
    footer->setMapZoom(11.0);
    app_test::fireTimer(timer);
    EXPECT_DOUBLE_EQ(zoomBox->value(), 5.0);

    zoomBox->clear();
    QTest::keyClicks(zoomBox, "7.5");
    EXPECT_EQ(edits.count(), 0); // no keyboard tracking
    QTest::keyClick(zoomBox, Qt::Key_Return);
    ASSERT_EQ(edits.count(), 1);
    EXPECT_DOUBLE_EQ(edits.first().first().toDouble(), 7.5);

    zoomBox->clearFocus();
    // Without focus the box follows the map again, and the edit count stays at 1.
    footer->setMapZoom(12.0);
    EXPECT_DOUBLE_EQ(zoomBox->value(), 12.0);
    EXPECT_EQ(edits.count(), 1);
}

} // namespace
