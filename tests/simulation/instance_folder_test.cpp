#include "simulation/instance_folder.h"

#include "folder_holding_child.h"
#include "test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kNestingRole[] = "ZARVO_MAKES_AN_INSTANCE_FOLDER_IN";
constexpr char kNestingTest[] = "InstanceFolder.RemovalKeepsTheFolderOfARunningInstanceInside";

std::vector<std::string> sortedFilesUnder(const fs::path& folder)
{
    if (!fs::exists(folder))
        return {};
    std::vector<std::string> files = zarvo::test::filesUnder(folder);
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

// A program the instance started and that still runs once the instance has
// let go of its folder (it was killed) holds no lock on the folder: the
// next start removes it.
TEST(InstanceFolder, AProgramItStartedKeepsNoHoldOnTheFolder)
{
    const zarvo::test::TemporaryDirectory temporary;
    int error = 0;
    std::optional<InstanceFolder> folder = InstanceFolder::make(temporary.path(), &error);
    ASSERT_TRUE(folder) << error;
    const std::filesystem::path path = folder->path();
    QProcess started;
    started.start("sleep", {"600"});
    ASSERT_TRUE(started.waitForStarted(30000));
    folder.reset();
    removeAbandonedInstanceFolders(temporary.path());
    EXPECT_FALSE(std::filesystem::exists(path));
    started.kill();
    started.waitForFinished(30000);
}

// A running instance's folder inside another's, as an earlier version made
// for an instance started from another, or as one is made while the outer
// one goes: the outer one's exit and the clean-up after it keep that folder,
// one being made (its claim locked) and the way to them, the outer marker
// with it, and remove the rest, a link as a link. Once they have ended,
// the next clean-up removes the whole tree.
TEST(InstanceFolder, RemovalKeepsTheFolderOfARunningInstanceInside)
{
    if (qEnvironmentVariableIsSet(kNestingRole)) {
        int error = 0;
        const std::optional<InstanceFolder> folder =
            InstanceFolder::make(qEnvironmentVariable(kNestingRole).toStdString(), &error);
        ASSERT_TRUE(folder) << error;
        holdFolder(folder->path(), [](const std::string&) { return std::string(); });
        return;
    }
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::TemporaryDirectory elsewhere;
    zarvo::test::writeTextFile(elsewhere.file("kept"), "a user's file");
    int error = 0;
    std::optional<InstanceFolder> outer = InstanceFolder::make(temporary.path(), &error);
    ASSERT_TRUE(outer) << error;
    const fs::path folder = outer->path();
    fs::create_directories(folder / "sub" / "deeper");
    zarvo::test::writeTextFile(folder / "enA1b2C3", "the engine's report");
    zarvo::test::writeTextFile(folder / "sub" / "deeper" / "file", "x");
    fs::create_directory_symlink(elsewhere.path(), folder / "sub" / "link");
    QProcessEnvironment environment;
    environment.insert(kNestingRole, QString::fromStdString((folder / "sub").string()));
    FolderHoldingChild inner(kNestingTest, environment);
    ASSERT_EQ(inner.folder().parent_path(), folder / "sub");
    // Locks belong to an open file, so one held here counts as another
    // instance's for the removal's own open of the file.
    const fs::path claiming = folder / "zarvo-1-Claim0";
    fs::create_directory(claiming);
    const int claim = open((claiming / "zarvo-instance.new").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(claim, LOCK_EX | LOCK_NB), 0);
    std::vector<std::string> kept = {(folder / "zarvo-instance.lock").string(),
                                     (folder / "sub").string(),
                                     inner.folder().string(),
                                     (inner.folder() / "zarvo-instance.lock").string(),
                                     claiming.string(),
                                     (claiming / "zarvo-instance.new").string()};
    std::sort(kept.begin(), kept.end());

    outer->remove();
    EXPECT_EQ(sortedFilesUnder(folder), kept);
    EXPECT_TRUE(fs::exists(elsewhere.file("kept")));
    outer.reset();
    removeAbandonedInstanceFolders(temporary.path());
    EXPECT_EQ(sortedFilesUnder(folder), kept);

    close(claim);
    inner.kill();
    removeAbandonedInstanceFolders(temporary.path());
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(elsewhere.file("kept")));
}
