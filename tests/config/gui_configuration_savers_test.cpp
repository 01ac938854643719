/*
 * Runs the GUI configuration savers through one table of cases and checks two places after each
 * call: the INI file and the record returned by guiConfiguration(). A successful save must change
 * both, a failed one neither, and a preview only the record. The file is compared as a whole map
 * of keys and texts, so a stray or forgotten key shows up as well as a wrong value.
 */
#include "config/gui_configuration.h"
#include "config/gui_configuration_loading.h"
#include "configuration_file_fixture.h"

#include <QMap>
#include <QSettings>
#include <gtest/gtest.h>

#include <functional>

using zarvo::test::ConfigurationFileTest;

namespace {

using Values = QMap<QString, QString>;

class GuiConfigurationSavers : public ConfigurationFileTest {
protected:
    // A complete file with a [units] group and every outdated key a saver removes.
    void writeCompleteFile() const
    {
        // The load comes first, so the keys below are added to what the loader leaves in the file.
        // The local QSettings writes them out when it is destroyed, before a caller reads the
        // file.
        loadGuiConfiguration(configurationPath());
        QSettings settings(configurationPath(), QSettings::IniFormat);
        settings.setValue("units/selected_profile_id", "si");
        settings.setValue("map_navigation/mouse_3d_sensitivity", "1");
        settings.setValue("map_navigation/scroll_zoom_2d_sensitivity", "1");
        settings.setValue("map_navigation/scroll_zoom_3d_sensitivity", "1");
        settings.setValue("map_performance/array_batching_enabled", "true");
    }

    Values fileValues() const
    {
        // Reads the file with its own settings object, past the configuration code under test. All
        // values become text, so numbers and booleans are compared in their stored spelling.
        QSettings settings(configurationPath(), QSettings::IniFormat);
        Values values;
        for (const QString& key : settings.allKeys())
            values.insert(key, settings.value(key).toString());
        return values;
    }
};

// One row per saver: save runs it, written and removed describe the expected change of the file,
// and recordTookIt looks for the same values in the record.
struct SaverCase {
    const char* name;
    std::function<bool()> save;
    Values written;
    QStringList removed;
    std::function<bool(const GuiConfiguration&)> recordTookIt;
};

// The last value, 1.0, is expected in the file as the text "1".
const GuiMapNavigationConfiguration newNavigation{1.2, 0.3, 1.0};
// Out of range on purpose: savers write what they are given.
const GuiMapPerformanceConfiguration newPerformance{0.5, 20, 3};
const GuiGpsConfiguration newGps{GuiGpsSource::Gpsd, "gps.local", 3000};

const SaverCase saverCases[] = {
    {"navigation", [] { return saveGuiMapNavigationConfiguration(newNavigation); },
     {{"map_navigation/scroll_zoom_sensitivity", "1.2"},
      {"map_navigation/mouse_3d_pan_sensitivity", "0.3"},
      {"map_navigation/orbit_3d_sensitivity", "1"}},
     {"map_navigation/mouse_3d_sensitivity", "map_navigation/scroll_zoom_2d_sensitivity",
      "map_navigation/scroll_zoom_3d_sensitivity"},
     [](const GuiConfiguration& c) { return c.mapNavigation == newNavigation; }},
    {"node palette", [] { return saveGuiNodeSymbologyPalette(NetworkSymbologyPalette::RedBlue, true); },
     {{"symbology/node_palette", "red_blue"}, {"symbology/node_palette_flipped", "true"}},
     {},
     [](const GuiConfiguration& c) {
         return c.nodePalette == NetworkSymbologyPalette::RedBlue && c.nodePaletteFlipped;
     }},
    {"link palette", [] { return saveGuiLinkSymbologyPalette(NetworkSymbologyPalette::Plasma, false); },
     {{"symbology/link_palette", "plasma"}, {"symbology/link_palette_flipped", "false"}},
     {},
     [](const GuiConfiguration& c) {
         // The flag is false here, so this row shows that a cleared flag is written as "false" and
         // not left out.
         return c.linkPalette == NetworkSymbologyPalette::Plasma && !c.linkPaletteFlipped;
     }},
    {"heat map palette",
     [] { return saveGuiHeatmapSymbologyPalette(NetworkSymbologyPalette::Turbo, true); },
     {{"symbology/heatmap_palette", "turbo"}, {"symbology/heatmap_palette_flipped", "true"}},
     {},
     [](const GuiConfiguration& c) {
         return c.heatmapPalette == NetworkSymbologyPalette::Turbo && c.heatmapPaletteFlipped;
     }},
    {"performance", [] { return saveGuiMapPerformanceConfiguration(newPerformance); },
     {{"map_performance/terrain_lod_target_cell_size_px", "0.5"},
      {"map_performance/terrain_max_detail_zoom", "20"},
      {"map_performance/terrain_full_detail_zoom", "3"}},
     {"map_performance/array_batching_enabled"},
     [](const GuiConfiguration& c) { return c.mapPerformance == newPerformance; }},
    {"gps", [] { return saveGuiGpsConfiguration(newGps); },
     {{"gps/source", "gpsd"}, {"gps/gpsd_host", "gps.local"}, {"gps/gpsd_port", "3000"}},
     {},
     [](const GuiConfiguration& c) { return c.gps == newGps; }},
};

} // namespace

