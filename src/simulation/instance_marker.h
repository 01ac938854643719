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

// Writes the folder's identity into the marker; false, with errno set,
// when it could not.
bool writeInstanceIdentity(int folder, int marker);

// The marker of the folder, opened without following a link or waiting on
// a pipe, or -1; none from a folder that is not a real one of this user's.
int openInstanceMarker(int folder);

// The opened marker proves itself the folder's own: a plain file of this
// user's, still the one the folder names, that holds the folder's
// identity (device and inode, which a copy does not keep).
bool markerProvesFolder(int folder, int marker);

// The entry of the folder is a marker or a claim that a running instance
// holds locked; one that cannot be opened counts as held. own is the
// marker this process holds and is not opened again: where a file system
// keeps locks per process, closing it would let go of the lock.
bool isLiveInstanceMarker(int folder, const char* name, const struct stat& own);
