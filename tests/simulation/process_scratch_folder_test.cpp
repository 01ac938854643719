#include "simulation/process_scratch_folder.h"

#include "budget_chain_network.h"
#include "folder_holding_child.h"
#include "imported_run_request.h"
#include "scoped_environment.h"
#include "simulation/epanet_runner.h"
#include "test_support.h"
#include "warning_catcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kHoldingRole[] = "ZARVO_HOLDS_A_SCRATCH_FOLDER";
constexpr char kHoldingTest[] = "ProcessScratchFolder.RemovesOnlyTheFoldersOfInstancesThatEnded";

pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

QProcessEnvironment holdingEnvironment(const fs::path& tmpdir)
{
    QProcessEnvironment environment;
    environment.insert(kHoldingRole, "1");
    environment.insert("TMPDIR", QString::fromStdString(tmpdir.string()));
    return environment;
}

// Another instance of the program: this test binary again, which makes its
// folder with TMPDIR naming that folder, answers each line with how a run
// there ends and holds the folder until its input closes or it is killed.
class SecondInstance : public FolderHoldingChild {
public:
    explicit SecondInstance(const fs::path& tmpdir) : FolderHoldingChild(kHoldingTest, holdingEnvironment(tmpdir)) {}
};

std::string runOutcome()
{
    const EpanetResultRun run = EpanetRunner().run(importedRequest(budgetChainInp()));
    return run.state == EpanetRunState::Completed ? "completed" : "failed: " + run.status.message.toStdString();
}

void holdAFolderUntilTheInputCloses()
{
    const ProcessScratchFolder folder;
    holdFolder(folder.path(), [](const std::string&) { return runOutcome(); });
}

void writeFileIn(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    zarvo::test::writeTextFile(file, "kept");
}

// A folder that refuses to be written, to root too: by its mode, and, where
// the mode does not hold, by the file system's immutable flag.
class UnwritableFolder {
public:
    explicit UnwritableFolder(const fs::path& path) : path_(path)
    {
        fs::create_directory(path_);
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
        if (folderWriteFailure(path_).isEmpty())
            setImmutable(true);
    }
    ~UnwritableFolder()
    {
        setImmutable(false);
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

private:
    void setImmutable(bool immutable)
    {
        const int descriptor = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (descriptor >= 0)
            close(descriptor);
    }

    fs::path path_;
};

} // namespace

// The program's folder is the temporary folder while it lives, the engine's
// files go there, and it goes with what is left in it.
TEST(ProcessScratchFolder, HoldsTheTemporaryFilesAndGoesWithThem)
{
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.path().c_str()));
    fs::path made;
    {
        const ProcessScratchFolder folder;
        made = folder.path();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.parent_path(), temporary.path());
        EXPECT_EQ(made.filename().string().rfind("zarvo-" + std::to_string(getpid()) + "-", 0), 0u);
        EXPECT_EQ(fs::temp_directory_path(), made);

        std::size_t mostEngineFiles = 0;
        const EpanetResultRun run = EpanetRunner().run(importedRequest(budgetChainInp()), [&] {
            const std::vector<std::string> files = zarvo::test::filesUnder(made);
            const auto engines = std::count_if(files.begin(), files.end(), [](const std::string& file) {
                return fs::path(file).filename().string().rfind("en", 0) == 0;
            });
            mostEngineFiles = std::max(mostEngineFiles, std::size_t(engines));
            return false;
        });
        EXPECT_EQ(run.state, EpanetRunState::Completed) << run.status.message.toStdString();
        EXPECT_GT(mostEngineFiles, 0u);
        // What a run that was killed would leave.
        zarvo::test::writeTextFile(made / "left", "x");
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_EQ(fs::temp_directory_path(), temporary.path());
}

