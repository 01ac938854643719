#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

// A folder of one running instance of the program, which proves itself the
// instance's own: the marker file in it appears only once the instance
// holds an advisory lock on it, the system lets go of the lock when the
// instance ends, however it ends, and the marker names the folder it was
// made in. The object does not remove the folder unless told to.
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

    // Removes the folder with what is in it, but a running instance's folder
    // inside it and the way there, the marker with it; nothing when the
    // folder at the path is no longer this one. What is still written there
    // after a short while stays, with the marker, for a later start. From
    // any thread, one at a time.
    void remove();

private:
    InstanceFolder(std::filesystem::path path, int lock) : path_(std::move(path)), lock_(lock) {}

    std::filesystem::path path_;
    std::mutex mutex_;
    int lock_ = -1;
};

// Removes the instance folders in parent that no running instance holds,
// and nothing else: no folder without a marker that names its device, inode
// and birth time (so none where the file system keeps no birth time, nor
// one with an earlier version's marker: a folder made later, a restored
// copy among them, can have the same device and inode), none of a name the
// program does not give, none of another user's, nothing a link leads to,
// no running instance's folder inside one. Called before this process makes
// its own folder there: where a file system keeps locks per process
// (network ones), closing a marker of its own that it opened would let go
// of its own lock.
void removeAbandonedInstanceFolders(const std::filesystem::path& parent);

// The folder, or, when it is an instance folder or lies inside one at any
// depth, whether that instance runs or not, the folder that holds the
// outermost of them: a folder made inside another instance's would go with
// it. Links are followed. Called before this process makes its own folder,
// as above.
std::filesystem::path outsideInstanceFolders(const std::filesystem::path& folder);