TEST_F(GuiConfigurationSavers, EachSaverWritesItsKeysOnlyAndTakesThemIntoTheRecord)
{
    for (const SaverCase& saver : saverCases) {
        SCOPED_TRACE(saver.name);
        // Repeated for each saver, because the round before may have removed outdated keys that
        // this one has to find. The expected values are read only afterwards, so whatever earlier
        // savers left in the file is accounted for.
        writeCompleteFile();
        Values expected = fileValues();
        for (const QString& key : saver.removed)
            expected.remove(key);
        // Replaces the value of a key that is already in the map, so keys in both maps end up with
        // the text the saver should write.
        expected.insert(saver.written);

        ASSERT_TRUE(saver.save());

        EXPECT_EQ(fileValues(), expected);
        EXPECT_TRUE(saver.recordTookIt(guiConfiguration()));
        EXPECT_EQ(std::filesystem::status(configurationFile()).permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

TEST_F(GuiConfigurationSavers, SavedOutOfRangeValuesAreReplacedAtTheNextStart)
{
    ASSERT_TRUE(saveGuiMapPerformanceConfiguration(newPerformance));
    // The saver stored 0.5, 20 and 3 as given; the loader keeps 0.5 but turns 20 into 14 and 3
    // into 19. The range check therefore belongs to loading, not to saving.
    EXPECT_EQ(loadGuiConfiguration(configurationPath()).mapPerformance,
              (GuiMapPerformanceConfiguration{0.5, 14, 19}));
}

TEST_F(GuiConfigurationSavers, FailedWriteLeavesTheRecordAsItWas)
{
    // Taken before any saver runs and compared after each one, so a saver that updates the record
    // before its write has succeeded would fail here.
    const GuiConfiguration before = guiConfiguration();
    blockConfigurationDirectory();
    for (const SaverCase& saver : saverCases) {
        SCOPED_TRACE(saver.name);
        EXPECT_FALSE(saver.save());
        EXPECT_EQ(guiConfiguration(), before);
    }
}

TEST_F(GuiConfigurationSavers, PreviewChangesTheRecordOnly)
{
    writeCompleteFile();
    const Values file = fileValues();
    const GuiMapNavigationConfiguration preview{0.2, 0.4, 0.6};
    applyGuiMapNavigationConfiguration(preview);
    EXPECT_EQ(guiConfiguration().mapNavigation, preview);
    // The outdated keys from writeCompleteFile() are part of this comparison too: unlike the
    // navigation saver, a preview must not remove them.
    EXPECT_EQ(fileValues(), file);
}
