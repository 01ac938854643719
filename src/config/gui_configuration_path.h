#pragma once

#include <QString>

// Absolute path of the one INI settings file of the application. The base
// directory is $APPDATA when set, else the per-user configuration directory.
// Computed on every call, so a changed environment takes effect at once.
QString guiConfigurationFilePath();

// Where earlier versions kept the file (below the generic data location);
// read only to migrate it.
QString legacyGuiConfigurationFilePath();
