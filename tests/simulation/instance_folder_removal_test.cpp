#include "simulation/process_scratch_folder.h"

#include "child_test_process.h"
#include "folder_holding_child.h"
#include "scoped_environment.h"
#include "test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kHoldsARemovedFolder[] = "ZARVO_HOLDS_A_FOLDER_TO_REMOVE";
constexpr char kHoldingTest[] = "InstanceFolderRemoval.ARestoredCopyOfADeadInstancesFolderIsKept";
constexpr char kWritesWhileRemoved[] = "ZARVO_WRITES_WHILE_ITS_FOLDER_GOES";
constexpr char kWritingTest[] = "InstanceFolderRemoval.AFolderWrittenWhileItGoesIsRemovedByTheNextStart";
constexpr char kStartsWithFewFiles[] = "ZARVO_STARTS_WITH_FEW_OPEN_FILES";
constexpr char kDeepTreeTest[] = "InstanceFolderRemoval.ATreeDeeperThanTheOpenFileLimitIsRemovedByAStart";
constexpr int kChildTimeoutMs = 300000;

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
    explicit Instance(const fs::path& tmpdir)
        : FolderHoldingChild(kHoldingTest, roleEnvironment(kHoldsARemovedFolder, tmpdir))
    {
    }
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

// Writes files, and folders holding a file, into the folder as fast as it
// can, until the folder is gone.
void writeUntilGone(const fs::path& folder, std::atomic<int>& written)
{
    for (int entry = 0;; ++entry) {
        const fs::path name = folder / ("en" + std::to_string(entry));
        int made = -1;
        if (entry % 8 == 0 && mkdir(name.c_str(), 0700) == 0)
            made = open((name / "hydraulics.hyd").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        else if (entry % 8 != 0)
            made = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (made < 0 && errno == ENOENT)
            return;
        if (made >= 0)
            close(made);
        ++written;
    }
}

// A chain of folders that deep below the folder, a file in every hundredth
// and in the last; made one open folder at a time, as it is too long a path.
void makeChain(const fs::path& folder, int depth)
{
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    for (int level = 1; level <= depth; ++level) {
        ASSERT_EQ(mkdirat(at, "d", 0700), 0) << level;
        const int inner = openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(at);
        ASSERT_GE(inner, 0) << level;
        at = inner;
        if (level % 100 == 0 || level == depth) {
            const int file = openat(at, "report", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            ASSERT_GE(file, 0);
            close(file);
        }
    }
    close(at);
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

// While its folder is removed (as a second signal removes it, the program
// ending straight after), a thread of the instance writes files and folders
// into it: the folder either goes or keeps its marker, so that the next
// start removes what is left.
TEST(InstanceFolderRemoval, AFolderWrittenWhileItGoesIsRemovedByTheNextStart)
{
    if (qEnvironmentVariableIsSet(kWritesWhileRemoved)) {
        const ProcessScratchFolder scratch;
        std::atomic<int> written{0};
        std::thread writer([&] { writeUntilGone(scratch.path(), written); });
        while (written < 200)
            std::this_thread::yield();
        scratch.removal()();
        writer.detach();
        _exit(0);
    }
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.path().c_str()));
    for (int instance = 1; instance <= 3; ++instance)
        zarvo::test::passInChildProcess(kWritingTest, roleEnvironment(kWritesWhileRemoved, temporary.path()),
                                        kChildTimeoutMs);
    for (const fs::directory_entry& left : fs::directory_iterator(temporary.path()))
        EXPECT_TRUE(fs::exists(left.path() / "zarvo-instance.lock")) << left.path();
    { const ProcessScratchFolder start; }
    EXPECT_EQ(zarvo::test::filesUnder(temporary.path()), std::vector<std::string>());
}

// A dead instance's folder holds a tree 3,000 folders deep: a start under
// the usual limit of 1,024 open files removes it all.
TEST(InstanceFolderRemoval, ATreeDeeperThanTheOpenFileLimitIsRemovedByAStart)
{
    if (qEnvironmentVariableIsSet(kStartsWithFewFiles)) {
        struct rlimit files {};
        ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
        files.rlim_cur = 1024;
        ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
        { const ProcessScratchFolder start; }
        return;
    }
    const zarvo::test::TemporaryDirectory temporary;
    fs::path folder;
    {
        Instance instance(temporary.path());
        ASSERT_FALSE(instance.folder().empty());
        folder = instance.folder();
        ASSERT_NO_FATAL_FAILURE(makeChain(folder, 3000));
        instance.kill();
    }
    zarvo::test::passInChildProcess(kDeepTreeTest, roleEnvironment(kStartsWithFewFiles, temporary.path()),
                                    kChildTimeoutMs);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(zarvo::test::filesUnder(temporary.path()), std::vector<std::string>());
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
