#include "simulation/process_scratch_folder.h"

#include "simulation/epanet_project_closing.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kPrefix = "zarvo-";

// The process id of a folder named "zarvo-<pid>-XXXXXX", or 0.
pid_t folderProcess(const std::string& name)
{
    if (name.compare(0, kPrefix.size(), kPrefix) != 0)
        return 0;
    const std::size_t dash = name.find('-', kPrefix.size());
    if (dash == std::string::npos || dash == kPrefix.size() || name.size() != dash + 7)
        return 0;
    pid_t pid = 0;
    for (std::size_t i = kPrefix.size(); i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || pid > 99999999)
            return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    return pid;
}

bool processEnded(pid_t pid)
{
    return kill(pid, 0) != 0 && errno == ESRCH;
}

// Only real folders of this user: never what a link points to.
bool ownFolder(const std::filesystem::path& path)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
}

void removeFoldersOfEndedProcesses(const std::filesystem::path& temporary)
{
    std::error_code error;
    for (std::filesystem::directory_iterator entry(temporary, error), end; !error && entry != end;
         entry.increment(error)) {
        const pid_t pid = folderProcess(entry->path().filename().string());
        if (pid > 0 && pid != getpid() && ownFolder(entry->path()) && processEnded(pid)) {
            std::error_code ignored;
            std::filesystem::remove_all(entry->path(), ignored);
        }
    }
}

} // namespace

ProcessScratchFolder::ProcessScratchFolder()
{
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error)
        return;
    removeFoldersOfEndedProcesses(temporary);
    std::string pattern = (temporary / (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return;
    if (const char* previous = std::getenv("TMPDIR"))
        previousTmpdir_ = previous;
    path_ = pattern;
    setenv("TMPDIR", path_.c_str(), 1);
}

ProcessScratchFolder::~ProcessScratchFolder()
{
    if (path_.empty())
        return;
    waitForEpanetProjectClosings();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    if (previousTmpdir_)
        setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    else
        unsetenv("TMPDIR");
}
