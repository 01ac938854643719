/*
 * Drives the map tool strip through its real child widgets and checks both directions of its
 * wiring: what a click, key press or slider move emits or sets in the model, and what a change of
 * model, shortcut or unit profile does to the widgets. A test that needs the strip calls
 * makeStrip, which puts map and strip over the fixture's one MapModel. The finder methods then
 * pick child widgets by type, visible text or tool tip. Signal spies count emissions, so that a
 * silent update can be told from a user's change.
 */
#include "map/map_navigation_widget.h"
#include "map/map_symbology_length_units.h"
#include "map/map_symbology_slider.h"

#include "config/gui_shortcut_registry.h"
#include "config/unit_presentation_context.h"
#include "config/unit_profile_manager.h"
#include "map/map_model.h"
#include "map/map_widget.h"

#include "private_configuration.h"
#include "spin_until.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonObject>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Id = GuiShortcutId;

// A map page in miniature: map widget and tool strip side by side.
class MapNavigationWidgetTest : public ::testing::Test {
protected:
    MapNavigationWidgetTest() { zarvo::test::usePrivateConfigurationFolder(); }

    // The page owns both widgets and the layout. A second call in one test needs the old strip,
    // map and layout deleted first, since a widget takes only one layout and the two pointers are
    // overwritten.
    MapNavigationWidget* makeStrip(CanvasMode mode, QWidget* focusTarget = nullptr)
    {
        map = new MapWidget(&model, nullptr, nullptr, &page);
        strip = new MapNavigationWidget(map, mode, focusTarget, &page);
        auto* layout = new QVBoxLayout(&page);
        layout->addWidget(strip);
        layout->addWidget(map);
        return strip;
    }

    QStringList providerTexts() const
    {
        QStringList texts;
        for (const QRadioButton* button : strip->findChildren<QRadioButton*>())
            texts.append(button->text());
        return texts;
    }
    // Matches the end of the text because the bracketed key in front of the name changes with the
    // shortcut. Returns null if no button fits.
    QRadioButton* providerButton(const QString& name) const
    {
        for (QRadioButton* button : strip->findChildren<QRadioButton*>()) {
            if (button->text().endsWith(name))
                return button;
        }
        return nullptr;
    }
    // Null when the strip has no box with this exact text; LabelBoxesReportAllFlags uses that to
    // skip boxes.
    QCheckBox* box(const QString& text) const
    {
        for (QCheckBox* b : strip->findChildren<QCheckBox*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // The tool tip is what tells this slider from others in the strip, so rewording it in the
    // widget makes this return null.
    QSlider* editorSlider() const
    {
        for (QSlider* slider : strip->findChildren<QSlider*>()) {
            if (slider->toolTip() == "Scales entity icons and 3D entity models.")
                return slider;
        }
        return nullptr;
    }
    MapSymbologySlider* monitorSlider() const { return strip->findChild<MapSymbologySlider*>(); }
    QComboBox* unitBox() const { return strip->findChild<QComboBox*>(); }

    void setViewMode(MapViewMode mode) { model.setViewMode(mode, QSize(800, 600)); }

    // Declared before the page so that it is destroyed after it: the page deletes the map widget,
    // which was given a pointer to this model.
    MapModel model;
    QWidget page;
    MapWidget* map = nullptr;
    MapNavigationWidget* strip = nullptr;
};

TEST_F(MapNavigationWidgetTest, ProviderButtonsFollowTheShortcuts)
{
    makeStrip(CanvasMode::Editor);
    EXPECT_EQ(providerTexts(), QStringList({"[F1] ArcGIS SAT", "[F2] OpenStreetMap",
                                            "[F3] OpenTopoMap", "[F4] CycloOSM"}));
    EXPECT_TRUE(providerButton("ArcGIS SAT")->isChecked());
    EXPECT_EQ(providerButton("OpenStreetMap")->shortcut(), QKeySequence(Qt::Key_F2));

    // An empty key sequence removes the shortcut, and the button shows a dash in its place. The
    // registry is reached through a global function and outlives the strip, so the reset below
    // also restores F2 for later tests.
    GuiShortcutRegistry* registry = guiShortcutRegistry();
    ASSERT_TRUE(registry->setShortcut(Id::MapProviderOpenstreetmap, QKeySequence(), nullptr));
    EXPECT_EQ(providerTexts()[1], QString::fromUtf8("[\u2014] OpenStreetMap"));
    EXPECT_TRUE(providerButton("OpenStreetMap")->shortcut().isEmpty());
    ASSERT_TRUE(registry->resetShortcut(Id::MapProviderOpenstreetmap, nullptr));
    EXPECT_EQ(providerTexts()[1], "[F2] OpenStreetMap");
}

TEST_F(MapNavigationWidgetTest, ProviderShortcutSelectsAndGivesTheFocusBack)
{
    auto* elsewhere = new QLineEdit(&page);
    makeStrip(CanvasMode::Monitor);
    // The page has no layout until makeStrip has run, so the line edit can be added only now.
    page.layout()->addWidget(elsewhere);
    page.show();
    page.activateWindow();
    // Window shortcuts and keyboard focus work only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    elsewhere->setFocus();
    ASSERT_TRUE(spinUntil([&] { return elsewhere->hasFocus(); }));

    QTest::keyClick(&page, Qt::Key_F3);
    ASSERT_TRUE(spinUntil([&] { return model.provider() == MapProvider::TopographicMap; }));
    EXPECT_TRUE(providerButton("OpenTopoMap")->isChecked());
    EXPECT_TRUE(spinUntil([&] { return map->hasFocus(); })); // the monitor's focus target

    // The model's provider coming back only checks the button.
    strip->mapProviderChange(MapProvider::CyclingMap);
    EXPECT_TRUE(providerButton("CycloOSM")->isChecked());
    // The model still holds the provider chosen with F3, so the call above did not write back to
    // it.
    EXPECT_EQ(model.provider(), MapProvider::TopographicMap);
}

TEST_F(MapNavigationWidgetTest, EditorKeepsAPercentagePerViewMode)
{
    makeStrip(CanvasMode::Editor);
    QSignalSpy sizes(strip, &MapNavigationWidget::signalIconSizeChanged);
    QSlider* slider = editorSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 250);
    // 250 lies above the globe's maximum of 200, so a value shared by both view modes could not
    // survive the round trip below.
    slider->setValue(250);

    setViewMode(MapViewMode::Globe);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(slider->minimum(), 50);
    EXPECT_EQ(slider->maximum(), 200);
    setViewMode(MapViewMode::Map2d);
    EXPECT_EQ(slider->value(), 250);
    EXPECT_EQ(slider->maximum(), 250);
    // One signal for the value set by hand, one for the switch to the globe and one for the
    // return; the range changes add none.
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes[0].first().toInt(), 250);
    EXPECT_EQ(sizes[1].first().toInt(), 100);
    EXPECT_EQ(sizes[2].first().toInt(), 250);
}

