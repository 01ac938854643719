/*
 * Asks a child to end by SIGTERM, repeated while it polls for the exit, and falls back to SIGKILL
 * at the deadline.
 */
#include "stop_child_process.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace zarvo::test {

namespace {

// The child's wait status once it has ended, nothing while it still runs.
std::optional<int> reapedStatus(pid_t pid)
{
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0)
        return std::nullopt;
    return status;
}

} // namespace

int stopChildProcess(pid_t pid, std::chrono::milliseconds patience)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto resendInterval = std::chrono::milliseconds(100);
    constexpr auto pollInterval = std::chrono::milliseconds(5);
    const auto deadline = Clock::now() + patience;
    // Due at once, so the first pass sends a signal. With a patience of zero the loop is skipped
    // and SIGKILL is sent straight away.
    auto nextSignal = Clock::now();
    while (Clock::now() < deadline) {
        if (Clock::now() >= nextSignal) {
            kill(pid, SIGTERM);
            nextSignal += resendInterval;
        }
        // Returning as soon as the child is reaped matters: its pid may then be reused, and
        // another signal could hit a different process.
        if (const std::optional<int> status = reapedStatus(pid))
            return *status;
        usleep(std::chrono::microseconds(pollInterval).count());
    }
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace zarvo::test
