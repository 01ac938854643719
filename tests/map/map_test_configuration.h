#pragma once

#include "test_support.h"

#include <QFile>
#include <QString>

// Points the process's configuration file (settings, shortcuts, unit
// profiles) at a private folder, so that tests never touch the user's. Call
// before the first use of any of them.
inline void usePrivateMapConfiguration()
{
    static const zarvo::test::TemporaryDirectory folder;
    static const bool configured = [] {
        qputenv("APPDATA", QFile::encodeName(QString::fromStdString(folder.path().string())));
        return true;
    }();
    (void)configured;
}
