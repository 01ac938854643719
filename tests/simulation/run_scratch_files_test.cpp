#include "simulation/epanet_runner.h"

#include "budget_chain_network.h"
#include "imported_run_request.h"
#include "child_test_process.h"
#include "scoped_environment.h"
#include "simulation/epanet_project_closing.h"
#include "simulation/process_scratch_folder.h"
#include "test_support.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

// How a run can end, and with what the runner is asked to run it.
struct RunRoad {
    const char* name;
    qint64 budgetBytes;
    qint64 diskReserveBytes;
    // Asked at every poll with the number of the poll; true stops the run.
    // The run's project and its files exist from about the 400th of about
    // 2,000 polls.
    std::function<bool(int)> stopAt;
    EpanetRunState state;
};

} // namespace

// The engine's scratch files are made in the temporary folder when a run's
// project is created; whichever way the run ends, they are gone once its
// project has closed.
TEST(RunScratchFiles, NoRoadOutOfARunLeavesAFile)
{
    const EpanetRunRequest request = importedRequest(budgetChainInp());
    const std::vector<RunRoad> roads = {
        {"completed", 64 * kMiB, 0, [](int) { return false; }, EpanetRunState::Completed},
        {"cancelled", 64 * kMiB, 0, [](int poll) { return poll >= 1000; }, EpanetRunState::Cancelled},
        {"halted for the budget", kMiB / 5, 0, [](int) { return false; }, EpanetRunState::Failed},
        {"halted for the disk", 64 * kMiB, std::numeric_limits<qint64>::max() / 2, [](int) { return false; },
         EpanetRunState::Failed},
        {"failed for memory", 64 * kMiB, 0,
         [](int poll) -> bool {
             if (poll == 1000)
                 throw std::bad_alloc();
             return false;
         },
         EpanetRunState::Failed},
    };
    for (const RunRoad& road : roads) {
        const zarvo::test::TemporaryDirectory scratch;
        const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(scratch.path().c_str()));
        int polls = 0;
        std::size_t mostFiles = 0;
        const EpanetRunner runner(retrieveEpanetInpText, road.budgetBytes, road.diskReserveBytes);
        const EpanetResultRun run = runner.run(request, [&] {
            mostFiles = std::max(mostFiles, zarvo::test::filesUnder(scratch.path()).size());
            return road.stopAt(++polls);
        });
        EXPECT_EQ(run.state, road.state) << road.name << ": " << run.status.message.toStdString();
        EXPECT_GT(mostFiles, 0u) << road.name << ": the run made its files elsewhere";
        waitForEpanetProjectClosings();
        EXPECT_EQ(zarvo::test::filesUnder(scratch.path()), std::vector<std::string>()) << road.name;
    }
}

// A process that ends as soon as its run has returned (a small network,
// 12 h at a 1 min step) waits at its exit for the run's project to close.
TEST(RunScratchFiles, AProcessThatEndsRightAfterARunLeavesNoFile)
{
    if (!qEnvironmentVariableIsSet("ZARVO_ENDS_AFTER_RUN")) {
        const zarvo::test::TemporaryDirectory scratch;
        // Qt makes its runtime folder under TMPDIR when none is named.
        const zarvo::test::TemporaryDirectory runtime;
        QProcessEnvironment environment;
        environment.insert("ZARVO_ENDS_AFTER_RUN", "1");
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
        environment.insert("TMPDIR", QString::fromStdString(scratch.path().string()));
        for (int attempt = 0; attempt < 3; ++attempt) {
            zarvo::test::passInChildProcess("RunScratchFiles.AProcessThatEndsRightAfterARun*", environment, 120000);
            EXPECT_EQ(zarvo::test::filesUnder(scratch.path()), std::vector<std::string>()) << "attempt " << attempt;
        }
        return;
    }
    const EpanetResultRun run = EpanetRunner().run(importedRequest(budgetChainInp("12:00", "0:01")));
    EXPECT_EQ(run.state, EpanetRunState::Completed) << run.status.message.toStdString();
}

// The program's folder is the temporary folder while it lives and goes with
// what is left in it; made, it removes the folders of the program's ended
// processes, not those of live ones, nor anything a link leads to.
TEST(ProcessScratchFolder, HoldsTheTemporaryFilesAndRemovesThoseOfEndedProcesses)
{
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::ScopedEnvironment tmpdir("TMPDIR", QByteArray(temporary.path().c_str()));
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const zarvo::test::TemporaryDirectory elsewhere;
    zarvo::test::writeTextFile(elsewhere.file("kept"), "x");
    const std::filesystem::path endedFolder = temporary.file("zarvo-" + std::to_string(ended) + "-a1b2c3");
    const std::filesystem::path liveFolder = temporary.file("zarvo-" + std::to_string(getppid()) + "-a1b2c3");
    const std::filesystem::path endedLink = temporary.file("zarvo-" + std::to_string(ended) + "-link00");
    const std::filesystem::path otherName = temporary.file("zarvo-" + std::to_string(ended) + "-notes.txt");
    for (const auto& folder : {endedFolder, liveFolder}) {
        std::filesystem::create_directory(folder);
        zarvo::test::writeTextFile(folder / "en1a2b3c", "scratch");
    }
    std::filesystem::create_directory_symlink(elsewhere.path(), endedLink);
    zarvo::test::writeTextFile(otherName, "not a folder of the program");

    std::filesystem::path made;
    {
        const ProcessScratchFolder folder;
        made = folder.path();
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.parent_path(), temporary.path());
        EXPECT_EQ(made.filename().string().rfind("zarvo-" + std::to_string(getpid()) + "-", 0), 0u);
        EXPECT_EQ(std::filesystem::temp_directory_path(), made);
        EXPECT_FALSE(std::filesystem::exists(endedFolder));
        EXPECT_TRUE(std::filesystem::exists(liveFolder / "en1a2b3c"));
        EXPECT_TRUE(std::filesystem::is_symlink(endedLink));
        EXPECT_TRUE(std::filesystem::exists(elsewhere.file("kept")));
        EXPECT_TRUE(std::filesystem::exists(otherName));

        std::size_t mostFiles = 0;
        const EpanetResultRun run = EpanetRunner().run(importedRequest(budgetChainInp()), [&] {
            mostFiles = std::max(mostFiles, zarvo::test::filesUnder(made).size());
            return false;
        });
        EXPECT_EQ(run.state, EpanetRunState::Completed) << run.status.message.toStdString();
        EXPECT_GT(mostFiles, 0u);
        // What a run that was killed would leave.
        zarvo::test::writeTextFile(made / "left", "x");
    }
    EXPECT_FALSE(std::filesystem::exists(made));
    EXPECT_EQ(std::filesystem::temp_directory_path(), temporary.path());
}
