#include "child_test_process.h"
#include "private_mounts.h"
#include "test_support.h"
#include "x_keyboard.h"
#include "x_window_close.h"
#include "xvfb_display.h"

#include <QElapsedTimer>
#include <QProcess>

#include <signal.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The folder the program of that process made in the temporary folder, or
// an empty path.
std::filesystem::path folderOf(const std::filesystem::path& temporary, qint64 pid)
{
    const std::string prefix = "zarvo-" + std::to_string(pid) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(temporary))
        if (entry.is_directory() && entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path();
    return {};
}

// The environment of a user's session on the display, with a home and a
// temporary folder of the test's.
QProcessEnvironment sessionEnvironment(const std::string& display, const std::filesystem::path& home,
                                       const std::filesystem::path& runtime, const std::filesystem::path& temporary)
{
    const QString homePath = QString::fromStdString(home.string());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(display));
    environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    environment.insert("HOME", homePath);
    environment.insert("XDG_CONFIG_HOME", homePath + "/config");
    environment.insert("XDG_DATA_HOME", homePath + "/data");
    environment.insert("XDG_CACHE_HOME", homePath + "/cache");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
    environment.insert("TMPDIR", QString::fromStdString(temporary.string()));
    // Qt waits for the map's host lookups at every end of the program: a
    // name server that drops queries would hold it up for its timeout.
    environment.insert("RES_OPTIONS", "timeout:1 attempts:1");
    return environment;
}

// Waits until the condition holds while the program runs, up to 120 s.
template <typename Condition>
bool whileRunningUntil(QProcess& program, Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && program.state() == QProcess::Running && waited.elapsed() < 120000)
        program.waitForFinished(50);
    return condition();
}

// A private X server and a home, runtime and temporary folder of the
// test's, for the program itself.
class ProgramOnX : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.running()) << "Xvfb did not start"; }

    // Started with TMPDIR naming that folder, on the test's display or the
    // one named.
    void start(QProcess& program, const std::filesystem::path& tmpdir, const std::string& on = {})
    {
        startWith(program, sessionEnvironment(on.empty() ? display.display() : on, home.path(), runtime.path(), tmpdir),
                  zarvo::test::defaultTerminationSignals);
    }

    // Started in that environment, the modifier run in the child before the
    // program.
    void startWith(QProcess& program, const QProcessEnvironment& environment, const std::function<void()>& modifier)
    {
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.setChildProcessModifier(modifier);
        program.start(QStringLiteral(ZARVO_PROGRAM_PATH), {});
        ASSERT_TRUE(program.waitForStarted(30000));
    }

    // A shown window of the program of that title (any when empty), or 0.
    std::uint32_t waitForWindow(QProcess& program, const std::string& title = {})
    {
        std::uint32_t window = 0;
        whileRunningUntil(program, [&] {
            window = zarvo::test::shownWindowOfProcess(display.display(), program.processId(), title);
            return window != 0;
        });
        return window;
    }

    // Closed by the window manager's close of its main window: it ends
    // cleanly; what it wrote is returned.
    std::string closeAndWait(QProcess& program, std::uint32_t window)
    {
        EXPECT_TRUE(zarvo::test::sendWindowManagerClose(display.display(), window));
        const bool ended = program.waitForFinished(60000);
        const std::string output = program.readAll().toStdString();
        EXPECT_TRUE(ended) << output;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(program.exitCode(), 0) << output;
        return output;
    }

    // The user's import of the network through the project's import button
    // (the second stop of the keyboard focus in a fresh window) and the file
    // dialog, then the run shortcut. The map takes the keyboard once its
    // renderer has started: keys sent before would go to it. The network
    // imports with warnings, whose box tells that the import has ended.
    void importAndRun(QProcess& program, std::uint32_t window, const std::filesystem::path& network)
    {
        const std::string& x = display.display();
        ASSERT_TRUE(whileRunningUntil(program, [&] {
            const std::uint32_t focused = zarvo::test::focusedWindowOfProcess(x, program.processId());
            return focused != 0 && focused != window;
        })) << "the map did not start";
        ASSERT_TRUE(zarvo::test::focusWindow(x, window) && zarvo::test::pressKeys(x, {"Tab", "Tab", "space"}));
        const std::uint32_t dialog = waitForWindow(program, "Open");
        ASSERT_NE(dialog, 0u) << "no file dialog came";
        ASSERT_TRUE(zarvo::test::focusWindow(x, dialog)
                    && zarvo::test::typeText(x, QString::fromStdString(network.string()))
                    && zarvo::test::pressKeys(x, {"Return"}));
        const std::uint32_t box = waitForWindow(program, kImportWarnings);
        ASSERT_NE(box, 0u) << "the import did not end";
        ASSERT_TRUE(zarvo::test::focusWindow(x, box) && zarvo::test::pressKeys(x, {"Return"}));
        ASSERT_TRUE(whileRunningUntil(program, [&] {
            return zarvo::test::shownWindowOfProcess(x, program.processId(), kImportWarnings) == 0;
        }));
        ASSERT_TRUE(zarvo::test::focusWindow(x, window) && zarvo::test::pressKeys(x, {"ctrl+r"}));
    }

    // Sent the signal, the program ends within 5 s, and by that signal, as
    // its default action would have ended it, so that the sender sees it
    // did; nothing of it is left in its temporary folder.
    void expectTheSignalEndsItCleanly(QProcess& program, int number)
    {
        QElapsedTimer ending;
        ending.start();
        ASSERT_EQ(kill(pid_t(program.processId()), number), 0);
        const bool ended = program.waitForFinished(60000);
        const qint64 endedMs = ending.elapsed();
        const std::string output = program.readAll().toStdString();
        ASSERT_TRUE(ended) << output;
        EXPECT_LE(endedMs, 5000) << output;
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << output;
        EXPECT_EQ(program.exitCode(), number) << output;
        EXPECT_EQ(zarvo::test::filesUnder(temporary.path()), std::vector<std::string>());
    }

    static constexpr const char* kMainWindow = "ZARVO Controller [Standalone]";
    static constexpr const char* kImportWarnings = "Project imported with warnings";

    zarvo::test::XvfbDisplay display;
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::TemporaryDirectory runtime;
    const zarvo::test::TemporaryDirectory home;
};

} // namespace

