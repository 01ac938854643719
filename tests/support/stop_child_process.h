#pragma once

#include <chrono>
#include <sys/types.h>

namespace zarvo::test {

// Ends a child process and reaps it; returns its wait status. A server can
// miss one SIGTERM that arrives between its check for a stop and its sleep,
// so the signal is sent again every 100 ms, and SIGKILL follows once
// `patience` has passed.
int stopChildProcess(pid_t pid, std::chrono::milliseconds patience = std::chrono::seconds(3));

} // namespace zarvo::test