TEST_F(MapNavigationWidgetTest, MonitorShowsMetresInTheProfileUnit)
{
    zarvo::units::UnitProfileManager& units = zarvo::units::UnitProfileManager::instance();
    // Selecting alone is not enough here: notify follows each selection, and the profile is in
    // place before the strip is built.
    units.collection.select("GPM"); // US customary: distances in feet
    units.notify(nullptr);
    makeStrip(CanvasMode::Monitor);
    page.show();
    EXPECT_EQ(unitBox()->itemText(0), "ft");
    MapSymbologySlider* slider = monitorSlider();
    EXPECT_TRUE(slider->toolTip().contains("Current: 20 px\nRange: 5 px to 90 px\nDefault: 20 px"));

    QStringList emitted;
    QObject::connect(strip, &MapNavigationWidget::signalMonitorIconSizeChanged, strip,
            [&](NetworkSymbologySizeUnit unit, double size) {
                emitted.append(QStringLiteral("size %1 %2").arg(int(unit)).arg(size));
            });
    QObject::connect(strip, &MapNavigationWidget::signalMonitorIconSizeUnitChanged, strip,
            [&](NetworkSymbologySizeUnit unit) {
                emitted.append(QStringLiteral("unit %1").arg(int(unit)));
            });
    unitBox()->setCurrentIndex(unitBox()->findText("ft"));
    // The size comes before the unit, and it is in metres although the box reads "ft".
    EXPECT_EQ(emitted, QStringList({"size 0 150", "unit 0"}));
    // The slider itself stays in metres; only the text is converted: 150 * 3.28084 = 492.1, 25 m
    // gives 82.0 and 450 m gives 1476.4.
    EXPECT_EQ(slider->value(), 150);
    EXPECT_TRUE(slider->toolTip().contains(
        "Current: 492.1 ft\nRange: 82.0 ft to 1476.4 ft\nDefault: 492.1 ft"));

    // The strip is alive during this change, so its label and tool tip must follow without a
    // rebuild. It also leaves the shared manager on metres for later tests.
    units.collection.select("canonical");
    units.notify(nullptr);
    EXPECT_EQ(unitBox()->itemText(0), "m");
    EXPECT_TRUE(slider->toolTip().contains("Current: 150 m"));
}

