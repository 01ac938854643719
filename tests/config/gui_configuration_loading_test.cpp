/*
 * Runs loadGuiConfiguration on real INI files and checks its three effects: the returned
 * GuiConfiguration, the keys left in the file, and the logged messages. A test writes a file,
 * leaves it missing or blocks its directory, then calls load() and looks at the results. The file
 * matters as much as the return value, because loading also creates, migrates and completes it,
 * while values that fail their rule are replaced in memory only.
 */
#include "config/gui_configuration_loading.h"
#include "configuration_file_fixture.h"
#include "expected_default_text.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <functional>

using zarvo::test::ConfigurationFileTest;
using zarvo::test::MessageCapture;

namespace {

using zarvo::test::expectedDefaultText;

// Adds two shortcuts to the shared file fixture. Neither keeps anything, so load() reads the file
// anew on each call and settings() shows what the last load left behind. QSettings cannot be
// copied; returning it by value relies on the guaranteed elision of C++17.
class GuiConfigurationLoading : public ConfigurationFileTest {
protected:
    GuiConfiguration load() const { return loadGuiConfiguration(configurationPath()); }
    QSettings settings() const { return QSettings(configurationPath(), QSettings::IniFormat); }
};

} // namespace

TEST_F(GuiConfigurationLoading, MissingFileIsCreatedFromTheDefaultTextAndLoadsTheDefaults)
{
    // The capture has to exist before load() runs, or the messages would be missed.
    MessageCapture log;
    // A default-constructed GuiConfiguration and the default text must describe the same values,
    // so a changed default has to be changed in both.
    EXPECT_EQ(load(), GuiConfiguration{});
    EXPECT_EQ(readConfiguration(), expectedDefaultText);
    // An exact comparison: any permission bit for group or others fails the test.
    EXPECT_EQ(std::filesystem::status(configurationFile()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(log.contains("Created default GUI configuration: " + configurationPath()));
    EXPECT_TRUE(log.contains("Loaded GUI configuration: " + configurationPath()
                             + " examples_builtin_enable = true"));
}

TEST_F(GuiConfigurationLoading, FileAtTheEarlierLocationIsCopiedLeftInPlaceAndCompleted)
{
    // Only two keys are stored, so other keys found later in the new file must have been added by
    // the load.
    const std::string legacyText = "[gui]\nexamples_builtin_enable=false\n"
                                   "[shortcuts]\nsimulation_run=Ctrl+G\n";
    writeFile(legacyFile(), legacyText);
    MessageCapture log;

    const GuiConfiguration configuration = load();

    EXPECT_FALSE(configuration.examplesBuiltinEnable);
    EXPECT_EQ(configuration.shortcuts.simulationRun, "Ctrl+G");
    EXPECT_EQ(zarvo::test::readTextFile(legacyFile()), legacyText);
    EXPECT_TRUE(log.contains("Migrated GUI configuration from"));
    EXPECT_EQ(settings().value("map_performance/terrain_max_detail_zoom").toString(), "14");
    EXPECT_EQ(settings().value("shortcuts/map_editor_add_note").toString(), "9");
}

TEST_F(GuiConfigurationLoading, OutdatedKeysAreMigratedOrRemoved)
{
    struct Case {
        std::string shortcuts;
        QString demandPoint;
    };
    // The old key's value moves to the new key only if the new one is absent: K alone gives K, but
    // with both present J wins. The old key is removed either way.
    for (const Case& c : {Case{"map_editor_add_customer_point=K\n", "K"},
                          Case{"map_editor_add_customer_point=K\nmap_editor_add_demand_point=J\n", "J"}}) {
        writeConfiguration("[gui]\nmap_desktop_renderer=opengl\n[shortcuts]\n" + c.shortcuts);
        EXPECT_EQ(load().shortcuts.mapEditorAddDemandPoint, c.demandPoint);
        EXPECT_EQ(settings().value("shortcuts/map_editor_add_demand_point").toString(), c.demandPoint);
        EXPECT_FALSE(settings().contains("shortcuts/map_editor_add_customer_point"));
        EXPECT_FALSE(settings().contains("gui/map_desktop_renderer"));
    }
}

TEST_F(GuiConfigurationLoading, ValuesFailingTheirRuleFallBackToTheDefaultAndStayInTheFile)
{
    using Field = std::function<double(const GuiConfiguration&)>;
    // Returning double lets one table cover all these settings, whatever type each field has.
    const Field scroll = [](const GuiConfiguration& c) { return c.mapNavigation.scrollZoomSensitivity; };
    const Field orbit = [](const GuiConfiguration& c) { return c.mapNavigation.orbit3dSensitivity; };
    const Field cell = [](const GuiConfiguration& c) { return c.mapPerformance.terrainLodTargetCellSizePx; };
    const Field maxZoom = [](const GuiConfiguration& c) { return c.mapPerformance.terrainMaxDetailZoom; };
    const Field fullZoom = [](const GuiConfiguration& c) { return c.mapPerformance.terrainFullDetailZoom; };
    struct Case {
        std::string group, key, stored;
        Field field;
        double expected;
    };
    // Rows just inside and outside a limit fix the ranges: 0.1 is accepted and 0.05 refused, zoom
    // 8 accepted and 7 refused. A fractional zoom of 12.5 is refused, not truncated to 12. Since
    // "nan" and "inf" can be parsed as numbers, a successful conversion alone is not enough to
    // accept a value.
    const Case cases[] = {
        {"map_navigation", "scroll_zoom_sensitivity", "2", scroll, 0.5},
        {"map_navigation", "scroll_zoom_sensitivity", "0.05", scroll, 0.5},
        {"map_navigation", "scroll_zoom_sensitivity", "abc", scroll, 0.5},
        {"map_navigation", "scroll_zoom_sensitivity", "0.1", scroll, 0.1},
        {"map_navigation", "orbit_3d_sensitivity", "1.5", orbit, 1.5},
        {"map_navigation", "orbit_3d_sensitivity", "nan", orbit, 0.8},
        {"map_performance", "terrain_lod_target_cell_size_px", "0", cell, 32},
        {"map_performance", "terrain_lod_target_cell_size_px", "inf", cell, 32},
        {"map_performance", "terrain_lod_target_cell_size_px", "0.25", cell, 0.25},
        {"map_performance", "terrain_max_detail_zoom", "0", maxZoom, 14},
        {"map_performance", "terrain_max_detail_zoom", "20", maxZoom, 14},
        {"map_performance", "terrain_max_detail_zoom", "12.5", maxZoom, 14},
        {"map_performance", "terrain_max_detail_zoom", "1", maxZoom, 1},
        {"map_performance", "terrain_full_detail_zoom", "7", fullZoom, 19},
        {"map_performance", "terrain_full_detail_zoom", "8", fullZoom, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "=" + c.stored);
        writeConfiguration("[" + c.group + "]\n" + c.key + "=" + c.stored + "\n");
        EXPECT_EQ(c.field(load()), c.expected);
        EXPECT_EQ(settings().value(QString::fromStdString(c.group + "/" + c.key)).toString(),
                  QString::fromStdString(c.stored));
    }
}

TEST_F(GuiConfigurationLoading, PaletteWordsAndFlipFlags)
{
    // Palette words match regardless of case and surrounding blanks. Unknown and empty words fall
    // back to a default that differs per setting, and the flip flag is kept even when the palette
    // word beside it is not recognised.
    writeConfiguration("[symbology]\nnode_palette=  Red/Blue \nlink_palette=rainbow\n"
                       "link_palette_flipped=true\nheatmap_palette=\n");
    GuiConfiguration configuration = load();
    EXPECT_EQ(configuration.nodePalette, NetworkSymbologyPalette::RedBlue);
    EXPECT_EQ(configuration.linkPalette, NetworkSymbologyPalette::Batlow);
    EXPECT_TRUE(configuration.linkPaletteFlipped);
    EXPECT_EQ(configuration.heatmapPalette, NetworkSymbologyPalette::Viridis);

    // Now the node palette gets the unknown word, to show its own default, CoolWarm.
    writeConfiguration("[symbology]\nnode_palette=rainbow\nlink_palette=COOL/WARM\n"
                       "heatmap_palette=magma\n");
    configuration = load();
    EXPECT_EQ(configuration.nodePalette, NetworkSymbologyPalette::CoolWarm);
    EXPECT_EQ(configuration.linkPalette, NetworkSymbologyPalette::CoolWarm);
    EXPECT_EQ(configuration.heatmapPalette, NetworkSymbologyPalette::Magma);
    EXPECT_FALSE(settings().contains("symbology/node_palette_flipped"));
}

TEST_F(GuiConfigurationLoading, GpsSourceStaysOffUnlessAKnownSourceIsStored)
{
    struct Case {
        std::string lines;
        GuiGpsConfiguration expected;
    };
    // Each field falls back on its own: port 65536 returns to 2947 while the gpsd source stays.
    // 65535 is the highest port accepted, and 0 is refused.
    const Case cases[] = {
        {"", {}},
        {"source= GPSD \ngpsd_host= gps.local \ngpsd_port=3000\n",
         {GuiGpsSource::Gpsd, "gps.local", 3000}},
        {"source=serial\ngpsd_port=65535\n", {GuiGpsSource::SerialNmea, "127.0.0.1", 65535}},
        {"source=bluetooth\ngpsd_host=\ngpsd_port=0\n", {}},
        {"source=gpsd\ngpsd_port=65536\n", {GuiGpsSource::Gpsd, "127.0.0.1", 2947}},
        {"source=gpsd\ngpsd_port=abc\n", {GuiGpsSource::Gpsd, "127.0.0.1", 2947}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        writeConfiguration("[gps]\n" + c.lines);
        EXPECT_EQ(load().gps, c.expected);
    }
    // This looks at the file of the last case, which stores no gpsd_host, so the key could be
    // there only if loading had added it.
    EXPECT_FALSE(settings().contains("gps/gpsd_host")) << "GPS keys are never added on load";
}

TEST_F(GuiConfigurationLoading, StoredShortcutTexts)
{
    // QSettings splits an unquoted value at commas into a list, so "Ctrl+," and "Ctrl+A, Ctrl+B"
    // arrive in pieces and must be joined again. The quoted form arrives whole, and both spellings
    // must give the same shortcut.
    writeConfiguration("[shortcuts]\n"
                       "sidebar_toggle=  win+tab  \n"
                       "fullscreen=\n"
                       "simulation_run=not a key\n"
                       "map_zoom_in=Ctrl+,\n"
                       "map_zoom_out=\"Ctrl+,\"\n"
                       "map_pan_up=Ctrl+A, Ctrl+B\n");
    MessageCapture log;
    const GuiShortcutConfiguration shortcuts = load().shortcuts;
    EXPECT_EQ(shortcuts.sidebarToggle, "win+tab");
    // An empty text is a valid choice and stays empty, unlike unreadable text, which is logged and
    // replaced by the default.
    EXPECT_EQ(shortcuts.fullscreen, "");
    EXPECT_EQ(shortcuts.simulationRun, "Ctrl+R");
    EXPECT_EQ(shortcuts.mapZoomIn, "Ctrl+,");
    EXPECT_EQ(shortcuts.mapZoomOut, "Ctrl+,");
    EXPECT_EQ(shortcuts.mapPanUp, "Ctrl+A,Ctrl+B");
    EXPECT_TRUE(log.contains("Invalid shortcut shortcuts/simulation_run = not a key"
                             " - using advertised default Ctrl+R"));
    EXPECT_FALSE(log.contains("shortcuts/fullscreen"));
}

TEST_F(GuiConfigurationLoading, UnwritableLocationLoadsTheDefaults)
{
    blockConfigurationDirectory();
    MessageCapture log;
    EXPECT_EQ(load(), GuiConfiguration{});
    // Both messages are expected: after failing to create the directory, loading still tries to
    // read the file and then ends with the defaults.
    EXPECT_TRUE(log.contains("Failed to create GUI configuration directory:"));
    EXPECT_TRUE(log.contains("Failed to read GUI configuration: " + configurationPath()));
}
