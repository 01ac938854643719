#include "stop_child_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using zarvo::test::stopChildProcess;

namespace {

constexpr int secondSignalExit = 7;

void exitOnSecondSignal(int)
{
    static volatile sig_atomic_t received = 0;
    received = received + 1;
    if (received == 2)
        _exit(secondSignalExit);
}

// A child that handles SIGTERM with `handler` and then waits; returns once
// the handler is in place, so no signal can reach it earlier.
pid_t startChild(void (*handler)(int))
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGTERM, handler);
        const char byte = 1;
        (void)!write(ready[1], &byte, 1);
        for (;;)
            pause();
    }
    char byte;
    (void)!read(ready[0], &byte, 1);
    close(ready[0]);
    close(ready[1]);
    return pid;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// A server that missed the first SIGTERM ends on a later one, long before
// the patience runs out.
TEST(StopChildProcess, SendsTheSignalAgainUntilTheChildEnds)
{
    const pid_t child = startChild(exitOnSecondSignal);
    ASSERT_GT(child, 0);
    const auto start = std::chrono::steady_clock::now();
    const int status = stopChildProcess(child, std::chrono::seconds(10));
    EXPECT_LT(secondsSince(start), 5.0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), secondSignalExit);
}

// One that never ends on SIGTERM is killed once the patience has passed.
TEST(StopChildProcess, KillsAChildThatIgnoresTheSignal)
{
    const pid_t child = startChild(SIG_IGN);
    ASSERT_GT(child, 0);
    const auto start = std::chrono::steady_clock::now();
    const int status = stopChildProcess(child, std::chrono::milliseconds(300));
    EXPECT_GE(secondsSince(start), 0.3);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}
