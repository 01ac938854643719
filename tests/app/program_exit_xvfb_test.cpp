#include "test_support.h"
#include "x_window_close.h"
#include "xvfb_display.h"

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>

#include <gtest/gtest.h>

#include <filesystem>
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

} // namespace

// The program itself, on a private X server, with a temporary folder of the
// test's: it keeps its files in a folder of its own there, removes the
// folder an earlier start of it left when it was killed, keeps a user's
// folder that looks like one, and once the window manager's close has ended
// it, nothing of it is left.
TEST(ProgramOnX, TheWindowManagersCloseEndsItWithNothingLeftInTheTemporaryFolder)
{
    zarvo::test::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << "Xvfb did not start";
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::TemporaryDirectory runtime;
    const zarvo::test::TemporaryDirectory home;
    const std::filesystem::path users = temporary.file("zarvo-2024-export");
    std::filesystem::create_directory(users);
    zarvo::test::writeTextFile(users / "report.txt", "a user's report");
    const QProcessEnvironment environment =
        sessionEnvironment(display.display(), home.path(), runtime.path(), temporary.path());

    std::filesystem::path killed;
    {
        QProcess earlier;
        earlier.setProcessEnvironment(environment);
        earlier.start(QStringLiteral(ZARVO_PROGRAM_PATH), {});
        ASSERT_TRUE(earlier.waitForStarted(30000));
        ASSERT_TRUE(whileRunningUntil(earlier, [&] {
            killed = folderOf(temporary.path(), earlier.processId());
            return !killed.empty();
        }));
        earlier.kill();
        ASSERT_TRUE(earlier.waitForFinished(30000));
        ASSERT_TRUE(std::filesystem::exists(killed));
    }

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZARVO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    const qint64 pid = program.processId();
    std::uint32_t window = 0;
    whileRunningUntil(program, [&] {
        window = zarvo::test::shownWindowOfProcess(display.display(), pid);
        return window != 0;
    });
    ASSERT_NE(window, 0u) << program.readAll().toStdString();
    EXPECT_FALSE(folderOf(temporary.path(), pid).empty());
    EXPECT_FALSE(std::filesystem::exists(killed));

    ASSERT_TRUE(zarvo::test::sendWindowManagerClose(display.display(), window));
    const bool ended = program.waitForFinished(60000);
    const std::string output = program.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
    EXPECT_EQ(zarvo::test::filesUnder(temporary.path()),
              std::vector<std::string>({users.string(), (users / "report.txt").string()}));
}

// Started with a temporary folder that does not exist, the program tells
// the user so in a box of its own over the window (what it says is the
// start's warning); once closed, it leaves nothing in the folder it used.
TEST(ProgramOnX, AMissingTemporaryFolderIsToldInTheWindow)
{
    zarvo::test::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << "Xvfb did not start";
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::TemporaryDirectory runtime;
    const zarvo::test::TemporaryDirectory home;
    QProcess program;
    program.setProcessEnvironment(
        sessionEnvironment(display.display(), home.path(), runtime.path(), temporary.file("missing")));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZARVO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    const qint64 pid = program.processId();
    std::uint32_t box = 0;
    whileRunningUntil(program, [&] {
        box = zarvo::test::shownWindowOfProcess(display.display(), pid, "Temporary folder");
        return box != 0;
    });
    ASSERT_NE(box, 0u) << program.readAll().toStdString();
    const std::filesystem::path used = folderOf(P_tmpdir, pid);
    EXPECT_FALSE(used.empty());

    ASSERT_TRUE(zarvo::test::sendWindowManagerClose(display.display(), box));
    std::uint32_t window = 0;
    whileRunningUntil(program, [&] {
        window = zarvo::test::shownWindowOfProcess(display.display(), pid);
        return window != 0 && zarvo::test::shownWindowOfProcess(display.display(), pid, "Temporary folder") == 0;
    });
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(zarvo::test::sendWindowManagerClose(display.display(), window));
    const bool ended = program.waitForFinished(60000);
    const std::string output = program.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
    EXPECT_NE(output.find("The temporary folder " + temporary.file("missing").string() + " cannot be written ("),
              std::string::npos)
        << output;
    EXPECT_FALSE(used.empty() || std::filesystem::exists(used));
}
