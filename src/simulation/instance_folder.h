#pragma once

#include <filesystem>
#include <optional>

// A folder of one running instance of the program, which proves itself the
// instance's own: the marker file in it appears only once the instance
// holds an advisory lock on it, and the system lets go of the lock when the
// instance ends, however it ends. The object does not remove the folder.
class InstanceFolder {
public:
    // A new folder in parent named after this process, or nothing, with
    // *error set to why not.
    static std::optional<InstanceFolder> make(const std::filesystem::path& parent, int* error);

    InstanceFolder(InstanceFolder&& other) noexcept;
    InstanceFolder& operator=(InstanceFolder&&) = delete;
    InstanceFolder(const InstanceFolder&) = delete;
    InstanceFolder& operator=(const InstanceFolder&) = delete;
    // Lets go of the lock.
    ~InstanceFolder();

    const std::filesystem::path& path() const { return path_; }

private:
    InstanceFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}

    std::filesystem::path path_;
    int lock_ = -1;
};

// Removes the instance folders in parent that no running instance holds,
// and nothing else: no folder without a marker, none of another user's,
// nothing a link leads to. Called before this process makes its own folder
// there: where a file system keeps locks per process (network ones), closing
// a marker of its own that it opened would let go of its own lock.
void removeAbandonedInstanceFolders(const std::filesystem::path& parent);
