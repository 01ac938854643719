/*
 * Makes a newly named folder on construction and clears it away on destruction. If the folder
 * cannot be made, path_ stays empty and failure_ tells why, so isValid() has to be asked before
 * filePath() is used. Removal works on open folder descriptors and goes down recursively, emptying
 * a folder before removing it. Errors on that way are not reported; what cannot be removed stays.
 */
#include "simulation/adapter/scratch_directory.h"

#include "simulation/adapter/system_temporary_folder.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Folders within folders are followed this deep; what lies deeper stays.
constexpr int kDepth = 8;

// getdents64 lists both names too; without this test ".." would be opened and the parent folder
// cleared.
bool isDots(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

bool isFolder(int parent, const dirent64& entry)
{
    // Some file systems give no type, so fstatat is asked instead; it does not follow links, so a
    // link to a folder counts as no folder.
    if (entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat status {};
    return fstatat(parent, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

void removeContents(int folder, int depth);

// A link is removed, never followed.
bool removeEntry(int folder, const dirent64& entry, int depth)
{
    if (!isFolder(folder, entry))
        return unlinkat(folder, entry.d_name, 0) == 0;
    // At depth 0 the folder is not opened, and the removal below succeeds only if it is already
    // empty.
    const int inner = depth > 0 ? openat(folder, entry.d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (inner >= 0) {
        removeContents(inner, depth - 1);
        close(inner);
    }
    return unlinkat(folder, entry.d_name, AT_REMOVEDIR) == 0;
}

// The entries are read with a buffer on the stack, not with opendir(),
// which allocates. Removing entries while reading may skip others, so the
// folder is read again until a reading removes nothing.
void removeContents(int folder, int depth)
{
    alignas(dirent64) char buffer[4096];
    for (bool removed = true; removed;) {
        removed = false;
        if (lseek(folder, 0, SEEK_SET) != 0)
            return;
        for (ssize_t got; (got = getdents64(folder, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                at += entry->d_reclen;
                // removeEntry stands first so that it runs for each entry; the other way round, ||
                // would skip it once removed is true.
                if (!isDots(entry->d_name))
                    removed = removeEntry(folder, *entry, depth) || removed;
            }
        }
    }
}

} // namespace

ScratchDirectory::ScratchDirectory(const char* prefix)
{
    const std::filesystem::path parent = currentTemporaryFolder();
    std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data())) {
        path_ = std::move(pattern);
        return;
    }
    // Saved at once, since later calls may change errno.
    const int error = errno;
    failure_ = temporaryFolderUnwritable(parent, error);
}

ScratchDirectory::~ScratchDirectory()
{
    if (path_.empty())
        return;
    const int folder = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        removeContents(folder, kDepth);
        close(folder);
    }
    rmdir(path_.c_str());
}

QString ScratchDirectory::filePath(const QString& name) const
{
    return QFile::decodeName(path_.c_str()) + QLatin1Char('/') + name;
}
