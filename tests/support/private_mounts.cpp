/*
 * Gives a child process its own view of the mounted folders. enterPrivateMounts() has to come
 * first, so that the later bind mounts stay inside the new namespace. Each failing step goes
 * through refuse(), so a function that returns has succeeded.
 */
#include "private_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zarvo::test {

namespace {

[[noreturn]] void refuse(const char* step)
{
    // The reason is fetched before the writes below, which may change errno.
    const char* reason = std::strerror(errno);
    for (const char* part : {"no private mount namespace: ", step, ": ", reason, "\n"})
        (void)!write(STDERR_FILENO, part, std::strlen(part));
    _exit(kNoPrivateMounts);
}

void writeFile(const char* path, const char* text)
{
    const int file = open(path, O_WRONLY | O_CLOEXEC);
    if (file < 0 || write(file, text, std::strlen(text)) < 0)
        refuse(path);
    close(file);
}

// "id id 1", mapping the user to itself, in a buffer of the caller's.
const char* selfMapping(unsigned id, char* buffer, std::size_t size)
{
    // Digits come out lowest first and are copied backwards: 1000 is stored as 0, 0, 0, 1 and
    // gives "1000 1000 1". The longest 32-bit id needs 24 bytes with the terminator.
    char digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = char('0' + id % 10);
        id /= 10;
    } while (id > 0);
    std::size_t at = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (std::size_t i = count; i > 0 && at + 1 < size; --i)
            buffer[at++] = digits[i - 1];
        buffer[at++] = ' ';
    }
    buffer[at++] = '1';
    buffer[at] = '\0';
    return buffer;
}

void enterMountNamespace()
{
    if (unshare(CLONE_NEWNS) == 0)
        return;
    // Both ids are read before unshare, because in a new user namespace without a mapping they
    // read as the overflow id.
    const uid_t user = geteuid();
    const gid_t group = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        refuse("unshare");
    char mapping[48];
    // The kernel lets an unprivileged process write gid_map only after setgroups is denied.
    writeFile("/proc/self/setgroups", "deny");
    writeFile("/proc/self/uid_map", selfMapping(user, mapping, sizeof mapping));
    writeFile("/proc/self/gid_map", selfMapping(group, mapping, sizeof mapping));
}

} // namespace

void enterPrivateMounts()
{
    enterMountNamespace();
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        refuse("private mounts");
}

void remountFolder(const char* folder, bool readOnly)
{
    struct statvfs status {};
    // The bind makes the folder a mount point, so the remount below changes this folder alone.
    if (mount(folder, folder, nullptr, MS_BIND, nullptr) != 0 || statvfs(folder, &status) != 0)
        refuse(folder);
    unsigned long flags = MS_REMOUNT | MS_BIND | (readOnly ? MS_RDONLY : 0);
    flags |= (status.f_flag & ST_NOSUID ? MS_NOSUID : 0) | (status.f_flag & ST_NODEV ? MS_NODEV : 0)
             | (status.f_flag & ST_NOEXEC ? MS_NOEXEC : 0);
    if (mount(nullptr, folder, nullptr, flags, nullptr) != 0)
        refuse(folder);
}

void bindFolder(const char* source, const char* target)
{
    if (mount(source, target, nullptr, MS_BIND, nullptr) != 0)
        refuse(target);
}

} // namespace zarvo::test
