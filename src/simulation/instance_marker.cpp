/*
 * Creates and checks the marker file that ties a folder to the instance holding it. Placing a
 * marker locks it, writes the folder's identity into it and only then gives it its final name.
 * Checking builds the identity again with the same helpers and compares the text exactly, so a
 * change of format makes existing markers stop matching. Whether an instance still runs is judged
 * by the lock, not by the text.
 */
#include "simulation/instance_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

namespace {

// What mkdtemp puts in place of its six X.
constexpr std::size_t kUniqueLength = 6;
// More than a marker the program writes holds.
constexpr std::size_t kMarkerBytes = 128;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetterOrDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string inodeText(const struct stat& folder)
{
    return std::to_string(folder.st_dev) + ' ' + std::to_string(folder.st_ino);
}

// The folder's birth time, which the system sets when it makes the folder
// and no one can set afterwards; none where the file system keeps none.
std::optional<std::string> birthText(int folder)
{
    struct statx status {};
    // The call can succeed without delivering a birth time, so the returned mask has to be tested
    // too.
    if (statx(folder, "", AT_EMPTY_PATH, STATX_BTIME, &status) != 0 || !(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    const std::string nanoseconds = std::to_string(status.stx_btime.tv_nsec);
    // Nanoseconds are padded to nine digits: 5 s and 42 ns give 5.000000042, which cannot be
    // confused with 5.42.
    return std::to_string(status.stx_btime.tv_sec) + '.' + std::string(9 - nanoseconds.size(), '0') + nanoseconds;
}

// Device and inode, then the birth time where there is one.
std::optional<std::string> identityText(int folder)
{
    struct stat status {};
    if (fstat(folder, &status) != 0)
        return std::nullopt;
    const std::optional<std::string> birth = birthText(folder);
    return inodeText(status) + (birth ? ' ' + *birth : std::string()) + '\n';
}

bool writeIdentity(int folder, int marker)
{
    const std::optional<std::string> text = identityText(folder);
    if (!text)
        return false;
    const ssize_t written = pwrite(marker, text->data(), text->size(), 0);
    if (written == ssize_t(text->size()))
        return true;
    // A short write of a few bytes: the disk is full.
    if (written >= 0)
        errno = ENOSPC;
    return false;
}

bool isOwn(const struct stat& status)
{
    return status.st_uid == geteuid();
}

bool isSameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor may outlive the name. The marker counts only while the name in the folder still
// leads to the very file that is open.
bool isNamedMarker(int folder, int marker)
{
    struct stat held {};
    struct stat named {};
    return fstat(marker, &held) == 0 && fstatat(folder, kInstanceMarker, &named, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(held.st_mode) && isOwn(held) && isSameFile(held, named);
}

std::string markerText(int marker)
{
    std::string text(kMarkerBytes, '\0');
    const ssize_t got = pread(marker, text.data(), text.size(), 0);
    // A failed read gives an empty text, which matches no identity.
    text.resize(got > 0 ? std::size_t(got) : 0);
    return text;
}

} // namespace

bool isInstanceFolderName(std::string_view name)
{
    if (name.substr(0, kInstanceFolderPrefix.size()) != kInstanceFolderPrefix)
        return false;
    name.remove_prefix(kInstanceFolderPrefix.size());
    const std::size_t dash = name.find('-');
    // After the prefix, 123-aB3xYz passes; a missing process number, a missing dash or a tail that
    // is not six long does not.
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != kUniqueLength)
        return false;
    const std::string_view process = name.substr(0, dash);
    const std::string_view unique = name.substr(dash + 1);
    return std::all_of(process.begin(), process.end(), isDigit)
        && std::all_of(unique.begin(), unique.end(), isLetterOrDigit);
}

int placeInstanceMarker(int folder)
{
    // O_EXCL lets only one process at a time create the claim; the call fails while a claim file
    // exists.
    const int marker = openat(folder, kInstanceClaim, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (marker < 0)
        return -1;
    // The rename comes last, so the final name appears only on a file that is locked and
    // completely written.
    if (flock(marker, LOCK_EX | LOCK_NB) == 0 && writeIdentity(folder, marker)
        && renameat(folder, kInstanceClaim, folder, kInstanceMarker) == 0)
        return marker;
    // The cleanup calls may change errno, and the caller needs the reason of the first failure.
    const int error = errno;
    unlinkat(folder, kInstanceClaim, 0);
    close(marker);
    errno = error;
    return -1;
}

int openInstanceMarker(int folder)
{
    struct stat status {};
    if (fstat(folder, &status) != 0 || !S_ISDIR(status.st_mode) || !isOwn(status))
        return -1;
    // O_NONBLOCK keeps the open from waiting for a writer if the name belongs to a FIFO.
    return openat(folder, kInstanceMarker, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

MarkerProof markerProof(int folder, int marker)
{
    struct stat directory {};
    if (fstat(folder, &directory) != 0 || !isNamedMarker(folder, marker))
        return MarkerProof::None;
    const std::string text = markerText(marker);
    const std::string inode = inodeText(directory);
    if (const std::optional<std::string> birth = birthText(folder); birth && text == inode + ' ' + *birth + '\n')
        return MarkerProof::SameFolder;
    // A marker without a birth time proves only device and inode, even where the folder has a
    // birth time.
    return text == inode + '\n' ? MarkerProof::SameInode : MarkerProof::None;
}

bool isLiveInstanceMarker(int folder, const char* name, const struct stat& own)
{
    struct stat status {};
    // The caller's own marker is left out: opened a second time, it would be refused the lock that
    // the caller itself holds and look live.
    if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode)
        || isSameFile(status, own))
        return false;
    const int marker = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // A marker that exists but cannot be opened counts as live; one that has vanished meanwhile
    // does not.
    if (marker < 0)
        return errno != ENOENT;
    // A lock obtained here ends with the close, so the test leaves none behind.
    const bool held = flock(marker, LOCK_EX | LOCK_NB) != 0;
    close(marker);
    return held;
}
