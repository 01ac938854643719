#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>
#include <string>

namespace zarvo::test {

inline constexpr long kMiBInKb = 1024;

// What a child under a limit did.
struct Outcome {
    bool returned = false;
    std::string message;
    // How the child ended, for a failure's report.
    std::string end;
};

// Lets the address space grow by the headroom from its size now, so that
// allocations beyond it really fail. The soft limit only.
void limitAddressSpace(long headroomKb);

// Runs `work` in a child whose address space may grow only by the headroom.
// The message comes back only when `work` returns: an exception that escapes
// it ends the child with code 2, an abort by a signal. The limit is lifted
// again before the message is sent, and `work` hands back a shared string,
// which allocates nothing. afterwards, when given, looks at what the work
// left once the limit is lifted and says so in place of the work's message.
Outcome withinHeadroom(long headroomKb, const std::function<QString()>& work,
                       const std::function<QString(const QString&)>& afterwards = {});

// Runs `work` in a child whose heap is full but for freeKb: the address
// space may not grow, and the allocator has handed out every block it holds
// down to the smallest, save one of freeKb given back just before the work.
// As withinHeadroom otherwise; the heap is given back before afterwards.
Outcome withFilledHeap(long freeKb, const std::function<QString()>& work,
                       const std::function<QString(const QString&)>& afterwards = {});

// One limit of a sweep from firstKb to lastKb of headroom: the child
// returned; at the first limit the work ran short, at the last it was done,
// and in between it did either.
void expectShortOrDone(const Outcome& outcome, long headroomKb, long firstKb, long lastKb,
                       const std::string& shortfall, const std::string& done);

// The headroom counts from the process's size, and a process that ran other
// tests holds freed memory it can reuse without growing: a test of limits
// runs again in a process of its own, which finds itself fresh. The
// engine's scratch files, which a child that ends at once leaves, go to a
// folder of the test's own; additions join the child's environment.
bool inFreshProcess();
void runInFreshProcess(const char* filter, const QProcessEnvironment& additions = {});

} // namespace zarvo::test
