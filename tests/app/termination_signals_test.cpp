#include "app/termination_signals.h"
#include "simulation/process_scratch_folder.h"

#include "child_test_process.h"
#include "test_support.h"

#include <QApplication>
#include <QFileDialog>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* kSecondSignalFolder = "ZARVO_TEST_SECOND_SIGNAL_FOLDER";

// A signal's action for the test's time, the previous one back afterwards.
class SignalAction {
public:
    SignalAction(int number, void (*handler)(int)) : number_(number)
    {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(number, &action, &previous_);
    }
    ~SignalAction() { sigaction(number_, &previous_, nullptr); }
    SignalAction(const SignalAction&) = delete;
    SignalAction& operator=(const SignalAction&) = delete;

private:
    int number_;
    struct sigaction previous_ {};
};

void (*actionOf(int number))(int)
{
    struct sigaction now {};
    sigaction(number, nullptr, &now);
    return now.sa_handler;
}

// The child's part: a program whose GUI thread never turns its event loop
// again gets two signals; only the second can end it. Its scratch folder is
// made in the temporary folder given, and holds an engine's files.
[[noreturn]] void endBySecondSignalWhileStuck(const std::filesystem::path& temporary)
{
    TerminationSignals termination;
    const ProcessScratchFolder scratch(temporary);
    std::filesystem::create_directories(scratch.path() / "zarvo-epanet-hydraulics-a1b2c3");
    zarvo::test::writeTextFile(scratch.path() / "enA1b2C3", "scratch");
    zarvo::test::writeTextFile(scratch.path() / "zarvo-epanet-hydraulics-a1b2c3" / "hydraulics.hyd", "scratch");
    termination.setScratchRemoval(scratch.removal());
    std::printf("scratch folder: %s\n", scratch.path().c_str());
    std::fflush(stdout);
    QObject watchOwner;
    termination.endEventLoopsOnSignal(&watchOwner);
    raise(SIGTERM);
    raise(SIGINT);
    for (;;)
        pause();
}

} // namespace

// The first signal ends the loop a modal file dialog runs (as the export's
// does) and then the application's, as a close of the window ends it; the
// signal is kept for the end.
TEST(TerminationSignals, TheFirstEndsEveryEventLoopAModalDialogsToo)
{
    const SignalAction byDefault(SIGTERM, SIG_DFL);
    TerminationSignals termination;
    QObject watchOwner;
    termination.endEventLoopsOnSignal(&watchOwner);
    bool dialogEnded = false;
    QTimer::singleShot(0, &watchOwner, [&] {
        QFileDialog dialog(nullptr, QStringLiteral("Export EPANET network"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QTimer::singleShot(0, &dialog, [] { raise(SIGTERM); });
        dialog.exec();
        dialogEnded = true;
    });
    QTimer failing;
    failing.setSingleShot(true);
    QObject::connect(&failing, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    failing.start(60000);
    EXPECT_EQ(QApplication::exec(), 0) << "the signal did not end the event loops";
    EXPECT_TRUE(dialogEnded);
    EXPECT_EQ(termination.received(), SIGTERM);
}

// Started by nohup, the program keeps SIGHUP ignored; the signals it takes
// do what they did before once it is done with them.
TEST(TerminationSignals, ASignalIgnoredAtTheStartStaysIgnoredAndTheOthersAreGivenBack)
{
    const SignalAction ignored(SIGHUP, SIG_IGN);
    const SignalAction byDefault(SIGTERM, SIG_DFL);
    {
        const TerminationSignals termination;
        EXPECT_NE(actionOf(SIGTERM), SIG_DFL);
        raise(SIGHUP);
        EXPECT_EQ(termination.received(), 0);
        raise(SIGTERM);
        EXPECT_EQ(termination.received(), SIGTERM);
    }
    EXPECT_EQ(actionOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(actionOf(SIGTERM), SIG_DFL);
}

// While the GUI thread is too busy to end the program, a second signal ends
// it at once, by that signal, and its scratch folder goes first, with all
// in it.
TEST(TerminationSignals, ASecondEndsItAtOnceAndRemovesTheScratchFolder)
{
    if (const QByteArray given = qgetenv(kSecondSignalFolder); !given.isEmpty())
        endBySecondSignalWhileStuck(given.toStdString());

    const zarvo::test::TemporaryDirectory temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kSecondSignalFolder, QString::fromStdString(temporary.path().string()));
    environment.insert("TMPDIR", QString::fromStdString(temporary.path().string()));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier(zarvo::test::defaultTerminationSignals);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=TerminationSignals.ASecondEndsItAtOnce*")});
    const bool ended = child.waitForFinished(60000);
    const std::string output = child.readAll().toStdString();
    ASSERT_TRUE(ended) << "a second signal did not end it\n" << output;
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output;
    EXPECT_EQ(child.exitCode(), SIGINT) << output;
    EXPECT_NE(output.find("scratch folder: " + (temporary.path() / "zarvo-").string()), std::string::npos)
        << output;
    EXPECT_TRUE(std::filesystem::is_empty(temporary.path())) << output;
}
