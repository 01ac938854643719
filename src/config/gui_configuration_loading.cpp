/*
 * Loads the configuration in two stages: first it brings the file up to date, then it reads it
 * into a record. The first stage creates or migrates the file, renames outdated keys and adds
 * missing ones. The second starts from a default record and replaces a value only where the file
 * holds an acceptable one, so a bad entry costs that one setting and not the whole load. Problems
 * are logged, and the caller gets a usable record either way.
 */
#include "config/gui_configuration_loading.h"

#include "config/gui_configuration_default_file.h"
#include "config/gui_configuration_path.h"
#include "config/gui_configuration_settings.h"
#include "config/gui_shortcut_key_text.h"
#include "config/symbology_palette_setting.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <type_traits>

namespace {

const DefaultFileMessages defaultFileMessages{
    "Failed to create GUI configuration directory:",
    "Failed to create GUI configuration:",
    "Failed to write GUI configuration:",
    "Created default GUI configuration:",
    "Failed to commit GUI configuration:",
};

// The loader opens no groups, so its keys carry the group name as a prefix.
QString shortcutKey(GuiShortcutId id)
{
    return QStringLiteral("shortcuts/") + guiShortcutSettingKey(id);
}

// The same format as in the default file, so an added key looks like one written at creation.
QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

// Copies the legacy file and leaves the original in place. QFile::copy doesn't overwrite, so an
// existing file at path would make it fail.
void migrateLegacyFile(const QString& path)
{
    const QString legacyPath = legacyGuiConfigurationFilePath();
    if (legacyPath == path || !QFile::exists(legacyPath))
        return;
    if (QDir().mkpath(QFileInfo(path).absolutePath()) && QFile::copy(legacyPath, path)) {
        restrictGuiConfigurationFilePermissions(path);
        qInfo().noquote() << "Migrated GUI configuration from" << legacyPath << "to" << path;
    } else {
        qWarning().noquote() << "Failed to migrate GUI configuration from" << legacyPath << "to"
                             << path;
    }
}

void ensureFileExists(const QString& path)
{
    if (QFile::exists(path))
        return;
    migrateLegacyFile(path);
    // Checked again instead of relying on a result from the migration: with no legacy file, or
    // after a failed copy, the defaults are written.
    if (!QFile::exists(path))
        createDefaultConfigurationFile(path, guiConfigurationDefaultText(), defaultFileMessages);
}

// Has to run before completeMissingKeys, which fills in absent shortcut keys; a default written
// there would keep the user's old value from being carried over.
void migrateOutdatedKeys(QSettings& settings)
{
    const QString demandPoint = QStringLiteral("shortcuts/map_editor_add_demand_point");
    const QString customerPoint = QStringLiteral("shortcuts/map_editor_add_customer_point");
    // The newer key wins when both exist; the old one is removed in either case.
    if (!settings.contains(demandPoint) && settings.contains(customerPoint))
        settings.setValue(demandPoint, settings.value(customerPoint));
    settings.remove(customerPoint);
    settings.remove(QStringLiteral("gui/map_desktop_renderer"));
}

void ensureSettingDefault(QSettings& settings, const QString& key, const QString& defaultText)
{
    // A key that is present but empty counts as present, so a shortcut the user has cleared isn't
    // filled in again.
    if (!settings.contains(key))
        settings.setValue(key, defaultText);
}

void completeMissingKeys(QSettings& settings)
{
    for (int index = 0; index < guiShortcutCount; ++index) {
        const auto id = static_cast<GuiShortcutId>(index);
        ensureSettingDefault(settings, shortcutKey(id), guiShortcutDefaultText(id));
    }
    // Palettes, GPS keys and the examples switch aren't added to the file; when absent, they take
    // their defaults while being read.
    const GuiMapNavigationConfiguration navigation;
    ensureSettingDefault(settings, "map_navigation/scroll_zoom_sensitivity",
                         numberText(navigation.scrollZoomSensitivity));
    ensureSettingDefault(settings, "map_navigation/mouse_3d_pan_sensitivity",
                         numberText(navigation.mouse3dPanSensitivity));
    ensureSettingDefault(settings, "map_navigation/orbit_3d_sensitivity",
                         numberText(navigation.orbit3dSensitivity));
    const GuiMapPerformanceConfiguration performance;
    ensureSettingDefault(settings, "map_performance/terrain_lod_target_cell_size_px",
                         numberText(performance.terrainLodTargetCellSizePx));
    ensureSettingDefault(settings, "map_performance/terrain_max_detail_zoom",
                         numberText(performance.terrainMaxDetailZoom));
    ensureSettingDefault(settings, "map_performance/terrain_full_detail_zoom",
                         numberText(performance.terrainFullDetailZoom));
}

// A stored number replaces the default only when it parses and passes valid.
template <typename Number, typename Rule>
void readNumber(const QSettings& settings, const QString& key, Number& value, Rule valid)
{
    // An absent key gives empty text, which doesn't parse, so value keeps the default it came in
    // with.
    const QString text = settingText(settings, key, QString());
    bool parsed = false;
    Number stored{};
    // Integers are parsed strictly: "14.5" for a zoom level is refused and not cut to 14.
    if constexpr (std::is_same_v<Number, int>)
        stored = text.toInt(&parsed);
    else
        stored = text.toDouble(&parsed);
    if (parsed && valid(stored))
        value = stored;
}

// Both ends are allowed. A value outside is dropped, not clamped: 2.0 in the file gives the
// default and not 1.5.
bool isSensitivity(double value)
{
    return std::isfinite(value) && value >= 0.1 && value <= 1.5;
}

void readPalette(const QSettings& settings, const QString& layer, NetworkSymbologyPalette& palette,
                 bool& flipped)
{
    // The incoming palette is the default: its own name stands in when the key is missing.
    const QString word =
        settingText(settings, symbologyPaletteSettingKey(layer), symbologyPaletteConfigName(palette));
    palette = parseSymbologyPaletteSetting(word, palette);
    flipped = settings.value(symbologyPaletteFlippedSettingKey(layer), flipped).toBool();
}

void readShortcuts(const QSettings& settings, GuiShortcutConfiguration& shortcuts)
{
    for (int index = 0; index < guiShortcutCount; ++index) {
        const auto id = static_cast<GuiShortcutId>(index);
        // guiShortcutText returns a reference to the field that belongs to id, so the assignment
        // fills the record directly.
        guiShortcutText(shortcuts, id) =
            loadShortcutSetting(settings, shortcutKey(id), guiShortcutDefaultText(id));
    }
}

void readMapSettings(const QSettings& settings, GuiConfiguration& configuration)
{
    GuiMapNavigationConfiguration& navigation = configuration.mapNavigation;
    readNumber(settings, "map_navigation/scroll_zoom_sensitivity",
               navigation.scrollZoomSensitivity, isSensitivity);
    readNumber(settings, "map_navigation/mouse_3d_pan_sensitivity",
               navigation.mouse3dPanSensitivity, isSensitivity);
    readNumber(settings, "map_navigation/orbit_3d_sensitivity", navigation.orbit3dSensitivity,
               isSensitivity);
    GuiMapPerformanceConfiguration& performance = configuration.mapPerformance;
    // Any positive finite size is accepted; there is no upper limit.
    readNumber(settings, "map_performance/terrain_lod_target_cell_size_px",
               performance.terrainLodTargetCellSizePx,
               [](double value) { return std::isfinite(value) && value > 0; });
    // The two zoom settings have different lower bounds, 1 here and 8 below, and are checked
    // separately, not against each other.
    readNumber(settings, "map_performance/terrain_max_detail_zoom",
               performance.terrainMaxDetailZoom, [](int zoom) { return zoom >= 1 && zoom <= 19; });
    readNumber(settings, "map_performance/terrain_full_detail_zoom",
               performance.terrainFullDetailZoom, [](int zoom) { return zoom >= 8 && zoom <= 19; });
}

// Absent keys keep the defaults: GPS stays off until the user picks a source.
void readGpsSettings(const QSettings& settings, GuiGpsConfiguration& gps)
{
    gps.source = parseGuiGpsSourceSetting(settingText(settings, "gps/source", QString()));
    const QString host = settingText(settings, "gps/gpsd_host", QString()).trimmed();
    // A host of nothing but spaces is empty after trimming and leaves the default in place.
    if (!host.isEmpty())
        gps.gpsdHost = host;
    // Read through an int because readNumber uses integer parsing only for that type. The range
    // check sees a value such as 70000 before it is narrowed, so the cast below can't wrap.
    int port = gps.gpsdPort;
    readNumber(settings, "gps/gpsd_port", port, [](int value) { return value >= 1 && value <= 65535; });
    gps.gpsdPort = static_cast<quint16>(port);
}

GuiConfiguration readConfiguration(const QSettings& settings)
{
    GuiConfiguration configuration;
    // Qt takes "false", "0" and empty text as false and other text as true, so "no" would switch
    // the examples on.
    configuration.examplesBuiltinEnable =
        settings.value("gui/examples_builtin_enable", configuration.examplesBuiltinEnable).toBool();
    readPalette(settings, "node", configuration.nodePalette, configuration.nodePaletteFlipped);
    readPalette(settings, "link", configuration.linkPalette, configuration.linkPaletteFlipped);
    readPalette(settings, "heatmap", configuration.heatmapPalette,
                configuration.heatmapPaletteFlipped);
    readShortcuts(settings, configuration.shortcuts);
    readMapSettings(settings, configuration);
    readGpsSettings(settings, configuration.gps);
    return configuration;
}

} // namespace

