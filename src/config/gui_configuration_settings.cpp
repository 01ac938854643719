/*
 * Flushes a QSettings object to disk, narrows the permissions of its file afterwards and reads
 * single values back as text.
 */
#include "config/gui_configuration_settings.h"

#include <QFile>

bool restrictGuiConfigurationFilePermissions(const QString& path)
{
    if (!QFile::exists(path))
        return true;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool syncGuiConfigurationSettings(QSettings& settings)
{
    settings.sync();
    const bool written = settings.status() == QSettings::NoError;
    // Runs after sync(), which may create the file, and also after a failed write, because both
    // results are taken before they are combined.
    const bool restricted = restrictGuiConfigurationFilePermissions(settings.fileName());
    return written && restricted;
}

QString settingText(const QSettings& settings, const QString& key, const QString& defaultText)
{
    const QVariant value = settings.value(key, defaultText);
    // The INI text Ctrl+, parses as the two items "Ctrl+" and "", which join back to "Ctrl+,".
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}
