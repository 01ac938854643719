#include "simulation/process_scratch_folder.h"

#include "folder_holding_child.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kHoldsARemovedFolder[] = "ZARVO_HOLDS_A_FOLDER_TO_REMOVE";
constexpr char kHoldingTest[] = "InstanceFolderRemoval.ARestoredCopyOfADeadInstancesFolderIsKept";

QProcessEnvironment roleEnvironment(const char* role, const fs::path& tmpdir)
{
    QProcessEnvironment environment;
    environment.insert(role, "1");
    environment.insert("TMPDIR", QString::fromStdString(tmpdir.string()));
    return environment;
}

// Another instance of the program, with TMPDIR naming that folder: it holds
// its folder until it is killed.
class Instance : public FolderHoldingChild {
public:
    explicit Instance(const fs::path& tmpdir) : FolderHoldingChild(kHoldingTest, roleEnvironment(kHoldsARemovedFolder, tmpdir)) {}
};

// What a user runs, in a folder.
void run(const fs::path& in, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(in.string()));
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QString text(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

} // namespace

// A user keeps a dead instance's folder (with tar, or with cp -a elsewhere),
// a start removes the folder, the user puts the copy back under its name
// and starts again: the copy is the user's and stays, round after round,
// though the file system hands the freed folder's number to the copy.
TEST(InstanceFolderRemoval, ARestoredCopyOfADeadInstancesFolderIsKept)
{
    if (qEnvironmentVariableIsSet(kHoldsARemovedFolder)) {
        const ProcessScratchFolder folder;
        holdFolder(folder.path(), [](const std::string&) { return std::string(); });
        return;
    }
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::TemporaryDirectory kept;
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.path().c_str()));
    for (int round = 1; round <= 10; ++round) {
        const bool byTar = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round) + (byTar ? ", kept with tar" : ", kept with cp -a"));
        fs::path folder;
        {
            Instance instance(temporary.path());
            ASSERT_FALSE(instance.folder().empty());
            folder = instance.folder();
            zarvo::test::writeTextFile(folder / "enA1b2C3", "the engine's report");
            instance.kill();
        }
        const QString name = QString::fromStdString(folder.filename().string());
        const QString archive = text(kept.file("round.tar"));
        if (byTar)
            ASSERT_NO_FATAL_FAILURE(run(temporary.path(), "tar", {"-cf", archive, name}));
        else
            ASSERT_NO_FATAL_FAILURE(run(kept.path(), "cp", {"-a", text(folder), name}));
        { const ProcessScratchFolder start; }
        ASSERT_FALSE(fs::exists(folder));

        if (byTar)
            ASSERT_NO_FATAL_FAILURE(run(temporary.path(), "tar", {"-xf", archive}));
        else
            ASSERT_NO_FATAL_FAILURE(run(kept.path(), "cp", {"-a", name, text(folder)}));
        { const ProcessScratchFolder start; }
        EXPECT_TRUE(fs::exists(folder / "enA1b2C3"));
        EXPECT_TRUE(fs::exists(folder / "zarvo-instance.lock"));
        fs::remove_all(folder);
        fs::remove_all(kept.file(name.toStdString()));
    }
}

// A marker that names its folder by device and inode alone, as earlier
// versions wrote it and as one is written where the file system keeps no
// birth time, does not prove the folder: a folder made later can have
// both. The start keeps such a folder with what is in it.
TEST(InstanceFolderRemoval, AMarkerWithoutTheFoldersBirthKeepsTheFolder)
{
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.path().c_str()));
    fs::path folder;
    {
        Instance instance(temporary.path());
        ASSERT_FALSE(instance.folder().empty());
        folder = instance.folder();
        instance.kill();
    }
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    zarvo::test::writeTextFile(folder / "zarvo-instance.lock",
                               std::to_string(status.st_dev) + ' ' + std::to_string(status.st_ino) + '\n');
    zarvo::test::writeTextFile(folder / "enA1b2C3", "a user's report");
    { const ProcessScratchFolder start; }
    EXPECT_TRUE(fs::exists(folder / "enA1b2C3"));
    EXPECT_TRUE(fs::exists(folder / "zarvo-instance.lock"));
}