// Three outcomes: empty text is kept and means no shortcut, text that yields no key sequence is
// logged and replaced by the default, and the rest is returned trimmed. The file itself isn't
// corrected, so the warning returns with each load.
QString loadShortcutSetting(const QSettings& settings, const QString& key,
                            const QString& defaultText)
{
    const QString text = settingText(settings, key, defaultText).trimmed();
    if (text.isEmpty())
        return text;
    if (guiShortcutKeySequence(text).isEmpty()) {
        qWarning().noquote() << "Invalid shortcut" << key << "=" << text
                             << "- using advertised default" << defaultText;
        return defaultText;
    }
    return text;
}

GuiConfiguration loadGuiConfiguration(const QString& path)
{
    // Comes before the settings are opened, so that they read the created or migrated file.
    ensureFileExists(path);
    QSettings settings(path, QSettings::IniFormat);
    migrateOutdatedKeys(settings);
    completeMissingKeys(settings);
    // The result isn't used: if the file can't be written, the changes are still in the settings
    // object and are read from there.
    syncGuiConfigurationSettings(settings);
    const GuiConfiguration configuration = readConfiguration(settings);
    // QSettings keeps the first error it met, so a failed write above is reported here too. The
    // record is returned regardless.
    if (settings.status() != QSettings::NoError) {
        qWarning().noquote() << "Failed to read GUI configuration:" << path;
    } else {
        qInfo().noquote() << "Loaded GUI configuration:" << path << "examples_builtin_enable ="
                          << (configuration.examplesBuiltinEnable ? "true" : "false");
    }
    return configuration;
}