// Made, the folder removes those of the program's instances that ended
// without removing theirs (killed), and nothing else: not a folder another
// instance holds, whatever number its name bears, not a user's folder that
// looks like one, nothing a link leads to.
TEST(ProcessScratchFolder, RemovesOnlyTheFoldersOfInstancesThatEnded)
{
    if (qEnvironmentVariableIsSet(kHoldingRole)) {
        holdAFolderUntilTheInputCloses();
        return;
    }
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.path().c_str()));
    SecondInstance live(temporary.path());
    SecondInstance killed(temporary.path());
    ASSERT_FALSE(live.folder().empty());
    ASSERT_FALSE(killed.folder().empty());
    killed.kill();
    ASSERT_TRUE(fs::exists(killed.folder()));
    const std::string ended = std::to_string(endedProcess());
    const fs::path renamedLive = temporary.file("zarvo-" + ended + "-a1b2c3");
    fs::rename(live.folder(), renamedLive);

    const std::vector<fs::path> keptFiles = {
        temporary.file("zarvo-2024-export") / "report.txt",
        // Named as the program names its folders, of a process that ended.
        temporary.file("zarvo-" + ended + "-x1y2z3") / "enA1b2C3",
    };
    for (const fs::path& file : keptFiles)
        writeFileIn(file);
    const zarvo::test::TemporaryDirectory elsewhere;
    fs::path killedElsewhere;
    {
        SecondInstance instance(elsewhere.path());
        instance.kill();
        killedElsewhere = instance.folder();
    }
    const fs::path link = temporary.file("zarvo-" + ended + "-link00");
    fs::create_directory_symlink(killedElsewhere, link);

    {
        const ProcessScratchFolder folder;
        EXPECT_FALSE(fs::exists(killed.folder()));
        EXPECT_TRUE(fs::exists(renamedLive));
        for (const fs::path& file : keptFiles)
            EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::exists(killedElsewhere));
    }
    live.kill();
    const ProcessScratchFolder afterTheLiveOneWasKilled;
    EXPECT_FALSE(fs::exists(renamedLive));
    for (const fs::path& file : keptFiles)
        EXPECT_TRUE(fs::exists(file)) << file;
}

// An instance started from another one is given that one's folder as
// TMPDIR. Named so, or anything inside it, or a link into it, it makes its
// folder beside that one, which goes with its instance: at its exit, or, when
// it was killed, at the next start (here one given the dead one's folder).
// Either way the later instances' runs still work.
TEST(ProcessScratchFolder, AnInstanceStartedFromAnotherMakesItsFolderBesideIt)
{
    const zarvo::test::TemporaryDirectory temporary;
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the first one killed" : "the first one ended");
        SecondInstance first(temporary.path());
        ASSERT_FALSE(first.folder().empty());
        fs::create_directory(first.folder() / "sub");
        const fs::path link = temporary.file(killed ? "link-to-killed" : "link-to-ended");
        fs::create_directory_symlink(first.folder() / "sub", link);
        const fs::path named[] = {first.folder(), first.folder() / "sub", first.folder() / "sub" / "missing", link};
        std::vector<std::unique_ptr<SecondInstance>> started;
        for (const fs::path& tmpdir : named) {
            started.push_back(std::make_unique<SecondInstance>(tmpdir));
            EXPECT_EQ(started.back()->folder().parent_path(), temporary.path()) << tmpdir;
        }
        std::optional<SecondInstance> next;
        if (killed) {
            first.kill();
            next.emplace(first.folder());
            EXPECT_EQ(next->folder().parent_path(), temporary.path());
        } else {
            first.finish();
        }
        EXPECT_FALSE(fs::exists(first.folder()));
        for (const std::unique_ptr<SecondInstance>& instance : started) {
            EXPECT_TRUE(fs::is_directory(instance->folder())) << instance->folder();
            EXPECT_EQ(instance->ask("run"), "completed");
        }
    }
}

