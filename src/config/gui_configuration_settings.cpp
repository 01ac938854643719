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
    const bool restricted = restrictGuiConfigurationFilePermissions(settings.fileName());
    return written && restricted;
}