// The program itself, with a temporary folder of the test's: it keeps its
// files in a folder of its own there, removes the folder an earlier start
// of it left when it was killed, keeps a user's folder that looks like one,
// and once the window manager's close has ended it, nothing of it is left.
TEST_F(ProgramOnX, TheWindowManagersCloseEndsItWithNothingLeftInTheTemporaryFolder)
{
    const std::filesystem::path users = temporary.file("zarvo-2024-export");
    std::filesystem::create_directory(users);
    zarvo::test::writeTextFile(users / "report.txt", "a user's report");

    std::filesystem::path killed;
    {
        QProcess earlier;
        start(earlier, temporary.path());
        ASSERT_TRUE(whileRunningUntil(earlier, [&] {
            killed = folderOf(temporary.path(), earlier.processId());
            return !killed.empty();
        }));
        earlier.kill();
        ASSERT_TRUE(earlier.waitForFinished(30000));
        ASSERT_TRUE(std::filesystem::exists(killed));
    }

    QProcess program;
    start(program, temporary.path());
    const std::uint32_t window = waitForWindow(program);
    ASSERT_NE(window, 0u) << program.readAll().toStdString();
    EXPECT_FALSE(folderOf(temporary.path(), program.processId()).empty());
    EXPECT_FALSE(std::filesystem::exists(killed));

    closeAndWait(program, window);
    EXPECT_EQ(zarvo::test::filesUnder(temporary.path()),
              std::vector<std::string>({users.string(), (users / "report.txt").string()}));
}

// Started from the program, with TMPDIR naming its folder, a second one
// makes its folder beside the first one's, so the first one's close leaves
// it; once both are closed nothing of them is left.
TEST_F(ProgramOnX, OneStartedFromAnotherKeepsItsFolderWhenTheOtherCloses)
{
    QProcess first;
    start(first, temporary.path());
    const std::uint32_t firstWindow = waitForWindow(first);
    ASSERT_NE(firstWindow, 0u) << first.readAll().toStdString();
    const std::filesystem::path firstFolder = folderOf(temporary.path(), first.processId());
    ASSERT_FALSE(firstFolder.empty());

    QProcess second;
    start(second, firstFolder);
    const std::uint32_t secondWindow = waitForWindow(second);
    ASSERT_NE(secondWindow, 0u) << second.readAll().toStdString();
    const std::filesystem::path secondFolder = folderOf(temporary.path(), second.processId());
    EXPECT_FALSE(secondFolder.empty());

    closeAndWait(first, firstWindow);
    EXPECT_FALSE(std::filesystem::exists(firstFolder));
    EXPECT_TRUE(std::filesystem::is_directory(secondFolder));
    closeAndWait(second, secondWindow);
    EXPECT_EQ(zarvo::test::filesUnder(temporary.path()), std::vector<std::string>());
}

