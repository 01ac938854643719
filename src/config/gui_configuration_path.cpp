/*
 * Builds the absolute path of the settings file, and the path of its earlier place, by appending
 * one fixed relative path to a base directory.
 */
#include "config/gui_configuration_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString relativeFilePath = QStringLiteral("zarvo-server-gui/zarvo-server-gui.ini");

QString filePathBelow(const QString& baseDirectory)
{
    return QDir(baseDirectory).filePath(relativeFilePath);
}

QString nativeConfigurationPath()
{
    const QString appData = qEnvironmentVariable("APPDATA");
    // A variable that is set but empty counts as unset; an empty base would give a relative path.
    if (!appData.isEmpty())
        return filePathBelow(appData);
    return filePathBelow(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace

QString guiConfigurationFilePath()
{
    // Makes a relative base absolute against the working directory and folds any ".." in it.
    return QDir::cleanPath(QFileInfo(nativeConfigurationPath()).absoluteFilePath());
}

QString legacyGuiConfigurationFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral("AppData/Local"));
    return filePathBelow(base);
}
