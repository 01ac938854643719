/*
 * Runs a piece of work in a forked child that has little address space left, so that tests can see
 * how it behaves when memory runs out while their own process keeps its memory. withinHeadroom()
 * caps the child's address space, and withFilledHeap() also uses up what the allocator would still
 * hand out. The child's text comes back through a pipe, and its exit status tells whether it got
 * to the end. A test can instead be run again in a process of its own, marked by an environment
 * variable.
 */
#include "address_space_headroom.h"

#include "child_test_process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace zarvo::test {

namespace {

long virtualSizeKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            return std::stol(line.substr(7));
    return 0;
}

void setSoftLimit(rlim_t bytes)
{
    // Reading the old bound first keeps the hard limit as it was, so that the child can raise its
    // soft limit again after the work.
    rlimit bound{};
    getrlimit(RLIMIT_AS, &bound);
    bound.rlim_cur = bytes;
    setrlimit(RLIMIT_AS, &bound);
}

// Every block the allocator hands out, from 1 MB down to the smallest,
// chained through their first bytes so that the filling allocates nothing
// else; a block of the given size is set aside first and given back last.
class HeapFill {
public:
    explicit HeapFill(long freeKb)
    {
        void* setAside = freeKb > 0 ? std::malloc(size_t(freeKb) * 1024) : nullptr;
        // Stops at the size of a pointer, as a smaller block could not hold the link to the next.
        for (size_t size = size_t(1) << 20; size >= sizeof(void*); size /= 2) {
            while (void* block = std::malloc(size)) {
                *static_cast<void**>(block) = chain_;
                chain_ = block;
            }
        }
        std::free(setAside);
    }
    ~HeapFill()
    {
        while (chain_) {
            void* next = *static_cast<void**>(chain_);
            std::free(chain_);
            chain_ = next;
        }
    }
    HeapFill(const HeapFill&) = delete;
    HeapFill& operator=(const HeapFill&) = delete;

private:
    void* chain_ = nullptr;
};

} // namespace

void limitAddressSpace(long headroomKb)
{
    setSoftLimit(rlim_t(virtualSizeKb() + headroomKb) * 1024);
}

Outcome withinHeadroom(long headroomKb, const std::function<QString()>& work,
                       const std::function<QString(const QString&)>& afterwards)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        rlimit bound{};
        getrlimit(RLIMIT_AS, &bound);
        limitAddressSpace(headroomKb);
        QString said;
        try {
            said = work();
        } catch (...) {
            // _exit() ends the child without running the exit handlers it inherited. Code 2 means
            // that the work threw, 1 that the message was not written whole.
            _exit(2);
        }
        // The cap goes before afterwards() and the message need memory of their own.
        setSoftLimit(bound.rlim_cur);
        if (afterwards)
            said = afterwards(said);
        const std::string message = said.toStdString();
        const bool written = write(channel[1], message.data(), message.size()) == ssize_t(message.size());
        _exit(written ? 0 : 1);
    }
    // While the parent held this end open, read() would never report the end of the data. Reading
    // comes before waitpid() because a child with more to say than the pipe holds blocks until it
    // is read.
    close(channel[1]);
    Outcome outcome;
    char buffer[512];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        outcome.message.append(buffer, size_t(got));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.returned = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.end = WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                      : "exit code " + std::to_string(WEXITSTATUS(status));
    return outcome;
}

Outcome withFilledHeap(long freeKb, const std::function<QString()>& work,
                       const std::function<QString(const QString&)>& afterwards)
{
    // Room for the block set aside; the filling takes the rest.
    return withinHeadroom(freeKb + 1024, [freeKb, &work] {
        const HeapFill fill(freeKb);
        return work();
    }, afterwards);
}

void expectShortOrDone(const Outcome& outcome, long headroomKb, long firstKb, long lastKb,
                       const std::string& shortfall, const std::string& done)
{
    EXPECT_TRUE(outcome.returned) << headroomKb << " kB: the child ended with " << outcome.end;
    // The first headroom must fall short and the last must suffice; in between either outcome is
    // right, as the point where the work begins to fit is not fixed.
    if (headroomKb == firstKb)
        EXPECT_EQ(outcome.message, shortfall) << headroomKb << " kB";
    else if (headroomKb == lastKb)
        EXPECT_EQ(outcome.message, done) << headroomKb << " kB";
    else
        EXPECT_TRUE(outcome.message == shortfall || outcome.message == done)
            << headroomKb << " kB: " << outcome.message;
}

bool inFreshProcess()
{
    return qEnvironmentVariableIsSet("ZARVO_FRESH_PROCESS");
}

void runInFreshProcess(const char* filter, const QProcessEnvironment& additions)
{
    const TemporaryDirectory scratch;
    QProcessEnvironment environment = additions;
    environment.insert("ZARVO_FRESH_PROCESS", "1");
    environment.insert("TMPDIR", QString::fromStdString(scratch.path().string()));
    passInChildProcess(filter, environment, 300000);
}

} // namespace zarvo::test
