/*
 * Picks the folder for temporary files and words the message for one that cannot be written.
 */
#include "simulation/adapter/system_temporary_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::filesystem::path systemTemporaryFolder()
{
    return P_tmpdir;
}

std::filesystem::path currentTemporaryFolder()
{
    const char* named = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as not set.
    return named && *named ? std::filesystem::path(named) : systemTemporaryFolder();
}

QString temporaryFolderUnwritable(const std::filesystem::path& folder, int error)
{
    return QStringLiteral("The temporary folder %1 cannot be written (%2)")
        .arg(QString::fromStdString(folder.string()), QString::fromLocal8Bit(std::strerror(error)));
}
