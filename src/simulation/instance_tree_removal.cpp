#include "simulation/instance_tree_removal.h"

#include "simulation/instance_marker.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The names in the folder; none when it cannot be read to its end.
std::optional<std::vector<std::string>> namesIn(int folder)
{
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(listing);
        if (!entry)
            break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    const bool read = errno == 0;
    closedir(listing);
    if (!read)
        return std::nullopt;
    return names;
}

bool holdsLiveInstance(int folder, const std::vector<std::string>& names, const struct stat& own)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
        return (name == kInstanceMarker || name == kInstanceClaim)
            && isLiveInstanceMarker(folder, name.c_str(), own);
    });
}

// What another remover took meanwhile is gone too.
bool gone(int result)
{
    return result == 0 || errno == ENOENT;
}

enum class Outcome { Emptied, Kept };

// A folder on the way down from the one removed.
struct Level {
    dev_t device = 0;
    ino_t inode = 0;
    // Those of the current listing, the marker aside, and the next to go.
    std::vector<std::string> names;
    std::size_t next = 0;
    // What stays: not looked at again.
    std::set<std::string> kept;
    int listings = 0;
};

// The walk holds the folder of the level it is in open, and no other: it
// goes down by name and back up by "..", which must be the folder it came
// from.
class TreeRemoval {
public:
    TreeRemoval(int root, const struct stat& own, Clock::time_point deadline)
        : root_(root), current_(root), own_(own), deadline_(deadline)
    {
    }
    ~TreeRemoval()
    {
        if (current_ != root_)
            close(current_);
    }
    TreeRemoval(const TreeRemoval&) = delete;
    TreeRemoval& operator=(const TreeRemoval&) = delete;

    bool run();

private:
    std::optional<Outcome> list(Level& level);
    int removeOrOpen(Level& level, const std::string& name, struct stat& opened);
    void descend(int inner, const struct stat& opened);
    bool ascend(Outcome outcome);

    int root_;
    int current_;
    const struct stat& own_;
    Clock::time_point deadline_;
    std::vector<Level> levels_;
};

bool TreeRemoval::run()
{
    struct stat status {};
    if (fstat(root_, &status) != 0)
        return false;
    levels_.push_back(Level{status.st_dev, status.st_ino, {}, 0, {}, 0});
    for (;;) {
        Level& level = levels_.back();
        if (level.next < level.names.size()) {
            const std::string name = level.names[level.next++];
            struct stat opened {};
            if (const int inner = removeOrOpen(level, name, opened); inner >= 0)
                descend(inner, opened);
            continue;
        }
        const std::optional<Outcome> outcome = list(level);
        if (!outcome)
            continue;
        if (levels_.size() == 1)
            return *outcome == Outcome::Emptied;
        if (!ascend(*outcome))
            return false;
    }
}

// Starts the level's next pass, or ends the level: kept when it holds a
// live instance or what stays, or when it cannot be read; emptied, its
// marker gone, when it holds nothing else.
std::optional<Outcome> TreeRemoval::list(Level& level)
{
    if (level.listings >= 2 && Clock::now() > deadline_)
        return Outcome::Kept;
    ++level.listings;
    const std::optional<std::vector<std::string>> names = namesIn(current_);
    if (!names || holdsLiveInstance(current_, *names, own_))
        return Outcome::Kept;
    level.names.clear();
    level.next = 0;
    bool marked = false;
    for (const std::string& name : *names) {
        if (name == kInstanceMarker)
            marked = true;
        else if (level.kept.count(name) == 0)
            level.names.push_back(name);
    }
    if (!level.names.empty())
        return std::nullopt;
    if (!level.kept.empty() || (marked && !gone(unlinkat(current_, kInstanceMarker, 0))))
        return Outcome::Kept;
    return Outcome::Emptied;
}

// Removes the entry unless it is a folder, which is opened to go into
// (returned); what cannot be removed is kept.
int TreeRemoval::removeOrOpen(Level& level, const std::string& name, struct stat& opened)
{
    struct stat status {};
    if (fstatat(current_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            level.kept.insert(name);
        return -1;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (!gone(unlinkat(current_, name.c_str(), 0)))
            level.kept.insert(name);
        return -1;
    }
    const int inner = openat(current_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner >= 0 && fstat(inner, &opened) == 0)
        return inner;
    const int error = errno;
    if (inner >= 0)
        close(inner);
    if (error != ENOENT)
        level.kept.insert(name);
    return -1;
}

void TreeRemoval::descend(int inner, const struct stat& opened)
{
    if (current_ != root_)
        close(current_);
    current_ = inner;
    levels_.push_back(Level{opened.st_dev, opened.st_ino, {}, 0, {}, 0});
}

// Back in the folder above, whose entry the folder left goes when it was
// emptied; false, the walk to end, when the way up no longer leads to the
// folder it came from (the folder was moved meanwhile).
bool TreeRemoval::ascend(Outcome outcome)
{
    levels_.pop_back();
    Level& level = levels_.back();
    int above = root_;
    if (levels_.size() > 1) {
        above = openat(current_, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat status {};
        if (above < 0 || fstat(above, &status) != 0 || status.st_dev != level.device
            || status.st_ino != level.inode) {
            if (above >= 0)
                close(above);
            return false;
        }
    }
    close(current_);
    current_ = above;
    const std::string& name = level.names[level.next - 1];
    // A folder that was written again after its last listing is listed
    // again in the next pass here.
    if (outcome == Outcome::Kept
        || (!gone(unlinkat(current_, name.c_str(), AT_REMOVEDIR)) && errno != ENOTEMPTY && errno != EEXIST))
        level.kept.insert(name);
    return true;
}

} // namespace

bool removeInstanceFolderContents(int folder, const struct stat& own, Clock::time_point deadline)
{
    return TreeRemoval(folder, own, deadline).run();
}
