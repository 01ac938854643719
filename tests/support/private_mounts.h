#pragma once

namespace zarvo::test {

// The code a child process ends with when it cannot have mounts of its own;
// why is on its standard error.
inline constexpr int kNoPrivateMounts = 77;

// For a child process between fork and exec (system calls only): its mounts
// become its own, none shared with the system's, in a mount namespace as
// root, otherwise in one of a user namespace that maps the user to itself.
// Ends the process with kNoPrivateMounts when it cannot, as do the two
// below.
void enterPrivateMounts();

// The folder bound over itself, read-only or writable, keeping the flags a
// namespace may not drop.
void remountFolder(const char* folder, bool readOnly);

// What the folder source holds is seen at target instead of what is there.
void bindFolder(const char* source, const char* target);

} // namespace zarvo::test
