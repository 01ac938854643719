#pragma once

#include "config/unit_profile_manager.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// A folder that lives as long as the benchmark process.
inline const QTemporaryDir& temporaryDir()
{
    static const QTemporaryDir dir;
    return dir;
}

// Keeps the settings the unit profiles load and write in a folder of the
// benchmark's own, out of the user's configuration.
inline void usePrivateConfiguration()
{
    static const QTemporaryDir folder;
    static const bool configured = qputenv("APPDATA", QFile::encodeName(folder.path()));
    (void)configured;
    zarvo::units::UnitProfileManager::instance();
}
