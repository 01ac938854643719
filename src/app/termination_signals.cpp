/*
 * Carries termination signals out of the handler through two pipes, one for the first signal and
 * one for the next. The constructor opens the pipes, publishes their write ends and starts the
 * watch thread before it installs the handlers, so a handler finds everything ready. The first
 * signal's number also stays in an atomic, from which the process can end itself after cleaning
 * up.
 */
#include "app/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>

namespace {

// Positions here pair with those in previous_, whose size must match.
constexpr std::array<int, 3> kTerminationSignals = {SIGTERM, SIGHUP, SIGINT};

// All the handler touches: lock-free atomics and write().
std::atomic<int> firstTerminationSignal{0};
// At -1 the handler's write() simply fails.
std::atomic<int> firstSignalPipe{-1};
std::atomic<int> secondSignalPipe{-1};

extern "C" void onTerminationSignal(int number)
{
    // The handler may interrupt code that is about to read errno, and write() can change it.
    const int savedErrno = errno;
    int none = 0;
    // Succeeds only while the value is 0, so one signal alone becomes the first. After SIGTERM
    // (15), a SIGINT (2) leaves 15 in place and goes to the second pipe.
    const bool first = firstTerminationSignal.compare_exchange_strong(none, number);
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe already holds a signal to act on.
    [[maybe_unused]] const ssize_t written = write((first ? firstSignalPipe : secondSignalPipe).load(), &byte, 1);
    errno = savedErrno;
}

// Its write end never blocks, being written in a handler.
bool openSignalPipe(int (&ends)[2], int readFlags)
{
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    fcntl(ends[0], F_SETFL, readFlags);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    return true;
}

void closeSignalPipe(int (&ends)[2])
{
    for (int& end : ends) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

// The default action must be back and the signal unblocked in this thread before raise(); a
// blocked signal would only stay pending.
void endBySignal(int number)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(number, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
}

} // namespace

TerminationSignals::TerminationSignals()
{
    // The second pipe's read end blocks, as the watch thread sleeps in read().
    if (!openSignalPipe(first_, O_NONBLOCK) || !openSignalPipe(second_, 0)) {
        // The signals keep their default action.
        closeSignalPipe(first_);
        closeSignalPipe(second_);
        return;
    }
    firstTerminationSignal = 0;
    firstSignalPipe = first_[1];
    secondSignalPipe = second_[1];
    secondWatch_ = std::thread([this] { endOnSecondSignal(); });
    catchSignals();
}

void TerminationSignals::catchSignals()
{
    for (std::size_t index = 0; index < kTerminationSignals.size(); ++index) {
        struct sigaction before {};
        sigaction(kTerminationSignals[index], nullptr, &before);
        // previous_ stays empty for an ignored signal, so the destructor leaves it alone too.
        if (!(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_IGN)
            continue;
        struct sigaction caught {};
        caught.sa_handler = onTerminationSignal;
        sigemptyset(&caught.sa_mask);
        // The program's other threads carry on undisturbed while it ends.
        caught.sa_flags = SA_RESTART;
        if (sigaction(kTerminationSignals[index], &caught, &before) == 0)
            previous_[index] = before;
    }
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go back before any descriptor is closed, since a closed number may be reused for
    // another file.
    for (std::size_t index = 0; index < kTerminationSignals.size(); ++index)
        if (previous_[index])
            sigaction(kTerminationSignals[index], &*previous_[index], nullptr);
    firstSignalPipe = -1;
    secondSignalPipe = -1;
    // The watch reads the end of its pipe and returns.
    if (second_[1] >= 0)
        close(second_[1]);
    second_[1] = -1;
    if (secondWatch_.joinable())
        secondWatch_.join();
    closeSignalPipe(first_);
    closeSignalPipe(second_);
}

void TerminationSignals::setScratchRemoval(std::function<void()> removal)
{
    // The watch calls the removal under this lock, so replacing it waits for a running one.
    const std::lock_guard<std::mutex> lock(mutex_);
    scratchRemoval_ = std::move(removal);
}

void TerminationSignals::endEventLoopsOnSignal(QObject* parent)
{
    if (first_[0] < 0)
        return;
    auto* watch = new QSocketNotifier(first_[0], QSocketNotifier::Read, parent);
    QObject::connect(watch, &QSocketNotifier::activated, watch, [watch] {
        // Once; the number stays in the pipe.
        watch->setEnabled(false);
        QCoreApplication::exit(0);
    });
}

int TerminationSignals::received() const
{
    return firstTerminationSignal.load();
}

void TerminationSignals::endByReceivedSignal() const
{
    const int number = received();
    if (number == 0)
        return;
    // Death by a signal skips the flush that a normal exit does.
    std::fflush(nullptr);
    endBySignal(number);
}

void TerminationSignals::endOnSecondSignal()
{
    unsigned char number = 0;
    ssize_t got = 0;
    do
        got = read(second_[0], &number, 1);
    while (got < 0 && errno == EINTR);
    // A result of 0 means that the destructor closed the write end.
    if (got != 1)
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (scratchRemoval_)
            scratchRemoval_();
    }
    endBySignal(number);
    // Reached only if raise() returns; SIGTERM gives 143.
    _exit(128 + number);
}
