#pragma once

#include <QSettings>
#include <QString>

// Every writer of the configuration file opens its own QSettings on
// guiConfigurationFilePath() in INI format, writes its keys and then calls
// this: it syncs, keeps the file readable by its owner only (it holds the
// map-server access keys) and tells whether the write reached the disk.
bool syncGuiConfigurationSettings(QSettings& settings);

// Restricts an existing file to owner read and write; true when it is so
// afterwards or does not exist.
bool restrictGuiConfigurationFilePermissions(const QString& path);

// The text of a key, defaultText when absent. A hand-edited value with an
// unquoted comma reads back as a list; it is joined again so that a value
// such as "Ctrl+," keeps its meaning.
QString settingText(const QSettings& settings, const QString& key, const QString& defaultText);
