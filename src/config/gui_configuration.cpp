/*
 * Holds the one configuration record of the process and writes changed sections back to the INI
 * file. Each saver hands saveSection two steps, one that sets the keys and one that updates the
 * record; the second runs only after the first has been synced. The live preview of the map
 * navigation changes the record alone. What is saved gets its range check when the file is next
 * loaded.
 */
#include "config/gui_configuration.h"

#include "config/gui_configuration_loading.h"
#include "config/gui_configuration_path.h"
#include "config/gui_configuration_settings.h"
#include "config/symbology_palette_setting.h"

namespace {

// The record is loaded during the first call, whichever function makes it, and C++ makes that
// initialisation thread-safe. Later changes take no lock, so they belong on the thread that reads
// the record.
GuiConfiguration& mutableGuiConfiguration()
{
    static GuiConfiguration configuration = loadGuiConfiguration(guiConfigurationFilePath());
    return configuration;
}

// Writes through write(settings) and, only when that reached the disk,
// changes the record through apply(record).
template <typename Write, typename Apply>
bool saveSection(Write write, Apply apply)
{
    // Must come before the settings object writes. A save can be the first access, and if it
    // created the file itself, the loader would find one in place and skip migrating the legacy
    // file.
    GuiConfiguration& configuration = mutableGuiConfiguration();
    QSettings settings(guiConfigurationFilePath(), QSettings::IniFormat);
    write(settings);
    if (!syncGuiConfigurationSettings(settings))
        return false;
    apply(configuration);
    return true;
}

// The member pointers choose which palette and flag of the record change, so one function serves
// nodes, links and heatmap.
bool savePalette(const QString& layer, NetworkSymbologyPalette palette, bool flipped,
                 NetworkSymbologyPalette GuiConfiguration::*paletteField,
                 bool GuiConfiguration::*flippedField)
{
    return saveSection(
        [&](QSettings& settings) {
            // The helpers return complete keys, the same ones the loader reads, so no group is
            // opened here.
            settings.setValue(symbologyPaletteSettingKey(layer), symbologyPaletteConfigName(palette));
            settings.setValue(symbologyPaletteFlippedSettingKey(layer), flipped);
        },
        [&](GuiConfiguration& configuration) {
            configuration.*paletteField = palette;
            configuration.*flippedField = flipped;
        });
}

} // namespace

// The reference shows later saves and previews too; copy the record to compare old with new.
const GuiConfiguration& guiConfiguration()
{
    return mutableGuiConfiguration();
}

// Preview values stay in the record until replaced, even when a later save fails, so cancelling a
// preview means applying the earlier values again.
void applyGuiMapNavigationConfiguration(const GuiMapNavigationConfiguration& navigation)
{
    mutableGuiConfiguration().mapNavigation = navigation;
}

bool saveGuiMapNavigationConfiguration(const GuiMapNavigationConfiguration& navigation)
{
    return saveSection(
        [&](QSettings& settings) {
            settings.beginGroup(QStringLiteral("map_navigation"));
            settings.setValue("scroll_zoom_sensitivity", navigation.scrollZoomSensitivity);
            settings.setValue("mouse_3d_pan_sensitivity", navigation.mouse3dPanSensitivity);
            settings.setValue("orbit_3d_sensitivity", navigation.orbit3dSensitivity);
            // The loader reads none of these three keys; removing them keeps stale entries out of
            // the file.
            settings.remove("mouse_3d_sensitivity");
            settings.remove("scroll_zoom_2d_sensitivity");
            settings.remove("scroll_zoom_3d_sensitivity");
            settings.endGroup();
        },
        [&](GuiConfiguration& configuration) { configuration.mapNavigation = navigation; });
}

bool saveGuiNodeSymbologyPalette(NetworkSymbologyPalette palette, bool flipped)
{
    return savePalette("node", palette, flipped, &GuiConfiguration::nodePalette,
                       &GuiConfiguration::nodePaletteFlipped);
}

bool saveGuiLinkSymbologyPalette(NetworkSymbologyPalette palette, bool flipped)
{
    return savePalette("link", palette, flipped, &GuiConfiguration::linkPalette,
                       &GuiConfiguration::linkPaletteFlipped);
}

bool saveGuiHeatmapSymbologyPalette(NetworkSymbologyPalette palette, bool flipped)
{
    return savePalette("heatmap", palette, flipped, &GuiConfiguration::heatmapPalette,
                       &GuiConfiguration::heatmapPaletteFlipped);
}

bool saveGuiMapPerformanceConfiguration(const GuiMapPerformanceConfiguration& performance)
{
    return saveSection(
        [&](QSettings& settings) {
            settings.beginGroup(QStringLiteral("map_performance"));
            settings.setValue("terrain_lod_target_cell_size_px",
                              performance.terrainLodTargetCellSizePx);
            settings.setValue("terrain_max_detail_zoom", performance.terrainMaxDetailZoom);
            settings.setValue("terrain_full_detail_zoom", performance.terrainFullDetailZoom);
            settings.remove("array_batching_enabled");
            settings.endGroup();
        },
        [&](GuiConfiguration& configuration) { configuration.mapPerformance = performance; });
}

bool saveGuiGpsConfiguration(const GuiGpsConfiguration& gps)
{
    return saveSection(
        [&](QSettings& settings) {
            settings.beginGroup(QStringLiteral("gps"));
            settings.setValue("source", guiGpsSourceConfigName(gps.source));
            settings.setValue("gpsd_host", gps.gpsdHost);
            // Widened to int so that the port is stored as an ordinary number.
            settings.setValue("gpsd_port", int{gps.gpsdPort});
            settings.endGroup();
        },
        [&](GuiConfiguration& configuration) { configuration.gps = gps; });
}
