#include "test_support.h"
#include "x_window_close.h"
#include "xvfb_display.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

bool holdsFolderOf(const std::filesystem::path& folder, qint64 pid)
{
    const std::string prefix = "zarvo-" + std::to_string(pid) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_directory() && entry.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

pid_t endedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// The program itself, on a private X server, with a temporary folder of the
// test's own: it keeps its files in a folder of its own there, removes the
// folder an earlier, killed run of it left, and once the window manager's
// close has ended it, nothing of it is left.
TEST(ProgramOnX, TheWindowManagersCloseEndsItWithNothingLeftInTheTemporaryFolder)
{
    zarvo::test::XvfbDisplay display;
    ASSERT_TRUE(display.running()) << "Xvfb did not start";
    const zarvo::test::TemporaryDirectory temporary;
    const zarvo::test::TemporaryDirectory runtime;
    const zarvo::test::TemporaryDirectory home;
    const std::filesystem::path killed = temporary.file("zarvo-" + std::to_string(endedProcess()) + "-x1y2z3");
    std::filesystem::create_directory(killed);
    zarvo::test::writeTextFile(killed / "enA1b2C3", "scratch of a run that was killed");

    const QString homePath = QString::fromStdString(home.path().string());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("DISPLAY", QString::fromStdString(display.display()));
    environment.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    environment.insert("HOME", homePath);
    environment.insert("XDG_CONFIG_HOME", homePath + "/config");
    environment.insert("XDG_DATA_HOME", homePath + "/data");
    environment.insert("XDG_CACHE_HOME", homePath + "/cache");
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.path().string()));
    environment.insert("TMPDIR", QString::fromStdString(temporary.path().string()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZARVO_PROGRAM_PATH), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    const qint64 pid = program.processId();

    std::uint32_t window = 0;
    QElapsedTimer waited;
    waited.start();
    while ((window = zarvo::test::shownWindowOfProcess(display.display(), pid)) == 0
           && program.state() == QProcess::Running && waited.elapsed() < 120000)
        program.waitForFinished(50);
    ASSERT_NE(window, 0u) << program.readAll().toStdString();
    EXPECT_TRUE(holdsFolderOf(temporary.path(), pid));
    EXPECT_FALSE(std::filesystem::exists(killed));

    ASSERT_TRUE(zarvo::test::sendWindowManagerClose(display.display(), window));
    const bool ended = program.waitForFinished(60000);
    const std::string output = program.readAll().toStdString();
    ASSERT_TRUE(ended) << output;
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
    EXPECT_EQ(zarvo::test::filesUnder(temporary.path()), std::vector<std::string>());
}
