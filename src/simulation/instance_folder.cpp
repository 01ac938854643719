#include "simulation/instance_folder.h"

#include "simulation/instance_marker.h"
#include "simulation/instance_tree_removal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

int openFolder(const std::filesystem::path& path)
{
    return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void closeIfOpen(int descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
}

// How long a removal lists a folder again that is written to meanwhile.
constexpr std::chrono::seconds kRemovalWhileWritten{2};

// Removes the folder, whose marker this process holds locked; the lock is
// kept meanwhile, so that no other start finds it free and takes the folder
// for its own. A file made between the last listing and the removal of the
// folder, when the marker is gone already, gets the folder a new marker, so
// that it never stays without one. The marker held afterwards is returned:
// the one given, or the new one.
int removeHeldFolder(const std::filesystem::path& path, int folder, int marker)
{
    const auto deadline = std::chrono::steady_clock::now() + kRemovalWhileWritten;
    for (;;) {
        struct stat own {};
        if (fstat(marker, &own) != 0 || !removeInstanceFolderContents(folder, own, deadline)
            || rmdir(path.c_str()) == 0 || errno == ENOENT)
            return marker;
        const bool written = errno == ENOTEMPTY || errno == EEXIST;
        const int again = placeInstanceMarker(folder);
        if (again < 0)
            return marker;
        close(marker);
        if (!written || std::chrono::steady_clock::now() > deadline)
            return again;
        marker = again;
    }
}

void removeIfAbandoned(const std::filesystem::path& path)
{
    const int folder = openFolder(path);
    if (folder < 0)
        return;
    int marker = openInstanceMarker(folder);
    // No lock waited for.
    if (marker >= 0 && flock(marker, LOCK_EX | LOCK_NB) == 0 && markerProof(folder, marker) == MarkerProof::SameFolder)
        marker = removeHeldFolder(path, folder, marker);
    closeIfOpen(marker);
    close(folder);
}

bool isInstanceFolder(const std::filesystem::path& path)
{
    if (!isInstanceFolderName(path.filename().string()))
        return false;
    const int folder = openFolder(path);
    const int marker = folder >= 0 ? openInstanceMarker(folder) : -1;
    const bool marked = marker >= 0 && markerProof(folder, marker) != MarkerProof::None;
    closeIfOpen(marker);
    closeIfOpen(folder);
    return marked;
}

// A marker locked and holding the folder's identity; the lock, or -1 with
// errno set.
int claimFolder(const std::filesystem::path& path)
{
    const int folder = openFolder(path);
    if (folder < 0)
        return -1;
    const int lock = placeInstanceMarker(folder);
    const int error = errno;
    close(folder);
    errno = error;
    return lock;
}

} // namespace

std::optional<InstanceFolder> InstanceFolder::make(const std::filesystem::path& parent, int* error)
{
    const std::string name = std::string(kInstanceFolderPrefix) + std::to_string(getpid()) + "-XXXXXX";
    std::string pattern = (parent / name).string();
    if (!mkdtemp(pattern.data())) {
        *error = errno;
        return std::nullopt;
    }
    const std::filesystem::path folder = pattern;
    const int lock = claimFolder(folder);
    if (lock >= 0)
        return InstanceFolder(folder, lock);
    *error = errno;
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
    closeIfOpen(lock_);
}

void InstanceFolder::remove()
{
    const std::lock_guard<std::mutex> serialised(mutex_);
    const int folder = openFolder(path_);
    if (folder < 0)
        return;
    // The marker held is open, so no other file can have its inode: it
    // proves the folder that names it, with or without a birth time.
    if (markerProof(folder, lock_) != MarkerProof::None)
        lock_ = removeHeldFolder(path_, folder, lock_);
    close(folder);
}

void removeAbandonedInstanceFolders(const std::filesystem::path& parent)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error)) {
        if (isInstanceFolderName(entry->path().filename().string()))
            removeIfAbandoned(entry->path());
    }
}

std::filesystem::path outsideInstanceFolders(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return folder;
    std::filesystem::path walked;
    for (const std::filesystem::path& part : real) {
        walked /= part;
        if (isInstanceFolder(walked))
            return walked.parent_path();
    }
    return folder;
}