// Started with a temporary folder that does not exist, the program tells
// the user so in a box of its own over the window (what it says is the
// start's warning) and makes its folder in the system's temporary folder:
// here one of the test's, which the program sees in its place, in mounts of
// its own. Once closed, it leaves nothing in the folder it used.
TEST_F(ProgramOnX, AMissingTemporaryFolderIsToldInTheWindow)
{
    const zarvo::test::TemporaryDirectory system;
    const std::filesystem::path seen = P_tmpdir;
    for (const char* folder : {"home", "runtime"}) {
        std::filesystem::create_directory(system.file(folder));
        std::filesystem::permissions(system.file(folder), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
    }
    const std::filesystem::path missing = seen / "missing";
    const std::string bound = system.path().string();
    QProcess program;
    startWith(program, sessionEnvironment(display.display(), seen / "home", seen / "runtime", missing), [&bound] {
        zarvo::test::defaultTerminationSignals();
        zarvo::test::enterPrivateMounts();
        zarvo::test::bindFolder(bound.c_str(), P_tmpdir);
    });
    const std::uint32_t box = waitForWindow(program, "Temporary folder");
    if (box == 0 && program.state() != QProcess::Running && program.exitCode() == zarvo::test::kNoPrivateMounts)
        GTEST_SKIP() << program.readAll().toStdString();
    ASSERT_NE(box, 0u) << program.readAll().toStdString();
    const std::filesystem::path used = folderOf(system.path(), program.processId());
    EXPECT_FALSE(used.empty());

    ASSERT_TRUE(zarvo::test::sendWindowManagerClose(display.display(), box));
    ASSERT_TRUE(whileRunningUntil(program, [&] {
        return zarvo::test::shownWindowOfProcess(display.display(), program.processId(), "Temporary folder") == 0;
    }));
    const std::uint32_t window = waitForWindow(program);
    ASSERT_NE(window, 0u);
    const std::string output = closeAndWait(program, window);
    EXPECT_NE(output.find("The temporary folder " + missing.string() + " cannot be written ("), std::string::npos)
        << output;
    EXPECT_FALSE(used.empty() || std::filesystem::exists(used));
}

// Started with no display it can reach, the program ends as Qt's platform
// plugin ends it, by abort(), and leaves nothing in its temporary folder.
TEST_F(ProgramOnX, WithNoDisplayToReachItEndsLeavingNothing)
{
    QProcess program;
    start(program, temporary.path(), ":65500");
    const bool ended = program.waitForFinished(60000);
    const std::string output = program.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_NE(output.find("could not connect to display :65500"), std::string::npos) << output;
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit) << output;
    EXPECT_EQ(program.exitCode(), SIGABRT) << output;
    EXPECT_EQ(zarvo::test::filesUnder(temporary.path()), std::vector<std::string>());
}

struct TerminationSignal {
    int number;
    const char* name;
};

constexpr TerminationSignal kTerminationSignals[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};

// What a logout or a service manager (SIGTERM), a closed terminal (SIGHUP)
// and Ctrl+C (SIGINT) send the idle program ends it as a close does.
TEST_F(ProgramOnX, ATerminationSignalEndsItIdleAsItsCloseDoes)
{
    for (const TerminationSignal& sent : kTerminationSignals) {
        SCOPED_TRACE(sent.name);
        QProcess program;
        start(program, temporary.path());
        ASSERT_NE(waitForWindow(program, kMainWindow), 0u) << program.readAll().toStdString();
        ASSERT_FALSE(folderOf(temporary.path(), program.processId()).empty());
        expectTheSignalEndsItCleanly(program, sent.number);
    }
}

// During a run of DMAs.inp cut to 6 h, which writes gigabytes of scratch
// files, each of the signals stops the run and ends the program with none
// of them left: once the run has written its first ones, and 30 s into the
// run for SIGTERM. The run must still be writing when the signal comes.
TEST_F(ProgramOnX, ATerminationSignalDuringARunStopsItAndLeavesNoScratchFile)
{
    const zarvo::test::TemporaryDirectory networks;
    std::string dmas = zarvo::test::readTextFile(zarvo::test::networkFile("DMAs.inp"));
    const std::size_t week = dmas.find("168:00");
    ASSERT_NE(week, std::string::npos);
    dmas.replace(week, 6, "6:00");
    const std::filesystem::path network = networks.file("DMAs-6h.inp");
    zarvo::test::writeTextFile(network, dmas);

    const struct {
        TerminationSignal sent;
        qint64 intoTheRunMs;
    } cases[] = {{kTerminationSignals[0], 30000}, {kTerminationSignals[1], 0}, {kTerminationSignals[2], 0}};
    for (const auto& [sent, intoTheRunMs] : cases) {
        SCOPED_TRACE(sent.name);
        QProcess program;
        start(program, temporary.path());
        const std::uint32_t window = waitForWindow(program, kMainWindow);
        ASSERT_NE(window, 0u) << program.readAll().toStdString();
        const std::filesystem::path folder = folderOf(temporary.path(), program.processId());
        ASSERT_NO_FATAL_FAILURE(importAndRun(program, window, network));
        QElapsedTimer running;
        running.start();
        constexpr std::uintmax_t kMiB = 1024 * 1024;
        ASSERT_TRUE(whileRunningUntil(program, [&] { return zarvo::test::fileBytesIn(folder) > 4 * kMiB; }))
            << "the run wrote no scratch file\n" << program.readAll().toStdString();
        whileRunningUntil(program, [&] { return running.elapsed() >= intoTheRunMs; });
        const std::uintmax_t written = zarvo::test::fileBytesIn(folder);
        std::uintmax_t writing = written;
        whileRunningUntil(program, [&] { return (writing = zarvo::test::fileBytesIn(folder)) != written; });
        ASSERT_GT(writing, written) << "the run ended before the signal";
        expectTheSignalEndsItCleanly(program, sent.number);
    }
}
