/*
 * Reads and writes the three map server values in an INI file. Loading first makes sure that a
 * file exists, then trims each value and reports problems in the log without failing. The
 * process-wide values come from one load that is kept, while saving goes straight to the file and
 * leaves the kept values alone.
 */
#include "config/map_server_client_configuration.h"

#include "config/gui_configuration_default_file.h"
#include "config/gui_configuration_path.h"
#include "config/gui_configuration_settings.h"

#include <QDebug>
#include <QFile>
#include <QSettings>

namespace {

const DefaultFileMessages defaultFileMessages{
    "Failed to create map server client configuration directory:",
    "Failed to create map server client configuration:",
    "Failed to write map server client configuration:",
    "Created default map server client configuration:",
    "Failed to commit map server client configuration:",
};

const QString baseUrlKey = QStringLiteral("map_server/base_url");
const QString apiKeyKey = QStringLiteral("map_server/api_key");
const QString deleteApiKeyKey = QStringLiteral("map_server/delete_api_key");

QString trimmedText(const QSettings& settings, const QString& key)
{
    return settingText(settings, key, QString()).trimmed();
}

} // namespace

MapServerClientConfiguration loadMapServerClientConfiguration(const QString& path)
{
    // This has to come before the QSettings object below, so that a newly created file is already
    // there to be read.
    if (!QFile::exists(path))
        createDefaultConfigurationFile(path, mapServerClientDefaultText(), defaultFileMessages);
    const QSettings settings(path, QSettings::IniFormat);
    MapServerClientConfiguration configuration;
    configuration.baseUrl = trimmedText(settings, baseUrlKey);
    configuration.apiKey = trimmedText(settings, apiKeyKey).toUtf8();
    configuration.deleteApiKey = trimmedText(settings, deleteApiKeyKey).toUtf8();
    // A missing address is only logged; the caller still gets the configuration and has to cope
    // with an empty baseUrl.
    if (configuration.baseUrl.isEmpty())
        qCritical().noquote() << "Missing map_server/base_url in map server client configuration:"
                              << path;
    // The status is checked after the reads so that it covers them. Messages name the path, never
    // a key.
    if (settings.status() != QSettings::NoError)
        qWarning().noquote() << "Failed to read map server client configuration:" << path;
    else
        qInfo().noquote() << "Loaded map server client configuration:" << path;
    return configuration;
}

const MapServerClientConfiguration& mapServerClientConfiguration()
{
    // A function-local static is initialised once, and concurrent first callers wait for it. The
    // returned reference stays valid until the program ends.
    static const MapServerClientConfiguration configuration =
        loadMapServerClientConfiguration(guiConfigurationFilePath());
    return configuration;
}

bool saveMapServerClientConfiguration(const MapServerClientConfiguration& configuration)
{
    QSettings settings(guiConfigurationFilePath(), QSettings::IniFormat);
    settings.setValue(baseUrlKey, configuration.baseUrl.trimmed());
    // Keys are held as UTF-8 bytes but stored as text, the reverse of the toUtf8() step in
    // loading.
    settings.setValue(apiKeyKey, QString::fromUtf8(configuration.apiKey).trimmed());
    settings.setValue(deleteApiKeyKey, QString::fromUtf8(configuration.deleteApiKey).trimmed());
    if (syncGuiConfigurationSettings(settings))
        return true;
    qWarning().noquote() << "Failed to save map server client configuration:" << settings.fileName();
    return false;
}
