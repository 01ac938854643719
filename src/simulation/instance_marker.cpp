#include "simulation/instance_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

// What mkdtemp puts in place of its six X.
constexpr std::size_t kUniqueLength = 6;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string identityText(const struct stat& folder)
{
    return std::to_string(folder.st_dev) + ' ' + std::to_string(folder.st_ino) + '\n';
}

bool isOwn(const struct stat& status)
{
    return status.st_uid == geteuid();
}

bool isSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool isInstanceFolderName(std::string_view name)
{
    if (name.substr(0, kInstanceFolderPrefix.size()) != kInstanceFolderPrefix)
        return false;
    name.remove_prefix(kInstanceFolderPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != kUniqueLength)
        return false;
    const std::string_view process = name.substr(0, dash);
    const std::string_view unique = name.substr(dash + 1);
    return std::all_of(process.begin(), process.end(), isDigit)
        && std::all_of(unique.begin(), unique.end(), isLetterOrDigit);
}

bool writeInstanceIdentity(int folder, int marker)
{
    struct stat status {};
    if (fstat(folder, &status) != 0)
        return false;
    const std::string text = identityText(status);
    const ssize_t written = pwrite(marker, text.data(), text.size(), 0);
    if (written == ssize_t(text.size()))
        return true;
    // A short write of a few bytes: the disk is full.
    if (written >= 0)
        errno = ENOSPC;
    return false;
}

int openInstanceMarker(int folder)
{
    struct stat status {};
    if (fstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || !isOwn(status))
        return -1;
    return openat(folder, kInstanceMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

bool markerProvesFolder(int folder, int marker)
{
    struct stat directory {};
    struct stat held {};
    struct stat named {};
    if (fstat(folder, &directory) != 0 || fstat(marker, &held) != 0
        || fstatat(folder, kInstanceMarker, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(held.st_mode) || !isOwn(held) || !isSameFile(held, named))
        return false;
    const std::string expected = identityText(directory);
    std::string text(expected.size() + 1, '\0');
    return pread(marker, text.data(), text.size(), 0) == ssize_t(expected.size())
        && text.compare(0, expected.size(), expected) == 0;
}

bool isLiveInstanceMarker(int folder, const char* name, const struct stat& own)
{
    struct stat status {};
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || isSameFile(status, own))
        return false;
    const int marker = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (marker < 0)
        return errno != ENOENT;
    const bool held = flock(marker, LOCK_EX | LOCK_NB) != 0;
    close(marker);
    return held;
}
