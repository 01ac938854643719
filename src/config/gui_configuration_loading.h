#pragma once

#include "config/gui_configuration.h"

#include <QSettings>
#include <QString>

// Loads the file at path into a fresh record: creates or migrates a missing
// file, migrates outdated keys, adds missing ones and falls back to the
// default of every value that fails its rule. guiConfiguration() runs it
// once on guiConfigurationFilePath(); tests run it on files of their own.
GuiConfiguration loadGuiConfiguration(const QString& path);

// The trimmed shortcut text of a key such as "shortcuts/simulation_run":
// empty when switched off, defaultText when absent or not a key sequence.
QString loadShortcutSetting(const QSettings& settings, const QString& key,
                            const QString& defaultText);
