#pragma once

#include "private_home.h"
#include "test_support.h"

#include <QFile>
#include <QString>

namespace zarvo::test {

// Points the process's configuration file (settings, shortcuts, unit
// profiles) at one private folder that lives as long as the process. The
// configuration singletons keep the file they first open, so every helper of
// a test binary must name this same folder: call before their first use.
// It is made in the private home, so that the folder of a death test's
// child, which ends without destructors, goes with that home.
inline void usePrivateConfigurationFolder()
{
    static const TemporaryDirectory folder(privateHomeFolder());
    static const bool configured = [] {
        qputenv("APPDATA", QFile::encodeName(QString::fromStdString(folder.path().string())));
        return true;
    }();
    (void)configured;
}

} // namespace zarvo::test
