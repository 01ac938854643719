/*
 * Reruns selected tests of this binary in a child process and resets the signal state a started
 * program inherits.
 */
#include "child_test_process.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <signal.h>

namespace zarvo::test {

bool passInChildProcess(const QString& filter, const QProcessEnvironment& additions, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : additions.keys())
        environment.insert(name, additions.value(name));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter, "--gtest_brief=1"});
    const bool finished = child.waitForFinished(timeoutMs);
    EXPECT_TRUE(finished) << filter.toStdString() << " did not finish in time";
    const std::string output = child.readAll().toStdString();
    // These expectations don't alter the return value: a child that finishes with failing tests
    // fails the calling test here and still yields true.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(child.exitCode(), 0) << output;
    return finished;
}

void defaultTerminationSignals()
{
    sigset_t terminating;
    sigemptyset(&terminating);
    for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
        signal(number, SIG_DFL);
        sigaddset(&terminating, number);
    }
    // Both ignored signals and the blocked mask survive exec, so a default action alone would
    // leave a blocked SIGTERM pending.
    sigprocmask(SIG_UNBLOCK, &terminating, nullptr);
}

} // namespace zarvo::test
