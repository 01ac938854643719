/*
 * Proves a folder writable by making and removing a file in it.
 */
#include "simulation/temporary_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

QString folderWriteFailure(const std::filesystem::path& folder)
{
    // mkstemp overwrites the six X's in this buffer, so unlink gets the real name.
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
    return folderWriteFailure(currentTemporaryFolder());
}