TEST_F(MapNavigationWidgetTest, LengthUnitsOfTheProfile)
{
    struct Case {
        const char* unit;
        const char* label;
        double scale;
        int decimals;
        const char* current; // 150 m as shown
    };
    // An empty or unknown unit falls back to metres. Smaller scales get more decimals so that 150
    // m stays readable: 150 * 0.001 shows as 0.1500, and 150 * 0.00062137 as 0.09321.
    const Case cases[] = {
        {"", "m", 1.0, 0, "150"},
        {"m", "m", 1.0, 0, "150"},
        {"ft", "ft", 3.280839895013123, 1, "492.1"},
        {"km", "km", 0.001, 4, "0.1500"},
        {"mi", "mi", 0.0006213711922373339, 5, "0.09321"},
        {"furlong", "m", 1.0, 0, "150"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        const zarvo::units::UnitPresentationContext context(
            QJsonObject{{"distance", QString::fromLatin1(c.unit)}});
        const MapSymbologyLengthUnits units = MapSymbologyLengthUnits::forContext(context);
        EXPECT_EQ(units.label, c.label);
        EXPECT_DOUBLE_EQ(units.scale, c.scale);
        EXPECT_EQ(units.decimals, c.decimals);
        const MapSymbologySlider slider(25, 450, 150, "Size", " " + units.label, nullptr,
                                        units.scale, units.decimals);
        // The line break ends the match right after the unit, so "150 m" cannot pass for a longer
        // unit such as "150 mi".
        EXPECT_TRUE(slider.toolTip().contains(QStringLiteral("Current: %1 %2\n")
                                                  .arg(QLatin1String(c.current), units.label)));
    }
}

TEST_F(MapNavigationWidgetTest, RightClickResetsTheSizeWithoutAMenu)
{
    makeStrip(CanvasMode::Monitor);
    page.show();
    MapSymbologySlider* slider = monitorSlider();
    // Moved before the spy exists, so the spy counts the reset alone.
    slider->setValue(40);
    QSignalSpy sizes(strip, &MapNavigationWidget::signalMonitorIconSizeChanged);
    QTest::mouseClick(slider, Qt::RightButton);
    EXPECT_EQ(slider->value(), 20);
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes[0][1].toDouble(), 20.0);
    EXPECT_TRUE(slider->toolTip().contains("Current: 20 px"));

    slider->setValue(60);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), slider->mapToGlobal(QPoint(5, 5)));
    // mouseClick sends only press and release, so the context menu event is tested separately.
    // Were it not accepted, Qt would pass it on to the parent widgets.
    QApplication::sendEvent(slider, &menu);
    EXPECT_TRUE(menu.isAccepted());
    EXPECT_EQ(slider->value(), 20);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MapNavigationWidgetTest, SyncBoxMirrorsWithoutASignal)
{
    makeStrip(CanvasMode::Editor);
    QSignalSpy sync(strip, &MapNavigationWidget::signalSyncMapMovementStateChanged);
    QCheckBox* syncBox = box("Sync Map Movement");
    EXPECT_TRUE(syncBox->isChecked());
    strip->mapMovementSyncStateChange(false);
    EXPECT_FALSE(syncBox->isChecked());
    EXPECT_EQ(sync.size(), 0);
    // The box was unchecked silently above, so this click checks it again and must report true,
    // once.
    syncBox->click();
    ASSERT_EQ(sync.size(), 1);
    EXPECT_TRUE(sync[0].first().toBool());
}

TEST_F(MapNavigationWidgetTest, LabelBoxesReportAllFlags)
{
    struct Case {
        CanvasMode mode;
        MapLabelSettings allChecked;
    };
    // In editor mode the two value flags stay false even after every box found has been checked.
    for (const Case& c : {Case{CanvasMode::Editor, {true, true, false, false}},
                          Case{CanvasMode::Monitor, {true, true, true, true}}}) {
        makeStrip(c.mode);
        QSignalSpy labels(strip, &MapNavigationWidget::signalLabelSettingsChanged);
        for (const char* text : {"Node IDs", "Link IDs", "Node Values", "Link Values"}) {
            if (QCheckBox* b = box(text))
                b->setChecked(true);
        }
        EXPECT_EQ(strip->labelSettings(), c.allChecked);
        ASSERT_FALSE(labels.isEmpty());
        // The last signal carries the whole set of flags, not just the one that changed.
        EXPECT_EQ(labels.last().first().value<MapLabelSettings>(), c.allChecked);
        // Clears the page for the next makeStrip call; the strip goes before the map it was given.
        delete strip;
        delete map;
        delete page.layout();
    }
}

TEST_F(MapNavigationWidgetTest, ThreeDIconsOnlyOnTheGlobe)
{
    makeStrip(CanvasMode::Monitor);
    QCheckBox* icons = box("3D Icons");
    // isHidden reads the box's own flag. isVisible would be false throughout, as the page is never
    // shown in this test.
    EXPECT_TRUE(icons->isHidden());
    setViewMode(MapViewMode::Globe);
    EXPECT_FALSE(icons->isHidden());
    QSignalSpy toggled(strip, &MapNavigationWidget::signal3dIconsChanged);
    icons->setChecked(true);
    EXPECT_EQ(toggled.size(), 1);
    setViewMode(MapViewMode::Map2d);
    EXPECT_TRUE(icons->isHidden());
    // Leaving the globe hides the box but keeps its check mark.
    EXPECT_TRUE(icons->isChecked());
}

TEST_F(MapNavigationWidgetTest, InitialOpacityReachesLateListeners)
{
    makeStrip(CanvasMode::Editor);
    QSignalSpy opacity(strip, &MapNavigationWidget::signalSlideOpacityChanged);
    // The spy is attached after the constructor has returned, so the first value must arrive later
    // through the event loop; a signal sent during construction would be missed and this would
    // time out.
    ASSERT_TRUE(opacity.wait(5000));
    EXPECT_EQ(opacity[0].first().toInt(), 50);
}

} // namespace
