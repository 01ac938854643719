/*
 * Gives the process a folder of its own and points TMPDIR at it until the object ends. The
 * constructor tries the candidate temporary folders in order, clears abandoned instance folders
 * from each one it reaches and stops at the first that takes a new folder; refusals on the way
 * become the notice. The destructor waits for the projects to close, removes the folder and then
 * puts the earlier TMPDIR back.
 */
#include "simulation/process_scratch_folder.h"

#include "simulation/epanet_project_closing.h"

#include <QStringList>
#include <QtDebug>

#include <cstdlib>
#include <vector>

namespace {

// The folder TMPDIR names first, then the system's. Never one inside
// another instance's folder, which goes when that instance ends: what that
// instance starts is given its folder as TMPDIR.
std::vector<std::filesystem::path> temporaryFolders(const char* named, const std::filesystem::path& system)
{
    if (!named || !*named)
        return {system};
    const std::filesystem::path given = outsideInstanceFolders(named);
    std::error_code error;
    // A folder that cannot be looked up compares as different, so it is still tried first and its
    // refusal reported.
    if (std::filesystem::equivalent(given, system, error))
        return {system};
    return {given, system};
}

} // namespace

ProcessScratchFolder::ProcessScratchFolder(std::filesystem::path systemFolder)
{
    const char* named = std::getenv("TMPDIR");
    // Copied because the setenv below may invalidate the pointer that getenv gave.
    if (named)
        previousTmpdir_ = named;
    QStringList refusals;
    for (const std::filesystem::path& temporary : temporaryFolders(named, systemFolder)) {
        removeAbandonedInstanceFolders(temporary);
        int error = 0;
        if (std::optional<InstanceFolder> made = InstanceFolder::make(temporary, &error)) {
            folder_ = std::make_shared<InstanceFolder>(std::move(*made));
            break;
        }
        refusals << temporaryFolderUnwritable(temporary, error);
    }
    setenv("TMPDIR", (folder_ ? folder_->path() : systemFolder).c_str(), 1);
    if (refusals.isEmpty())
        return;
    refusals << (folder_ ? QStringLiteral("Temporary files go to %1 instead")
                               .arg(QString::fromStdString(folder_->path().parent_path().string()))
                         : QStringLiteral("Runs fail until a temporary folder can be written"));
    notice_ = refusals.join(QStringLiteral(". ")) + QLatin1Char('.');
    qWarning().noquote() << notice_;
}

ProcessScratchFolder::~ProcessScratchFolder()
{
    if (folder_) {
        waitForEpanetProjectClosings();
        folder_->remove();
        // The lock goes only with the folder.
        folder_.reset();
    }
    // An empty TMPDIR is put back as empty, and one that was not set is unset again.
    if (previousTmpdir_)
        setenv("TMPDIR", previousTmpdir_->c_str(), 1);
    else
        unsetenv("TMPDIR");
}

std::function<void()> ProcessScratchFolder::removal() const
{
    if (!folder_)
        return [] {};
    // The closure holds its own share of the folder, so it works after this object is gone.
    return [folder = folder_] { folder->remove(); };
}

std::filesystem::path ProcessScratchFolder::path() const
{
    return folder_ ? folder_->path() : std::filesystem::path();
}
