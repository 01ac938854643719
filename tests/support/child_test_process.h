#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace zarvo::test {

// Runs the tests that filter names again in a child process of this test
// binary, whose environment is this one's with the variables of additions
// set, and expects them to pass within timeoutMs. True when the child
// finished in time.
bool passInChildProcess(const QString& filter, const QProcessEnvironment& additions, int timeoutMs);

} // namespace zarvo::test
