#include "simulation/instance_tree_removal.h"

#include "simulation/instance_marker.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (!listing) {
        if (listed >= 0)
            close(listed);
        return names;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(listing);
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

bool removeEntry(int folder, const std::string& name, const struct stat& own)
{
    struct stat status {};
    if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return gone(unlinkat(folder, name.c_str(), 0));
    const int inner = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (inner < 0)
        return errno == ENOENT;
    const bool emptied = removeInstanceFolderContents(inner, own);
    close(inner);
    return emptied && gone(unlinkat(folder, name.c_str(), AT_REMOVEDIR));
}

} // namespace

bool removeInstanceFolderContents(int folder, const struct stat& own)
{
    const std::vector<std::string> names = namesIn(folder);
    if (holdsLiveInstance(folder, names, own))
        return false;
    bool emptied = true;
    bool marked = false;
    for (const std::string& name : names) {
        if (name == kInstanceMarker)
            marked = true;
        else
            emptied = removeEntry(folder, name, own) && emptied;
    }
    return emptied && (!marked || gone(unlinkat(folder, kInstanceMarker, 0)));
}