// A copy of an instance's folder, kept to look at the engine's files, is
// the user's: the start after that instance was killed removes its folder
// and keeps the copies, whether their name tells a copy or is of the form
// the program gives its folders.
TEST(ProcessScratchFolder, ACopyOfAnInstancesFolderIsKept)
{
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.path().c_str()));
    SecondInstance instance(temporary.path());
    ASSERT_FALSE(instance.folder().empty());
    zarvo::test::writeTextFile(instance.folder() / "enA1b2C3", "the engine's report");
    const fs::path copies[] = {temporary.file(instance.folder().filename().string() + "-kept"),
                               temporary.file("zarvo-" + std::to_string(endedProcess()) + "-c0py00")};
    for (const fs::path& copy : copies) {
        ASSERT_EQ(QProcess::execute("cp", {"-a", QString::fromStdString(instance.folder().string()),
                                           QString::fromStdString(copy.string())}),
                  0);
    }
    instance.kill();
    const ProcessScratchFolder start;
    EXPECT_FALSE(fs::exists(instance.folder()));
    for (const fs::path& copy : copies) {
        EXPECT_TRUE(fs::exists(copy / "zarvo-instance.lock")) << copy;
        EXPECT_TRUE(fs::exists(copy / "enA1b2C3")) << copy;
    }
}

// A temporary folder that is missing, is under a file or is read-only:
// the program's folder goes to the system's temporary folder, and so do
// Qt's (its runtime folder among them); one warning names both and why.
TEST(ProcessScratchFolder, FallsBackToTheSystemsTemporaryFolder)
{
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::TemporaryDirectory system;
    zarvo::test::writeTextFile(temporary.file("file"), "not a folder");
    const UnwritableFolder readOnly(temporary.file("read-only"));
    const fs::path named[] = {temporary.file("missing"), temporary.file("file") / "sub",
                              temporary.file("read-only")};
    for (const fs::path& given : named) {
        SCOPED_TRACE(given);
        if (given.filename() == "read-only" && folderWriteFailure(given).isEmpty())
            GTEST_SKIP() << "this file system lets this user write a read-only folder";
        const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(given.c_str()));
        const zarvo::test::WarningCatcher warnings;
        {
            const ProcessScratchFolder folder(system.path());
            ASSERT_FALSE(folder.path().empty());
            EXPECT_EQ(folder.path().parent_path(), system.path());
            EXPECT_EQ(QDir::tempPath().toStdString(), folder.path().string());
            ASSERT_EQ(warnings.lines.size(), 1);
            EXPECT_EQ(folder.notice(), warnings.lines.first());
        }
        EXPECT_EQ(qgetenv("TMPDIR").toStdString(), given.string());
        ASSERT_EQ(warnings.lines.size(), 1);
        const std::string warning = warnings.lines.first().toStdString();
        const std::string refusal = "The temporary folder " + given.string() + " cannot be written (";
        const std::string fallback = "). Temporary files go to " + system.path().string() + " instead.";
        EXPECT_EQ(warning.rfind(refusal, 0), 0u) << warning;
        EXPECT_NE(warning.find(fallback), std::string::npos) << warning;
    }
}

// With neither folder to be written, a run fails saying which folder cannot
// be written, not with the engine's word that a file did not open.
TEST(ProcessScratchFolder, WithNoTemporaryFolderToWriteARunSaysSo)
{
    const EpanetRunRequest request = importedRequest(budgetChainInp());
    const zarvo::test::TemporaryDirectory temporary;
    const fs::path given = temporary.file("missing");
    const fs::path system = temporary.file("no-system");
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(given.c_str()));
    const zarvo::test::WarningCatcher warnings;
    {
        const ProcessScratchFolder folder(system);
        EXPECT_TRUE(folder.path().empty());
        const EpanetResultRun run = EpanetRunner().run(request);
        EXPECT_EQ(run.state, EpanetRunState::Failed);
        EXPECT_EQ(run.status.message.toStdString(),
                  "The temporary folder " + system.string() + " cannot be written (No such file or directory)");
    }
    EXPECT_EQ(qgetenv("TMPDIR").toStdString(), given.string());
    EXPECT_EQ(warnings.lines,
              QStringList("The temporary folder " + QString::fromStdString(given.string())
                          + " cannot be written (No such file or directory). The temporary folder "
                          + QString::fromStdString(system.string())
                          + " cannot be written (No such file or directory). Runs fail until a temporary "
                            "folder can be written."));
}
