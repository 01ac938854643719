#pragma once

#include <sys/stat.h>

#include <string_view>

// The file that makes a folder one instance's own. It is made under the
// claim name, locked, given the folder's identity and only then renamed
// into place: a marker that can be seen is locked while its instance runs,
// and a copy of the folder holds one that names another folder.
inline constexpr const char* kInstanceMarker = "zarvo-instance.lock";
inline constexpr const char* kInstanceClaim = "zarvo-instance.new";
inline constexpr std::string_view kInstanceFolderPrefix = "zarvo-";

// The name is of the form the program gives its folders: "zarvo-", the
// process number, "-" and six letters or digits.
bool isInstanceFolderName(std::string_view name);

// Puts a marker in place in the folder as above; the marker, held locked,
// or -1 with errno set.
int placeInstanceMarker(int folder);

// The marker of the folder, opened without following a link or waiting on
// a pipe, or -1; none from a folder that is not a real one of this user's.
int openInstanceMarker(int folder);

// What an opened marker, a plain file of this user's and still the one the
// folder names, tells of the folder.
enum class MarkerProof {
    // Nothing: it names another folder.
    None,
    // It names the folder's device and inode but not its birth (an earlier
    // version's marker, or the file system keeps no birth time): a folder
    // made after this one was removed can have both, a restored copy of it
    // among them.
    SameInode,
    // It names the folder's device, inode and birth time, which no folder
    // made later has: the folder is the one the marker was made in.
    SameFolder,
};
MarkerProof markerProof(int folder, int marker);

// The entry of the folder is a marker or a claim that a running instance
// holds locked; one that cannot be opened counts as held. own is the
// marker this process holds and is not opened again: where a file system
// keeps locks per process, closing it would let go of the lock.
bool isLiveInstanceMarker(int folder, const char* name, const struct stat& own);
