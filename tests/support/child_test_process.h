#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace zarvo::test {

// Runs the tests that filter names again in a child process of this test
// binary, whose environment is this one's with the variables of additions
// set, and expects them to pass within timeoutMs. True when the child
// finished in time.
bool passInChildProcess(const QString& filter, const QProcessEnvironment& additions, int timeoutMs);

// For QProcess::setChildProcessModifier: a child started as a session
// starts a program, with SIGTERM, SIGHUP and SIGINT at their default action,
// whatever the shell that runs the tests made of them (a background job
// ignores SIGINT, nohup SIGHUP).
void defaultTerminationSignals();

} // namespace zarvo::test
