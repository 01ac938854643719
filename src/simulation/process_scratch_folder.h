#pragma once

#include <filesystem>
#include <optional>
#include <string>

// A folder of this process's own under the temporary folder, named after
// its process id. While the object lives, TMPDIR names it, so the engine's
// scratch files and every other temporary file of the program go there.
// Made before any thread starts and destroyed after the last run has ended:
// it then waits for the runs' projects to close and removes the folder with
// whatever is left in it. The folders of the program's processes that are
// no longer alive (a program that was killed) are removed when one is made.
class ProcessScratchFolder {
public:
    ProcessScratchFolder();
    ~ProcessScratchFolder();
    ProcessScratchFolder(const ProcessScratchFolder&) = delete;
    ProcessScratchFolder& operator=(const ProcessScratchFolder&) = delete;

    // Empty when no folder could be made; the temporary folder is then used
    // as it is.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previousTmpdir_;
};
