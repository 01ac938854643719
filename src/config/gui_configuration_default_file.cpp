/*
 * Builds the INI text for a new configuration file and writes it to disk. The text is put together
 * from separate blocks, so the full version and the map-server version share header, shortcuts and
 * server group. createDefaultConfigurationFile takes text and log messages from its caller and
 * knows nothing of the contents.
 */
#include "config/gui_configuration_default_file.h"

#include "config/gui_configuration.h"
#include "config/gui_configuration_settings.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const char* const defaultMapServerBaseUrl = "http://localhost:80";

// Six significant digits without trailing zeros: 0.5 gives "0.5" and 32 gives "32". The integer
// zoom levels pass through here as well and stay exact up to six digits.
QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 6);
}

QByteArray headerLines()
{
    return "; ZARVO Server GUI configuration\n"
           "; Restart the application after changing this file.\n"
           "\n"
           "[gui]\n"
           "examples_builtin_enable=true\n"
           "\n";
}

QByteArray shortcutLines()
{
    QByteArray lines = "[shortcuts]\n";
    // Relies on the GuiShortcutId values running from 0 to guiShortcutCount - 1 without gaps.
    for (int index = 0; index < guiShortcutCount; ++index) {
        const auto id = static_cast<GuiShortcutId>(index);
        lines += guiShortcutSettingKey(id).toLatin1() + '=' + guiShortcutDefaultText(id).toLatin1()
            + '\n';
    }
    return lines;
}

QByteArray mapGroupLines()
{
    // Default-constructed records supply the numbers, so a changed default in the struct reaches
    // new files by itself.
    const GuiMapNavigationConfiguration navigation;
    const GuiMapPerformanceConfiguration performance;
    return "\n[map_navigation]\n"
           "scroll_zoom_sensitivity=" + number(navigation.scrollZoomSensitivity) + "\n"
           "mouse_3d_pan_sensitivity=" + number(navigation.mouse3dPanSensitivity) + "\n"
           "orbit_3d_sensitivity=" + number(navigation.orbit3dSensitivity) + "\n"
           "\n[map_performance]\n"
           "terrain_lod_target_cell_size_px=" + number(performance.terrainLodTargetCellSizePx) + "\n"
           "terrain_max_detail_zoom=" + number(performance.terrainMaxDetailZoom) + "\n"
           "terrain_full_detail_zoom=" + number(performance.terrainFullDetailZoom) + "\n";
}

QByteArray mapServerLines()
{
    // The explicit QByteArray is needed because two plain character pointers can't be joined with
    // +.
    return QByteArray("\n[map_server]\n") + "base_url=" + defaultMapServerBaseUrl + "\n"
        + "api_key=\n"
          "delete_api_key=\n";
}

} // namespace

const QByteArray& guiConfigurationDefaultText()
{
    static const QByteArray text = headerLines() + shortcutLines() + mapGroupLines() + mapServerLines();
    return text;
}

const QByteArray& mapServerClientDefaultText()
{
    static const QByteArray text = headerLines() + shortcutLines() + mapServerLines();
    return text;
}

void createDefaultConfigurationFile(const QString& path, const QByteArray& text,
                                    const DefaultFileMessages& messages)
{
    const QString directory = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the directory already exists.
    if (!QDir().mkpath(directory)) {
        qWarning().noquote() << messages.directoryFailed << directory;
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qWarning().noquote() << messages.createFailed << path << file.errorString();
        return;
    }
    // A short write counts as a failure. Cancelling discards the temporary file, so nothing
    // appears at path.
    if (file.write(text) != text.size()) {
        qWarning().noquote() << messages.writeFailed << path << file.errorString();
        file.cancelWriting();
        return;
    }
    if (!file.commit()) {
        qWarning().noquote() << messages.commitFailed << path << file.errorString();
        return;
    }
    // Works by path, and the file gets its final name only at commit, so this can't move further
    // up.
    restrictGuiConfigurationFilePermissions(path);
    qInfo().noquote() << messages.created << path;
}
