#pragma once

#include "simulation/instance_folder.h"
#include "simulation/temporary_folder.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// A folder of this process's own under the temporary folder. While the
// object lives, TMPDIR names it, so the engine's scratch files and every
// other temporary file of the program go there. Made before any thread
// starts (and before Qt, which puts its runtime folder under TMPDIR when
// none is named), and destroyed after the last run has ended: it then waits
// for the runs' projects to close and removes the folder with whatever is
// left in it. The folders of instances that ended without removing theirs
// (a program that was killed) are removed when one is made, where the file
// system keeps the folders' birth time.
//
// When the folder TMPDIR names cannot be written, the system's temporary
// folder takes its place, and a warning says so once; the window shows it
// too (notice()).
class ProcessScratchFolder {
public:
    // systemFolder stands for the system's temporary folder (tests name one
    // of their own).
    explicit ProcessScratchFolder(std::filesystem::path systemFolder = systemTemporaryFolder());
    ~ProcessScratchFolder();
    ProcessScratchFolder(const ProcessScratchFolder&) = delete;
    ProcessScratchFolder& operator=(const ProcessScratchFolder&) = delete;

    // Empty when no temporary folder could be written; TMPDIR then names
    // the system's, and a run says that it cannot be written.
    std::filesystem::path path() const;
    // Removes the folder as the destructor does, from any thread and also
    // once this object is gone (a second signal while the program ends);
    // nothing when there is no folder or it went already.
    std::function<void()> removal() const;
    // What the start told of folders that cannot be written; empty when the
    // folder TMPDIR names took the program's folder.
    const QString& notice() const { return notice_; }

private:
    // Shared with the removals handed out, which keep its lock.
    std::shared_ptr<InstanceFolder> folder_;
    QString notice_;
    std::optional<std::string> previousTmpdir_;
};
