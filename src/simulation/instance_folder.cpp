#include "simulation/instance_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

namespace {

constexpr std::string_view kPrefix = "zarvo-";
// The marker, made under another name, locked, and only then renamed into
// place: a folder whose marker can be seen is locked while its instance runs.
constexpr const char* kClaim = "zarvo-instance.new";
constexpr const char* kMarker = "zarvo-instance.lock";

bool isOwnRealFolder(int descriptor)
{
    struct stat status {};
    return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

// The marker this process has locked is still the one the folder names,
// and a plain file of this user: not one that a second cleaner removed and
// a new instance made again meanwhile.
bool isTheFoldersMarker(int folder, int marker)
{
    struct stat held {};
    struct stat named {};
    return fstat(marker, &held) == 0 && fstatat(folder, kMarker, &named, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(held.st_mode) && held.st_uid == geteuid() && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

// The lock is kept while the folder goes, so that no other start finds it
// free and takes the folder for its own meanwhile.
void removeIfAbandoned(const std::filesystem::path& path)
{
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    // Not blocking on a marker that is a pipe; no lock waited for.
    const int marker = isOwnRealFolder(folder)
        ? openat(folder, kMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
        : -1;
    if (marker >= 0 && flock(marker, LOCK_EX | LOCK_NB) == 0 && isTheFoldersMarker(folder, marker)) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    if (marker >= 0)
        close(marker);
    close(folder);
}

} // namespace

std::optional<InstanceFolder> InstanceFolder::make(const std::filesystem::path& parent, int* error)
{
    std::string pattern = (parent / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        *error = errno;
        return std::nullopt;
    }
    const std::filesystem::path folder = pattern;
    const std::string claim = (folder / kClaim).string();
    const int lock = open(claim.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock >= 0 && flock(lock, LOCK_EX | LOCK_NB) == 0 && rename(claim.c_str(), (folder / kMarker).c_str()) == 0)
        return InstanceFolder(folder, lock);
    *error = errno;
    if (lock >= 0)
        close(lock);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return std::nullopt;
}

InstanceFolder::InstanceFolder(InstanceFolder&& other) noexcept
    : path_(std::move(other.path_)), lock_(other.lock_)
{
    other.lock_ = -1;
}

InstanceFolder::~InstanceFolder()
{
    if (lock_ >= 0)
        close(lock_);
}

void removeAbandonedInstanceFolders(const std::filesystem::path& parent)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename().string().rfind(kPrefix, 0) == 0)
            removeIfAbandoned(entry->path());
    }
}
