#pragma once

#include <signal.h>

#include <array>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class QObject;

// SIGTERM (a logout, a shutdown, a service manager), SIGHUP (a closed
// terminal) and SIGINT (Ctrl+C) end the program as a close of its window
// does: the event loops end, the window goes, and with it its run, then the
// scratch folder. The process then ends by the signal, so that whoever sent
// it sees that it did. A second signal, while the program is ending, ends it
// at once, after removing the scratch folder. A signal ignored when the
// program started (nohup) stays ignored.
//
// The handler only writes the signal's number into a pipe: the first one's
// is read by the GUI thread's event loop, a second one's by a thread of the
// object's own, which can still end the program while the GUI thread is
// busy.
//
// One object at a time, made first in main, before any other thread.
class TerminationSignals {
public:
    TerminationSignals();
    // Puts back what the signals did before.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // What removes the scratch folder, which a second signal calls, on a
    // thread of its own, before it ends the program.
    void setScratchRemoval(std::function<void()> removal);
    // From now on the first signal ends every event loop of the GUI thread,
    // the modal dialogs' too; one received before, once the loop runs. The
    // watch is a child of parent, which goes before this object.
    void endEventLoopsOnSignal(QObject* parent);
    // The first signal received, or 0.
    int received() const;
    // Once everything is cleaned up: ends the process by the signal
    // received, as its default action does. Returns when none was received.
    void endByReceivedSignal() const;

private:
    void catchSignals();
    void endOnSecondSignal();

    // What each of the three signals did before; nothing for one left as it
    // was.
    std::array<std::optional<struct sigaction>, 3> previous_;
    int first_[2] = {-1, -1};
    int second_[2] = {-1, -1};
    std::mutex mutex_;
    std::function<void()> scratchRemoval_;
    std::thread secondWatch_;
};
