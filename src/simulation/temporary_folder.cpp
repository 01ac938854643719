#include "simulation/temporary_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

std::filesystem::path systemTemporaryFolder()
{
    return P_tmpdir;
}

QString temporaryFolderUnwritable(const std::filesystem::path& folder, int error)
{
    return QStringLiteral("The temporary folder %1 cannot be written (%2)")
        .arg(QString::fromStdString(folder.string()), QString::fromLocal8Bit(std::strerror(error)));
}

QString folderWriteFailure(const std::filesystem::path& folder)
{
    std::string probe = (folder / "probeXXXXXX").string();
    const int descriptor = mkstemp(probe.data());
    if (descriptor < 0)
        return temporaryFolderUnwritable(folder, errno);
    close(descriptor);
    unlink(probe.c_str());
    return QString();
}

QString temporaryFolderWriteFailure()
{
    const char* named = std::getenv("TMPDIR");
    return folderWriteFailure(named && *named ? std::filesystem::path(named) : systemTemporaryFolder());
}
